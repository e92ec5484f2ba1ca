#pragma once

// Which reader a material text is for, told by its first line that is no comment and no
// preprocessor line: a .mtl may open with '#' comments, a program with #include; a '{'
// opens JSON where a key or '}' follows it, a C block otherwise.
// Leaves out: whether the text then reads (that is the reader's work).

#include <cstddef>

enum class MaterialFormat { None, Json, Wavefront, Code };

// None: nothing but blanks, comments and '#' lines.
MaterialFormat SniffMaterialFormat(const char *pData, std::size_t nSize);

// Whether pszWord (nLength bytes) opens a Wavefront material statement.
bool IsWavefrontKeyword(const char *pszWord, std::size_t nLength);
