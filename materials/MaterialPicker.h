#pragma once

// CMaterialPicker: the material dialog with no parent window, and the lookups that read one
// part of a predefined material; every lookup first brings the index into 0..27 and hands the
// clamped index back. They are the table's own (MaterialTable.h), which code without windows
// calls directly.

#include "materials/MaterialDlg.h"

class CMaterialPicker : public CMaterialDlg
{
public:
    CMaterialPicker();
    ~CMaterialPicker() override;

    static void GetAmbient(int &nIndex, float &fRed, float &fGreen, float &fBlue);
    static void GetDiffuse(int &nIndex, float &fRed, float &fGreen, float &fBlue);
    static void GetSpecular(int &nIndex, float &fRed, float &fGreen, float &fBlue);
    // The stored fraction of the range 0..128, not the exponent.
    static void GetShininess(int &nIndex, float &fShininess);
};
