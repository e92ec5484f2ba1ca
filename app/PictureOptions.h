#pragma once

// The values of the picture options --size and --angles, read as the command line takes them.

#include <string>

constexpr int kMaxPictureSide = 8192;

// Reads --size's WxH: two sides in plain digits joined by one 'x', each 1..kMaxPictureSide.
// Returns false for any other text, with strRefusal set to the one line that says why (the
// user's text quoted as it came, without the program's name).
bool ReadSizeOption(const std::string &strText, int &cx, int &cy, std::string &strRefusal);

// Reads --angles' X,Y in degrees: two number texts as the edit boxes take them, joined by one
// ','. Returns false for any other text, with strRefusal set as ReadSizeOption does.
bool ReadAnglesOption(const std::string &strText, float &fAngleX, float &fAngleY,
                      std::string &strRefusal);
