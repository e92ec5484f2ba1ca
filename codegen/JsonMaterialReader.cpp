/*
 * Reads one material object, or a list of them, from JSON into a library. AfxParseJson first turns
 * the whole text into a tree; the raw text is then searched again for line numbers to put in
 * messages. Each element is read by its own CJsonMaterialReader over its own slice of the text,
 * with that material's fault as the error target, so one refused material does not stop the rest.
 * ReadJsonMaterial returns false only for text that does not parse and for an empty list; other
 * faults are found in the materials.
 */
#include "codegen/JsonMaterialReader.h"

#include "codegen/ReadRules.h"

#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each key's line is a search through the text: beyond this many notes a key is not looked up.
constexpr std::size_t kMostLooked = 8;

class CJsonMaterialReader
{
public:
    // The object's text is nSize bytes at pData, its first line nFirstLine of the whole text.
    CJsonMaterialReader(const char *pData, std::size_t nSize, int nFirstLine, ReadError &error)
        : m_pData(pData),
          m_nSize(nSize),
          m_nFirstLine(nFirstLine),
          m_error(error)
    {
    }

    bool Read(const JsonValue &object, ReadMaterial &material);

private:
    bool colour(int nColour, const JsonValue &value, int nLine, ReadMaterial &material);
    bool member(const std::string &strKey, const JsonValue &value, ReadMaterial &material);

    const char *m_pData;
    std::size_t m_nSize;
    int m_nFirstLine;
    // Refers to the fault of the material being read, so the reader must not outlive that
    // material.
    ReadError &m_error;
    // One flag a property, set when its value is read; Read refuses the material if one is still
    // unset at the end.
    bool m_found[kPropertyCount] = {};
    int m_nObjectLine = 1;
};

bool CJsonMaterialReader::colour(int nColour, const JsonValue &value, int nLine,
                                 ReadMaterial &material)
{
    if (value.kind != JsonValue::Array || value.elements.size() < 3 || value.elements.size() > 4)
        return RefuseRead(m_error, nLine, PropertyField(nColour),
                          "a list of 3 or 4 numbers expected (red, green, blue, alpha)");
    // Components are written as they are read, so a colour refused at its blue already holds the
    // new red and green.
    float *pColour = MaterialColour(material, nColour);
    for (std::size_t c = 0; c < value.elements.size(); ++c) {
        const JsonValue &element = value.elements[c];
        const std::string strField = ColourField(nColour, static_cast<int>(c));
        if (element.kind != JsonValue::Number)
            return RefuseRead(m_error, nLine, strField, "not a number");
        if (c < 3) {
            if (!ReadBoxNumber(element.strText, nLine, strField, kMaxColour, pColour[c], m_error))
                return false;
            continue;
        }
        // The material has no alpha: anything but 1 is left out.
        float fAlpha = 1.0f;
        // The value is compared as a number, not as text: "1", "1.0" and "1e0" all pass without a
        // note. An alpha that cannot be read refuses the material, although its value would not be
        // stored.
        if (!AfxTextToFloat(element.strText.c_str(), fAlpha))
            return RefuseRead(m_error, nLine, strField, NumberProblem(element.strText));
        if (fAlpha != 1.0f)
            material.notes.push_back(
                { nLine,
                  strField + " " + element.strText + " left out: the material holds no alpha" });
    }
    m_found[nColour] = true;
    return true;
}

bool CJsonMaterialReader::member(const std::string &strKey, const JsonValue &value,
                                 ReadMaterial &material)
{
    int nProperty = -1;
    for (int i = 0; i < kPropertyCount; ++i) {
        if (strKey == PropertyField(i))
            nProperty = i;
    }
    const bool bLooked = nProperty >= 0 || strKey == "name" || material.notes.size() < kMostLooked;
    int nLine = bLooked ? AfxJsonKeyLine(m_pData, m_nSize, strKey) : 0;
    // A key whose text differs from what it reads as (escapes, a byte-order mark) is not found.
    if (nLine == 0 && bLooked)
        nLine = m_nObjectLine;
    else if (nLine > 0)
        nLine += m_nFirstLine - 1;
    if (strKey == "name") {
        if (value.kind != JsonValue::String)
            return RefuseRead(m_error, nLine, "name", "not a text");
        // Every C string the name becomes would end at the NUL, and name another material.
        const std::size_t nNul = value.strText.find('\0');
        if (nNul != std::string::npos) {
            const auto nCharacter = std::count_if(
                value.strText.begin(), value.strText.begin() + static_cast<std::ptrdiff_t>(nNul),
                [](char ch) { return (static_cast<unsigned char>(ch) & 0xc0) != 0x80; });
            return RefuseRead(m_error, nLine, "name",
                              "a NUL (\\u0000) at character " + std::to_string(nCharacter + 1)
                                  + "; a name cannot hold one");
        }
        // Nothing is stored here: readElement has taken the name before this check.
        return true;
    }
    if (nProperty < 0) {
        material.notes.push_back({ nLine, ShownText(strKey) + ": no material key; left out" });
        return true;
    }
    if (nProperty != kShininess)
        return colour(nProperty, value, nLine, material);
    if (value.kind != JsonValue::Number)
        return RefuseRead(m_error, nLine, "shininess", "not a number");
    m_found[kShininess] = true;
    return ReadBoxNumber(value.strText, nLine, "shininess", kMaxShininess, material.shininess,
                         m_error);
}

bool CJsonMaterialReader::Read(const JsonValue &object, ReadMaterial &material)
{
    // A text with a single object is passed from its first byte, so blank lines can precede the
    // brace; after two of them the object's line becomes 3 instead of 1.
    const char *pBrace = std::find(m_pData, m_pData + m_nSize, '{');
    m_nObjectLine
        = m_nFirstLine - 1 + LineOfOffset(m_pData, static_cast<std::size_t>(pBrace - m_pData));
    material.nLine = m_nObjectLine;
    for (const auto &entry : object.members) {
        if (!member(entry.first, entry.second, material))
            return false;
    }
    // Runs after all members because keys may come in any order. The first property missing, in
    // index order, is the one reported.
    for (int i = 0; i < kPropertyCount; ++i) {
        if (!m_found[i])
            return RefuseRead(m_error, m_nObjectLine, PropertyField(i), "missing");
    }
    return true;
}

} // namespace

namespace {

// Where each element of the top-level list starts and ends, strings passed over; the
// parser has found the text sound already.
std::vector<std::pair<std::size_t, std::size_t>> elementSpans(const char *pData, std::size_t nSize)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    int nDepth = 0;
    bool bString = false;
    bool bInElement = false;
    for (std::size_t i = 0; i < nSize; ++i) {
        const char ch = pData[i];
        // Tested before the string state changes, so that the opening quote of a string element
        // also marks its start. The outer '[' is met at depth 0 and starts nothing.
        if (nDepth == 1 && !bInElement && !IsTextBlank(ch) && ch != ',' && ch != ']') {
            // The end is provisional until a comma at depth 1 sets it. The last element has no
            // such comma, so its span runs to the end of the text, closing bracket included: the
            // 12 bytes of [{"a":1}, 2] give 1 to 8 and 10 to 12.
            spans.emplace_back(i, nSize);
            bInElement = true;
        }
        if (bString) {
            // Skips the escaped character, so that \" does not end the string and let a bracket or
            // comma inside it count.
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                bString = false;
        } else if (ch == '"') {
            bString = true;
        } else if (ch == '[' || ch == '{') {
            ++nDepth;
        } else if (ch == ']' || ch == '}') {
            --nDepth;
        } else if (ch == ',' && nDepth == 1 && !spans.empty()) {
            spans.back().second = i;
            bInElement = false;
        }
    }
    return spans;
}

// The first number of the text (strings passed over) beyond a double's range, or "".
std::string largeNumber(const char *pData, std::size_t nSize, int &nLine)
{
    bool bString = false;
    for (std::size_t i = 0; i < nSize; ++i) {
        const char ch = pData[i];
        if (bString) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                bString = false;
            continue;
        }
        if (ch == '"') {
            bString = true;
            continue;
        }
        if (!(ch == '-' || (ch >= '0' && ch <= '9')))
            continue;
        std::size_t nEnd = i;
        while (nEnd < nSize && std::strchr("0123456789.eE+-", pData[nEnd]))
            ++nEnd;
        const std::string strNumber(pData + i, nEnd - i);
        if (IsBeyondFloat(strNumber)) {
            nLine = LineOfOffset(pData, i);
            return ShownText(strNumber);
        }
        // The loop's own ++i then lands on the first character after the number, so its tail is
        // not examined as another number. nLine is set only when a number is returned.
        i = nEnd - 1;
    }
    return std::string();
}

// One element of the text, read on its own: a fault is its own.
ReadMaterial readElement(const char *pData, std::size_t nStart, std::size_t nEnd,
                         const JsonValue &value)
{
    ReadMaterial material;
    const int nFirstLine = LineOfOffset(pData, nStart);
    material.nLine = nFirstLine;
    if (value.kind != JsonValue::Object) {
        // The fault stays in the material, so the element still takes its place in the library.
        RefuseRead(material.fault, nFirstLine, "", "not a material (a list element is no object)");
        return material;
    }
    // The name first, so that a material refused is still named.
    for (const auto &entry : value.members) {
        if (entry.first == "name" && entry.second.kind == JsonValue::String)
            material.strName = entry.second.strText;
    }
    CJsonMaterialReader(pData + nStart, nEnd - nStart, nFirstLine, material.fault)
        .Read(value, material);
    return material;
}

} // namespace

bool ReadJsonMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    JsonValue root;
    int nErrorLine = 0;
    std::string strReason;
    if (!AfxParseJson(pData, nSize, root, nErrorLine, strReason)) {
        // The parser refuses a number beyond a double as it refuses "1..2": say which it is.
        int nLine = 0;
        const std::string strBeyond = largeNumber(pData, nSize, nLine);
        if (!strBeyond.empty())
            return RefuseRead(error, nLine, "", strBeyond + " is beyond a float's range");
        return RefuseRead(error, nErrorLine, "", "malformed JSON: " + strReason);
    }
    if (root.kind != JsonValue::Array) {
        // A root that is neither object nor list also comes here: it is added as a material with a
        // fault, and the function still returns true. Callers must look at each material's fault
        // as well as the result.
        library.materials.push_back(readElement(pData, 0, nSize, root));
        return true;
    }
    if (root.elements.empty())
        return RefuseRead(error, 1, "", "no material (an empty list)");
    const auto spans = elementSpans(pData, nSize);
    for (std::size_t i = 0; i < root.elements.size(); ++i) {
        // Spans and parsed elements pair up by index. The whole text stands in for a missing span,
        // so the index stays in range and only line numbers depend on it.
        const auto span = i < spans.size() ? spans[i] : std::make_pair(std::size_t(0), nSize);
        library.materials.push_back(readElement(pData, span.first, span.second, root.elements[i]));
    }
    return true;
}
