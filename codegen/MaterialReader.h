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

struct ReadError
{
    int nLine = 0;
    std::string strField;
    std::string strProblem;
};

// A material as its text gave it: one entry of a library, read on its own. Its name is the
// one written (empty where the text gives none); ReadMaterialFile fills in the file's base
// name or "stdin". A material that cannot be read holds its first fault, and its values are
// no material's: a fault of one material leaves every other as it reads.
struct ReadMaterial : Material
{
    std::vector<ReadNote> notes; // in the order of the text's lines
    int nLine = 0;               // where its text starts (a library's newmtl); 0: the whole text
    ReadError fault;             // strProblem empty: the material reads

    bool IsRead() const { return fault.strProblem.empty(); }
};

// A text's materials in text order; one material is a library of one.
struct MaterialLibrary
{
    std::vector<ReadMaterial> materials; // at least one when the read succeeds
};

// "LINE: FIELD: problem", the parts left out where empty, one line.
std::string FormatReadError(const ReadError &error);

// Reads every material of nSize bytes, each on its own: the text's format and its split into
// materials are found once, then a material's fault is that material's (IsRead() false, its
// fault filled in). Returns false, with error filled in and no material, only where the text
// as a whole is none: binary, empty, malformed JSON, a C comment without its end, no
// material statement at all.
bool ReadMaterialText(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);

// Reads pszPath, or standard input for "-", within kMaxMaterialInput. strError is one line,
// starting with the file ("stdin" for standard input) and, where it has one, the line. As
// ReadMaterialText, a material that cannot be read is an entry of the library.
// A material with no name of its own is named after the file (its name without the last
// extension), or "stdin".
bool ReadMaterialFile(const char *pszPath, MaterialLibrary &library, std::string &strError);

// One line naming a note: "FILE:LINE: what" (no line part for a note on the whole text).
std::string FormatReadNote(const char *pszFile, const ReadNote &note);

// A material's fault as a refusal of it says it: "FILE:LINE: FIELD: problem".
std::string FormatMaterialFault(const char *pszFile, const ReadMaterial &material);

// The note a material that cannot be read gives where another is taken:
// "FILE:LINE: 'NAME' left out: FIELD: problem".
std::string FormatLeftOutMaterial(const char *pszFile, const ReadMaterial &material);
