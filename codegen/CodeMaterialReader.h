#pragma once

// Materials from C code as the code box writes it or as a program holds it: a passage, a
// whole function or a file of functions. GLfloat and float (GLint and int for glMaterialiv)
// declarations, static and const, several declared together, at file scope or in a body,
// their values constant expressions; then the glMaterialfv, glMaterialf, glMaterialiv and
// glMateriali calls, the last for a property winning as in OpenGL, each face followed on its
// own and the front's read. Each function that sets a material is one material of a library
// (named after it where there are several); a text's own statements are one more.
// Leaves out: every other call, declaration and statement (one note a kind). Refuses what
// the reader cannot follow without running the program: a call in a loop, a branch, a
// conditional preprocessor block or a display list being compiled; GL_COLOR_MATERIAL,
// glPopAttrib, glCallList, and an assignment to what the calls read.

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadCodeMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);
