#pragma once

// A material from the JSON export: one object with "name", "ambient", "diffuse", "specular"
// (3 or 4 numbers) and "shininess", or a library as a list of such objects, each read on its
// own (an element that is no object is a material that cannot be read).
// Leaves out: other keys and an alpha other than 1 (noted).

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadJsonMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);
