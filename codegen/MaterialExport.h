#pragma once

// The material in the forms that other programs read: GLSL constants, a Wavefront material
// and JSON. Each is built from the boxes' texts, so its numbers have the digits the boxes
// show, and each ends with a line end (LF).

#include "codegen/MaterialCode.h"
#include "platform/core/String.h"

// A block to paste into a shader: the struct Material, declared once under the guard
// VELTO_MATERIAL (with precision qualifiers where GL_ES is defined), and one constant of it
// named MakeGlslName(pszName). Valid in GLSL 1.20, 3.30 core, ES 1.00 and ES 3.00, and two
// blocks of different materials go into one shader.
CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName);

// pszName as a GLSL identifier of its own: lower case, anything but letters and digits as
// one underscore, never two in a row; "material_" before a digit or "gl_", "_material"
// after a keyword, reserved word or built-in function; "material" when nothing is left.
CString MakeGlslName(const char *pszName);

// newmtl with pszName in lower case (control characters and '#' as '_'), Ka, Kd, Ks, Ns with
// the shininess exponent, illum 2.
CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName);

// An object: "name", "ambient", "diffuse" and "specular" as four numbers with alpha 1, and
// "shininess" the exponent.
CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName);
