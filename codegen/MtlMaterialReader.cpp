#include "codegen/MtlMaterialReader.h"

#include "codegen/ReadRules.h"

#include "platform/core/NumberText.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kMaxExponent = 1000.0f;
const char *const kKeys[kPropertyCount] = { "Ka", "Kd", "Ks", "Ns" };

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

    MaterialLibrary &m_library;
    ReadError &m_error; // the text's own fault; a material's is its own
    ReadMaterial m_material;
    bool m_bOpen = false;
    int m_nStartLine = 0;
    int m_setLines[kPropertyCount] = {};
};

void CMtlReader::startMaterial(const std::string &strName, int nLine)
{
    finishMaterial();
    m_material = ReadMaterial();
    m_material.strName = strName;
    m_material.nLine = nLine;
    m_bOpen = true;
    m_nStartLine = nLine;
    std::fill(m_setLines, m_setLines + kPropertyCount, 0);
}

void CMtlReader::finishMaterial()
{
    if (!m_bOpen)
        return;
    for (int i = 0; i < kPropertyCount && m_material.IsRead(); ++i) {
        if (!m_setLines[i])
            TakeDefault(i, m_nStartLine, std::string("no ") + kKeys[i], m_material);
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
        if (!bHeld)
            m_material.notes.push_back({ nLine, strKey == "Ke" ? "Ke" : "alpha " + strKey });
        return;
    }
    m_material.notes.push_back({ nLine, ShownText(strKey) });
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
        if (m_setLines[i]) {
            m_material.notes.push_back({ nLine, "a second " + args[0] });
            return;
        }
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
