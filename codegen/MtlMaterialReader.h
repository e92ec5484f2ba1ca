#pragma once

// The materials of a Wavefront library, every newmtl in order, named as written, each read on
// its own, as the common OBJ loaders read them: Ka, Kd, Ks and Ns, a key stated again read
// from its last statement; a property a material leaves out takes what those loaders agree on
// (no ambient, no highlight) or, where they differ, OpenGL's default; an Ns above OpenGL 1.1's
// 128 (the format's runs to 1000) is held at 128; each with a note. A line ends at a line
// feed, a carriage return and line feed, or a carriage return alone (as old Mac tools wrote
// them).
// Leaves out: textures, transparency, emission, refraction and the other statements (one
// note a key).

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadMtlLibrary(const char *pData, std::size_t nSize, MaterialLibrary &library,
                    ReadError &error);
