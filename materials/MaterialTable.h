#pragma once

// The 28 predefined materials and their names, in table order.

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
