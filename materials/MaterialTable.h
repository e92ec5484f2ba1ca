#pragma once

// The 28 predefined materials and their names, in table order, and the look-ups that read one
// part of a row. Needs no window: the code text and the pictures drawn without a display read
// it too.

#include "platform/core/String.h"

struct MaterialPreset
{
    float ambient[3];  // red, green, blue
    float diffuse[3];  // red, green, blue
    float specular[3]; // red, green, blue
    float shininess;   // a fraction of the shininess range 0..128
};

constexpr int kMaterialCount = 28;

extern const MaterialPreset g_materialTable[kMaterialCount];
extern const CString g_materialNames[kMaterialCount];

// Each look-up first brings nIndex into 0..kMaterialCount - 1 and hands the clamped index back,
// then writes its outputs red first.
void GetPresetAmbient(int &nIndex, float &fRed, float &fGreen, float &fBlue);
void GetPresetDiffuse(int &nIndex, float &fRed, float &fGreen, float &fBlue);
void GetPresetSpecular(int &nIndex, float &fRed, float &fGreen, float &fBlue);
// The stored fraction of the range 0..128, not the exponent.
void GetPresetShininess(int &nIndex, float &fShininess);
