/*
 * Makes a complete material from a table row, and turns typed text into a row index by digits or
 * by name.
 */
#include "materials/PresetValues.h"

#include "materials/AsciiCase.h"
#include "materials/MaterialTable.h"

#include <cstring>

Material GetPresetMaterial(int nIndex)
{
    Material material;
    // Passed by reference, nIndex comes back clamped, which keeps the name lookup below inside its
    // array.
    GetPresetAmbient(nIndex, material.ambient[0], material.ambient[1], material.ambient[2]);
    GetPresetDiffuse(nIndex, material.diffuse[0], material.diffuse[1], material.diffuse[2]);
    GetPresetSpecular(nIndex, material.specular[0], material.specular[1], material.specular[2]);
    GetPresetShininess(nIndex, material.shininess);
    material.shininess *= static_cast<float>(kShininessLimit);
    material.strName = g_materialNames[nIndex].GetStdString();
    return material;
}

int FindPreset(const char *pszName)
{
    const size_t nLength = std::strlen(pszName);
    // Empty text would otherwise count as all digits and be read past its end.
    if (nLength == 0)
        return -1;
    // At most two digits, so that no text of digits can overflow on its way to a number.
    if (nLength <= 2 && std::strspn(pszName, "0123456789") == nLength) {
        const int nIndex
            = nLength == 1 ? pszName[0] - '0' : (pszName[0] - '0') * 10 + (pszName[1] - '0');
        // "07" gives 7; "28" gives -1 without a name search.
        return nIndex < kMaterialCount ? nIndex : -1;
    }
    for (int i = 0; i < kMaterialCount; ++i) {
        if (SameTextNoCase(pszName, g_materialNames[i].GetStdString()))
            return i;
    }
    return -1;
}
