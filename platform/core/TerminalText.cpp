/*
 * Escapes control bytes in a message and prints it to stderr.
 */
#include "platform/core/TerminalText.h"

#include "platform/core/Resource.h"

#include <cstdio>

std::string AfxPrintableText(std::string_view strText)
{
    static const char kHex[] = "0123456789abcdef";
    std::string strLine;
    for (const char ch : strText) {
        // Unsigned, because a signed char from 0x80 up is negative and would pass for a control
        // byte; so UTF-8 letters stay whole, while a newline (0x0a) becomes \x0a.
        const auto nByte = static_cast<unsigned char>(ch);
        if (nByte < 0x20 || nByte == 0x7f)
            strLine.append("\\x").append(1, kHex[nByte >> 4]).append(1, kHex[nByte & 15]);
        else
            strLine += ch;
    }
    return strLine;
}

void AfxPrintErrorLine(std::string_view strMessage)
{
    std::fprintf(stderr, "%s: %s\n", AfxLoadString(AFX_IDS_APP_TITLE), AfxPrintableText(strMessage).c_str());
}
