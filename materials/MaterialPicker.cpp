#include "materials/MaterialPicker.h"

#include "materials/MaterialTable.h"

namespace {

const MaterialPreset &clampedRow(int &nIndex)
{
    if (nIndex < 0)
        nIndex = 0;
    else if (nIndex > kMaterialCount - 1)
        nIndex = kMaterialCount - 1;
    return g_materialTable[nIndex];
}

void readColour(const float (&colour)[3], float &fRed, float &fGreen, float &fBlue)
{
    fRed = colour[0];
    fGreen = colour[1];
    fBlue = colour[2];
}

} // namespace

CMaterialPicker::CMaterialPicker()
    : CMaterialDlg(nullptr)
{
}

CMaterialPicker::~CMaterialPicker() = default;

void CMaterialPicker::GetAmbient(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    readColour(clampedRow(nIndex).ambient, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetDiffuse(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    readColour(clampedRow(nIndex).diffuse, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetSpecular(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    readColour(clampedRow(nIndex).specular, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetShininess(int &nIndex, float &fShininess)
{
    fShininess = clampedRow(nIndex).shininess;
}
