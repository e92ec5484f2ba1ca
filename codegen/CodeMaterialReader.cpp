#include "codegen/CodeMaterialReader.h"

#include "codegen/CodeConstant.h"
#include "codegen/CodeTokens.h"
#include "codegen/ReadRules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

const char kNotAMaterial[]
    = "not a material (neither the code text, JSON nor a Wavefront material)";
const char *const kParameters[kPropertyCount]
    = { "GL_AMBIENT", "GL_DIFFUSE", "GL_SPECULAR", "GL_SHININESS" };

struct Declaration
{
    std::string strName;
    int nLine = 0;
    bool bArray = false;
    long long nSize = 0;             // the array's declared size; 0 when left to its values
    std::vector<std::size_t> values; // where each value's expression starts
    bool bUsed = false;
};

// What one call set for one face.
struct Setting
{
    int nLine = 0;         // 0: never set
    int nCall = 0;         // which call, counted from 1: several can share a line
    int nDeclaration = -1; // -1: the call's own value
    float fValue = 0.0f;
};

enum Face { kFront, kBack, kFaceCount };

class CCodeMaterialParser
{
public:
    CCodeMaterialParser(const std::vector<CodeToken> &tokens, ReadError &error)
        : m_tokens(tokens),
          m_error(error)
    {
    }

    bool Parse(ReadMaterial &material);
    // Whether the text set a material before its fault: a fault of a material's own.
    bool SetsMaterial() const { return m_nCalls > 0; }

private:
    const CodeToken &peek(std::size_t nAhead = 0) const
    {
        return m_tokens[std::min(m_nAt + nAhead, m_tokens.size() - 1)];
    }
    bool is(const char *pszPunct) const
    {
        return peek().kind == CodeToken::Punct && peek().strText == pszPunct;
    }
    bool isWord(const char *pszWord) const
    {
        return peek().kind == CodeToken::Word && peek().strText == pszWord;
    }
    bool expect(const char *pszPunct, const std::string &strField);
    bool word(std::string &strWord, const std::string &strField);
    bool statement();
    bool function();
    bool declarationList();
    bool declarator();
    bool initializer(Declaration &declaration);
    void skipValue();
    bool value(std::size_t nStart, const std::string &strField, float fMax, float &fValue);
    bool call();
    bool callArgument(const std::string &strFunction, int nFirst, Setting &setting,
                      std::string &strName);
    int find(const std::string &strName) const;
    bool resolveProperty(int nProperty, ReadMaterial &material);
    bool resolveSetting(int nProperty, const Setting &setting, bool bNote, float *pValues,
                        ReadMaterial &material);

    const std::vector<CodeToken> &m_tokens;
    ReadError &m_error;
    std::size_t m_nAt = 0;
    bool m_bAnything = false; // a declaration or a call read
    int m_nCalls = 0;
    std::vector<Declaration> m_declarations;
    // Blocks and function bodies hide what they declare; a text can declare thousands, found
    // by name, not by a walk through all.
    std::vector<std::map<std::string, int>> m_scopes{ 1 };
    Setting m_settings[kPropertyCount][kFaceCount];
    std::vector<ReadNote> m_notes;
};

bool CCodeMaterialParser::expect(const char *pszPunct, const std::string &strField)
{
    if (is(pszPunct)) {
        ++m_nAt;
        return true;
    }
    const std::string strFound
        = peek().kind == CodeToken::End ? "the end" : QuotedText(peek().strText);
    return RefuseRead(m_error, peek().nLine, strField,
                      std::string("expected '") + pszPunct + "', found " + strFound);
}

bool CCodeMaterialParser::word(std::string &strWord, const std::string &strField)
{
    if (peek().kind != CodeToken::Word)
        return RefuseRead(m_error, peek().nLine, strField, "expected a name");
    strWord = m_tokens[m_nAt++].strText;
    return true;
}

int CCodeMaterialParser::find(const std::string &strName) const
{
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        const auto found = it->find(strName);
        if (found != it->end())
            return found->second;
    }
    return -1;
}

bool CCodeMaterialParser::statement()
{
    static const char *const kQualifiers[]
        = { "static", "const", "volatile", "extern", "inline", nullptr };
    const CodeToken &token = peek();
    if (is(";")) {
        ++m_nAt;
    } else if (is("{")) {
        m_scopes.emplace_back();
        ++m_nAt;
    } else if (is("}")) {
        if (m_scopes.size() == 1)
            return RefuseRead(m_error, token.nLine, "", "'}' without its '{'");
        m_scopes.pop_back();
        ++m_nAt;
    } else if (token.kind == CodeToken::Word
               && std::any_of(kQualifiers, kQualifiers + 5,
                              [&](const char *psz) { return token.strText == psz; })) {
        ++m_nAt;
    } else if (isWord("GLfloat") || isWord("float")) {
        ++m_nAt;
        return declarationList();
    } else if (isWord("void")) {
        return function();
    } else if (isWord("glMaterialfv") || isWord("glMaterialf")) {
        return call();
    } else if (!m_bAnything) {
        return RefuseRead(m_error, token.nLine, "", kNotAMaterial);
    } else {
        return RefuseRead(m_error, token.nLine, "",
                          QuotedText(token.strText) + " is no part of a material's code");
    }
    return true;
}

// "void name(...) {" opens a body; "void name(...);" only declares the function.
bool CCodeMaterialParser::function()
{
    ++m_nAt;
    std::string strName;
    if (!word(strName, "function") || !expect("(", strName))
        return false;
    while (!is(")")) {
        if (peek().kind == CodeToken::End || is("(") || is("{"))
            return expect(")", strName);
        ++m_nAt;
    }
    ++m_nAt;
    if (is(";")) {
        ++m_nAt;
        return true;
    }
    if (!expect("{", strName))
        return false;
    m_scopes.emplace_back();
    m_bAnything = true;
    return true;
}

bool CCodeMaterialParser::declarationList()
{
    do {
        if (!declarator())
            return false;
    } while (is(",") && ++m_nAt);
    return expect(";", m_declarations.empty() ? "declaration" : m_declarations.back().strName);
}

bool CCodeMaterialParser::declarator()
{
    // "GLfloat const a[]" says what "const GLfloat a[]" says.
    while (isWord("const") || isWord("volatile"))
        ++m_nAt;
    Declaration declaration;
    declaration.nLine = peek().nLine;
    if (!word(declaration.strName, "declaration"))
        return false;
    const std::string &strField = declaration.strName;
    if (is("[")) {
        ++m_nAt;
        declaration.bArray = true;
        float fSize = 0.0f;
        if (!is("]") && !EvaluateCodeConstant(m_tokens, m_nAt, strField, fSize, m_error))
            return false;
        // Only a size of 1 to 4 can hold a material's value; any other is refused where used.
        declaration.nSize = fSize >= 1.0f && fSize <= 4.0f ? static_cast<long long>(fSize) : 0;
        if (!expect("]", strField))
            return false;
    }
    if (is("=")) {
        ++m_nAt;
        if (!initializer(declaration))
            return false;
    }
    m_bAnything = true;
    std::map<std::string, int> &scope = m_scopes.back();
    if (scope.count(declaration.strName)) {
        m_notes.push_back({ declaration.nLine, "a second " + declaration.strName });
        return true;
    }
    scope.emplace(declaration.strName, static_cast<int>(m_declarations.size()));
    m_declarations.push_back(std::move(declaration));
    return true;
}

bool CCodeMaterialParser::initializer(Declaration &declaration)
{
    const bool bList = is("{");
    if (bList)
        ++m_nAt;
    do {
        if (bList && is("}"))
            break; // a trailing comma
        declaration.values.push_back(m_nAt);
        // A value is refused where it is used, under the field it is for; here it is only
        // passed over.
        float fValue = 0.0f;
        ReadError ignored;
        if (!EvaluateCodeConstant(m_tokens, m_nAt, declaration.strName, fValue, ignored))
            skipValue();
    } while (bList && is(",") && ++m_nAt);
    return !bList || expect("}", declaration.strName);
}

void CCodeMaterialParser::skipValue()
{
    int nDepth = 0;
    while (peek().kind != CodeToken::End) {
        if (nDepth == 0 && (is(",") || is("}") || is(";")))
            return;
        nDepth += is("(") ? 1 : (is(")") ? -1 : 0);
        ++m_nAt;
    }
}

bool CCodeMaterialParser::value(std::size_t nStart, const std::string &strField, float fMax,
                                float &fValue)
{
    std::size_t nAt = nStart;
    float fRead = 0.0f;
    return EvaluateCodeConstant(m_tokens, nAt, strField, fRead, m_error)
        && AcceptBoxValue(fRead, BoxText(fRead), m_tokens[nStart].nLine, strField, fMax, fValue,
                          m_error);
}

// An array or a scalar by name (with & or without), or a value of the call's own where the
// shininess takes one.
bool CCodeMaterialParser::callArgument(const std::string &strFunction, int nFirst, Setting &setting,
                                       std::string &strName)
{
    const bool bAddress = is("&");
    if (bAddress)
        ++m_nAt;
    if (peek().kind == CodeToken::Word) {
        strName = m_tokens[m_nAt++].strText;
        setting.nDeclaration = find(strName);
        return true;
    }
    if (bAddress || nFirst != kShininess)
        return RefuseRead(m_error, peek().nLine, strFunction, "expected the name of an array");
    return EvaluateCodeConstant(m_tokens, m_nAt, PropertyField(kShininess), setting.fValue,
                                m_error);
}

bool CCodeMaterialParser::call()
{
    const int nLine = peek().nLine;
    const std::string strFunction = m_tokens[m_nAt++].strText;
    std::string strFace;
    std::string strParameter;
    if (!expect("(", strFunction) || !word(strFace, strFunction) || !expect(",", strFunction)
        || !word(strParameter, strFunction) || !expect(",", strFunction))
        return false;
    const bool bFront = strFace == "GL_FRONT" || strFace == "GL_FRONT_AND_BACK";
    const bool bBack = strFace == "GL_BACK" || strFace == "GL_FRONT_AND_BACK";
    if (!bFront && !bBack)
        return RefuseRead(m_error, nLine, strFunction,
                          QuotedText(strFace)
                              + " is no face (GL_FRONT, GL_BACK or GL_FRONT_AND_BACK)");
    int nFirst = -1;
    int nLast = -1;
    for (int i = 0; i < kPropertyCount; ++i) {
        if (strParameter == kParameters[i])
            nFirst = nLast = i;
    }
    if (strParameter == "GL_AMBIENT_AND_DIFFUSE") {
        nFirst = kAmbient;
        nLast = kDiffuse;
    }
    const bool bEmission = strParameter == "GL_EMISSION";
    if (nFirst < 0 && !bEmission)
        return RefuseRead(m_error, nLine, strFunction,
                          QuotedText(strParameter) + " is no material parameter");
    if (strFunction == "glMaterialf" && nFirst != kShininess)
        return RefuseRead(m_error, nLine, strFunction,
                          "glMaterialf sets GL_SHININESS only, not " + strParameter);

    Setting setting;
    setting.nLine = nLine;
    setting.nCall = ++m_nCalls;
    std::string strName;
    if (!callArgument(strFunction, nFirst, setting, strName) || !expect(")", strFunction)
        || !expect(";", strFunction))
        return false;
    m_bAnything = true;
    if (setting.nDeclaration >= 0)
        m_declarations[static_cast<size_t>(setting.nDeclaration)].bUsed = true;
    if (bEmission) {
        m_notes.push_back({ nLine, "GL_EMISSION" });
        return true;
    }
    if (!strName.empty() && setting.nDeclaration < 0)
        return RefuseRead(m_error, nLine, PropertyField(nFirst),
                          "missing (no declaration of " + strName + ")");
    for (int i = nFirst; i <= nLast; ++i) {
        if (bFront)
            m_settings[i][kFront] = setting;
        if (bBack)
            m_settings[i][kBack] = setting;
    }
    return true;
}

bool CCodeMaterialParser::resolveSetting(int nProperty, const Setting &setting, bool bNote,
                                         float *pValues, ReadMaterial &material)
{
    const std::string strField = PropertyField(nProperty);
    if (setting.nDeclaration < 0)
        return AcceptBoxValue(setting.fValue, BoxText(setting.fValue), setting.nLine, strField,
                              kMaxShininess, pValues[0], m_error);
    const Declaration &declaration = m_declarations[static_cast<size_t>(setting.nDeclaration)];
    // C fills the rest of a sized array with zeros.
    const std::size_t nCount
        = std::max(declaration.values.size(), static_cast<std::size_t>(declaration.nSize));
    if (nProperty == kShininess) {
        if (nCount != 1)
            return RefuseRead(m_error, declaration.nLine, strField,
                              "one number expected, not " + std::to_string(nCount));
        if (declaration.values.empty()) {
            pValues[0] = 0.0f;
            return true;
        }
        return value(declaration.values[0], strField, kMaxShininess, pValues[0]);
    }
    if (!declaration.bArray || nCount < 3 || nCount > 4) {
        return RefuseRead(m_error, declaration.nLine, strField,
                          "3 or 4 numbers expected (red, green, blue, alpha), not "
                              + std::to_string(nCount));
    }
    for (std::size_t c = 0; c < 3; ++c) {
        pValues[c] = 0.0f;
        if (c < declaration.values.size()
            && !value(declaration.values[c], ColourField(nProperty, static_cast<int>(c)),
                      kMaxColour, pValues[c]))
            return false;
    }
    if (!bNote || nCount != 4)
        return true;
    // The material has no alpha: anything but 1 is left out.
    float fAlpha = 0.0f;
    int nAlphaLine = declaration.nLine;
    if (declaration.values.size() == 4) {
        std::size_t nAt = declaration.values[3];
        nAlphaLine = m_tokens[nAt].nLine;
        if (!EvaluateCodeConstant(m_tokens, nAt, ColourField(nProperty, 3), fAlpha, m_error))
            return false;
    }
    if (fAlpha != 1.0f)
        material.notes.push_back({ nAlphaLine, ColourField(nProperty, 3) + " " + BoxText(fAlpha) });
    return true;
}

bool CCodeMaterialParser::resolveProperty(int nProperty, ReadMaterial &material)
{
    const Setting &front = m_settings[nProperty][kFront];
    const Setting &back = m_settings[nProperty][kBack];
    if (front.nLine == 0 && back.nLine == 0) {
        TakeDefault(nProperty, 0, std::string("no ") + kParameters[nProperty] + " call", material);
        return true;
    }
    float frontValues[3] = {};
    float backValues[3] = {};
    const bool bSame = front.nCall == back.nCall;
    if (front.nLine && !resolveSetting(nProperty, front, true, frontValues, material))
        return false;
    if (back.nLine && !bSame
        && !resolveSetting(nProperty, back, back.nDeclaration != front.nDeclaration, backValues,
                           material))
        return false;
    const float *pValues = front.nLine ? frontValues : backValues;
    if (front.nLine && back.nLine && !bSame
        && std::memcmp(frontValues, backValues, sizeof(frontValues)) != 0) {
        return RefuseRead(m_error, std::max(front.nLine, back.nLine), PropertyField(nProperty),
                          "front and back set to different values (lines "
                              + std::to_string(front.nLine) + " and " + std::to_string(back.nLine)
                              + "); the form holds one material");
    }
    if (!front.nLine || !back.nLine) {
        const Setting &only = front.nLine ? front : back;
        material.notes.push_back({ only.nLine,
                                   std::string(kParameters[nProperty]) + " set for "
                                       + (front.nLine ? "GL_FRONT" : "GL_BACK")
                                       + " only; the exports write GL_FRONT_AND_BACK" });
    }
    if (nProperty == kShininess)
        material.shininess = pValues[0];
    else
        std::copy(pValues, pValues + 3, MaterialColour(material, nProperty));
    return true;
}

bool CCodeMaterialParser::Parse(ReadMaterial &material)
{
    while (peek().kind != CodeToken::End) {
        if (!statement())
            return false;
    }
    if (m_scopes.size() > 1)
        return expect("}", "");
    bool bSet = false;
    for (const auto &settings : m_settings)
        bSet = bSet || settings[kFront].nLine || settings[kBack].nLine;
    if (!bSet)
        return RefuseRead(
            m_error, m_tokens.size() > 1 ? m_tokens[m_tokens.size() - 2].nLine : 1, "",
            m_bAnything ? "no material (no glMaterialfv or glMaterialf call)" : kNotAMaterial);
    for (int i = 0; i < kPropertyCount; ++i) {
        if (!resolveProperty(i, material))
            return false;
    }
    for (const Declaration &declaration : m_declarations) {
        if (!declaration.bUsed)
            material.notes.push_back({ declaration.nLine, declaration.strName });
    }
    material.notes.insert(material.notes.end(), m_notes.begin(), m_notes.end());
    return true;
}

} // namespace

bool ReadCodeMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    std::vector<CodeToken> tokens;
    if (!SplitCodeTokens(pData, nSize, tokens, error))
        return false;
    ReadMaterial material;
    CCodeMaterialParser parser(tokens, material.fault);
    if (!parser.Parse(material) && !parser.SetsMaterial()) {
        error = material.fault;
        return false;
    }
    library.materials.push_back(std::move(material));
    return true;
}
