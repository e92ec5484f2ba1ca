#pragma once

// C material code as tokens: words, numbers (C's preprocessing numbers: 0.5f, 1e-3f, 010)
// and punctuation, each with its line. Comments, blanks and preprocessor lines go.
// Leaves out: string and character literals (a material's code has none: they become
// punctuation, for the parser to refuse in place).

#include "codegen/MaterialReader.h"

#include <cstddef>
#include <string>
#include <vector>

struct CodeToken
{
    enum Kind { End, Word, Number, Punct };
    Kind kind = End;
    std::string strText;
    int nLine = 0;
};

// The tokens of nSize bytes, ended by an End token; false for a comment without its end.
bool SplitCodeTokens(const char *pData, std::size_t nSize, std::vector<CodeToken> &tokens,
                     ReadError &error);
