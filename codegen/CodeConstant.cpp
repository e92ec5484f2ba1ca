/*
 * Works out arithmetic on C literals straight from the token list, building no tree. A
 * CCodeEvaluator descends from Sum through product and unary to primary, so an operator that binds
 * tighter is read deeper, and a parenthesis leads from primary back to Sum. A Constant carries the
 * value and its C type back up, and apply picks integer, float or double arithmetic from the types
 * of both operands. The evaluator moves the caller's own token index, and the first refusal ends
 * the evaluation. The two entry functions then narrow the result for GLfloat or GLint.
 */
#include "codegen/CodeConstant.h"

#include "codegen/ReadRules.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// As a conversion to float rounds in IEEE arithmetic: beyond the largest float is infinite
// (C++ leaves that conversion undefined).
float toFloat(double dValue)
{
    // Tested before the cast, which would be undefined for a value such as 1e39. A NaN fails the
    // comparison and goes through the cast as a NaN.
    if (std::fabs(dValue) > static_cast<double>(FLT_MAX) && !std::isinf(dValue))
        return dValue > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(dValue);
}

// The type says which of the two numbers counts. The other can be left over from before a
// conversion, so mixed operands are read through AsDouble.
struct Constant
{
    enum Type { Int, Float, Double };
    Type type = Int;
    long long nValue = 0; // an Int's value
    double dValue = 0.0;  // a Float's or a Double's (a Float's is always a float)

    double AsDouble() const { return type == Int ? static_cast<double>(nValue) : dValue; }
};

// Nesting beyond this is no material's code, and would run the stack down.
constexpr int kMaxDepth = 64;

class CCodeEvaluator
{
public:
    CCodeEvaluator(const std::vector<CodeToken> &tokens, std::size_t &nAt,
                   const std::string &strField, ReadError &error)
        : m_tokens(tokens),
          m_nAt(nAt),
          m_strField(strField),
          m_error(error)
    {
    }

    bool Sum(Constant &value, int nDepth);

private:
    // An index past the end gives the last token again, so looking ahead needs no bounds check,
    // but the list must hold at least one token.
    const CodeToken &peek(std::size_t nAhead = 0) const
    {
        const std::size_t nIndex = m_nAt + nAhead;
        return m_tokens[nIndex < m_tokens.size() ? nIndex : m_tokens.size() - 1];
    }
    bool is(const char *pszPunct, std::size_t nAhead = 0) const
    {
        return peek(nAhead).kind == CodeToken::Punct && peek(nAhead).strText == pszPunct;
    }
    bool refuse(int nLine, const std::string &strProblem)
    {
        return RefuseRead(m_error, nLine, m_strField, strProblem);
    }
    bool castAhead(Constant::Type &type) const;
    bool product(Constant &value, int nDepth);
    bool unary(Constant &value, int nDepth);
    bool primary(Constant &value, int nDepth);
    bool literal(const CodeToken &token, Constant &value);
    bool apply(char chOperator, const Constant &right, Constant &value, int nLine);

    const std::vector<CodeToken> &m_tokens;
    // The caller's index, not a copy: it has moved even when the evaluation fails.
    std::size_t &m_nAt;
    const std::string &m_strField;
    ReadError &m_error;
};

// Only looks, without moving. Any other name in the parentheses, as in (int)2.5, is no cast here:
// primary then opens the parenthesis and refuses the name as no number.
bool CCodeEvaluator::castAhead(Constant::Type &type) const
{
    if (!is("(") || peek(1).kind != CodeToken::Word || !is(")", 2))
        return false;
    const std::string &strType = peek(1).strText;
    if (strType == "GLfloat" || strType == "float")
        type = Constant::Float;
    else if (strType == "GLdouble" || strType == "double")
        type = Constant::Double;
    else
        return false;
    return true;
}

// Folds from the left: 8 - 3 - 2 goes 8, 5, 3. It stops at the first token that is neither sign
// and leaves it unread, so the caller decides whether a ',' or ']' may follow.
bool CCodeEvaluator::Sum(Constant &value, int nDepth)
{
    if (!product(value, nDepth))
        return false;
    while (is("+") || is("-")) {
        const CodeToken &op = m_tokens[m_nAt++];
        Constant right;
        if (!product(right, nDepth) || !apply(op.strText[0], right, value, op.nLine))
            return false;
    }
    return true;
}

// Also folds from the left, and each step takes its own types: 7 / 2 * 2.0 is 3 as integers, then
// 6.0 as a double.
bool CCodeEvaluator::product(Constant &value, int nDepth)
{
    if (!unary(value, nDepth))
        return false;
    while (is("*") || is("/")) {
        const CodeToken &op = m_tokens[m_nAt++];
        Constant right;
        if (!unary(right, nDepth) || !apply(op.strText[0], right, value, op.nLine))
            return false;
    }
    return true;
}

bool CCodeEvaluator::unary(Constant &value, int nDepth)
{
    // Parentheses, casts and signs each add one to the depth, and all of them come back through
    // here, so this one test bounds the recursion: 64 nested parentheses are read, a 65th is
    // refused.
    if (nDepth > kMaxDepth)
        return refuse(peek().nLine, "an expression nested too deeply");
    Constant::Type castType = Constant::Int;
    // Must come before primary, which would take the cast's '(' for a parenthesis. The cast
    // applies to the next unary only, so (float)1 / 3 divides as floats.
    if (castAhead(castType)) {
        m_nAt += 3;
        if (!unary(value, nDepth + 1))
            return false;
        const double dValue = value.AsDouble();
        value.dValue = castType == Constant::Float ? toFloat(dValue) : dValue;
        value.type = castType;
        return true;
    }
    if (is("-") || is("+")) {
        const CodeToken &sign = m_tokens[m_nAt++];
        if (!unary(value, nDepth + 1))
            return false;
        if (sign.strText == "+")
            return true;
        // The lowest long long has no positive counterpart. It can be reached by
        // -9223372036854775807 - 1 in parentheses.
        if (value.type == Constant::Int && value.nValue == LLONG_MIN)
            return refuse(sign.nLine, "integer overflow");
        value.nValue = -value.nValue;
        value.dValue = -value.dValue;
        return true;
    }
    return primary(value, nDepth);
}

bool CCodeEvaluator::primary(Constant &value, int nDepth)
{
    const CodeToken &token = peek();
    if (is("(")) {
        ++m_nAt;
        if (!Sum(value, nDepth + 1))
            return false;
        if (!is(")")) {
            const std::string strFound
                = peek().kind == CodeToken::End ? "the end" : QuotedText(peek().strText);
            return refuse(peek().nLine, "expected ')', found " + strFound);
        }
        ++m_nAt;
        return true;
    }
    if (token.kind != CodeToken::Number)
        return refuse(token.nLine, "expected a number");
    ++m_nAt;
    return literal(token, value);
}

// Octal with a leading 0, decimal otherwise; u and l suffixes change nothing a material sees.
bool readInteger(const std::string &strDigits, long long &nValue)
{
    // A lone 0 is read as decimal, 010 is 8, and 09 fails below because the octal reading stops at
    // the 9.
    const int nBase = strDigits.size() > 1 && strDigits[0] == '0' ? 8 : 10;
    const char *const pEnd = strDigits.data() + strDigits.size();
    const auto result = std::from_chars(strDigits.data(), pEnd, nValue, nBase);
    return result.ec == std::errc() && result.ptr == pEnd;
}

bool CCodeEvaluator::literal(const CodeToken &token, Constant &value)
{
    const std::string &strText = token.strText;
    if (strText.find_first_of("xX") != std::string::npos)
        return refuse(token.nLine, "malformed number " + QuotedText(strText));
    // Decides the suffixes allowed: in 1f there is no point or exponent, so the f stays in the
    // body and the number is refused as malformed.
    const bool bFloating = strText.find_first_of(".eE") != std::string::npos;
    std::string strBody = strText;
    const char *const pszSuffixes = bFloating ? "fFlL" : "uUlL";
    std::size_t nSuffix = 0;
    while (!strBody.empty() && std::strchr(pszSuffixes, strBody.back()) && nSuffix < 3) {
        ++nSuffix;
        strBody.pop_back();
    }
    const char *const pBegin = strBody.data();
    const char *const pEnd = pBegin + strBody.size();
    if (!bFloating) {
        value.type = Constant::Int;
        if (!readInteger(strBody, value.nValue))
            return refuse(token.nLine, "malformed number " + QuotedText(strBody));
        return true;
    }
    const bool bFloat = nSuffix == 1 && (strText.back() == 'f' || strText.back() == 'F');
    std::from_chars_result result{};
    // An f literal is read directly as a float, so it is rounded once and not first to a double.
    if (bFloat) {
        float fRead = 0.0f;
        result = std::from_chars(pBegin, pEnd, fRead);
        value.dValue = fRead;
    } else {
        result = std::from_chars(pBegin, pEnd, value.dValue);
    }
    // Out of range passes this test so that it gets its own message below; 1.0ff is stopped here
    // by its second suffix.
    if (nSuffix > 1 || result.ptr != pEnd
        || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
        return refuse(token.nLine, "malformed number " + QuotedText(strBody));
    if (result.ec == std::errc::result_out_of_range)
        return refuse(token.nLine, ShownText(strBody) + " is beyond a float's range");
    value.type = bFloat ? Constant::Float : Constant::Double;
    return true;
}

// Changes nValue only on success. The divisor must not be zero, which apply checks first; the
// quotient drops its fraction, so -7 / 2 is -3.
bool integerApply(char chOperator, long long nRight, long long &nValue)
{
    long long nResult = 0;
    switch (chOperator) {
    case '+':
        if (__builtin_add_overflow(nValue, nRight, &nResult))
            return false;
        break;
    case '-':
        if (__builtin_sub_overflow(nValue, nRight, &nResult))
            return false;
        break;
    case '*':
        if (__builtin_mul_overflow(nValue, nRight, &nResult))
            return false;
        break;
    default:
        // The one quotient of two long longs that does not fit.
        if (nValue == LLONG_MIN && nRight == -1)
            return false;
        nResult = nValue / nRight;
        break;
    }
    nValue = nResult;
    return true;
}

template<typename T> T floatingApply(char chOperator, T left, T right)
{
    switch (chOperator) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    default:
        return left / right;
    }
}

// The left operand comes in through value and the result replaces it. So 1 / 2 is the integer 0, 1
// / 2.0f the float 0.5, and 1 / 2.0 the double 0.5.
bool CCodeEvaluator::apply(char chOperator, const Constant &right, Constant &value, int nLine)
{
    // A divisor of -0.0 compares equal to 0.0 and is refused too.
    const bool bZero = right.type == Constant::Int ? right.nValue == 0 : right.dValue == 0.0;
    if (chOperator == '/' && bZero)
        return refuse(nLine, "division by zero");
    if (value.type == Constant::Int && right.type == Constant::Int) {
        if (!integerApply(chOperator, right.nValue, value.nValue))
            return refuse(nLine, "integer overflow");
        return true;
    }
    // The usual arithmetic conversions: a double makes it double, else float arithmetic.
    if (value.type == Constant::Double || right.type == Constant::Double) {
        value.dValue = floatingApply(chOperator, value.AsDouble(), right.AsDouble());
        value.type = Constant::Double;
    } else {
        value.dValue
            = floatingApply(chOperator, toFloat(value.AsDouble()), toFloat(right.AsDouble()));
        value.type = Constant::Float;
    }
    return true;
}

} // namespace

// Sets fValue only on success. A double beyond a float, such as 1e39, is not refused here but
// comes out infinite.
bool EvaluateCodeConstant(const std::vector<CodeToken> &tokens, std::size_t &nAt,
                          const std::string &strField, float &fValue, ReadError &error)
{
    Constant value;
    if (!CCodeEvaluator(tokens, nAt, strField, error).Sum(value, 0))
        return false;
    fValue = toFloat(value.AsDouble());
    return true;
}

bool EvaluateCodeInteger(const std::vector<CodeToken> &tokens, std::size_t &nAt,
                         const std::string &strField, long long &nValue, ReadError &error)
{
    Constant value;
    // Taken before the evaluation moves nAt, so a range refusal names the line where the
    // expression starts.
    const int nLine = nAt < tokens.size() ? tokens[nAt].nLine : 0;
    if (!CCodeEvaluator(tokens, nAt, strField, error).Sum(value, 0))
        return false;
    // As C converts to a GLint: towards zero, within its range.
    const double dValue = value.type == Constant::Int ? 0.0 : std::trunc(value.dValue);
    // Written as a negated "within range" so that a NaN, for which both comparisons are false, is
    // refused as well. The fraction is already gone: 2147483647.5 passes as 2147483647.
    if (value.type != Constant::Int
        && !(dValue >= static_cast<double>(INT_MIN) && dValue <= static_cast<double>(INT_MAX)))
        return RefuseRead(error, nLine, strField,
                          BoxText(toFloat(value.dValue)) + " is beyond a GLint's range");
    // The cast is defined only because the range was checked above.
    const long long nRead
        = value.type == Constant::Int ? value.nValue : static_cast<long long>(dValue);
    // Integer arithmetic runs in long long, so 3000000000 gets this far and is refused here.
    if (nRead < INT_MIN || nRead > INT_MAX)
        return RefuseRead(error, nLine, strField,
                          std::to_string(nRead) + " is beyond a GLint's range");
    nValue = nRead;
    return true;
}
