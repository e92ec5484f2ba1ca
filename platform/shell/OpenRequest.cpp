#include "platform/shell/OpenRequest.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kVerb[] = "OPEN ";
constexpr std::size_t kVerbLength = sizeof(kVerb) - 1;

bool isWellFormedPath(const char *pPath, std::size_t nLength)
{
    return nLength >= 1 && nLength <= kMaxOpenPath && pPath[0] == '/'
           && std::memchr(pPath, '\0', nLength) == nullptr;
}

} // namespace

std::string FormatOpenRequest(const std::string &strPath)
{
    if (!isWellFormedPath(strPath.data(), strPath.size()))
        return std::string();
    return kVerb + strPath + '\0';
}

void COpenRequestReader::Feed(const char *pData, std::size_t nBytes)
{
    for (std::size_t i = 0; pData && i < nBytes; ++i) {
        if (pData[i] == '\0')
            EndMessage();
        else if (m_strMessage.size() < kMaxOpenMessage)
            m_strMessage += pData[i];
        else
            m_bDiscarding = true;
    }
}

void COpenRequestReader::EndMessage()
{
    const bool bWellFormed = !m_bDiscarding && m_strMessage.size() > kVerbLength
                             && m_strMessage.compare(0, kVerbLength, kVerb) == 0
                             && isWellFormedPath(m_strMessage.data() + kVerbLength,
                                                 m_strMessage.size() - kVerbLength);
    if (bWellFormed && m_pending.size() < kMaxPendingRequests)
        m_pending.push_back(m_strMessage.substr(kVerbLength));
    m_strMessage.clear();
    m_bDiscarding = false;
}

bool COpenRequestReader::TakeRequest(std::string &strPath)
{
    if (m_pending.empty())
        return false;
    strPath = std::move(m_pending.front());
    m_pending.pop_front();
    return true;
}
