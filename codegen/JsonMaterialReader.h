#pragma once

// A material from the JSON export: one object with "name", "ambient", "diffuse", "specular"
// (3 or 4 numbers) and "shininess", or a list whose first element is such an object.
// Leaves out: other keys and further list elements (noted); an alpha other than 1 (noted).

#include "codegen/MaterialReader.h"

#include <cstddef>

bool ReadJsonMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error);
