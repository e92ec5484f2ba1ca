#pragma once

// CString: a narrow, UTF-8 text with value semantics, + and +=, as the program's strings.
// Leaves out: wide and multi-byte texts, Format, Find, Mid and the framework's other text
// operations.

#include <string>

class CString
{
public:
    CString() = default;
    CString(const char *pszText);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    operator const char *() const { return m_str.c_str(); }

    CString &operator+=(const CString &strOther);
    CString &operator+=(const char *pszOther);

    friend CString operator+(const CString &strLeft, const CString &strRight);
    friend CString operator+(const CString &strLeft, const char *pszRight);
    friend CString operator+(const char *pszLeft, const CString &strRight);

    friend bool operator==(const CString &strLeft, const CString &strRight)
    {
        return strLeft.m_str == strRight.m_str;
    }
    friend bool operator!=(const CString &strLeft, const CString &strRight)
    {
        return !(strLeft == strRight);
    }

private:
    std::string m_str;
};
