#pragma once

// A material read back from the texts that leave the editor: the code box's C text (as
// the editor shows it, or as a person's editor may have respaced it), the JSON export, or
// a Wavefront material (its first newmtl: Ka, Kd, Ks, Ns). The format is told by the
// content; numbers are read as the form's boxes read them and held to the boxes' ranges.
// A value is the one its box text shows (six significant digits), and a negative zero is zero.

#include "materials/PresetValues.h"

#include <cstddef>
#include <string>

// Bigger inputs are refused before they are read: a material's text is well under 1 KiB,
// and even a long .mtl library is far below this.
inline constexpr std::size_t kMaxMaterialInput = 1024 * 1024;

struct MaterialReading
{
    MaterialValues values = {};
    std::string strName;    // the text's own name (JSON "name", newmtl); empty without one
    std::string strLeftOut; // what the material cannot hold and was left out; empty if nothing
};

// Reads one material from nSize bytes. On a fault returns false with strError as
// "LINE: FIELD: problem" (one line; the field may be missing when the text is no material).
bool ReadMaterialText(const char *pData, std::size_t nSize, MaterialReading &reading,
                      std::string &strError);

// Reads pszPath, or standard input for "-", within kMaxMaterialInput. strError is one line,
// starting with the file ("stdin" for standard input) and, where it has one, the line. With
// no name of its own the material is named after the file (its name without the last
// extension), or "stdin".
bool ReadMaterialFile(const char *pszPath, MaterialReading &reading, std::string &strError);
