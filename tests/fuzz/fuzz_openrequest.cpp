// The open-request socket's message reading: any bytes, any length, split at any point.
//
// The first two bytes choose where the rest is cut into chunks and after which chunks the
// server takes the waiting paths. Properties: no crash; never more than the bounded number
// of paths wait, none longer than a path may be; and the paths taken are exactly the
// well-formed requests, in order, as a reading written apart from the reader finds them
// (so only a well-formed request can open a file, however the bytes arrive).

#include "tests/fuzz/FuzzCheck.h"

#include "platform/shell/OpenRequest.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

// The same rules as the reader's header states them, on one message at a time.
bool isWellFormed(const std::string &strMessage)
{
    if (strMessage.size() < 6 || strMessage.compare(0, 5, "OPEN ") != 0)
        return false;
    const std::string strPath = strMessage.substr(5);
    return strPath.size() <= kMaxOpenPath && strPath[0] == '/'
        && strPath.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    if (nSize < 2)
        return 0;
    std::uint32_t nState = static_cast<std::uint32_t>(pData[0]) << 8 | pData[1];
    auto next = [&nState]() {
        nState = nState * 1103515245u + 12345u;
        return nState >> 16;
    };
    const char *pBytes = reinterpret_cast<const char *>(pData + 2);
    const std::size_t nBytes = nSize - 2;

    COpenRequestReader reader;
    std::vector<std::string> taken;
    std::string strMessage;
    std::deque<std::string> modelPending;
    std::vector<std::string> modelTaken;

    std::size_t nAt = 0;
    while (nAt < nBytes) {
        // Mostly small pieces, now and then a large one, at least one byte.
        const std::uint32_t nRoll = next();
        std::size_t nChunk = nRoll % 8 == 0 ? 1 + nRoll % 9000 : 1 + nRoll % 17;
        if (nChunk > nBytes - nAt)
            nChunk = nBytes - nAt;
        reader.Feed(pBytes + nAt, nChunk);
        for (std::size_t i = nAt; i < nAt + nChunk; ++i) {
            if (pBytes[i] != '\0') {
                strMessage += pBytes[i];
                continue;
            }
            if (isWellFormed(strMessage) && modelPending.size() < kMaxPendingRequests)
                modelPending.push_back(strMessage.substr(5));
            strMessage.clear();
        }
        nAt += nChunk;

        FUZZ_CHECK(reader.PendingCount() <= kMaxPendingRequests, "too many paths wait");
        FUZZ_CHECK(reader.PendingCount() == modelPending.size(),
                   "waiting paths differ from the model");
        if (next() % 3 == 0) {
            std::string strPath;
            while (reader.TakeRequest(strPath)) {
                FUZZ_CHECK(strPath.size() >= 1 && strPath.size() <= kMaxOpenPath, "path length");
                taken.push_back(strPath);
            }
            modelTaken.insert(modelTaken.end(), modelPending.begin(), modelPending.end());
            modelPending.clear();
        }
    }
    std::string strPath;
    while (reader.TakeRequest(strPath))
        taken.push_back(strPath);
    modelTaken.insert(modelTaken.end(), modelPending.begin(), modelPending.end());
    FUZZ_CHECK(taken == modelTaken, "the paths taken are not the well-formed requests");

    // A well-formed request's own bytes come back as its path.
    if (!taken.empty()) {
        const std::string strRequest = FormatOpenRequest(taken.front());
        COpenRequestReader again;
        again.Feed(strRequest.data(), strRequest.size());
        FUZZ_CHECK(again.TakeRequest(strPath) && strPath == taken.front(),
                   "a formatted request reads back");
    }
    return 0;
}
