#include "codegen/MaterialReader.h"

#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace {

struct MaterialReading
{
    MaterialValues values = {};
    std::string strName;
    std::vector<std::string> leftOut;
};

const char *const kColourFields[3] = { "ambient", "diffuse", "specular" };
const char *const kComponents[4] = { "red", "green", "blue", "alpha" };
constexpr float kMaxColour = 1.0f;
constexpr float kMaxShininess = 128.0f;

bool fail(std::string &strError, int nLine, const std::string &strField,
          const std::string &strProblem)
{
    strError = std::to_string(nLine) + ": " + (strField.empty() ? "" : strField + ": ") + strProblem;
    return false;
}

// A text as a message shows it: a whole input can be one long "number".
std::string shown(const std::string &strText)
{
    constexpr std::size_t kShown = 40;
    return strText.size() > kShown ? strText.substr(0, kShown) + "..." : strText;
}

std::string quoted(const std::string &strText)
{
    return "'" + shown(strText) + "'";
}

std::string colourField(int nColour, int nComponent)
{
    return std::string(kColourFields[nColour]) + " " + kComponents[nComponent];
}

// A number text by the boxes' rules, and within the box's range.
bool readNumber(const std::string &strText, int nLine, const std::string &strField, float fMax,
                float &fValue, std::string &strError)
{
    float fRead = 0.0f;
    if (!AfxTextToFloat(strText.c_str(), fRead))
        return fail(strError, nLine, strField, "malformed number " + quoted(strText));
    if (fRead < 0.0f || fRead > fMax) {
        return fail(strError, nLine, strField,
                    shown(strText) + " is out of range 0.." + (fMax == kMaxColour ? "1" : "128"));
    }
    // The value the box holds once it has shown it (six digits), so that the exports, which
    // print the box texts, read back as the same material. A zero has no sign in the
    // material: JSON readers (Qt's among them) drop it.
    AfxTextToFloat(AfxFloatToText(fRead), fRead);
    fValue = fRead == 0.0f ? 0.0f : fRead;
    return true;
}

// An alpha is read as a number, but the material has none: anything but 1 is left out.
bool readAlpha(const std::string &strText, int nLine, int nColour, std::vector<std::string> &leftOut,
               std::string &strError)
{
    float fAlpha = 1.0f;
    if (!AfxTextToFloat(strText.c_str(), fAlpha))
        return fail(strError, nLine, colourField(nColour, 3), "malformed number " + quoted(strText));
    if (fAlpha != 1.0f)
        leftOut.push_back(colourField(nColour, 3) + " " + strText + " (line " + std::to_string(nLine) + ")");
    return true;
}

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

// The line, counted from 1, of the byte at nOffset.
int lineOf(const char *pData, std::size_t nOffset)
{
    return 1 + static_cast<int>(std::count(pData, pData + nOffset, '\n'));
}

bool isWordStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// --- the code box's C text ---------------------------------------------------------------

struct Token
{
    enum Kind { End, Word, Number, Punct };
    Kind kind = End;
    std::string strText;
    int nLine = 0;
};

const char kNotAMaterial[] = "not a material (neither the code text, JSON nor a Wavefront material)";

// Splits the C text into words, numbers (C's preprocessing numbers: 0.5f, 1e-3f, 0x1p3)
// and punctuation; comments and blanks go.
bool cTokens(const char *pData, std::size_t nSize, std::vector<Token> &tokens, std::string &strError)
{
    const char *p = pData;
    const char *const pEnd = pData + nSize;
    int nLine = 1;
    while (p < pEnd) {
        if (isBlank(*p)) {
            nLine += *p++ == '\n';
        } else if (*p == '/' && p + 1 < pEnd && p[1] == '*') {
            const int nStart = nLine;
            for (p += 2; p < pEnd && !(*p == '*' && p + 1 < pEnd && p[1] == '/'); ++p)
                nLine += *p == '\n';
            if (p >= pEnd)
                return fail(strError, nStart, "", "a comment without its end '*/'");
            p += 2;
        } else if (*p == '/' && p + 1 < pEnd && p[1] == '/') {
            while (p < pEnd && *p != '\n')
                ++p;
        } else if (isWordStart(*p)) {
            Token token { Token::Word, std::string(), nLine };
            while (p < pEnd && (isWordStart(*p) || isDigit(*p)))
                token.strText += *p++;
            tokens.push_back(token);
        } else if (isDigit(*p) || (*p == '.' && p + 1 < pEnd && isDigit(p[1]))) {
            Token token { Token::Number, std::string(), nLine };
            while (p < pEnd && (isWordStart(*p) || isDigit(*p) || *p == '.'
                                || ((*p == '+' || *p == '-') && (p[-1] == 'e' || p[-1] == 'E'))))
                token.strText += *p++;
            tokens.push_back(token);
        } else if (static_cast<unsigned char>(*p) >= 0x80) {
            // A whole UTF-8 sequence, so that a message quoting it shows the character.
            Token token { Token::Punct, std::string(), nLine };
            while (p < pEnd && static_cast<unsigned char>(*p) >= 0x80)
                token.strText += *p++;
            tokens.push_back(token);
        } else {
            // Any other character is a token of its own, for the parser to refuse in place.
            tokens.push_back({ Token::Punct, std::string(1, *p++), nLine });
        }
    }
    tokens.push_back({ Token::End, std::string(), nLine });
    return true;
}

struct Declaration
{
    std::string strName;
    int nLine = 0;
    bool bArray = false;
    bool bUsed = false;
    std::vector<std::pair<std::string, int>> values; // number text, line
};

struct Call
{
    std::string strArgument; // a declaration's name or, for glMaterialf, a number text
    bool bNumber = false;
    int nLine = 0;
};

class CodeParser
{
public:
    CodeParser(const std::vector<Token> &tokens, std::string &strError)
        : m_tokens(tokens), m_strError(strError)
    {
    }

    bool Parse(MaterialReading &reading, std::vector<std::string> &leftOut);

private:
    const Token &peek() const { return m_tokens[m_nAt]; }
    bool is(const char *pszPunct) const
    {
        return peek().kind == Token::Punct && peek().strText == pszPunct;
    }
    bool expect(const char *pszPunct, const std::string &strField)
    {
        if (is(pszPunct)) {
            ++m_nAt;
            return true;
        }
        const std::string strFound = peek().kind == Token::End ? "the end" : quoted(peek().strText);
        return fail(m_strError, peek().nLine, strField,
                    std::string("expected '") + pszPunct + "', found " + strFound);
    }
    bool word(std::string &strWord, const std::string &strField)
    {
        if (peek().kind != Token::Word)
            return fail(m_strError, peek().nLine, strField, "expected a name");
        strWord = m_tokens[m_nAt++].strText;
        return true;
    }
    // An optional sign, then a number; its text without the float suffix.
    bool number(std::string &strText, const std::string &strField);
    bool declaration(std::vector<std::string> &leftOut);
    bool call(std::vector<std::string> &leftOut);
    Declaration *find(const std::string &strName);

    const std::vector<Token> &m_tokens;
    std::string &m_strError;
    std::size_t m_nAt = 0;
    std::vector<Declaration> m_declarations;
    // A text can declare thousands: found by name, not by a walk through all.
    std::map<std::string, std::size_t> m_index;
    Call m_calls[4]; // ambient, diffuse, specular, shininess
};

bool CodeParser::number(std::string &strText, const std::string &strField)
{
    strText.clear();
    if (is("-") || is("+"))
        strText = m_tokens[m_nAt++].strText;
    if (peek().kind != Token::Number)
        return fail(m_strError, peek().nLine, strField, "expected a number");
    std::string strDigits = m_tokens[m_nAt++].strText;
    // A hexadecimal constant keeps its letters, and is then refused as malformed.
    if (!strDigits.empty() && (strDigits.back() == 'f' || strDigits.back() == 'F')
        && strDigits.find_first_of("xX") == std::string::npos)
        strDigits.pop_back();
    strText += strDigits;
    return true;
}

Declaration *CodeParser::find(const std::string &strName)
{
    const auto it = m_index.find(strName);
    return it == m_index.end() ? nullptr : &m_declarations[it->second];
}

bool CodeParser::declaration(std::vector<std::string> &leftOut)
{
    Declaration declaration;
    declaration.nLine = peek().nLine;
    if (!word(declaration.strName, "declaration"))
        return false;
    const std::string strField = declaration.strName;
    if (is("[")) {
        ++m_nAt;
        declaration.bArray = true;
        if (peek().kind == Token::Number)
            ++m_nAt;
        if (!expect("]", strField) || !expect("=", strField) || !expect("{", strField))
            return false;
        while (!is("}")) {
            std::string strText;
            const int nLine = peek().nLine;
            if (!number(strText, strField))
                return false;
            declaration.values.emplace_back(strText, nLine);
            if (!is("}") && !expect(",", strField))
                return false;
        }
        ++m_nAt;
    } else {
        if (!expect("=", strField))
            return false;
        std::string strText;
        const int nLine = peek().nLine;
        if (!number(strText, strField))
            return false;
        declaration.values.emplace_back(strText, nLine);
    }
    if (!expect(";", strField))
        return false;
    if (find(declaration.strName)) {
        leftOut.push_back("a second " + declaration.strName + " (line "
                          + std::to_string(declaration.nLine) + ")");
        return true;
    }
    m_index.emplace(declaration.strName, m_declarations.size());
    m_declarations.push_back(declaration);
    return true;
}

bool CodeParser::call(std::vector<std::string> &leftOut)
{
    const int nLine = peek().nLine;
    const std::string strFunction = m_tokens[m_nAt++].strText;
    std::string strFace;
    std::string strParameter;
    if (!expect("(", strFunction) || !word(strFace, strFunction) || !expect(",", strFunction)
        || !word(strParameter, strFunction) || !expect(",", strFunction))
        return false;
    Call read;
    read.nLine = nLine;
    if (peek().kind == Token::Word) {
        read.strArgument = m_tokens[m_nAt++].strText;
    } else {
        if (!number(read.strArgument, strParameter))
            return false;
        read.bNumber = true;
    }
    if (!expect(")", strFunction) || !expect(";", strFunction))
        return false;

    const struct
    {
        const char *pszParameter;
        int nFirst;
        int nLast;
    } kParameters[] = { { "GL_AMBIENT", 0, 0 }, { "GL_DIFFUSE", 1, 1 }, { "GL_SPECULAR", 2, 2 },
                        { "GL_AMBIENT_AND_DIFFUSE", 0, 1 }, { "GL_SHININESS", 3, 3 } };
    for (const auto &parameter : kParameters) {
        if (strParameter != parameter.pszParameter)
            continue;
        for (int i = parameter.nFirst; i <= parameter.nLast; ++i) {
            if (m_calls[i].nLine != 0)
                leftOut.push_back("a second " + strParameter + " (line " + std::to_string(nLine) + ")");
            else
                m_calls[i] = read;
        }
        return true;
    }
    if (strParameter == "GL_EMISSION") {
        leftOut.push_back("GL_EMISSION (line " + std::to_string(nLine) + ")");
        if (Declaration *pDeclaration = read.bNumber ? nullptr : find(read.strArgument))
            pDeclaration->bUsed = true;
        return true;
    }
    return fail(m_strError, nLine, strFunction, quoted(strParameter) + " is no material parameter");
}

bool CodeParser::Parse(MaterialReading &reading, std::vector<std::string> &leftOut)
{
    while (peek().kind != Token::End) {
        const Token &token = peek();
        if (token.kind == Token::Word && (token.strText == "const" || token.strText == "static")) {
            ++m_nAt;
        } else if (token.kind == Token::Word && (token.strText == "GLfloat" || token.strText == "float")) {
            ++m_nAt;
            if (!declaration(leftOut))
                return false;
        } else if (token.kind == Token::Word
                   && (token.strText == "glMaterialfv" || token.strText == "glMaterialf")) {
            if (!call(leftOut))
                return false;
        } else if (m_nAt == 0) {
            return fail(m_strError, token.nLine, "", kNotAMaterial);
        } else {
            return fail(m_strError, token.nLine, "",
                        quoted(token.strText) + " is no part of a material's code");
        }
    }
    if (m_declarations.empty())
        return fail(m_strError, peek().nLine, "", kNotAMaterial);

    const char *const kDefaultNames[4] = { "amb", "diff", "spec", "shine" };
    const int nEndLine = peek().nLine;
    for (int i = 0; i < 4; ++i) {
        const Call &bound = m_calls[i];
        const std::string strField = i < 3 ? kColourFields[i] : "shininess";
        const int nLine = bound.nLine ? bound.nLine : nEndLine;
        if (i == 3 && bound.bNumber) {
            if (!readNumber(bound.strArgument, nLine, strField, kMaxShininess, reading.values.shininess,
                            m_strError))
                return false;
            continue;
        }
        const std::string strName = bound.nLine ? bound.strArgument : kDefaultNames[i];
        Declaration *pDeclaration = bound.bNumber ? nullptr : find(strName);
        if (!pDeclaration)
            return fail(m_strError, nLine, strField, "missing (no declaration of " + strName + ")");
        pDeclaration->bUsed = true;
        const auto &values = pDeclaration->values;
        if (i == 3) {
            if (values.size() != 1) {
                return fail(m_strError, pDeclaration->nLine, strField,
                            "one number expected, not " + std::to_string(values.size()));
            }
            if (!readNumber(values[0].first, values[0].second, strField, kMaxShininess,
                            reading.values.shininess, m_strError))
                return false;
            continue;
        }
        if (!pDeclaration->bArray || values.size() < 3 || values.size() > 4) {
            return fail(m_strError, pDeclaration->nLine, strField,
                        "3 or 4 numbers expected (red, green, blue, alpha), not "
                            + std::to_string(values.size()));
        }
        float *pColour = i == 0 ? reading.values.ambient
                                : (i == 1 ? reading.values.diffuse : reading.values.specular);
        for (int c = 0; c < 3; ++c) {
            if (!readNumber(values[c].first, values[c].second, colourField(i, c), kMaxColour,
                            pColour[c], m_strError))
                return false;
        }
        if (values.size() == 4 && !readAlpha(values[3].first, values[3].second, i, leftOut, m_strError))
            return false;
    }
    for (const Declaration &declaration : m_declarations) {
        if (!declaration.bUsed)
            leftOut.push_back(declaration.strName + " (line " + std::to_string(declaration.nLine) + ")");
    }
    // In the order of the text: the alphas are found after the calls that come later.
    const auto lineOfItem = [](const std::string &strItem) {
        const std::size_t nAt = strItem.rfind("(line ");
        return nAt == std::string::npos ? 0 : std::atoi(strItem.c_str() + nAt + 6);
    };
    std::stable_sort(leftOut.begin(), leftOut.end(), [&](const std::string &strA, const std::string &strB) {
        return lineOfItem(strA) < lineOfItem(strB);
    });
    return true;
}

// --- Wavefront material ------------------------------------------------------------------

std::vector<std::string> words(const std::string &strLine)
{
    std::vector<std::string> result;
    std::size_t i = 0;
    while (i < strLine.size()) {
        while (i < strLine.size() && isBlank(strLine[i]))
            ++i;
        const std::size_t nStart = i;
        while (i < strLine.size() && !isBlank(strLine[i]))
            ++i;
        if (i > nStart)
            result.push_back(strLine.substr(nStart, i - nStart));
    }
    return result;
}

bool isMtlKeyword(const std::string &strWord)
{
    static const char *const kKeywords[] = { "newmtl", "Ka", "Kd", "Ks", "Ke", "Ns", "Ni", "d", "Tr",
                                             "Tf", "illum", nullptr };
    for (int i = 0; kKeywords[i]; ++i) {
        if (strWord == kKeywords[i])
            return true;
    }
    return strWord.rfind("map_", 0) == 0;
}

bool readMtl(const char *pData, std::size_t nSize, MaterialReading &reading,
             std::vector<std::string> &leftOut, std::string &strError)
{
    static const char *const kColourKeys[3] = { "Ka", "Kd", "Ks" };
    int nColourLines[3] = { 0, 0, 0 };
    int nShineLine = 0;
    int nNameLine = 0;
    int nLine = 0;
    std::size_t nStart = 0;
    while (nStart < nSize) {
        ++nLine;
        const char *pLineEnd = static_cast<const char *>(std::memchr(pData + nStart, '\n', nSize - nStart));
        const std::size_t nEnd = pLineEnd ? static_cast<std::size_t>(pLineEnd - pData) : nSize;
        std::string strLine(pData + nStart, nEnd - nStart);
        nStart = nEnd + 1;
        const std::size_t nHash = strLine.find('#');
        if (nHash != std::string::npos)
            strLine.erase(nHash);
        const std::vector<std::string> args = words(strLine);
        if (args.empty())
            continue;
        const std::string &strKey = args[0];
        const std::string strAt = " (line " + std::to_string(nLine) + ")";

        if (strKey == "newmtl") {
            if (nNameLine != 0) {
                leftOut.push_back("a second material" + (args.size() > 1 ? " " + args[1] : "") + strAt);
                break;
            }
            if (args.size() < 2)
                return fail(strError, nLine, "name", "newmtl without a name");
            // After the keyword: the name's first word may also occur inside "newmtl".
            const std::size_t nName = strLine.find(args[1], strLine.find("newmtl") + 6);
            std::size_t nNameEnd = strLine.size();
            while (nNameEnd > nName && isBlank(strLine[nNameEnd - 1]))
                --nNameEnd;
            reading.strName = strLine.substr(nName, nNameEnd - nName);
            nNameLine = nLine;
            continue;
        }
        int nColour = -1;
        for (int i = 0; i < 3; ++i) {
            if (strKey == kColourKeys[i])
                nColour = i;
        }
        if (nColour >= 0) {
            if (nColourLines[nColour] != 0) {
                leftOut.push_back("a second " + strKey + strAt);
                continue;
            }
            // "Ka r" stands for a gray; spectral and CIE XYZ colours have no RGB here.
            if (args.size() != 2 && args.size() != 4) {
                return fail(strError, nLine, kColourFields[nColour],
                            strKey + " takes red, green and blue, not " + std::to_string(args.size() - 1)
                                + " values");
            }
            float *pColour = nColour == 0 ? reading.values.ambient
                                          : (nColour == 1 ? reading.values.diffuse : reading.values.specular);
            for (int c = 0; c < 3; ++c) {
                const std::string &strText = args[args.size() == 2 ? 1 : 1 + c];
                if (!readNumber(strText, nLine, colourField(nColour, c), kMaxColour, pColour[c], strError))
                    return false;
            }
            nColourLines[nColour] = nLine;
        } else if (strKey == "Ns") {
            if (nShineLine != 0) {
                leftOut.push_back("a second Ns" + strAt);
                continue;
            }
            if (args.size() != 2)
                return fail(strError, nLine, "shininess", "Ns takes one number");
            if (!readNumber(args[1], nLine, "shininess", kMaxShininess, reading.values.shininess, strError))
                return false;
            nShineLine = nLine;
        } else if (strKey == "Ke" || strKey == "d" || strKey == "Tr") {
            // A black emission and an opaque dissolve are what the material holds anyway.
            const float fHeld = strKey == "d" ? 1.0f : 0.0f;
            bool bHeld = args.size() > 1;
            for (std::size_t i = 1; i < args.size(); ++i) {
                float fValue = 0.0f;
                bHeld = bHeld && AfxTextToFloat(args[i].c_str(), fValue) && fValue == fHeld;
            }
            if (!bHeld)
                leftOut.push_back((strKey == "Ke" ? "Ke" : "alpha " + strKey) + strAt);
        } else if (strKey != "illum") {
            leftOut.push_back(strKey + strAt);
        }
    }
    const int nMissingLine = nNameLine ? nNameLine : 1;
    for (int i = 0; i < 3; ++i) {
        if (nColourLines[i] == 0)
            return fail(strError, nMissingLine, kColourFields[i], std::string("missing (no ") + kColourKeys[i] + ")");
    }
    if (nShineLine == 0)
        return fail(strError, nMissingLine, "shininess", "missing (no Ns)");
    return true;
}

// --- JSON --------------------------------------------------------------------------------

bool readJson(const char *pData, std::size_t nSize, MaterialReading &reading,
              std::vector<std::string> &leftOut, std::string &strError)
{
    JsonValue root;
    int nErrorLine = 0;
    std::string strReason;
    if (!AfxParseJson(pData, nSize, root, nErrorLine, strReason))
        return fail(strError, nErrorLine, "", "malformed JSON: " + strReason);
    const int nObjectLine = lineOf(pData, static_cast<std::size_t>(std::find(pData, pData + nSize, '{') - pData));
    if (root.kind == JsonValue::Array) {
        if (root.elements.empty() || root.elements[0].kind != JsonValue::Object)
            return fail(strError, 1, "", "no material (a list whose first element is no object)");
        if (root.elements.size() > 1)
            leftOut.push_back(std::to_string(root.elements.size() - 1) + " more material"
                              + (root.elements.size() > 2 ? "s" : ""));
        JsonValue first = root.elements[0];
        root = first;
    }

    bool bFound[4] = { false, false, false, false };
    for (const auto &member : root.members) {
        const std::string &strKey = member.first;
        const JsonValue &value = member.second;
        // Each line is a search through the text: only for the keys that can be shown.
        const bool bKnown = strKey == "name" || strKey == "shininess" || strKey == kColourFields[0]
                            || strKey == kColourFields[1] || strKey == kColourFields[2];
        const int nLine = bKnown || leftOut.size() < 8 ? AfxJsonKeyLine(pData, nSize, strKey) : 0;
        int nColour = -1;
        for (int i = 0; i < 3; ++i) {
            if (strKey == kColourFields[i])
                nColour = i;
        }
        if (strKey == "name") {
            if (value.kind != JsonValue::String)
                return fail(strError, nLine, "name", "not a text");
            reading.strName = value.strText;
        } else if (nColour >= 0) {
            if (value.kind != JsonValue::Array || value.elements.size() < 3 || value.elements.size() > 4)
                return fail(strError, nLine, strKey,
                            "a list of 3 or 4 numbers expected (red, green, blue, alpha)");
            float *pColour = nColour == 0 ? reading.values.ambient
                                          : (nColour == 1 ? reading.values.diffuse : reading.values.specular);
            for (std::size_t c = 0; c < value.elements.size(); ++c) {
                const JsonValue &element = value.elements[c];
                const std::string strField = colourField(nColour, static_cast<int>(c));
                if (element.kind != JsonValue::Number)
                    return fail(strError, nLine, strField, "not a number");
                if (c == 3 ? !readAlpha(element.strText, nLine, nColour, leftOut, strError)
                           : !readNumber(element.strText, nLine, strField, kMaxColour, pColour[c], strError))
                    return false;
            }
            bFound[nColour] = true;
        } else if (strKey == "shininess") {
            if (value.kind != JsonValue::Number)
                return fail(strError, nLine, "shininess", "not a number");
            if (!readNumber(value.strText, nLine, "shininess", kMaxShininess, reading.values.shininess, strError))
                return false;
            bFound[3] = true;
        } else {
            leftOut.push_back(strKey + " (line " + std::to_string(nLine) + ")");
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!bFound[i])
            return fail(strError, nObjectLine, i < 3 ? kColourFields[i] : "shininess", "missing");
    }
    return true;
}

bool readOne(const char *pData, std::size_t nSize, MaterialReading &reading,
             std::string &strError)
{
    reading = MaterialReading();
    if (nSize >= 3 && std::memcmp(pData, "\xef\xbb\xbf", 3) == 0) {
        pData += 3;
        nSize -= 3;
    }
    // Every format is text: a control character other than a blank marks binary data.
    const char *pControl = std::find_if(pData, pData + nSize, [](char ch) {
        const auto nByte = static_cast<unsigned char>(ch);
        return (nByte < 0x20 && !isBlank(ch)) || nByte == 0x7f;
    });
    if (pControl != pData + nSize) {
        return fail(strError, lineOf(pData, static_cast<std::size_t>(pControl - pData)), "",
                    "not a material (binary data)");
    }
    std::size_t nFirst = 0;
    while (nFirst < nSize && isBlank(pData[nFirst]))
        ++nFirst;
    if (nFirst == nSize)
        return fail(strError, 1, "", "no material (the input is empty)");

    std::vector<std::string> leftOut;
    bool bRead = false;
    if (pData[nFirst] == '{' || pData[nFirst] == '[') {
        bRead = readJson(pData, nSize, reading, leftOut, strError);
    } else {
        const char *pWordEnd = std::find_if(pData + nFirst, pData + nSize, isBlank);
        const std::string strFirstWord(pData + nFirst, pWordEnd);
        if (pData[nFirst] == '#' || isMtlKeyword(strFirstWord)) {
            bRead = readMtl(pData, nSize, reading, leftOut, strError);
        } else {
            std::vector<Token> tokens;
            bRead = cTokens(pData, nSize, tokens, strError)
                    && CodeParser(tokens, strError).Parse(reading, leftOut);
        }
    }
    if (!bRead)
        return false;
    reading.leftOut = leftOut;
    return true;
}

} // namespace

std::string FormatReadError(const ReadError &error)
{
    std::string strText;
    if (error.nLine > 0)
        strText = std::to_string(error.nLine) + ": ";
    if (!error.strField.empty())
        strText += error.strField + ": ";
    return strText + error.strProblem;
}

std::string FormatReadNote(const char *pszFile, const ReadNote &note)
{
    std::string strText = pszFile;
    if (note.nLine > 0)
        strText += ":" + std::to_string(note.nLine);
    return strText + ": " + note.strWhat;
}

bool ReadMaterialText(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    library = MaterialLibrary();
    MaterialReading reading;
    std::string strError;
    if (!readOne(pData, nSize, reading, strError)) {
        error = ReadError();
        error.nLine = std::atoi(strError.c_str());
        error.strProblem = strError.substr(strError.find(": ") + 2);
        return false;
    }
    ReadMaterial material;
    material.values = reading.values;
    material.strName = reading.strName;
    for (const std::string &strItem : reading.leftOut)
        material.notes.push_back({ 0, strItem });
    library.materials.push_back(material);
    return true;
}

bool ReadMaterialFile(const char *pszPath, MaterialLibrary &library, std::string &strError)
{
    const bool bStdin = std::strcmp(pszPath, "-") == 0;
    const std::string strShown = bStdin ? "stdin" : pszPath;
    std::FILE *pFile = bStdin ? stdin : std::fopen(pszPath, "rb");
    if (!pFile) {
        strError = strShown + ": cannot read it: " + std::strerror(errno);
        return false;
    }
    struct stat info = {};
    const bool bStat = fstat(fileno(pFile), &info) == 0;
    std::string strRefusal;
    if (bStat && S_ISDIR(info.st_mode))
        strRefusal = "is a folder, not a material";
    else if (bStat && S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > kMaxMaterialInput)
        strRefusal = "larger than 1 MiB: no material is that long";

    std::vector<char> data;
    if (strRefusal.empty()) {
        // One byte beyond the cap tells a stream that goes on from one that ends there.
        data.resize(kMaxMaterialInput + 1);
        const std::size_t nRead = std::fread(data.data(), 1, data.size(), pFile);
        if (std::ferror(pFile))
            strRefusal = std::string("cannot read it: ") + std::strerror(errno);
        else if (nRead > kMaxMaterialInput)
            strRefusal = "larger than 1 MiB: no material is that long";
        data.resize(nRead);
    }
    if (!bStdin)
        std::fclose(pFile);
    if (!strRefusal.empty()) {
        strError = strShown + ": " + strRefusal;
        return false;
    }
    ReadError error;
    if (!ReadMaterialText(data.data(), data.size(), library, error)) {
        strError = strShown + ":" + FormatReadError(error);
        return false;
    }
    ReadMaterial &reading = library.materials[0];
    if (reading.strName.empty()) {
        if (bStdin) {
            reading.strName = "stdin";
        } else {
            const std::string strPath = pszPath;
            const std::size_t nSlash = strPath.find_last_of('/');
            std::string strBase = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
            const std::size_t nDot = strBase.find_last_of('.');
            if (nDot != std::string::npos && nDot > 0)
                strBase.erase(nDot);
            reading.strName = strBase.empty() ? "material" : strBase;
        }
    }
    return true;
}
