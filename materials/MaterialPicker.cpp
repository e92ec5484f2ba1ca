/*
 * Hands each material lookup of the dialog straight to the table's function of the same purpose,
 * so index clamping and colour order are settled there.
 */
#include "materials/MaterialPicker.h"

#include "materials/MaterialTable.h"

CMaterialPicker::CMaterialPicker()
    : CMaterialDlg(nullptr)
{
}

CMaterialPicker::~CMaterialPicker() = default;

// nIndex is both input and output: a caller that passes 40 finds 27 in it afterwards.
void CMaterialPicker::GetAmbient(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    GetPresetAmbient(nIndex, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetDiffuse(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    GetPresetDiffuse(nIndex, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetSpecular(int &nIndex, float &fRed, float &fGreen, float &fBlue)
{
    GetPresetSpecular(nIndex, fRed, fGreen, fBlue);
}

void CMaterialPicker::GetShininess(int &nIndex, float &fShininess)
{
    GetPresetShininess(nIndex, fShininess);
}
