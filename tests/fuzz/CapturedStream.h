#pragma once

// CapturedStream, for the fuzz targets that run the command line: the stream variable
// (stdout, stderr) points at a memory stream while the object lives.

#include <cstdio>
#include <cstdlib>
#include <string>

// What the program printed on one stream, caught in memory.
class CapturedStream
{
public:
    explicit CapturedStream(FILE *&pStream)
        : m_pStream(pStream),
          m_pSaved(pStream)
    {
        m_pMemory = open_memstream(&m_pszText, &m_nSize);
        if (m_pMemory)
            m_pStream = m_pMemory;
    }
    ~CapturedStream()
    {
        m_pStream = m_pSaved;
        if (m_pMemory)
            std::fclose(m_pMemory);
        std::free(m_pszText);
    }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    std::string text()
    {
        if (!m_pMemory)
            return std::string();
        std::fflush(m_pMemory);
        return std::string(m_pszText, m_nSize);
    }

private:
    FILE *&m_pStream;
    FILE *m_pSaved;
    FILE *m_pMemory = nullptr;
    char *m_pszText = nullptr;
    std::size_t m_nSize = 0;
};
