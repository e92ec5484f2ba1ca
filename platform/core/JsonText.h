#pragma once

// JSON reading through Qt's parser, for the program above the seam, which includes no Qt.
//
// Offers: the whole value tree of one document (object or array at the top); a number as
// its shortest decimal text, so that the program reads it by its own number rules; the
// line of a key (the first `"key":` in the text, looked for on request, so that a text of
// many keys costs no search for each); the line and the reason of a syntax error.
// Leaves out: writing JSON; numbers beyond double precision (they come as the nearest
// double); duplicate keys (the last one counts, as in Qt); lines of array elements.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct JsonValue
{
    enum Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Null;
    // A string's contents (UTF-8), a number's shortest text, "true" or "false".
    std::string strText;
    std::vector<JsonValue> elements;
    std::vector<std::pair<std::string, JsonValue>> members; // in the order of their keys
};

// The line, counted from 1, of the first `"strKey"` followed by blanks and ':', or 0.
int AfxJsonKeyLine(const char *pData, std::size_t nSize, const std::string &strKey);

// Parses nSize bytes as one JSON document. Returns false with the line of the fault and
// Qt's reason for it when the text is no JSON.
bool AfxParseJson(const char *pData, std::size_t nSize, JsonValue &root, int &nErrorLine,
                  std::string &strError);
