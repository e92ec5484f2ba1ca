#pragma once

// Text for a terminal: control bytes shown as \xNN, so that a text stays one line and steers
// nothing, and a failure's one line on stderr after the program's name, the title resource.

#include <string>
#include <string_view>

std::string AfxPrintableText(std::string_view strText);
void AfxPrintErrorLine(std::string_view strMessage);
