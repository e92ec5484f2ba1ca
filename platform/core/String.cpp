/*
 * Joins texts: each + copies its left operand into a new CString and appends the right one through
 * +=, so both operands stay as they were.
 */
#include "platform/core/String.h"


CString::CString(const char *pszText)
    : m_str(pszText ? pszText : "")
{
}

CString &CString::operator+=(const CString &strOther)
{
    m_str += strOther.m_str;
    return *this;
}

CString &CString::operator+=(const char *pszOther)
{
    // Appending a null pointer to a std::string is undefined, so a null text adds nothing.
    if (pszOther)
        m_str += pszOther;
    return *this;
}

CString operator+(const CString &strLeft, const CString &strRight)
{
    CString strResult(strLeft);
    strResult += strRight;
    return strResult;
}

CString operator+(const CString &strLeft, const char *pszRight)
{
    CString strResult(strLeft);
    strResult += pszRight;
    return strResult;
}

CString operator+(const char *pszLeft, const CString &strRight)
{
    CString strResult(pszLeft);
    strResult += strRight;
    return strResult;
}
