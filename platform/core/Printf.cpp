/*
 * Formats text into a bounded buffer and writes error lines to stderr, with control bytes made
 * visible first.
 */
#include "platform/core/Printf.h"

#include "platform/core/Resource.h"

#include <cstdarg>
#include <cstdio>

int wsprintfA(LPSTR pszBuffer, std::size_t nBufferSize, LPCSTR pszFormat, ...)
{
    if (!pszBuffer || nBufferSize == 0)
        return 0;

    std::size_t nWritten = 0;
    // One byte is kept for the zero: a size of 4 with "%s!" and "abc" writes "abc" and returns 3.
    const std::size_t nRoom = nBufferSize - 1;
    auto put = [&](char ch) {
        if (nWritten < nRoom)
            pszBuffer[nWritten++] = ch;
    };

    va_list args;
    va_start(args, pszFormat);
    for (const char *p = pszFormat ? pszFormat : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char *pszArg = va_arg(args, const char *);
            for (const char *q = pszArg ? pszArg : ""; *q; ++q)
                put(*q);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            // Any other conversion, such as %d, is copied as it stands and takes no argument.
            put(*p);
        }
    }
    va_end(args);

    pszBuffer[nWritten] = '\0';
    return static_cast<int>(nWritten);
}

std::string AfxPrintableText(const std::string &strText)
{
    std::string strLine;
    for (const char ch : strText) {
        char szByte[8] = { ch, 0 };
        // The cast keeps bytes from 0x80 up, as in UTF-8, from comparing as negative and being
        // escaped.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            std::snprintf(szByte, sizeof(szByte), "\\x%02x", static_cast<unsigned char>(ch));
        strLine += szByte;
    }
    return strLine;
}

void AfxPrintErrorLine(const std::string &strMessage)
{
    std::fprintf(stderr, "%s: %s\n", AfxLoadString(AFX_IDS_APP_TITLE),
                 AfxPrintableText(strMessage).c_str());
}
