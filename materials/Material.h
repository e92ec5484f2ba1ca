#pragma once

// Material: one material outside the form, as the code text, the exports, the reader, the
// pictures and the preview take it: the ten values as the form holds them, and the name the
// table or a file gave it.

#include <string>

// The shininess exponent's range is 0..kShininessLimit, OpenGL 1.1's; its slider has one
// position for each whole exponent.
inline constexpr int kShininessLimit = 128;

struct Material
{
    float ambient[3] = {};  // red, green, blue, each 0..1
    float diffuse[3] = {};  // red, green, blue
    float specular[3] = {}; // red, green, blue
    float shininess = 0.0f; // the exponent 0..128, not the table's fraction
    std::string strName;    // as written (UTF-8); empty where nothing named it
};
