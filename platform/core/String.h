#pragma once

// CString: a narrow, UTF-8 text with value semantics, + and +=, to and from std::string.
// Leaves out: wide and multi-byte texts, Format, Find, Mid and the framework's other text
// operations.

#include <string>

class CString
{
public:
    CString() = default;
    CString(const char *pszText)
        : m_str(pszText ? pszText : "")
    {
    }
    explicit CString(const std::string &str)
        : m_str(str)
    {
    }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    operator const char *() const { return m_str.c_str(); }
    const std::string &GetStdString() const { return m_str; }

    // A plain text on either side converts, a null one to the empty text.
    CString &operator+=(const CString &strOther)
    {
        m_str += strOther.m_str;
        return *this;
    }
    friend CString operator+(CString strLeft, const CString &strRight)
    {
        strLeft += strRight;
        return strLeft;
    }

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
