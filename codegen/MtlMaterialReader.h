#pragma once

// The materials of a Wavefront library, every newmtl in order, named as written. Ka, Kd, Ks
// and Ns are read; a property a material leaves out takes OpenGL's default, and an Ns above
// OpenGL 1.1's 128 (the format's runs to 1000) is held at 128, each with a note. A line ends
// at a line feed, a carriage return and line feed, or a carriage return alone (as old Mac
// tools wrote them).
// Leaves out: textures, transparency, emission, refraction and the other statements (noted).

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadMtlLibrary(const char *pData, std::size_t nSize, MaterialLibrary &library,
                    ReadError &error);
