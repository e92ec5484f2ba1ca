#pragma once

// Formatted text: wsprintfA formats %s texts into a caller's buffer, never past its size; a
// text for a terminal shows control bytes as \xNN, so it stays one line and steers nothing;
// a failure's one line on stderr follows the program's name, the title resource.
// Leaves out: every conversion but %s and %%, widths and precisions, wide texts.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <string>

// Replaces each %s of pszFormat by the next text argument and %% by one '%'; any other
// character is copied. At most nBufferSize - 1 characters are written, always followed by
// the terminating zero. Returns the number of characters written, without the zero.
int wsprintfA(LPSTR pszBuffer, std::size_t nBufferSize, LPCSTR pszFormat, ...);

std::string AfxPrintableText(const std::string &strText);
void AfxPrintErrorLine(const std::string &strMessage);
