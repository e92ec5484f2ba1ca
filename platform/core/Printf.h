#pragma once

// wsprintfA: formats %s texts into a caller's buffer, never writing past its size.
// Leaves out: every conversion but %s and %%, widths and precisions, wide texts.

#include "platform/core/WinTypes.h"

#include <cstddef>

// Replaces each %s of pszFormat by the next text argument and %% by one '%'; any other
// character is copied. At most nBufferSize - 1 characters are written, always followed by
// the terminating zero. Returns the number of characters written, without the zero.
int wsprintfA(LPSTR pszBuffer, std::size_t nBufferSize, LPCSTR pszFormat, ...);
