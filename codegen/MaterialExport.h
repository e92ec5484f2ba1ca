#pragma once

// The material in the forms that other programs read: GLSL constants, a Wavefront material
// and JSON. Each is built from the boxes' texts, so its numbers have the digits the boxes
// show, and each ends with a line end (LF).

#include "codegen/MaterialCode.h"
#include "platform/String.h"

// const vec4 and const float declarations under the code text's names; valid in GLSL 1.20
// and 3.30 core, so whole numbers get a point and no constant has a suffix.
CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName);

// newmtl with pszName in lower case, Ka, Kd, Ks, Ns with the shininess exponent, illum 2.
CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName);

// An object: "name", "ambient", "diffuse" and "specular" as four numbers with alpha 1, and
// "shininess" the exponent.
CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName);
