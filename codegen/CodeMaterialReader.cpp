#include "codegen/CodeMaterialReader.h"

#include "codegen/CodeConstant.h"
#include "codegen/CodeTokens.h"
#include "codegen/ExportName.h"
#include "codegen/ReadRules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

const char kNotAMaterial[]
    = "not a material (neither the code text, JSON nor a Wavefront material)";
const char *const kParameters[kPropertyCount]
    = { "GL_AMBIENT", "GL_DIFFUSE", "GL_SPECULAR", "GL_SHININESS" };
// Past this many names a note counts the rest: a whole program can call hundreds.
constexpr std::size_t kMostNamed = 10;

bool isOneOf(const std::string &strWord, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&strWord](const char *pszWord) { return strWord == pszWord; });
}

bool isQualifier(const std::string &strWord)
{
    return isOneOf(strWord, { "static", "const", "volatile", "extern", "register", "inline" });
}

bool isKeyword(const std::string &strWord)
{
    return isOneOf(strWord,
                   { "if", "else", "for", "while", "do", "switch", "case", "default", "return",
                     "break", "continue", "goto", "sizeof" });
}

// The types whose values the reader evaluates: those a glMaterial call reads.
bool isFloatType(const std::string &strWord)
{
    return isOneOf(strWord, { "GLfloat", "float", "GLdouble", "double" });
}
bool isIntegerType(const std::string &strWord) { return isOneOf(strWord, { "GLint", "int" }); }

bool isMaterialCall(const std::string &strWord)
{
    return isOneOf(strWord, { "glMaterialfv", "glMaterialf", "glMaterialiv", "glMateriali" });
}

struct Declaration
{
    std::string strName;
    int nLine = 0;
    bool bArray = false;
    bool bInteger = false;           // GLint or int: C converts each value to an int
    long long nSize = 0;             // the array's declared size; 0 when left to its values
    std::vector<std::size_t> values; // where each value's expression starts
    // Set by a call that names it, even one that is replaced later or sets GL_EMISSION; Parse
    // notes the declarations left false.
    bool bUsed = false;
};

// What one call set for one face.
struct Setting
{
    int nLine = 0;          // 0: never set
    int nCall = 0;          // which call, counted from 1: several can share a line
    int nDeclaration = -1;  // -1: the call's own value
    std::size_t nValue = 0; // where the call's own value starts
    std::string strFunction;
};

enum Face { kFront, kBack, kFaceCount };

// Statements left out, by kind: one note for all of one group.
struct LeftOut
{
    std::vector<std::string> kinds; // in the order first met
    std::set<std::string> known;    // a program can call thousands of functions
    int nCount = 0;
    int nLine = 0; // the first one's

    void Add(const std::string &strKind, int nAt)
    {
        if (known.insert(strKind).second)
            kinds.push_back(strKind);
        if (nCount++ == 0)
            nLine = nAt;
    }
};

// What runs around a call: its effect depends on running it.
struct Context
{
    std::string strWhat; // "a loop (for" and the like, closed by the line
    int nLine = 0;
};

// A function's body, or the statements of the text outside any: one material where it calls
// glMaterial.
// "/* NAME */" as the exports write it: NAME, without the blanks that pad it.
std::string CommentText(const std::string &strComment)
{
    if (strComment.size() >= 2 && strComment.front() == ' ' && strComment.back() == ' ')
        return strComment.substr(1, strComment.size() - 2);
    return strComment;
}

struct Unit
{
    std::string strName;        // the function's; empty for the text's own statements
    std::string strCommentName; // from the comment the cfunc export writes above apply_NAME
    int nLine = 0;
    int nMaterialCalls = 0;
    int nCalls = 0;
    Setting settings[kPropertyCount][kFaceCount];
    std::vector<ReadNote> notes;
    std::vector<int> declarations;                // those of its own
    std::vector<std::pair<int, int>> assignments; // declaration, line
    LeftOut calls;
    LeftOut types;
    LeftOut statements;
    bool bEmissionNoted = false;
    int nCompilingLine = 0; // a glNewList(..., GL_COMPILE) open since this line
    ReadError fault;
    bool bFault = false;
};

class CCodeMaterialParser
{
public:
    // Both are held by reference and must outlive the parser. The tokens must hold at least the
    // End token, since peek falls back on the last one.
    CCodeMaterialParser(const std::vector<CodeToken> &tokens, ReadError &error)
        : m_tokens(tokens),
          m_error(error)
    {
    }

    // False where the text as a whole is no material's; else one material a unit that calls
    // glMaterial, each with its own fault.
    bool Parse(MaterialLibrary &library);

private:
    const CodeToken &peek(std::size_t nAhead = 0) const
    {
        return m_tokens[std::min(m_nAt + nAhead, m_tokens.size() - 1)];
    }
    bool is(const char *pszPunct, std::size_t nAhead = 0) const
    {
        return peek(nAhead).kind == CodeToken::Punct && peek(nAhead).strText == pszPunct;
    }
    bool isWord(std::size_t nAhead = 0) const { return peek(nAhead).kind == CodeToken::Word; }
    bool atEnd() const { return peek().kind == CodeToken::End; }
    Unit &unit() { return m_units[m_nUnit]; }
    // A fault of the unit's own: the first one counts.
    bool fail(int nLine, const std::string &strField, const std::string &strProblem);
    bool expect(const char *pszPunct, const std::string &strField);
    bool word(std::string &strWord, const std::string &strField);

    bool functionAhead(std::string &strName) const;
    bool function(const std::string &strName);
    bool namedBlockAhead(std::string &strName) const;
    bool namedBlock(const std::string &strName);
    bool unitBlock(Unit body);
    bool fileLevel();
    bool statement(int nDepth);
    bool keywordStatement(int nDepth);
    bool block(int nDepth);
    void skipBalanced(std::size_t &nAt) const;
    void skipStatement();
    bool controlled(const std::string &strKeyword, bool bLoop, int nDepth);
    bool declaration();
    bool declarator(bool bInteger);
    bool initializer(Declaration &declaration);
    void skipValue();
    bool call();
    bool otherCall();
    void assignment(const std::string &strName, int nLine);
    bool materialCall();
    bool refusedInPlace(const CodeToken &call, const std::string &strFunction);
    void record(const Setting &setting, int nFirst, int nLast, bool bFront, bool bBack);
    bool callArgument(const std::string &strFunction, int nFirst, Setting &setting,
                      std::string &strName);
    int find(const std::string &strName) const;

    void finishUnit(Unit &unit);
    void addMaterials(int nMaterials, MaterialLibrary &library);
    bool resolveProperty(Unit &unit, int nProperty, ReadMaterial &material);
    bool resolveSetting(int nProperty, const Setting &setting, float *pValues, float &fAlpha,
                        int &nAlphaLine);
    bool alphaOf(const Declaration &declaration, int nProperty, bool bInteger, float &fAlpha,
                 int &nAlphaLine);
    bool argumentHolds(const Setting &setting, int nProperty, const Declaration &declaration);
    bool value(std::size_t nStart, bool bInteger, bool bColour, const std::string &strField,
               float &fValue);
    void leftOutNotes(Unit &unit, ReadMaterial &material) const;

    const std::vector<CodeToken> &m_tokens;
    ReadError &m_error;
    std::size_t m_nAt = 0;
    bool m_bAnything = false; // a declaration, a function or a material call read
    int m_nCalls = 0;
    std::vector<Declaration> m_declarations;
    // Blocks and function bodies hide what they declare; a text can declare thousands, found
    // by name, not by a walk through all.
    std::vector<std::map<std::string, int>> m_scopes{ 1 };
    std::vector<Unit> m_units{ 1 };
    std::size_t m_nUnit = 0;
    std::vector<Context> m_contexts;
    ReadError m_lastFault;           // what stopped the reading, where it stopped
    bool m_bDeclarationLeft = false; // the rest of a declaration passed over
};

bool CCodeMaterialParser::fail(int nLine, const std::string &strField,
                               const std::string &strProblem)
{
    RefuseRead(m_lastFault, nLine, strField, strProblem);
    Unit &current = unit();
    if (!current.bFault) {
        current.fault = m_lastFault;
        current.bFault = true;
    }
    return false;
}

bool CCodeMaterialParser::expect(const char *pszPunct, const std::string &strField)
{
    if (is(pszPunct)) {
        ++m_nAt;
        return true;
    }
    const std::string strFound = atEnd() ? "the end" : QuotedText(peek().strText);
    return fail(peek().nLine, strField,
                std::string("expected '") + pszPunct + "', found " + strFound);
}

bool CCodeMaterialParser::word(std::string &strWord, const std::string &strField)
{
    if (!isWord())
        return fail(peek().nLine, strField, "expected a name");
    strWord = m_tokens[m_nAt++].strText;
    return true;
}

// Searches from the innermost scope outwards, so an inner declaration hides an outer one of the
// same name. It runs while the call is being read, so it sees only names declared before that call
// and still in scope; -1 when there is none.
int CCodeMaterialParser::find(const std::string &strName) const
{
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        const auto found = it->find(strName);
        if (found != it->end())
            return found->second;
    }
    return -1;
}

// Past the bracket at nAt and what it holds; at the end where it has no partner.
void CCodeMaterialParser::skipBalanced(std::size_t &nAt) const
{
    int nDepth = 0;
    while (nAt < m_tokens.size() && m_tokens[nAt].kind != CodeToken::End) {
        const CodeToken &token = m_tokens[nAt++];
        if (token.kind != CodeToken::Punct)
            continue;
        const char ch = token.strText[0];
        nDepth += ch == '(' || ch == '[' || ch == '{';
        nDepth -= ch == ')' || ch == ']' || ch == '}';
        if (nDepth <= 0)
            return;
    }
}

// Past a statement the reader leaves out: to its ';', brackets and what they hold passed
// over, or to a '}' that closes the block around it.
void CCodeMaterialParser::skipStatement()
{
    while (!atEnd() && !is(";") && !is("}")) {
        if (is("(") || is("[") || is("{"))
            skipBalanced(m_nAt);
        else
            ++m_nAt;
    }
    if (is(";"))
        ++m_nAt;
}

// "TYPE name(...) {" at the file's level opens a function's body; so does "name(...) {" of
// old C.
bool CCodeMaterialParser::functionAhead(std::string &strName) const
{
    std::size_t nAt = m_nAt;
    std::string strLast;
    while (nAt < m_tokens.size()
           && (m_tokens[nAt].kind == CodeToken::Word
               || (m_tokens[nAt].kind == CodeToken::Punct && m_tokens[nAt].strText == "*"))) {
        if (m_tokens[nAt].kind == CodeToken::Word) {
            if (isKeyword(m_tokens[nAt].strText))
                return false;
            strLast = m_tokens[nAt].strText;
        }
        ++nAt;
    }
    if (strLast.empty() || nAt >= m_tokens.size() || m_tokens[nAt].strText != "("
        || m_tokens[nAt - 1].kind != CodeToken::Word)
        return false;
    skipBalanced(nAt);
    if (nAt >= m_tokens.size() || m_tokens[nAt].kind != CodeToken::Punct
        || m_tokens[nAt].strText != "{")
        return false;
    strName = strLast;
    return true;
}

bool CCodeMaterialParser::function(const std::string &strName)
{
    const CodeToken &first = peek();
    Unit body;
    body.strName = strName;
    body.nLine = first.nLine;
    // The cfunc export writes "/* NAME */" above "void apply_NAME(void)": the name comes back.
    const std::string strComment = CommentText(first.strComment);
    // Of a library's functions, a name that clashed got "_2", "_3", ...
    const std::string strExported = MakeCFunctionName(strComment.c_str());
    const bool bSuffixed = strName.size() > strExported.size() + 1
        && strName.compare(0, strExported.size() + 1, strExported + "_") == 0
        && strName.find_first_not_of("0123456789", strExported.size() + 1) == std::string::npos;
    if (!first.strComment.empty() && (strExported == strName || bSuffixed))
        body.strCommentName = strComment;
    while (!is("{"))
        ++m_nAt;
    return unitBlock(std::move(body));
}

// The block ahead as the body of one material of the text's library.
bool CCodeMaterialParser::unitBlock(Unit body)
{
    m_units.push_back(std::move(body));
    m_nUnit = m_units.size() - 1;
    m_bAnything = true;
    if (!block(0))
        return false;
    m_nUnit = 0;
    return true;
}

// The c export of a library writes each material as "/* NAME */", "{" and the code box's
// nine lines, the first of them its comment: such a block is a material of its own.
bool CCodeMaterialParser::namedBlockAhead(std::string &strName) const
{
    if (!is("{") || peek().strComment.empty())
        return false;
    std::string strInside = peek(1).strComment;
    strInside.erase(0, strInside.find_first_not_of(' '));
    if (strInside != "comment the material")
        return false;
    strName = CommentText(peek().strComment);
    return true;
}

bool CCodeMaterialParser::namedBlock(const std::string &strName)
{
    Unit body;
    body.strName = strName;
    body.strCommentName = strName;
    body.nLine = peek().nLine;
    return unitBlock(std::move(body));
}

// A block's statements to its '}'; false at the end of the text without one.
bool CCodeMaterialParser::block(int nDepth)
{
    ++m_nAt;
    m_scopes.emplace_back();
    while (!atEnd() && !is("}")) {
        if (!statement(nDepth))
            return false;
    }
    m_scopes.pop_back();
    if (atEnd())
        return fail(peek().nLine, "", "expected '}', found the end");
    ++m_nAt;
    return true;
}

// Nesting beyond this is no program's, and would run the stack down.
constexpr int kMaxNesting = 200;

bool CCodeMaterialParser::controlled(const std::string &strKeyword, bool bLoop, int nDepth)
{
    const int nLine = peek().nLine;
    ++m_nAt;
    unit().statements.Add(strKeyword, nLine);
    if (is("("))
        skipBalanced(m_nAt);
    m_contexts.push_back({ (bLoop ? "a loop (" : "a branch (") + strKeyword, nLine });
    const bool bRead = statement(nDepth + 1);
    m_contexts.pop_back();
    return bRead;
}

// A statement that opens with a keyword: what it controls is read, under its control.
bool CCodeMaterialParser::keywordStatement(int nDepth)
{
    const CodeToken &token = peek();
    const std::string strWord = token.strText;
    if (strWord == "if" || strWord == "switch") {
        if (!controlled(strWord, false, nDepth))
            return false;
        if (peek().kind == CodeToken::Word && peek().strText == "else")
            return controlled("else", false, nDepth);
        return true;
    }
    if (strWord == "for" || strWord == "while")
        return controlled(strWord, true, nDepth);
    if (strWord == "do") {
        if (!controlled(strWord, true, nDepth))
            return false;
        skipStatement(); // while (...);
        return true;
    }
    if (strWord == "case" || strWord == "default") {
        while (!atEnd() && !is(":") && !is(";") && !is("}"))
            ++m_nAt;
        if (is(":"))
            ++m_nAt;
        return true;
    }
    unit().statements.Add(strWord, token.nLine);
    skipStatement();
    return true;
}

bool CCodeMaterialParser::statement(int nDepth)
{
    if (nDepth > kMaxNesting)
        return fail(peek().nLine, "", "statements nested too deeply");
    const CodeToken &token = peek();
    if (is(";")) {
        ++m_nAt;
        return true;
    }
    if (is("{"))
        return block(nDepth + 1);
    if (token.kind != CodeToken::Word) {
        unit().statements.Add("expression", token.nLine);
        skipStatement();
        return true;
    }
    const std::string &strWord = token.strText;
    if (isKeyword(strWord))
        return keywordStatement(nDepth);
    if (is(":", 1) && !is(":", 2)) { // a label
        m_nAt += 2;
        return true;
    }
    if (isQualifier(strWord) || isFloatType(strWord) || isIntegerType(strWord))
        return declaration();
    if (is("(", 1))
        return call();
    // Two names in a row, or a name, '*' and a name: a declaration of another type.
    if (isWord(1) || (is("*", 1) && isWord(2))) {
        unit().types.Add(strWord, token.nLine);
        skipStatement();
        return true;
    }
    assignment(strWord, token.nLine);
    return true;
}

bool CCodeMaterialParser::declaration()
{
    const int nLine = peek().nLine;
    while (isWord() && isQualifier(peek().strText))
        ++m_nAt;
    if (!isWord() || !(isFloatType(peek().strText) || isIntegerType(peek().strText))) {
        const std::string strType = isWord() ? peek().strText : "declaration";
        unit().types.Add(strType, nLine);
        skipStatement();
        return true;
    }
    const std::string strType = m_tokens[m_nAt++].strText;
    // A pointer, or a function declared: nothing a material reads by value.
    std::size_t nAt = m_nAt;
    while (nAt < m_tokens.size() && m_tokens[nAt].kind == CodeToken::Word
           && isQualifier(m_tokens[nAt].strText))
        ++nAt;
    const bool bPointer = nAt < m_tokens.size() && m_tokens[nAt].strText == "*";
    const bool bFunction = nAt + 1 < m_tokens.size() && m_tokens[nAt + 1].strText == "(";
    if (bPointer || bFunction) {
        if (bPointer)
            unit().types.Add(strType + " *", nLine);
        skipStatement();
        return true;
    }
    const bool bInteger = isIntegerType(strType);
    m_bDeclarationLeft = false;
    do {
        if (!declarator(bInteger))
            return false;
        if (m_bDeclarationLeft)
            return true;
    } while (is(",") && ++m_nAt);
    return expect(";", m_declarations.empty() ? "declaration" : m_declarations.back().strName);
}

bool CCodeMaterialParser::declarator(bool bInteger)
{
    // "GLfloat const a[]" says what "const GLfloat a[]" says.
    while (isWord() && isQualifier(peek().strText))
        ++m_nAt;
    Declaration declaration;
    declaration.nLine = peek().nLine;
    declaration.bInteger = bInteger;
    // A pointer or a function among the names declared: no value a call reads by name.
    if (is("*") || is("(")) {
        unit().types.Add(peek().strText == "*" ? "pointer" : "function", declaration.nLine);
        skipStatement();
        m_bDeclarationLeft = true;
        return true;
    }
    if (!word(declaration.strName, "declaration"))
        return false;
    const std::string &strField = declaration.strName;
    if (is("[")) {
        ++m_nAt;
        declaration.bArray = true;
        float fSize = 0.0f;
        ReadError sizeFault;
        if (!is("]") && !EvaluateCodeConstant(m_tokens, m_nAt, strField, fSize, sizeFault))
            return fail(sizeFault.nLine, sizeFault.strField, sizeFault.strProblem);
        // Only a size of 1 to 4 can hold a material's value; any other is refused where used.
        declaration.nSize = fSize >= 1.0f && fSize <= 4.0f ? static_cast<long long>(fSize) : 0;
        if (fSize > 4.0f)
            declaration.nSize = 5;
        if (!expect("]", strField))
            return false;
        // An array of arrays holds no material's value that a call could read by name.
        if (is("[")) {
            unit().types.Add(strField + "[][]", declaration.nLine);
            skipStatement();
            m_bDeclarationLeft = true;
            return true;
        }
    }
    if (is("=")) {
        ++m_nAt;
        if (!initializer(declaration))
            return false;
    }
    m_bAnything = true;
    std::map<std::string, int> &scope = m_scopes.back();
    if (scope.count(declaration.strName)) {
        unit().notes.push_back(
            { declaration.nLine,
              declaration.strName + " declared again in the same block; the first is read" });
        return true;
    }
    scope.emplace(declaration.strName, static_cast<int>(m_declarations.size()));
    unit().declarations.push_back(static_cast<int>(m_declarations.size()));
    m_declarations.push_back(std::move(declaration));
    return true;
}

// Records the token at which each value begins. Without braces it takes a single value and leaves
// a comma to declarationList; "{}" records none.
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
    while (!atEnd() && !is(",") && !is("}") && !is(";")) {
        if (is("(") || is("[") || is("{"))
            skipBalanced(m_nAt);
        else
            ++m_nAt;
    }
}

// A statement that does not declare and does not start with a call: an assignment to a
// name the calls read changes what they read.
void CCodeMaterialParser::assignment(const std::string &strName, int nLine)
{
    std::size_t nAt = m_nAt + 1;
    while (nAt < m_tokens.size() && m_tokens[nAt].strText == "[")
        skipBalanced(nAt);
    const auto punct = [this](std::size_t nIndex) -> std::string {
        return nIndex < m_tokens.size() && m_tokens[nIndex].kind == CodeToken::Punct
            ? m_tokens[nIndex].strText
            : std::string();
    };
    const std::string strOp = punct(nAt);
    const bool bAssigns = (strOp == "=" && punct(nAt + 1) != "=")
        || (isOneOf(strOp, { "+", "-", "*", "/", "%", "&", "|", "^" }) && punct(nAt + 1) == "=")
        || ((strOp == "+" || strOp == "-") && punct(nAt + 1) == strOp);
    const int nDeclaration = find(strName);
    if (bAssigns && nDeclaration >= 0)
        unit().assignments.emplace_back(nDeclaration, nLine);
    unit().statements.Add(bAssigns ? "assignment" : "expression", nLine);
    skipStatement();
}

bool CCodeMaterialParser::call()
{
    if (isMaterialCall(peek().strText))
        return materialCall();
    return otherCall();
}

// A call of another function: left out, unless it changes the material in a way the reader
// does not follow. In a display list being compiled nothing runs.
bool CCodeMaterialParser::otherCall()
{
    const CodeToken &token = peek();
    const std::string strFunction = token.strText;
    const int nLine = token.nLine;
    std::size_t nAt = m_nAt + 1;
    skipBalanced(nAt);
    std::vector<std::string> words;
    for (std::size_t i = m_nAt + 2; i + 1 < nAt; ++i) {
        if (m_tokens[i].kind == CodeToken::Word)
            words.push_back(m_tokens[i].strText);
    }
    const auto names = [&words](const char *pszWord) {
        return std::find(words.begin(), words.end(), pszWord) != words.end();
    };
    Unit &current = unit();
    current.calls.Add(strFunction, nLine);
    skipStatement();
    if (strFunction == "glNewList" && names("GL_COMPILE") && !current.nCompilingLine) {
        current.nCompilingLine = nLine;
        return true;
    }
    if (strFunction == "glEndList") {
        current.nCompilingLine = 0;
        return true;
    }
    if (current.nCompilingLine)
        return true;
    if (strFunction == "glEnable" && names("GL_COLOR_MATERIAL"))
        fail(nLine, "",
             "glEnable(GL_COLOR_MATERIAL): glColor sets the material from here, which the "
             "reader does not follow");
    else if (strFunction == "glPopAttrib")
        fail(nLine, "", "glPopAttrib: it restores a material the reader does not follow");
    else if (strFunction == "glCallList" || strFunction == "glCallLists")
        fail(nLine, "", strFunction + ": the list's calls are not in the text");
    return true;
}

// An array or a scalar by name (with & or without), or a value of the call's own where the
// shininess takes one.
bool CCodeMaterialParser::callArgument(const std::string &strFunction, int nFirst, Setting &setting,
                                       std::string &strName)
{
    const bool bAddress = is("&");
    if (bAddress)
        ++m_nAt;
    if (isWord()) {
        strName = m_tokens[m_nAt++].strText;
        setting.nDeclaration = find(strName);
        return true;
    }
    const bool bOwnValue = strFunction == "glMaterialf" || strFunction == "glMateriali"
        || strFunction == "glMaterialfv";
    if (bAddress || nFirst != kShininess || !bOwnValue)
        return fail(peek().nLine, strFunction, "expected the name of an array");
    setting.nValue = m_nAt;
    float fIgnored = 0.0f;
    ReadError ignored;
    if (EvaluateCodeConstant(m_tokens, m_nAt, PropertyField(kShininess), fIgnored, ignored))
        return true;
    // Refused where it is resolved, under its field: here only passed over, to the call's ')'.
    m_nAt = setting.nValue;
    for (int nDepth = 0; !atEnd() && !(nDepth == 0 && (is(")") || is(";"))); ++m_nAt)
        nDepth += is("(") ? 1 : (is(")") ? -1 : 0);
    return true;
}

// A call whose effect depends on running the program around it: refused with its line.
bool CCodeMaterialParser::refusedInPlace(const CodeToken &call, const std::string &strFunction)
{
    const std::string strRan = ": its effect depends on running it";
    if (!m_contexts.empty()) {
        const Context &context = m_contexts.back();
        return !fail(call.nLine, "",
                     strFunction + " inside " + context.strWhat + ", line "
                         + std::to_string(context.nLine) + ")" + strRan);
    }
    if (unit().nCompilingLine) {
        return !fail(call.nLine, "",
                     strFunction + " inside a display list being compiled (glNewList, line "
                         + std::to_string(unit().nCompilingLine) + ")" + strRan);
    }
    if (call.nConditionalLine) {
        return !fail(call.nLine, "",
                     strFunction + " inside a conditional block (" + call.strConditional + ", line "
                         + std::to_string(call.nConditionalLine)
                         + "): the reader does not evaluate the preprocessor");
    }
    return false;
}

// The properties a parameter sets, nFirst to nLast; false for none.
bool parameterProperties(const std::string &strParameter, int &nFirst, int &nLast)
{
    nFirst = nLast = -1;
    for (int i = 0; i < kPropertyCount; ++i) {
        if (strParameter == kParameters[i])
            nFirst = nLast = i;
    }
    if (strParameter == "GL_AMBIENT_AND_DIFFUSE") {
        nFirst = kAmbient;
        nLast = kDiffuse;
    }
    return nFirst >= 0;
}

bool CCodeMaterialParser::materialCall()
{
    const CodeToken &first = peek();
    const int nLine = first.nLine;
    const std::string strFunction = m_tokens[m_nAt++].strText;
    Unit &current = unit();
    ++current.nMaterialCalls;
    m_bAnything = true;
    // Past a fault the call is only passed over.
    const auto refused = [this]() {
        skipStatement();
        return true;
    };
    if (current.bFault)
        return refused();
    if (refusedInPlace(first, strFunction))
        return refused();
    std::string strFace;
    std::string strParameter;
    if (!expect("(", strFunction) || !word(strFace, strFunction) || !expect(",", strFunction)
        || !word(strParameter, strFunction) || !expect(",", strFunction))
        return refused();
    const bool bFront = strFace == "GL_FRONT" || strFace == "GL_FRONT_AND_BACK";
    const bool bBack = strFace == "GL_BACK" || strFace == "GL_FRONT_AND_BACK";
    if (!bFront && !bBack) {
        fail(nLine, strFunction,
             QuotedText(strFace) + " is no face (GL_FRONT, GL_BACK or GL_FRONT_AND_BACK)");
        return refused();
    }
    int nFirst = -1;
    int nLast = -1;
    const bool bEmission = strParameter == "GL_EMISSION";
    if (!parameterProperties(strParameter, nFirst, nLast) && !bEmission) {
        fail(nLine, strFunction, QuotedText(strParameter) + " is no material parameter");
        return refused();
    }
    const bool bScalar = strFunction == "glMaterialf" || strFunction == "glMateriali";
    if (bScalar && nFirst != kShininess) {
        fail(nLine, strFunction, strFunction + " sets GL_SHININESS only, not " + strParameter);
        return refused();
    }

    Setting setting;
    setting.nLine = nLine;
    setting.nCall = ++m_nCalls;
    setting.strFunction = strFunction;
    std::string strName;
    if (!callArgument(strFunction, nFirst, setting, strName) || !expect(")", strFunction)
        || !expect(";", strFunction))
        return refused();
    if (setting.nDeclaration >= 0)
        m_declarations[static_cast<size_t>(setting.nDeclaration)].bUsed = true;
    if (bEmission) {
        if (!current.bEmissionNoted)
            current.notes.push_back(
                { nLine,
                  "GL_EMISSION left out: the form edits ambient, diffuse, specular and "
                  "shininess" });
        current.bEmissionNoted = true;
        return true;
    }
    if (!strName.empty() && setting.nDeclaration < 0) {
        fail(nLine, PropertyField(nFirst), "missing (no declaration of " + strName + ")");
        return true;
    }
    record(setting, nFirst, nLast, bFront, bBack);
    return true;
}

// What each face ends with, followed apart as OpenGL keeps it.
void CCodeMaterialParser::record(const Setting &setting, int nFirst, int nLast, bool bFront,
                                 bool bBack)
{
    for (int i = nFirst; i <= nLast; ++i) {
        if (bFront)
            unit().settings[i][kFront] = setting;
        if (bBack)
            unit().settings[i][kBack] = setting;
    }
}

bool CCodeMaterialParser::value(std::size_t nStart, bool bInteger, bool bColour,
                                const std::string &strField, float &fValue)
{
    std::size_t nAt = nStart;
    const int nLine = m_tokens[nStart].nLine;
    float fRead = 0.0f;
    ReadError fault;
    if (bInteger) {
        long long nValue = 0;
        if (!EvaluateCodeInteger(m_tokens, nAt, strField, nValue, fault))
            return fail(fault.nLine, fault.strField, fault.strProblem);
        // As OpenGL maps a GLint colour: the whole range of the type onto -1..1.
        fRead = bColour
            ? static_cast<float>((2.0 * static_cast<double>(nValue) + 1.0) / 4294967295.0)
            : static_cast<float>(nValue);
    } else if (!EvaluateCodeConstant(m_tokens, nAt, strField, fRead, fault)) {
        return fail(fault.nLine, fault.strField, fault.strProblem);
    }
    if (!AcceptBoxValue(fRead, BoxText(fRead), nLine, strField,
                        bColour ? kMaxColour : kMaxShininess, fValue, fault))
        return fail(fault.nLine, fault.strField, fault.strProblem);
    return true;
}

// Whether what the call is given holds what it reads, of the type it reads.
bool CCodeMaterialParser::argumentHolds(const Setting &setting, int nProperty,
                                        const Declaration &declaration)
{
    const std::string strField = PropertyField(nProperty);
    const bool bIntegerCall
        = setting.strFunction == "glMaterialiv" || setting.strFunction == "glMateriali";
    const std::string strHeld = bIntegerCall ? "int" : "float";
    if (declaration.bInteger != bIntegerCall)
        return fail(setting.nLine, strField,
                    declaration.strName + " holds " + (declaration.bInteger ? "ints" : "floats")
                        + "; " + setting.strFunction + " reads " + strHeld + "s");
    const bool bScalarCall
        = setting.strFunction == "glMaterialf" || setting.strFunction == "glMateriali";
    if (bScalarCall && declaration.bArray)
        return fail(setting.nLine, strField,
                    setting.strFunction + " takes one number; " + declaration.strName
                        + " is an array");
    // A plain variable declared without a value gets it where the text does not show: the
    // reader cannot know it, and taking 0 would hide that.
    if (!declaration.bArray && declaration.values.empty())
        return fail(declaration.nLine, strField, "one number expected, not 0");
    // C fills the rest of a sized array with zeros.
    const std::size_t nCount = declaration.bArray
        ? std::max(declaration.values.size(), static_cast<std::size_t>(declaration.nSize))
        : 1;
    const std::size_t nRead = nProperty == kShininess ? 1 : 4;
    if (nCount < nRead)
        return fail(setting.nLine, strField,
                    declaration.strName + " holds " + std::to_string(nCount) + " " + strHeld
                        + (nCount == 1 ? "" : "s") + "; " + setting.strFunction + " reads "
                        + std::to_string(nRead) + " for " + kParameters[nProperty]);
    return true;
}

bool CCodeMaterialParser::resolveSetting(int nProperty, const Setting &setting, float *pValues,
                                         float &fAlpha, int &nAlphaLine)
{
    const std::string strField = PropertyField(nProperty);
    const bool bIntegerCall
        = setting.strFunction == "glMaterialiv" || setting.strFunction == "glMateriali";
    const bool bColour = nProperty != kShininess;
    if (setting.nDeclaration < 0)
        return value(setting.nValue, bIntegerCall, false, strField, pValues[0]);
    const Declaration &declaration = m_declarations[static_cast<size_t>(setting.nDeclaration)];
    if (!argumentHolds(setting, nProperty, declaration))
        return false;
    for (std::size_t c = 0; c < (bColour ? 3u : 1u); ++c) {
        pValues[c] = 0.0f;
        const std::string strComponent
            = bColour ? ColourField(nProperty, static_cast<int>(c)) : strField;
        if (c < declaration.values.size()
            && !value(declaration.values[c], bIntegerCall, bColour, strComponent, pValues[c]))
            return false;
    }
    return !bColour || alphaOf(declaration, nProperty, bIntegerCall, fAlpha, nAlphaLine);
}

// The alpha a colour's array holds, for a note: the material has none.
bool CCodeMaterialParser::alphaOf(const Declaration &declaration, int nProperty, bool bInteger,
                                  float &fAlpha, int &nAlphaLine)
{
    fAlpha = bInteger ? static_cast<float>(1.0 / 4294967295.0) : 0.0f;
    nAlphaLine = declaration.nLine;
    if (declaration.values.size() < 4)
        return true;
    std::size_t nAt = declaration.values[3];
    nAlphaLine = m_tokens[nAt].nLine;
    ReadError fault;
    long long nAlpha = 0;
    const bool bRead = bInteger
        ? EvaluateCodeInteger(m_tokens, nAt, ColourField(nProperty, 3), nAlpha, fault)
        : EvaluateCodeConstant(m_tokens, nAt, ColourField(nProperty, 3), fAlpha, fault);
    if (!bRead)
        return fail(fault.nLine, fault.strField, fault.strProblem);
    if (bInteger)
        fAlpha = static_cast<float>((2.0 * static_cast<double>(nAlpha) + 1.0) / 4294967295.0);
    return true;
}

// OpenGL keeps a material for each face: the front's is read, and where the back ends
// different a note says so.
bool CCodeMaterialParser::resolveProperty(Unit &unit, int nProperty, ReadMaterial &material)
{
    const Setting &front = unit.settings[nProperty][kFront];
    const Setting &back = unit.settings[nProperty][kBack];
    const std::string strField = PropertyField(nProperty);
    if (front.nLine == 0 && back.nLine == 0) {
        TakeDefault(nProperty, unit.strName.empty() ? 0 : unit.nLine,
                    std::string("no ") + kParameters[nProperty] + " call", material);
        return true;
    }
    ReadMaterial defaults;
    TakeDefault(nProperty, 0, "", defaults);
    const float *pDefault
        = nProperty == kShininess ? &defaults.shininess : MaterialColour(defaults, nProperty);
    float faces[kFaceCount][3] = {};
    float alphas[kFaceCount] = { 1.0f, 1.0f };
    int alphaLines[kFaceCount] = {};
    for (int nFace = 0; nFace < kFaceCount; ++nFace) {
        const Setting &setting = unit.settings[nProperty][nFace];
        if (!setting.nLine)
            std::copy(pDefault, pDefault + (nProperty == kShininess ? 1 : 3), faces[nFace]);
        else if (!resolveSetting(nProperty, setting, faces[nFace], alphas[nFace],
                                 alphaLines[nFace]))
            return false;
    }
    if (!front.nLine) {
        material.notes.push_back({ back.nLine,
                                   std::string(kParameters[nProperty])
                                       + " set for the back face only; the front's, OpenGL's "
                                         "default, is read" });
    } else if (front.nCall != back.nCall
               && !std::equal(faces[kFront], faces[kFront] + 3, faces[kBack])) {
        material.notes.push_back(
            { std::max(front.nLine, back.nLine),
              "the back face's " + strField + " differs; the front's is read" });
    }
    if (front.nLine && nProperty != kShininess && alphas[kFront] != 1.0f)
        material.notes.push_back({ alphaLines[kFront],
                                   ColourField(nProperty, 3) + " " + BoxText(alphas[kFront])
                                       + " left out: the material holds no alpha" });
    if (nProperty == kShininess)
        material.shininess = faces[kFront][0];
    else
        std::copy(faces[kFront], faces[kFront] + 3, MaterialColour(material, nProperty));
    return true;
}

// "a, b and c (5 calls): not material calls; left out" and the like.
std::string leftOutNote(const LeftOut &leftOut, const char *pszOne, const char *pszMany,
                        const char *pszWhy, const char *pszWhyMany)
{
    std::string strNames;
    for (std::size_t i = 0; i < leftOut.kinds.size() && i < kMostNamed; ++i)
        strNames += (i ? ", " : "") + ShownText(leftOut.kinds[i]);
    if (leftOut.kinds.size() > kMostNamed)
        strNames += " and " + std::to_string(leftOut.kinds.size() - kMostNamed) + " more";
    const bool bOne = leftOut.nCount == 1;
    return strNames + " (" + std::to_string(leftOut.nCount) + " " + (bOne ? pszOne : pszMany)
        + "): " + (bOne ? pszWhy : pszWhyMany) + "; left out";
}

void CCodeMaterialParser::leftOutNotes(Unit &unit, ReadMaterial &material) const
{
    LeftOut unread;
    for (const int nDeclaration : unit.declarations) {
        const Declaration &declaration = m_declarations[static_cast<size_t>(nDeclaration)];
        if (!declaration.bUsed)
            unread.Add(declaration.strName, declaration.nLine);
    }
    if (unread.nCount)
        material.notes.push_back(
            { unread.nLine,
              leftOutNote(unread, "declaration", "declarations", "read by no glMaterial call",
                          "read by no glMaterial call") });
    if (unit.types.nCount)
        material.notes.push_back(
            { unit.types.nLine,
              leftOutNote(unit.types, "declaration", "declarations", "not a material declaration",
                          "not material declarations") });
    if (unit.calls.nCount)
        material.notes.push_back({ unit.calls.nLine,
                                   leftOutNote(unit.calls, "call", "calls", "not a material call",
                                               "not material calls") });
    if (unit.statements.nCount)
        material.notes.push_back(
            { unit.statements.nLine,
              leftOutNote(unit.statements, "statement", "statements", "not a material statement",
                          "not material statements") });
}

void CCodeMaterialParser::finishUnit(Unit &unit)
{
    if (unit.bFault)
        return;
    for (const auto &[nDeclaration, nLine] : unit.assignments) {
        bool bRead = false;
        for (const auto &settings : unit.settings) {
            for (const Setting &setting : settings)
                bRead = bRead || (setting.nLine && setting.nDeclaration == nDeclaration);
        }
        if (bRead) {
            const std::string &strName
                = m_declarations[static_cast<std::size_t>(nDeclaration)].strName;
            RefuseRead(unit.fault, nLine, "",
                       "an assignment to " + strName
                           + ", which a glMaterial call reads: the reader does not follow it");
            unit.bFault = true;
            return;
        }
    }
}

// What stands at the file's level: a function, a block of the c export, or a statement.
bool CCodeMaterialParser::fileLevel()
{
    std::string strName;
    if (is("}"))
        return fail(peek().nLine, "", "'}' without its '{'");
    if (m_scopes.size() == 1 && functionAhead(strName))
        return function(strName);
    if (m_scopes.size() == 1 && namedBlockAhead(strName))
        return namedBlock(strName);
    return statement(0);
}

bool CCodeMaterialParser::Parse(MaterialLibrary &library)
{
    bool bStopped = false;
    while (!atEnd() && !bStopped)
        bStopped = !fileLevel();
    // A text that ends where it cannot be read on is the material's fault where it was
    // setting one, the text's otherwise.
    if (bStopped && unit().nMaterialCalls == 0) {
        m_error = m_lastFault;
        return false;
    }
    int nMaterials = 0;
    for (const Unit &each : m_units)
        nMaterials += each.nMaterialCalls > 0;
    if (nMaterials == 0 && !m_bAnything)
        return RefuseRead(m_error, m_tokens.front().nLine, "", kNotAMaterial);
    if (nMaterials == 0)
        return RefuseRead(m_error, m_tokens.size() > 1 ? m_tokens[m_tokens.size() - 2].nLine : 1,
                          "", "no material (no glMaterialfv or glMaterialf call)");
    addMaterials(nMaterials, library);
    return true;
}

// Each unit that sets a material, in text order.
void CCodeMaterialParser::addMaterials(int nMaterials, MaterialLibrary &library)
{
    for (m_nUnit = 0; m_nUnit < m_units.size(); ++m_nUnit) {
        Unit &each = unit();
        if (each.nMaterialCalls == 0)
            continue;
        finishUnit(each);
        ReadMaterial material;
        material.nLine = each.nLine;
        // One function is the material of the text, as a passage is; of several each is named.
        if (!each.strCommentName.empty())
            material.strName = each.strCommentName;
        else if (nMaterials > 1)
            material.strName = each.strName;
        bool bRead = !each.bFault;
        for (int i = 0; i < kPropertyCount && bRead; ++i)
            bRead = resolveProperty(each, i, material);
        if (bRead) {
            leftOutNotes(each, material);
            material.notes.insert(material.notes.end(), each.notes.begin(), each.notes.end());
        } else {
            material.fault = each.fault;
        }
        library.materials.push_back(std::move(material));
    }
    m_nUnit = 0;
}

} // namespace

bool ReadCodeMaterial(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    std::vector<CodeToken> tokens;
    if (!SplitCodeTokens(pData, nSize, tokens, error))
        return false;
    return CCodeMaterialParser(tokens, error).Parse(library);
}
