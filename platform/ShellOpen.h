#pragma once

// CShellOpenServer: the desktop's requests to open a document in the running editor, over a
// local socket that only the same user can reach.
//
// Socket: "<folder>/shell-open", the folder being "$XDG_RUNTIME_DIR/<app>" when
// XDG_RUNTIME_DIR is set (it must be an absolute directory of this user's with no access for
// group or others, else shell open is off), or "/tmp/<app>-<uid>" when it is not set. The
// folder is made with mode 0700 and used only when it is a real directory of this user's
// without group or other access; the socket is made 0600. A socket file that no editor
// listens on (left by a killed one) is replaced.
// Offers:
//  - Listen(): serves the requests (messages in platform/OpenRequest.h) of peers whose uid
//    is ours, checked on each connection; each well-formed request is acknowledged and then
//    opened through AfxGetApp()->OpenDocumentFile(), one after the other, also when one
//    opening runs a modal message loop; anything else on the socket is ignored.
//  - HandOver(): the second start's side: sends a readable file's absolute path to the
//    user's running editor and waits for its acknowledgement.
// Leaves out: requests other than open (no print, no new window), other users' editors.

#include "platform/WinTypes.h"

#include <string>

class CShellOpenServer
{
public:
    CShellOpenServer();
    ~CShellOpenServer();
    CShellOpenServer(const CShellOpenServer &) = delete;
    CShellOpenServer &operator=(const CShellOpenServer &) = delete;

    // The socket's path by the scheme above, making its folder when bMakeFolder; empty when
    // no safe folder can be had.
    static std::string SocketPath(bool bMakeFolder);

    // FALSE when another editor of this user already listens, or no safe socket can be made.
    BOOL Listen();
    BOOL IsListening() const;
    void Close();

    // TRUE when the user's running editor took strFileName (a readable file; relative names
    // are taken from the current directory) to open.
    static BOOL HandOver(const std::string &strFileName);

private:
    struct Impl;
    Impl *m_pImpl;
};
