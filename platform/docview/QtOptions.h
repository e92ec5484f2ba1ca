#pragma once

// CQtOptions: Qt's own command-line options, as QGuiApplication and QApplication document
// them for X11 and Wayland, taken out of the arguments before the editor reads its own.
//
// Offers:
// - for Qt, the options that choose where and how the editor's windows are made, each with
//   its value: -platform, -platformpluginpath, -platformtheme, -plugin, -display,
//   -qwindowgeometry, -geometry, -session, -qmljsdebugger, and -widgetcount, -nograb,
//   -dograb, -sync; with one dash or two, a value as the next argument (-qmljsdebugger's
//   after '=' only), as Qt reads them.
// - the editor's own arguments, in their order, with "--" and everything after it: nothing
//   after "--" is taken for Qt.
// - one note each for the options that would change what the form defines (-style,
//   -stylesheet, -reverse, -qwindowtitle, -qwindowicon): given to neither, the editor keeps
//   its own; their value may also come after '='. QT_STYLE_OVERRIDE, which Qt reads as it
//   reads -style, gets the same note.
// - an error for an option that lacks its value.
// Leaves out: checking the values, which Qt does as it starts.

#include <string>
#include <vector>

class CQtOptions
{
public:
    CQtOptions(int argc, char **argv);

    // Each list begins with argv[0] and ends with a null pointer, as main's own.
    int QtArgc() const { return static_cast<int>(m_qt.size()) - 1; }
    char **QtArgv() { return m_qt.data(); }
    int OwnArgc() const { return static_cast<int>(m_own.size()) - 1; }
    char **OwnArgv() { return m_own.data(); }

    // Whether the arguments name the platform or the X display themselves, so that the
    // environment need not; the display named, or null.
    bool ChoosesPlatform() const { return m_bChoosesPlatform; }
    // The platform named (-platform's value), or null.
    const char *Platform() const { return m_pszPlatform; }
    const char *Display() const { return m_pszDisplay; }

    // Lines for AfxPrintErrorLine, which puts the program's name before them.
    const std::vector<std::string> &Notes() const { return m_notes; }
    const std::string &Error() const { return m_strError; }

private:
    // Takes one argument for Qt, for the editor or as a note; returns how many of the
    // arguments after it went with it as its value (pszNext, null at the end).
    int TakeArgument(char *pszArgument, char *pszNext);

    std::vector<char *> m_qt;
    std::vector<char *> m_own;
    std::vector<std::string> m_notes;
    std::string m_strError;
    bool m_bChoosesPlatform = false;
    const char *m_pszDisplay = nullptr;
    const char *m_pszPlatform = nullptr;
};
