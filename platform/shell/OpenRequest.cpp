#include "platform/shell/OpenRequest.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kVerb[] = "OPEN ";
constexpr std::size_t kVerbLength = sizeof(kVerb) - 1;

bool isWellFormedPath(const std::string &strPath)
{
    return !strPath.empty() && strPath.size() <= kMaxOpenPath && strPath.front() == '/'
           && strPath.find('\0') == std::string::npos;
}

} // namespace

std::string FormatOpenRequest(const std::string &strPath)
{
    if (!isWellFormedPath(strPath))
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
    const std::string strPath = m_strMessage.substr(std::min(kVerbLength, m_strMessage.size()));
    const bool bRequest = !m_bDiscarding && m_strMessage.compare(0, kVerbLength, kVerb) == 0;
    if (bRequest && isWellFormedPath(strPath) && m_pending.size() < kMaxPendingRequests)
        m_pending.push_back(strPath);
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
