#include "materials/PresetValues.h"

#include "materials/MaterialTable.h"

#include <cstring>

MaterialValues GetPresetValues(int nIndex)
{
    MaterialValues values;
    GetPresetAmbient(nIndex, values.ambient[0], values.ambient[1], values.ambient[2]);
    GetPresetDiffuse(nIndex, values.diffuse[0], values.diffuse[1], values.diffuse[2]);
    GetPresetSpecular(nIndex, values.specular[0], values.specular[1], values.specular[2]);
    GetPresetShininess(nIndex, values.shininess);
    values.shininess *= 128.0f;
    return values;
}

int FindPreset(const char *pszName)
{
    const size_t nLength = std::strlen(pszName);
    if (nLength == 0)
        return -1;
    // At most two digits, so that no text of digits can overflow on its way to a number.
    if (nLength <= 2 && std::strspn(pszName, "0123456789") == nLength) {
        const int nIndex = nLength == 1 ? pszName[0] - '0'
                                        : (pszName[0] - '0') * 10 + (pszName[1] - '0');
        return nIndex < kMaterialCount ? nIndex : -1;
    }
    for (int i = 0; i < kMaterialCount; ++i) {
        const char *pszPreset = g_materialNames[i];
        if (std::strlen(pszPreset) != nLength)
            continue;
        size_t c = 0;
        while (c < nLength) {
            char ch = pszName[c];
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
            if (ch != pszPreset[c])
                break;
            ++c;
        }
        if (c == nLength)
            return i;
    }
    return -1;
}
