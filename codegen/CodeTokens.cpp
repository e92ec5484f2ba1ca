/*
 * Cuts C text into tokens in one pass from front to back, with the position, the line number and
 * the line-start flag as the scanner's shared state. Blanks, comments and directives are dropped
 * on the way, yet their newlines are counted, so that each token carries the line it stands on. A
 * character that fits no other rule becomes punctuation, so an unclosed block comment is the only
 * failure. A complete result ends with an End token, on which the parser's lookahead rests.
 */
#include "codegen/CodeTokens.h"

#include "codegen/ReadRules.h"

namespace {

bool isWordStart(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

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
    bool at(char ch, std::size_t nAhead = 0) const
    {
        return m_p + nAhead < m_pEnd && m_p[nAhead] == ch;
    }
    void skipLine();
    void skipPreprocessorLine();
    bool skipBlockComment(ReadError &error);
    CodeToken scanWhile(CodeToken::Kind kind, bool (*pfnPart)(const char *p, const char *pStart));

    // The text needs no closing zero: reads are checked against m_pEnd.
    const char *m_p;
    const char *const m_pEnd;
    int m_nLine = 1;
    bool m_bLineStart = true; // only blanks so far on this line
};

// Leaves the newline for Scan, which counts the line and sets m_bLineStart there.
void CCodeScanner::skipLine()
{
    while (m_p < m_pEnd && *m_p != '\n')
        ++m_p;
}

// A backslash at the end of a line carries the directive on to the next.
void CCodeScanner::skipPreprocessorLine()
{
    while (m_p < m_pEnd && *m_p != '\n') {
        if (*m_p == '\\' && (at('\n', 1) || (at('\r', 1) && at('\n', 2)))) {
            // Two characters for backslash and newline, three with a carriage return between them.
            // The newline is passed here, out of Scan's sight, so it is counted here.
            m_p += at('\n', 1) ? 2 : 3;
            ++m_nLine;
            continue;
        }
        ++m_p;
    }
}

bool CCodeScanner::skipBlockComment(ReadError &error)
{
    const int nStart = m_nLine;
    for (m_p += 2; m_p < m_pEnd && !(*m_p == '*' && at('/', 1)); ++m_p)
        m_nLine += *m_p == '\n';
    if (m_p >= m_pEnd)
        return RefuseRead(error, nStart, "", "a comment without its end '*/'");
    m_p += 2;
    return true;
}

CodeToken CCodeScanner::scanWhile(CodeToken::Kind kind,
                                  bool (*pfnPart)(const char *p, const char *pStart))
{
    CodeToken token{ kind, std::string(), m_nLine };
    const char *const pStart = m_p;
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
    // So "1e-3f" is one token and "1-3" is three; p > pStart keeps p[-1] inside the token.
    return isWordStart(*p) || isDigit(*p) || *p == '.'
        || ((*p == '+' || *p == '-') && p > pStart && (p[-1] == 'e' || p[-1] == 'E'));
}

bool utf8Part(const char *p, [[maybe_unused]] const char *pStart)
{
    return static_cast<unsigned char>(*p) >= 0x80;
}

bool CCodeScanner::Scan(std::vector<CodeToken> &tokens, ReadError &error)
{
    while (m_p < m_pEnd) {
        const char ch = *m_p;
        if (IsTextBlank(ch)) {
            m_bLineStart = m_bLineStart || ch == '\n';
            m_nLine += ch == '\n';
            ++m_p;
            continue;
        }
        const bool bLineStart = m_bLineStart;
        m_bLineStart = false;
        if (ch == '#' && bLineStart) {
            skipPreprocessorLine();
        } else if (ch == '/' && at('*', 1)) {
            // A comment counts as a blank, so a '#' after one at the start of a line still opens a
            // directive.
            m_bLineStart = bLineStart;
            if (!skipBlockComment(error))
                return false;
        } else if (ch == '/' && at('/', 1)) {
            skipLine();
        } else if (isWordStart(ch)) {
            tokens.push_back(scanWhile(CodeToken::Word, wordPart));
        } else if (isDigit(ch) || (ch == '.' && m_p + 1 < m_pEnd && isDigit(m_p[1]))) {
            tokens.push_back(scanWhile(CodeToken::Number, numberPart));
        } else if (static_cast<unsigned char>(ch) >= 0x80) {
            // A whole UTF-8 sequence, so that a message quoting it shows the character.
            tokens.push_back(scanWhile(CodeToken::Punct, utf8Part));
        } else {
            // Any other character is a token of its own, for the parser to refuse in place.
            tokens.push_back({ CodeToken::Punct, std::string(1, ch), m_nLine });
            ++m_p;
        }
    }
    tokens.push_back({ CodeToken::End, std::string(), m_nLine });
    return true;
}

} // namespace

bool SplitCodeTokens(const char *pData, std::size_t nSize, std::vector<CodeToken> &tokens,
                     ReadError &error)
{
    // Drops what the caller's vector held. After a false return no End token closes it, so those
    // tokens must not be parsed.
    tokens.clear();
    return CCodeScanner(pData, nSize).Scan(tokens, error);
}
