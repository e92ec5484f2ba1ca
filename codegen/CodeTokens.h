#pragma once

// C code as tokens: words, numbers (C's preprocessing numbers: 0.5f, 1e-3f, 010), string and
// character literals and punctuation, each with its line (a line feed, a carriage return and
// line feed, or a carriage return alone ends one). Comments, blanks and preprocessor lines
// go; a token keeps the conditional block (#if, #ifdef, #ifndef, #elif, #else) it stands in,
// and the block comment right before it.
// Leaves out: evaluating the preprocessor (a conditional block is only marked).

#include "codegen/MaterialReader.h"

#include <cstddef>
#include <string>
#include <vector>

struct CodeToken
{
    enum Kind { End, Word, Number, Punct, Literal };
    Kind kind = End;
    std::string strText;
    int nLine = 0;
    int nConditionalLine = 0;   // the innermost conditional block's directive line; 0: none
    std::string strConditional; // its directive, "#ifdef" and the like
    std::string strComment;     // a block comment's text with only blanks between it and this
};

// The tokens of nSize bytes, ended by an End token; false for a comment without its end.
bool SplitCodeTokens(const char *pData, std::size_t nSize, std::vector<CodeToken> &tokens,
                     ReadError &error);
