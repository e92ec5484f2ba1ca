#pragma once

// Which of Qt's window-system plugins the editor runs on, settled before the application
// connects to a display.
//
// Offers: on a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland") that has
// an X server at hand (DISPLAY set, as XWayland gives it), the X11 plugin first and Wayland
// only when X cannot be reached. Under Qt's Wayland plugin the preview's native OpenGL child
// becomes a subsurface inside the native windows of the form's scroll area, and those never
// get a buffer of their own: the compositor maps none of them, so the preview stays empty.
// A choice the user made (a non-empty QT_QPA_PLATFORM, a -platform or --platform argument)
// always stands.
// Leaves out: a Wayland session without XWayland, which runs on the Wayland plugin with an
// empty preview.

// The environment that decides; a null pointer stands for a variable that is not set.
struct AfxSessionEnvironment
{
    const char *pszWaylandDisplay;
    const char *pszSessionType;
    const char *pszDisplay;
    const char *pszQpaPlatform;
};

// The value for QT_QPA_PLATFORM that the session calls for, or null to leave Qt's choice.
const char *AfxPlatformForSession(const AfxSessionEnvironment &environment, int argc,
                                  const char *const *argv);

// Reads the environment and sets QT_QPA_PLATFORM where AfxPlatformForSession says so.
void AfxChooseWindowSystem(int argc, const char *const *argv);
