#pragma once

// The C fragment that declares a material and applies it with glMaterialfv and glMaterialf,
// built from the texts that the form's boxes show.

#include "platform/String.h"

struct MaterialCodeInput
{
    CString strAmbient[3];  // red, green, blue
    CString strDiffuse[3];  // red, green, blue
    CString strSpecular[3]; // red, green, blue
    CString strShininess;
    CString strAmbName;
    CString strDiffName;
    CString strSpecName;
    CString strShineName;
};

// Nine lines joined by CR LF, the last without a line end.
CString MakeMaterialCode(const MaterialCodeInput &input);

// A box text as a C float constant's digits: a whole number gets ".0", so that the "f"
// that follows makes a valid constant ("1" -> "1.0", "-0" -> "-0.0"); other texts stay.
CString AsFloatDigits(const CString &strText);
