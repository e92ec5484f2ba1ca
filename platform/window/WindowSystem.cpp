#include "platform/window/WindowSystem.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char *pszValue)
{
    return pszValue && *pszValue;
}

// Qt takes its own options with one dash or two.
bool choosesPlatform(int argc, const char *const *argv)
{
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace

const char *AfxPlatformForSession(const AfxSessionEnvironment &environment, int argc,
                                  const char *const *argv)
{
    // Qt itself treats an empty QT_QPA_PLATFORM as none.
    if (isSet(environment.pszQpaPlatform) || choosesPlatform(argc, argv))
        return nullptr;
    const bool bWayland = isSet(environment.pszWaylandDisplay)
            || (environment.pszSessionType
                && std::strcmp(environment.pszSessionType, "wayland") == 0);
    if (!bWayland || !isSet(environment.pszDisplay))
        return nullptr;
    // An X server that cannot be reached after all still leaves the editor its window.
    return "xcb;wayland";
}

void AfxChooseWindowSystem(int argc, const char *const *argv)
{
    const AfxSessionEnvironment environment = {
        std::getenv("WAYLAND_DISPLAY"),
        std::getenv("XDG_SESSION_TYPE"),
        std::getenv("DISPLAY"),
        std::getenv("QT_QPA_PLATFORM"),
    };
    if (const char *pszPlatform = AfxPlatformForSession(environment, argc, argv))
        setenv("QT_QPA_PLATFORM", pszPlatform, 1);
}
