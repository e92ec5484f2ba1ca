#pragma once

// The material in the forms that other programs read: GLSL constants, a C function, a
// Wavefront material and JSON. Each is built from the boxes' texts, so its numbers have the
// digits the boxes show, and each ends with a line end (LF). Names: see codegen/ExportName.h.

#include "codegen/MaterialCode.h"
#include "platform/core/String.h"

#include <string>
#include <vector>

// A block to paste into a shader: the name in a comment, the struct VeltoMaterial, declared
// once under the guard VELTO_MATERIAL (with precision qualifiers where GL_ES is defined), and
// one constant of it named MakeGlslName(pszName). Valid in GLSL 1.20, 3.30 core, ES 1.00 and
// ES 3.00; blocks of different materials go into one shader, beside its own struct Material.
CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName);

// The function's prototype, then the name in a block comment and void
// MakeCFunctionName(pszName)(void) holding the code box's lines without its comment, the
// declarations static const and named _amb, _diff, _spec and _shine: names a program may not
// give its own globals (C and C++ keep them for the implementation at file scope), so no
// global of the program is shadowed. C89 and C++ alike, strict warnings included.
CString MakeMaterialCFunction(const MaterialCodeInput &input, const char *pszName);

// newmtl MakeMtlName(pszName), Ka, Kd, Ks, Ns with the shininess exponent, illum 2.
CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName);

// An object: "name" as written (quotes, backslashes and control characters escaped, bytes
// that are no UTF-8 as U+FFFD), "ambient", "diffuse" and "specular" as four numbers with
// alpha 1, and "shininess" the exponent.
CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName);

// One material of a library's export: its values as the boxes show them, its name as written.
struct ExportMaterial
{
    MaterialCodeInput input;
    std::string strName;
};

// Every material of a library in one text, in its order; identifiers are distinct within the
// text (MakeDistinctNames), the names as written stay in the comments and strings.

// Per material "/* NAME */", then "{", the code box's nine lines as they stand, and "}".
CString MakeLibraryCode(const std::vector<ExportMaterial> &materials);

// The GL header, struct velto_material, the prototypes, one function per material as
// MakeMaterialCFunction writes it, and the table velto_materials[] of { "NAME", apply_NAME }
// (names as CStringText writes them) with velto_material_count, so that a program picks a
// material by index or name.
CString MakeLibraryCFunctions(const std::vector<ExportMaterial> &materials);

// One constant per material, the struct declared once, before the first.
CString MakeLibraryGlsl(const std::vector<ExportMaterial> &materials);

// One library, a blank line between materials.
CString MakeLibraryMtl(const std::vector<ExportMaterial> &materials);

// An array of the objects MakeMaterialJson writes, each indented by two blanks.
CString MakeLibraryJson(const std::vector<ExportMaterial> &materials);
