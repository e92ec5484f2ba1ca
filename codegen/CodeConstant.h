#pragma once

// A constant expression of C literals, evaluated by C's own rules: integer literals (octal
// with a leading 0) are ints and divide as ints, floating literals are double or, with an
// f, float; * / + -, unary signs, parentheses and casts to GLfloat, float, GLdouble and
// double, with the usual arithmetic conversions.
// Leaves out: names (a constant of the program's own), hexadecimal literals, and every other
// operator. Division by zero and integer overflow are refused.

#include "codegen/CodeTokens.h"

#include <cstddef>
#include <string>
#include <vector>

// Evaluates the expression at tokens[nAt], leaves nAt past it, and gives its value as a
// GLfloat takes it. strField names the value in a refusal.
bool EvaluateCodeConstant(const std::vector<CodeToken> &tokens, std::size_t &nAt,
                          const std::string &strField, float &fValue, ReadError &error);

// The same expression as C converts it to a GLint (towards zero); beyond a GLint is refused.
bool EvaluateCodeInteger(const std::vector<CodeToken> &tokens, std::size_t &nAt,
                         const std::string &strField, long long &nValue, ReadError &error);
