#pragma once

// A preset as the form holds it once chosen, and a preset found by what a user types.

// The ten values of a material: colours in 0..1 (red, green, blue), shininess the exponent
// 0..128, not the table's fraction.
struct MaterialValues
{
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

// Preset nIndex, brought into 0..27 as the lookups do, with its shininess times 128.
MaterialValues GetPresetValues(int nIndex);

// The preset that pszName names, or -1: a name in any case, or an index 0..27 in digits.
int FindPreset(const char *pszName);
