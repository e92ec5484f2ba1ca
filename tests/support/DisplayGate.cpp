// displaygate TEST [ARGUMENT...]: runs a test that opens windows when the X display that
// DISPLAY names can be reached. Otherwise it skips the test with the reason (status 77, which
// CTest counts as skipped), or under CI (CI=true) fails it: a CI whose X server broke must not
// pass for a machine that has none.

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr int kSkipped = 77;

// Empty when a client can connect to the display; else why not.
std::string whyNoDisplay()
{
    const char *pszDisplay = std::getenv("DISPLAY");
    if (!pszDisplay || !*pszDisplay)
        return "DISPLAY is not set";
    int nScreen = 0;
    xcb_connection_t *pConnection = xcb_connect(pszDisplay, &nScreen);
    const bool bBroken = xcb_connection_has_error(pConnection) != 0;
    xcb_disconnect(pConnection);
    return bBroken ? std::string("no X server answers on DISPLAY=") + pszDisplay : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: displaygate TEST [ARGUMENT...]\n");
        return 2;
    }
    const std::string strWhy = whyNoDisplay();
    if (!strWhy.empty()) {
        const char *pszCi = std::getenv("CI");
        if (pszCi && std::strcmp(pszCi, "true") == 0) {
            std::fprintf(stderr, "FAIL: %s needs a display and CI=true runs every test: %s\n",
                         argv[1], strWhy.c_str());
            return 1;
        }
        std::printf("SKIP: %s needs a display: %s\n", argv[1], strWhy.c_str());
        return kSkipped;
    }
    ::execv(argv[1], argv + 1);
    std::fprintf(stderr, "displaygate: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 1;
}
