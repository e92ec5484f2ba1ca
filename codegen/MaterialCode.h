#pragma once

// The C fragment that declares a material and applies it with glMaterialfv and glMaterialf,
// built from the texts that the form's boxes show.

#include "materials/Material.h"
#include "platform/core/String.h"

// The names the form starts with for the four declarations.
inline constexpr char kAmbName[] = "amb";
inline constexpr char kDiffName[] = "diff";
inline constexpr char kSpecName[] = "spec";
inline constexpr char kShineName[] = "shine";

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

// The boxes' texts as the exchange writes values into them, with the names the form starts with.
MaterialCodeInput MakeCodeInput(const Material &material);

// Nine lines joined by CR LF, the last without a line end.
CString MakeMaterialCode(const MaterialCodeInput &input);

// A box text as a C float constant's digits: a whole number gets ".0", so that the "f"
// that follows makes a valid constant ("1" -> "1.0", "-0" -> "-0.0"); other texts stay.
CString AsFloatDigits(const CString &strText);
