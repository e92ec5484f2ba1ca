#pragma once

// The number texts of the edit boxes: %g with precision 6, and the strict reading back,
// both with '.' whatever the user's locale says.
// Leaves out: the user's locale, hexadecimal floats, infinities and NaN.

#include "platform/core/String.h"

// The text that C's "%g" with precision 6 gives for fValue in the "C" locale.
CString AfxFloatToText(float fValue);

// Reads a whole text as a float: optional blanks, an optional sign, decimal digits with an
// optional point, an optional exponent, optional blanks. Returns false, leaving fValue
// alone, for any other text and for a number too large for a float.
bool AfxTextToFloat(const char *pszText, float &fValue);
