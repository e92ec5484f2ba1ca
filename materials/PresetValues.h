#pragma once

// A preset as the form holds it once chosen, and a preset found by what a user types.

#include "materials/Material.h"

// Preset nIndex, brought into 0..27 as the lookups do, named as the table names it. The one
// place where the table's shininess fraction becomes the exponent (times 128).
Material GetPresetMaterial(int nIndex);

// The preset that pszName names, or -1: a name in any case, or an index 0..27 in digits.
int FindPreset(const char *pszName);
