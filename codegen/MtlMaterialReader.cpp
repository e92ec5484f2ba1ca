#include "codegen/MtlMaterialReader.h"

#include "codegen/ReadRules.h"

#include "platform/core/NumberText.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kMaxExponent = 1000.0f;
const char *const kKeys[kPropertyCount] = { "Ka", "Kd", "Ks", "Ns" };

// What a material that leaves a property out is taken to hold. Where the common OBJ loaders
// agree (no ambient, no highlight) their value, so that the preview draws what the user's own
// program draws; where they differ, OpenGL's own start.
struct LeftOut
{
    float fValue;
    const char *pszNote;
};
const LeftOut kLeftOut[kPropertyCount] = {
    { 0.0f, "no Ka: ambient 0 0 0, as OBJ loaders take it" },
    { 0.8f, "no Kd: diffuse takes OpenGL's default 0.8 0.8 0.8 (OBJ loaders differ)" },
    { 0.0f, "no Ks: specular 0 0 0, as OBJ loaders take it" },
    { 0.0f, "no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)" },
};

// Statements of the format that have no fixed-function counterpart, and what they hold.
struct Unheld
{
    const char *pszKey;
    const char *pszWhat;
};
const Unheld kUnheld[] = {
    { "Ni", "optical density" },
    { "Tf", "transmission filter" },
    { "sharpness", "reflection sharpness" },
    { "Pr", "roughness" },
    { "Pm", "metallic" },
    { "Ps", "sheen" },
    { "Pc", "clearcoat thickness" },
    { "Pcr", "clearcoat roughness" },
    { "aniso", "anisotropy" },
    { "anisor", "anisotropy rotation" },
};
// Statements that name a picture for the surface.
const char *const kTextures[] = { "bump", "disp", "decal", "refl", "norm" };

std::string joined(const std::vector<std::string> &args)
{
    std::string strText;
    for (const std::string &strArg : args)
        strText += (strText.empty() ? "" : " ") + strArg;
    return ShownText(strText);
}

std::vector<std::string> words(const std::string &strLine)
{
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < strLine.size()) {
        while (i < strLine.size() && IsTextBlank(strLine[i]))
            ++i;
        const std::size_t nStart = i;
        while (i < strLine.size() && !IsTextBlank(strLine[i]))
            ++i;
        if (i > nStart)
            result.push_back(strLine.substr(nStart, i - nStart));
    }
    return result;
}

// Cuts blanks from the two ends only, so a material name keeps the blanks inside it.
std::string trimmed(const std::string &strText)
{
    std::size_t nStart = 0;
    std::size_t nEnd = strText.size();
    while (nStart < nEnd && IsTextBlank(strText[nStart]))
        ++nStart;
    while (nEnd > nStart && IsTextBlank(strText[nEnd - 1]))
        --nEnd;
    return strText.substr(nStart, nEnd - nStart);
}

class CMtlReader
{
public:
    CMtlReader(MaterialLibrary &library, ReadError &error)
        : m_library(library),
          m_error(error)
    {
    }

    void Line(const std::string &strLine, int nLine);
    bool Finish();

private:
    void startMaterial(const std::string &strName, int nLine);
    void finishMaterial();
    bool colour(int nColour, const std::vector<std::string> &args, int nLine);
    bool exponent(const std::vector<std::string> &args, int nLine);
    void other(const std::vector<std::string> &args, int nLine);
    // Notes strWhat, once for each key of a material: a library can repeat one a thousand times.
    void note(const std::string &strKey, int nLine, const std::string &strWhat);

    MaterialLibrary &m_library;
    ReadError &m_error; // the text's own fault; a material's is its own
    ReadMaterial m_material;
    bool m_bOpen = false;
    int m_nStartLine = 0;
    int m_setLines[kPropertyCount] = {};
    std::set<std::string> m_notedKeys;
};

void CMtlReader::note(const std::string &strKey, int nLine, const std::string &strWhat)
{
    if (m_notedKeys.insert(strKey).second)
        m_material.notes.push_back({ nLine, strWhat });
}

void CMtlReader::startMaterial(const std::string &strName, int nLine)
{
    finishMaterial();
    m_material = ReadMaterial();
    m_material.strName = strName;
    m_material.nLine = nLine;
    m_bOpen = true;
    m_nStartLine = nLine;
    std::fill(m_setLines, m_setLines + kPropertyCount, 0);
    m_notedKeys.clear();
}

void CMtlReader::finishMaterial()
{
    if (!m_bOpen)
        return;
    for (int i = 0; i < kPropertyCount && m_material.IsRead(); ++i) {
        if (m_setLines[i])
            continue;
        if (i == kShininess) {
            m_material.shininess = kLeftOut[i].fValue;
        } else {
            float *pColour = MaterialColour(m_material, i);
            std::fill(pColour, pColour + 3, kLeftOut[i].fValue);
        }
        m_material.notes.push_back({ m_nStartLine, kLeftOut[i].pszNote });
    }
    SortNotes(m_material.notes);
    m_library.materials.push_back(std::move(m_material));
    m_bOpen = false;
}

bool CMtlReader::colour(int nColour, const std::vector<std::string> &args, int nLine)
{
    // "Ka r" stands for a gray; spectral and CIE XYZ colours have no RGB here.
    if (args.size() != 2 && args.size() != 4) {
        return RefuseRead(m_material.fault, nLine, PropertyField(nColour),
                          args[0] + " takes red, green and blue, not "
                              + std::to_string(args.size() - 1) + " values");
    }
    float *pColour = MaterialColour(m_material, nColour);
    for (int c = 0; c < 3; ++c) {
        const std::string &strText = args[args.size() == 2 ? 1 : static_cast<size_t>(1 + c)];
        if (!ReadBoxNumber(strText, nLine, ColourField(nColour, c), kMaxColour, pColour[c],
                           m_material.fault))
            return false;
    }
    return true;
}

bool CMtlReader::exponent(const std::vector<std::string> &args, int nLine)
{
    const char *const pszField = PropertyField(kShininess);
    if (args.size() != 2)
        return RefuseRead(m_material.fault, nLine, pszField, "Ns takes one number");
    float fExponent = 0.0f;
    if (!ReadBoxNumber(args[1], nLine, pszField, kMaxExponent, fExponent, m_material.fault))
        return false;
    // Of an Ns stated again only the last is read, and only its holding is said.
    const auto held
        = std::find_if(m_material.notes.begin(), m_material.notes.end(), [](const ReadNote &note) {
              return note.strWhat.compare(0, 3, "Ns ") == 0
                  && note.strWhat.find(" held at 128") != std::string::npos;
          });
    if (held != m_material.notes.end())
        m_material.notes.erase(held);
    if (fExponent > kMaxShininess) {
        m_material.notes.push_back(
            { nLine, "Ns " + ShownText(args[1]) + " held at 128, OpenGL 1.1's limit" });
        fExponent = kMaxShininess;
    }
    m_material.shininess = fExponent;
    return true;
}

void CMtlReader::other(const std::vector<std::string> &args, int nLine)
{
    const std::string &strKey = args[0];
    if (strKey == "illum")
        return;
    if (strKey == "Ke" || strKey == "d" || strKey == "Tr") {
        // A black emission and an opaque dissolve are what the material holds anyway.
        const float fHeld = strKey == "d" ? 1.0f : 0.0f;
        bool bHeld = args.size() > 1;
        for (std::size_t i = 1; i < args.size(); ++i) {
            float fValue = 0.0f;
            bHeld = bHeld && AfxTextToFloat(args[i].c_str(), fValue) && fValue == fHeld;
        }
        if (bHeld)
            return;
        if (strKey == "Ke")
            note(strKey, nLine,
                 "Ke (emission) left out: the form edits ambient, diffuse, specular and "
                 "shininess");
        else
            note(strKey, nLine, joined(args) + ": transparency; the material stays opaque");
        return;
    }
    for (const Unheld &unheld : kUnheld) {
        if (strKey == unheld.pszKey) {
            note(strKey, nLine,
                 strKey + " (" + unheld.pszWhat + ") has no fixed-function counterpart; left out");
            return;
        }
    }
    const bool bTexture = strKey.compare(0, 4, "map_") == 0
        || std::any_of(std::begin(kTextures), std::end(kTextures),
                       [&strKey](const char *pszKey) { return strKey == pszKey; });
    if (bTexture) {
        note(strKey, nLine, ShownText(strKey) + ": a texture; the material holds colours only");
        return;
    }
    note(strKey, nLine, ShownText(strKey) + ": no material statement; left out");
}

void CMtlReader::Line(const std::string &strLine, int nLine)
{
    const std::string strText = trimmed(strLine);
    if (strText.empty() || strText[0] == '#')
        return;
    // The name is the rest of the line as written: a '#' in it is no comment.
    if (strText.compare(0, 6, "newmtl") == 0 && (strText.size() == 6 || IsTextBlank(strText[6]))) {
        startMaterial(trimmed(strText.substr(6)), nLine);
        return;
    }
    const std::vector<std::string> args = words(strText.substr(0, strText.find('#')));
    // Statements before the first newmtl make a material of their own, without a name.
    if (!m_bOpen)
        startMaterial(std::string(), nLine);
    // Past its first fault a material is not read on: the next newmtl starts afresh.
    if (!m_material.IsRead())
        return;
    for (int i = 0; i < kPropertyCount; ++i) {
        if (args[0] != kKeys[i])
            continue;
        // As the common OBJ loaders read a key stated again: the last statement counts.
        if (m_setLines[i])
            note(args[0], nLine,
                 args[0] + " stated again (first on line " + std::to_string(m_setLines[i])
                     + "); the last one is read");
        if (!m_setLines[i])
            m_setLines[i] = nLine;
        if (i == kShininess)
            exponent(args, nLine);
        else
            colour(i, args, nLine);
        return;
    }
    other(args, nLine);
}

bool CMtlReader::Finish()
{
    finishMaterial();
    if (m_library.materials.empty())
        return RefuseRead(m_error, 1, "", "no material (no newmtl)");
    return true;
}

} // namespace

bool ReadMtlLibrary(const char *pData, std::size_t nSize, MaterialLibrary &library,
                    ReadError &error)
{
    CMtlReader reader(library, error);
    int nLine = 0;
    std::size_t nStart = 0;
    while (nStart < nSize) {
        ++nLine;
        std::size_t nEnd = nStart;
        while (nEnd < nSize && pData[nEnd] != '\n' && pData[nEnd] != '\r')
            ++nEnd;
        reader.Line(std::string(pData + nStart, nEnd - nStart), nLine);
        const bool bCrLf = nEnd + 1 < nSize && pData[nEnd] == '\r' && pData[nEnd + 1] == '\n';
        nStart = nEnd + (bCrLf ? 2 : 1);
    }
    return reader.Finish();
}
