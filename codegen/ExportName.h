#pragma once

// A material's name as each export can carry it. A name comes from a file and may hold
// anything: case, spaces, dots, UTF-8, line ends, bytes that are no UTF-8. Where the format
// carries text (a comment, newmtl) the name stays as written and only what would break the
// format is replaced; where it must be an identifier, one is derived that keeps the name's
// letters, digits and case.

#include <cstddef>
#include <string>
#include <vector>

// pszName as a GLSL identifier of its own: ASCII letters and digits kept in their case, any
// run of other bytes as one underscore (two in a row are reserved), none at either end;
// "velto_" before a name that starts with a digit or gl_ (any case, the reserved prefix and
// the GL_ macros), that is a keyword, a reserved word, a built-in function, main, one of
// the block's own names, or Material or material (a shader's own struct and uniform);
// "velto_material" when nothing is left.
std::string MakeGlslName(const char *pszName);

// The C function that --export cfunc names after pszName: "apply_" and the name's letters
// and digits in their case, other runs as one underscore; "apply_material" when nothing is
// left. The prefix keeps it clear of keywords and of the names C reserves.
std::string MakeCFunctionName(const char *pszName);

// pszName for the rest of a line comment (// in GLSL): well-formed UTF-8 kept, and a control
// character, a backslash (a continuation at the line's end) or a byte that is no UTF-8 as '_'.
std::string LineCommentText(const char *pszName);

// pszName inside a C89 block comment: as LineCommentText, with "*/" written "* /" and "/*"
// "/ *" (gcc's -Wcomment takes a comment opened inside one for a mistake).
std::string BlockCommentText(const char *pszName);

// pszName for newmtl, which takes the rest of its line, trimmed: a control character (a line
// end would end the name) and '#' (a comment to most readers) as '_', blanks at either end
// left out, and a last '\' as '_' (a continuation to some readers); "material" when nothing
// is left.
std::string MakeMtlName(const char *pszName);

// The contents of a C string literal holding pszName's bytes: '"' and '\' escaped, control
// characters and bytes that are no UTF-8 as three-digit octal escapes, and the second '?' of
// "??" as "\?" (a trigraph under -std=c89). At most kLongestCString bytes of the name, cut
// at a character's start: longer literals are beyond what C89 compilers must take.
inline constexpr std::size_t kLongestCString = 509;
std::string CStringText(const char *pszName);

// The names of one output made distinct, in text order: a name that an earlier one already
// has gets "_2", "_3", ..., the first such that no name of the list and no name given so far
// has; the others stay.
std::vector<std::string> MakeDistinctNames(const std::vector<std::string> &names);

// The length of the well-formed UTF-8 sequence at p (shortest form, no surrogate, at most
// U+10FFFF), or 0.
int Utf8SequenceLength(const unsigned char *p);
