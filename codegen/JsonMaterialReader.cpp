/*
 * Turns a JSON text into one material of the library. ReadJsonMaterial parses the text into a
 * value tree, picks the root object or a list's first element, and hands it to a reader that
 * serves one object. The reader takes the keys one by one, holds their values to the box rules,
 * and checks last that no property is missing. The raw text stays at hand beside the tree, because
 * the line numbers in errors and notes are searched for in it.
 */
#include "codegen/JsonMaterialReader.h"

#include "codegen/ReadRules.h"

#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Each key's line is a search through the text: beyond this many notes a key is not looked up.
constexpr std::size_t kMostLooked = 8;

class CJsonMaterialReader
{
public:
    CJsonMaterialReader(const char *pData, std::size_t nSize, ReadError &error)
        : m_pData(pData),
          m_nSize(nSize),
          m_error(error)
    {
    }

    bool Read(const JsonValue &object, ReadMaterial &material);

private:
    bool colour(int nColour, const JsonValue &value, int nLine, ReadMaterial &material);
    bool member(const std::string &strKey, const JsonValue &value, ReadMaterial &material);

    const char *m_pData;
    std::size_t m_nSize;
    ReadError &m_error;
    // Flags by property index, set as keys are met and never cleared; a second object read with
    // the same reader would pass as complete on the first one's values.
    bool m_found[kPropertyCount] = {};
    int m_nObjectLine = 1;
};

bool CJsonMaterialReader::colour(int nColour, const JsonValue &value, int nLine,
                                 ReadMaterial &material)
{
    // The size check also bounds the loop below: c stays within 0 to 3, and only 0 to 2 are
    // written through pColour.
    if (value.kind != JsonValue::Array || value.elements.size() < 3 || value.elements.size() > 4)
        return RefuseRead(m_error, nLine, PropertyField(nColour),
                          "a list of 3 or 4 numbers expected (red, green, blue, alpha)");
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
        if (!AfxTextToFloat(element.strText.c_str(), fAlpha))
            return RefuseRead(m_error, nLine, strField,
                              "malformed number " + QuotedText(element.strText));
        // An alpha of 1 or 1.0 passes silently, while 0.5 leaves a note with the component's field
        // name and the text as written.
        if (fAlpha != 1.0f)
            material.notes.push_back({ nLine, strField + " " + element.strText });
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
    if (strKey == "name") {
        if (value.kind != JsonValue::String)
            return RefuseRead(m_error, nLine, "name", "not a text");
        material.strName = value.strText;
        return true;
    }
    if (nProperty < 0) {
        material.notes.push_back({ nLine, ShownText(strKey) });
        return true;
    }
    if (nProperty != kShininess)
        return colour(nProperty, value, nLine, material);
    if (value.kind != JsonValue::Number)
        return RefuseRead(m_error, nLine, "shininess", "not a number");
    // Set before the number is read, which does no harm: a refused number makes Read return false
    // before the flags are checked.
    m_found[kShininess] = true;
    return ReadBoxNumber(value.strText, nLine, "shininess", kMaxShininess, material.shininess,
                         m_error);
}

bool CJsonMaterialReader::Read(const JsonValue &object, ReadMaterial &material)
{
    // The root is an object or a list that starts with one, so the first brace in the text opens
    // the object being read.
    const char *pBrace = std::find(m_pData, m_pData + m_nSize, '{');
    m_nObjectLine = LineOfOffset(m_pData, static_cast<std::size_t>(pBrace - m_pData));
    for (const auto &entry : object.members) {
        if (!member(entry.first, entry.second, material))
            return false;
    }
    // Runs after all the keys, so their order in the text is free. With several properties
    // missing, the one with the lowest index is reported.
    for (int i = 0; i < kPropertyCount; ++i) {
        if (!m_found[i])
            return RefuseRead(m_error, m_nObjectLine, PropertyField(i), "missing");
    }
    return true;
}

} // namespace

bool ReadJsonMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    JsonValue root;
    int nErrorLine = 0;
    std::string strReason;
    if (!AfxParseJson(pData, nSize, root, nErrorLine, strReason))
        return RefuseRead(error, nErrorLine, "", "malformed JSON: " + strReason);
    ReadMaterial material;
    if (root.kind == JsonValue::Array) {
        if (root.elements.empty() || root.elements[0].kind != JsonValue::Object)
            return RefuseRead(error, 1, "",
                              "no material (a list whose first element is no object)");
        // A list of three gives "2 more materials", a list of two "1 more material".
        const std::size_t nMore = root.elements.size() - 1;
        if (nMore > 0)
            material.notes.push_back(
                { 0, std::to_string(nMore) + " more material" + (nMore > 1 ? "s" : "") });
        // Goes through a local because the element lives inside root: assigning it to root
        // directly would replace the list that still owns the value being moved.
        JsonValue first = std::move(root.elements[0]);
        root = std::move(first);
    }
    if (!CJsonMaterialReader(pData, nSize, error).Read(root, material))
        return false;
    // Added only after a complete read, so a refusal leaves the library as it was, whatever was
    // already written into the local material.
    library.materials.push_back(std::move(material));
    return true;
}
