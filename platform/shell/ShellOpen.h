#pragma once

// CShellOpenServer: the desktop's requests to open a document in the running editor, over a
// local socket that only the same user can reach.
//
// Socket: "<folder>/shell-open-<display>", one per display that an editor serves, so that a
// start on one display never hands its file to an editor on another. <display> names the
// window system's connection as a file name: "x11-<N>" (or "x11-<N>-<host>") for the X display
// "[host]:N[.screen]", "wayland-<socket name>" for a Wayland compositor; other bytes than
// letters, digits, '.' and '-' are written as "_XX", and a name too long for a socket address
// becomes a digest of it. Without a display (an off-screen platform) there is no socket:
// nothing is served and nothing handed over. The folder is "$XDG_RUNTIME_DIR/<app>" when
// XDG_RUNTIME_DIR is set (it must be an absolute directory of this user's with no access for
// group or others, else shell open is off), or "/tmp/<app>-<uid>" when it is not set. The
// folder is made with mode 0700 and used only when it is a real directory of this user's
// without group or other access; the socket is made 0600. A socket file that no editor
// listens on (left by a killed one) is replaced. A folder that will not do (another user's,
// open to others, a link) is named in one line on stderr the first time Listen() finds it.
// Offers:
//  - Listen(): serves the requests (messages in platform/shell/OpenRequest.h) of peers whose uid
//    is ours, checked on each connection; each well-formed request is acknowledged and then
//    handed to the open handler (the application object's opening), one after the other, also when
//    one opening runs a modal message loop; anything else on the socket is ignored. A request is
//    acknowledged only once its path names a regular, readable file, and opened only once the
//    acknowledgement went out: one from a peer that has already closed is not. Openings wait while
//    a modal dialog or pop-up menu is open, and until its loop has returned to the code that opened
//    it. At most kMaxConnections connections live at once (a new one pushes out the oldest), one
//    that sends nothing for kIdleMs is dropped, and a server that the system closed (accept
//    failing) listens again.
//  - HandOver(): the second start's side: sends a readable file's absolute path to the
//    user's running editor and waits for its acknowledgement.
// Leaves out: requests other than open (no print, no new window), other users' editors; an X
// display chosen with Qt's -display option (the name is DISPLAY's).

#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

class CShellOpenServer
{
public:
    CShellOpenServer();
    ~CShellOpenServer();

    // The socket's path by the scheme above, making its folder when bMakeFolder; empty when
    // no safe folder can be had.
    static std::string SocketPath(bool bMakeFolder);
    // The display part of the socket's name for a platform name and its display or socket
    // name ("xcb" and ":0", "wayland" and "wayland-1"); empty for platforms without a display.
    static std::string DisplayKey(const std::string &strPlatform, const std::string &strDisplay);

    // Where every server hands a request's file: the application object names its opening
    // here, as this room sits below it. Without one a request is acknowledged and dropped.
    using OpenHandler = std::function<void(const std::string &strFileName)>;
    static void SetOpenHandler(OpenHandler handler);

    static constexpr int kMaxConnections = 32;
    static constexpr int kIdleMs = 3000;

    // FALSE when another editor of this user already listens, or no safe socket can be made.
    BOOL Listen();
    BOOL IsListening() const;
    void Close();

    // TRUE when the user's running editor took strFileName (a readable file; relative names
    // are taken from the current directory) to open.
    static BOOL HandOver(const std::string &strFileName);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
