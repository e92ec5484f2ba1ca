/*
 * Cuts C source text into a flat token list in one forward pass, without evaluating the
 * preprocessor. SplitCodeTokens runs a short-lived scanner whose Scan loop picks a branch by the
 * current character; each branch moves the read pointer on, and push adds the token to the
 * caller's vector. Comments and directives give no token of their own: they only change the
 * pending comment and the stack of open conditional blocks, which push copies into the next token.
 * Line ends are counted by the loop's blank branch, except inside block comments and continued
 * directives, which count their own.
 */
#include "codegen/CodeTokens.h"

#include "codegen/ReadRules.h"

#include <utility>

namespace {

bool isWordStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

CodeToken makeToken(CodeToken::Kind kind, std::string strText, int nLine)
{
    CodeToken token;
    token.kind = kind;
    token.strText = std::move(strText);
    token.nLine = nLine;
    return token;
}

class CCodeScanner
{
public:
    CCodeScanner(const char *pData, std::size_t nSize)
        : m_p(pData),
          m_pEnd(pData + nSize)
    {
    }

    bool Scan(std::vector<CodeToken> &tokens, ReadError &error);

private:
    // Past the end the answer is false, so callers can look ahead without a bounds check of their
    // own.
    bool at(char ch, std::size_t nAhead = 0) const
    {
        return m_p + nAhead < m_pEnd && m_p[nAhead] == ch;
    }
    // A carriage return alone ends a line, as in old Mac files.
    bool atLineEnd(std::size_t nAhead = 0) const
    {
        // In a CR LF pair only the LF is the end, so the pair adds one line and not two.
        return at('\n', nAhead) || (at('\r', nAhead) && !at('\n', nAhead + 1));
    }
    void push(CodeToken token);
    void skipLine();
    void skipPreprocessorLine();
    void directive(const std::string &strDirective, int nLine);
    bool skipBlockComment(ReadError &error);
    CodeToken scanWhile(CodeToken::Kind kind, bool (*pfnPart)(const char *p, const char *pStart));
    CodeToken literal();

    const char *m_p;
    const char *const m_pEnd;
    int m_nLine = 1;
    bool m_bLineStart = true;                                // only blanks so far on this line
    std::vector<std::pair<int, std::string>> m_conditionals; // open blocks: line, directive
    std::string m_strComment;
    std::vector<CodeToken> *m_pTokens = nullptr;
};

void CCodeScanner::push(CodeToken token)
{
    if (!m_conditionals.empty()) {
        token.nConditionalLine = m_conditionals.back().first;
        token.strConditional = m_conditionals.back().second;
    }
    // The comment goes to the first token after it and to no other; clear() gives the moved-from
    // string a known, empty state.
    token.strComment = std::move(m_strComment);
    m_strComment.clear();
    m_pTokens->push_back(std::move(token));
}

void CCodeScanner::skipLine()
{
    while (m_p < m_pEnd && !atLineEnd())
        ++m_p;
}

// An #elif, #else or #endif without an open block is ignored, as back() and pop_back() need a
// non-empty vector.
void CCodeScanner::directive(const std::string &strDirective, int nLine)
{
    if (strDirective == "if" || strDirective == "ifdef" || strDirective == "ifndef") {
        m_conditionals.emplace_back(nLine, "#" + strDirective);
    } else if ((strDirective == "elif" || strDirective == "else") && !m_conditionals.empty()) {
        m_conditionals.back() = { nLine, "#" + strDirective };
    } else if (strDirective == "endif" && !m_conditionals.empty()) {
        m_conditionals.pop_back();
    }
}

// A backslash at the end of a line carries the directive on to the next.
void CCodeScanner::skipPreprocessorLine()
{
    const int nLine = m_nLine;
    ++m_p; // the '#'
    while (m_p < m_pEnd && (*m_p == ' ' || *m_p == '\t'))
        ++m_p;
    std::string strDirective;
    while (m_p < m_pEnd && isWordStart(*m_p))
        strDirective += *m_p++;
    directive(strDirective, nLine);
    while (m_p < m_pEnd && !atLineEnd()) {
        if (*m_p == '\\' && (atLineEnd(1) || (at('\r', 1) && at('\n', 2)))) {
            // Passes the backslash and its line end, three characters with CR LF and two
            // otherwise. The line is counted here because Scan does not get to see this end.
            m_p += at('\r', 1) && at('\n', 2) ? 3 : 2;
            ++m_nLine;
            continue;
        }
        ++m_p;
    }
}

bool CCodeScanner::skipBlockComment(ReadError &error)
{
    const int nStart = m_nLine;
    const char *const pText = m_p + 2;
    for (m_p += 2; m_p < m_pEnd && !(*m_p == '*' && at('/', 1)); ++m_p)
        m_nLine += atLineEnd();
    if (m_p >= m_pEnd)
        return RefuseRead(error, nStart, "", "a comment without its end '*/'");
    // Replaces an earlier comment still waiting for a token, so the last one counts.
    m_strComment.assign(pText, m_p);
    m_p += 2;
    return true;
}

CodeToken CCodeScanner::scanWhile(CodeToken::Kind kind,
                                  bool (*pfnPart)(const char *p, const char *pStart))
{
    CodeToken token = makeToken(kind, std::string(), m_nLine);
    const char *const pStart = m_p;
    // The caller has already tested the first character, so at least one is taken and Scan cannot
    // stand still.
    while (m_p < m_pEnd && pfnPart(m_p, pStart))
        token.strText += *m_p++;
    return token;
}

bool wordPart(const char *p, [[maybe_unused]] const char *pStart)
{
    return isWordStart(*p) || isDigit(*p);
}

// A sign belongs to a number only right after its exponent's letter.
bool numberPart(const char *p, const char *pStart)
{
    // So 1e-3f is one token and 1-3 is three; p > pStart keeps p[-1] inside the token.
    return isWordStart(*p) || isDigit(*p) || *p == '.'
        || ((*p == '+' || *p == '-') && p > pStart && (p[-1] == 'e' || p[-1] == 'E'));
}

bool utf8Part(const char *p, [[maybe_unused]] const char *pStart)
{
    return static_cast<unsigned char>(*p) >= 0x80;
}

bool CCodeScanner::Scan(std::vector<CodeToken> &tokens, ReadError &error)
{
    m_pTokens = &tokens;
    while (m_p < m_pEnd) {
        const char ch = *m_p;
        if (IsTextBlank(ch)) {
            const bool bEnd = atLineEnd();
            m_bLineStart = m_bLineStart || bEnd;
            m_nLine += bEnd;
            ++m_p;
            continue;
        }
        const bool bLineStart = m_bLineStart;
        m_bLineStart = false;
        if (ch == '#' && bLineStart) {
            skipPreprocessorLine();
        } else if (ch == '/' && at('*', 1)) {
            // A comment counts as a blank: a '#' behind it can still start a directive.
            m_bLineStart = bLineStart;
            if (!skipBlockComment(error))
                return false;
        } else if (ch == '/' && at('/', 1)) {
            skipLine();
        } else if (isWordStart(ch)) {
            push(scanWhile(CodeToken::Word, wordPart));
        } else if (isDigit(ch) || (ch == '.' && m_p + 1 < m_pEnd && isDigit(m_p[1]))) {
            push(scanWhile(CodeToken::Number, numberPart));
        } else if (ch == '"' || ch == '\'') {
            push(literal());
        } else if (static_cast<unsigned char>(ch) >= 0x80) {
            // A whole UTF-8 sequence, so that a message quoting it shows the character.
            push(scanWhile(CodeToken::Punct, utf8Part));
        } else {
            // Any other character is a token of its own, for the parser to refuse in place.
            push(makeToken(CodeToken::Punct, std::string(1, ch), m_nLine));
            ++m_p;
        }
    }
    // The End token carries neither a comment nor a conditional block, even where an #if is still
    // open.
    m_strComment.clear();
    m_conditionals.clear();
    push(makeToken(CodeToken::End, std::string(), m_nLine));
    return true;
}

// A string or character literal, to its closing quote or its line's end: a ';' in it ends
// no statement.
CodeToken CCodeScanner::literal()
{
    CodeToken token = makeToken(CodeToken::Literal, std::string(1, *m_p), m_nLine);
    const char chQuote = *m_p++;
    while (m_p < m_pEnd && !atLineEnd()) {
        const char ch = *m_p++;
        token.strText += ch;
        // The character after a backslash is taken untested, so the inner quote of "a\"b" does not
        // close the literal.
        if (ch == '\\' && m_p < m_pEnd && !atLineEnd())
            token.strText += *m_p++;
        else if (ch == chQuote)
            break;
    }
    return token;
}

} // namespace

// On false the vector holds the tokens before the unclosed comment, without an End token.
bool SplitCodeTokens(const char *pData, std::size_t nSize, std::vector<CodeToken> &tokens,
                     ReadError &error)
{
    tokens.clear();
    return CCodeScanner(pData, nSize).Scan(tokens, error);
}
