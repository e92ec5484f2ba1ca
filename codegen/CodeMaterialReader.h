#pragma once

// A material from C code as the code box writes it or as a program holds it: GLfloat (or
// float) declarations, static and const, several declared together, at file scope or in a
// function's body, their values constant expressions; then the glMaterialfv and glMaterialf
// calls that set the material, the last call for a property winning as in OpenGL.
// Leaves out: everything else a program says (refused in place), and materials whose front
// and back differ (the form holds one).

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadCodeMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);
