#pragma once

// The material in the forms that other programs read: GLSL constants, a C function, a
// Wavefront material and JSON. Each is built from the boxes' texts, so its numbers have the
// digits the boxes show, and each ends with a line end (LF). Names: see codegen/ExportName.h.

#include "codegen/MaterialCode.h"
#include "platform/core/String.h"

// A block to paste into a shader: the name in a comment, the struct VeltoMaterial, declared
// once under the guard VELTO_MATERIAL (with precision qualifiers where GL_ES is defined), and
// one constant of it named MakeGlslName(pszName). Valid in GLSL 1.20, 3.30 core, ES 1.00 and
// ES 3.00; blocks of different materials go into one shader, beside its own struct Material.
CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName);

// The name in a block comment, then void MakeCFunctionName(pszName)(void) holding the code
// box's lines without its comment, the declarations static const: C89 and C++ alike.
CString MakeMaterialCFunction(const MaterialCodeInput &input, const char *pszName);

// newmtl MakeMtlName(pszName), Ka, Kd, Ks, Ns with the shininess exponent, illum 2.
CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName);

// An object: "name" as written (quotes, backslashes and control characters escaped, bytes
// that are no UTF-8 as U+FFFD), "ambient", "diffuse" and "specular" as four numbers with
// alpha 1, and "shininess" the exponent.
CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName);
