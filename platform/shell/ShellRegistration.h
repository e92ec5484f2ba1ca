#pragma once

// CShellRegistration: the shell registration of the document type in the freedesktop forms,
// under the user's data directory ($XDG_DATA_HOME, else ~/.local/share):
//  - applications/<app>.desktop: the desktop entry, opening a file (%f) with this executable,
//    with a "Print" action that runs it with --print %f (compatibility mode only);
//  - mime/packages/<app>.xml: the document type as a shared-mime-info type, named from the
//    type identifier ("Velto.Document" becomes application/x-velto-document), with the
//    glob of the document extension only where no other type owns that glob yet (globs2 of
//    the data directories and the packages of the user's own);
//  - icons/hicolor/<N>x<N>/apps/<app>.png and .../mimetypes/<type icon>.png (the document
//    icon in compatibility mode only), and the SVG sources under scalable/.
// Offers:
//  - idempotence: a file is written only when its content differs, atomically, so a second
//    start changes no byte and no time stamp;
//  - ownership: an existing file is replaced only when the record <data>/<app>/registered-files
//    says that we wrote it, and it is unchanged since; a file of the same name that someone
//    else wrote is left as it is;
//  - no shadowing: when an installed entry of the same name in a system data directory runs
//    this very executable, nothing is registered per user and the files the record shows we
//    wrote (unchanged since) are taken away; a recorded desktop entry whose program no
//    longer exists is taken away on any start;
//  - update-mime-database and update-desktop-database, where installed, on our folders only
//    and only after a change; their failure or absence changes nothing.
// Leaves out: icon caches, removal on request, any message: a data directory that
// cannot be written leaves the registration out and Register() returns FALSE.

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

class CShellRegistration
{
public:
    // strDocString: the document template's seven newline-separated fields.
    CShellRegistration(const std::string &strAppName, const std::string &strDocString,
                       const std::string &strExecutable, BOOL bCompat);

    std::string MimeType() const;
    std::string DesktopEntry() const;
    std::string MimePackage(bool bWithGlob) const;

    // Whether a type other than ours owns the extension's glob in the globs2 of one of
    // strDataDirs, or in a package of the first, the user's, which may not be compiled yet.
    bool GlobOwnedByOther(const std::vector<std::string> &strDataDirs) const;
    // Writes the registration under strDataHome (or takes it away, see above); TRUE when
    // everything is in place.
    BOOL Register(const std::string &strDataHome,
                  const std::vector<std::string> &strDataDirs) const;

    // $XDG_DATA_HOME, else ~/.local/share; empty when neither can be had.
    static std::string UserDataHome();
    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
    static std::vector<std::string> SystemDataDirs();
    // The Exec key's text that runs strExecutable with strArguments appended as they stand
    // (field codes); empty when the path cannot be put in a desktop entry.
    static std::string ExecLine(const std::string &strExecutable, const std::string &strArguments);

private:
    std::string m_strAppName;
    std::string m_strTypeName;  // "Velto"
    std::string m_strTypeId;    // "Velto.Document"
    std::string m_strTypeLabel; // "Velto Document"
    std::string m_strExtension; // ".mat"
    std::string m_strExecutable;
    BOOL m_bCompat;
};
