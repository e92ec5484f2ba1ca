#pragma once

// What every material reader shares: the boxes' rules for a number read, the refusal and
// note records, the names of the fields a message gives, and OpenGL's own defaults for a
// property a text leaves out.
// Leaves out: the formats themselves (each reader has its own file pair).

#include "codegen/MaterialReader.h"

#include <cstddef>
#include <string>

inline constexpr float kMaxColour = 1.0f;
inline constexpr float kMaxShininess = static_cast<float>(kShininessLimit);

// The material's properties in the order the readers keep them.
enum MaterialProperty { kAmbient, kDiffuse, kSpecular, kShininess, kPropertyCount };

// "ambient", "diffuse", "specular" or "shininess".
const char *PropertyField(int nProperty);
// "diffuse green" and the like; nComponent 3 is the alpha.
std::string ColourField(int nColour, int nComponent);
float *MaterialColour(Material &material, int nColour);

// Fills error and returns false, so that a reader can return the call.
bool RefuseRead(ReadError &error, int nLine, const std::string &strField,
                const std::string &strProblem);

// A text as a message shows it, cut short: a whole input can be one long "number".
std::string ShownText(const std::string &strText);
std::string QuotedText(const std::string &strText);

bool IsTextBlank(char ch);
// The line, counted from 1, of the byte at nOffset (line feeds counted).
int LineOfOffset(const char *pData, std::size_t nOffset);

// The value a box holds once it has shown it (six significant digits), so that the exports,
// which print the box texts, read back as the same material. A zero has no sign in the
// material: JSON readers (Qt's among them) drop it.
float HeldToBox(float fValue);

// fValue within 0..fMax (strShown names it in the refusal), held to the box.
bool AcceptBoxValue(float fRead, const std::string &strShown, int nLine,
                    const std::string &strField, float fMax, float &fValue, ReadError &error);

// Why strText, which the boxes' rules do not read, is no number: a decimal number beyond a
// float's range is told apart from a malformed one, in every format alike.
std::string NumberProblem(const std::string &strText);
// Whether strText is a decimal number of a magnitude beyond the largest float.
bool IsBeyondFloat(const std::string &strText);

// A number text by the boxes' rules, within 0..fMax and held to the box.
bool ReadBoxNumber(const std::string &strText, int nLine, const std::string &strField, float fMax,
                   float &fValue, ReadError &error);

// The property's value when a text never sets it, as OpenGL starts, with the note that says so.
void TakeDefault(int nProperty, int nLine, const std::string &strWhy, ReadMaterial &material);

// Notes in the order of the text: those on the text as a whole first, then by line.
void SortNotes(std::vector<ReadNote> &notes);

// The text a box shows for fValue.
std::string BoxText(float fValue);
