#include "platform/shell/OpenRequest.h"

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
        if (pData[i] != '\0') {
            // A message longer than any request keeps one byte past that length: the path in
            // it is then too long to pass, whatever else comes before the NUL.
            if (m_strMessage.size() <= kMaxOpenMessage)
                m_strMessage += pData[i];
            continue;
        }
        const bool bRequest = m_strMessage.compare(0, kVerbLength, kVerb) == 0;
        if (bRequest && isWellFormedPath(m_strMessage.substr(kVerbLength))
            && m_pending.size() < kMaxPendingRequests)
            m_pending.push_back(m_strMessage.substr(kVerbLength));
        m_strMessage.clear();
    }
}

bool COpenRequestReader::TakeRequest(std::string &strPath)
{
    if (m_pending.empty())
        return false;
    strPath = std::move(m_pending.front());
    m_pending.pop_front();
    return true;
}
