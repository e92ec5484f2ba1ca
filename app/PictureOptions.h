#pragma once

// The values of the picture options --size and --angles, read as the command line takes them.

#include "app/RequestOutcome.h"

#include <string>

constexpr int kMaxPictureSide = 8192;

// Reads --size's WxH: two sides in plain digits joined by one 'x', each 1..kMaxPictureSide.
// Any other text is a wrong request, with the one line that says why (the user's text quoted
// as it came, without the program's name).
RequestOutcome ReadSizeOption(const std::string &strText, int &cx, int &cy);

// Reads --angles' X,Y in degrees: two number texts as the edit boxes take them, joined by one
// ','. Any other text is a wrong request, as for ReadSizeOption.
RequestOutcome ReadAnglesOption(const std::string &strText, float &fAngleX, float &fAngleY);
