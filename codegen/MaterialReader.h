#pragma once

// Materials read back from the texts that leave the editor and from the texts other tools
// write: C material code (the code box's nine lines, or the lines as a program holds them),
// the JSON export, or a Wavefront library (every newmtl). The format is told by the content;
// numbers are read as the form's boxes read them and held to the boxes' ranges. A value is the
// one its box text shows (six significant digits), and a negative zero is zero.

#include "materials/Material.h"

#include <cstddef>
#include <string>
#include <vector>

// Bigger inputs are refused before they are read: a material's text is well under 1 KiB,
// and even a long .mtl library is far below this.
inline constexpr std::size_t kMaxMaterialInput = 1024 * 1024;

// Something the text said that the material cannot hold, or a default the material took.
struct ReadNote
{
    int nLine = 0; // 0: the text as a whole
    std::string strWhat;
};

// A material as its text gave it; its name is never empty after ReadMaterialFile, which fills
// in the file's base name or "stdin".
struct ReadMaterial : Material
{
    std::vector<ReadNote> notes; // in the order of the text's lines
    int nLine = 0;               // where its text starts (a library's newmtl); 0: the whole text
};

struct MaterialLibrary
{
    std::vector<ReadMaterial> materials; // at least one when the read succeeds
};

struct ReadError
{
    int nLine = 0;
    std::string strField;
    std::string strProblem;
};

// "LINE: FIELD: problem", the parts left out where empty, one line.
std::string FormatReadError(const ReadError &error);

// Reads every material of nSize bytes. On a fault returns false with error filled in.
bool ReadMaterialText(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);

// Reads pszPath, or standard input for "-", within kMaxMaterialInput. strError is one line,
// starting with the file ("stdin" for standard input) and, where it has one, the line.
// A material with no name of its own is named after the file (its name without the last
// extension), or "stdin".
bool ReadMaterialFile(const char *pszPath, MaterialLibrary &library, std::string &strError);

// One line naming a note: "FILE:LINE: what" (no line part for a note on the whole text).
std::string FormatReadNote(const char *pszFile, const ReadNote &note);
