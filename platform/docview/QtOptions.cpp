/*
 * Sorts the program's arguments into one list for Qt and one for the editor, and collects notes
 * and an error on the way. The constructor walks argv once and hands each argument before "--" to
 * TakeArgument, which looks its name up in kOptions and lets the row's kind decide where it goes.
 * The result of TakeArgument tells the loop whether the following argument was used up as a value.
 * Both lists, and the platform and display names, point into argv's own strings, which must stay
 * valid as long as they are used.
 */
#include "platform/docview/QtOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

enum class Kind {
    ForQtWithValue, // the value as the next argument, as Qt reads it
    ForQtJoined,    // the value after '=' only
    ForQt,
    KeptOwnWithValue, // either form
    KeptOwn,
};

struct Option
{
    const char *pszName;
    Kind kind;
    const char *pszKept; // what the editor keeps instead
};

// Names carry one dash, as TakeArgument drops a second one before the lookup.
const Option kOptions[] = {
    { "-platform", Kind::ForQtWithValue, nullptr },
    { "-platformpluginpath", Kind::ForQtWithValue, nullptr },
    { "-platformtheme", Kind::ForQtWithValue, nullptr },
    { "-plugin", Kind::ForQtWithValue, nullptr },
    { "-display", Kind::ForQtWithValue, nullptr },
    { "-qwindowgeometry", Kind::ForQtWithValue, nullptr },
    { "-geometry", Kind::ForQtWithValue, nullptr },
    { "-session", Kind::ForQtWithValue, nullptr },
    { "-qmljsdebugger", Kind::ForQtJoined, nullptr },
    { "-widgetcount", Kind::ForQt, nullptr },
    { "-nograb", Kind::ForQt, nullptr },
    { "-dograb", Kind::ForQt, nullptr },
    { "-sync", Kind::ForQt, nullptr },
    // The sliders need Fusion's arrows and page areas, and the form's layout is fixed.
    { "-style", Kind::KeptOwnWithValue, "style" },
    { "-stylesheet", Kind::KeptOwnWithValue, "style" },
    { "-reverse", Kind::KeptOwn, "layout" },
    { "-qwindowtitle", Kind::KeptOwnWithValue, "title" },
    { "-qwindowicon", Kind::KeptOwnWithValue, "icon" },
};

// The last option of kOptions named by the nLength characters at pszName, or null.
const Option *findOption(const char *pszName, size_t nLength)
{
    const Option *pOption = nullptr;
    for (const Option &option : kOptions) {
        // The lengths must match too, or "-platform" would also find "-platformtheme".
        if (std::strlen(option.pszName) == nLength
            && std::strncmp(option.pszName, pszName, nLength) == 0)
            pOption = &option;
    }
    return pOption;
}

} // namespace

CQtOptions::CQtOptions(int argc, char **argv)
{
    char *pszProgram = argc > 0 && argv ? argv[0] : nullptr;
    m_qt.push_back(pszProgram);
    m_own.push_back(pszProgram);
    bool bAfterEnd = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        char *pszArgument = argv[i];
        if (bAfterEnd || std::strcmp(pszArgument, "--") == 0) {
            bAfterEnd = true;
            m_own.push_back(pszArgument);
            continue;
        }
        // Steps over a value that was taken: for "-display :1" this adds 1, and the loop's own ++i
        // then reaches the argument after ":1".
        i += TakeArgument(pszArgument, i + 1 < argc ? argv[i + 1] : nullptr);
    }
    // QtArgc and OwnArgc subtract this closing null, so it must stay the last entry.
    m_qt.push_back(nullptr);
    m_own.push_back(nullptr);
    const char *pszStyle = std::getenv("QT_STYLE_OVERRIDE");
    if (pszStyle && *pszStyle)
        m_notes.push_back("QT_STYLE_OVERRIDE is not taken: the editor keeps its own style");
}

int CQtOptions::TakeArgument(char *pszArgument, char *pszNext)
{
    // Qt takes its options with one dash or two.
    const char *pszName = pszArgument;
    if (pszName[0] == '-' && pszName[1] == '-')
        ++pszName;
    // For "--style=fusion" the name is "-style", 6 characters long, and the value "fusion".
    const char *pszEquals = std::strchr(pszName, '=');
    const size_t nNameLength
        = pszEquals ? static_cast<size_t>(pszEquals - pszName) : std::strlen(pszName);
    const Option *pOption = findOption(pszName, nNameLength);
    const Kind kind = pOption ? pOption->kind : Kind::KeptOwn;
    const bool bWithValue = kind == Kind::ForQtWithValue || kind == Kind::KeptOwnWithValue;
    // A form that Qt would not read as its option is an argument of the editor's.
    const bool bForm = kind == Kind::ForQtJoined ? pszEquals != nullptr
                                                 : kind == Kind::KeptOwnWithValue || !pszEquals;
    // "-platform=xcb" goes to the editor here, as its kind allows no '=', and so does
    // "-qmljsdebugger" without one.
    if (!pOption || !bForm) {
        m_own.push_back(pszArgument);
        return 0;
    }
    const std::string strName(pszName, nNameLength);
    const bool bNextValue = bWithValue && !pszEquals;
    // Only the last argument can get here; it then lands in neither list.
    if (bNextValue && !pszNext) {
        m_strError = strName + " needs a value";
        return 0;
    }
    const char *pszValue = pszEquals ? pszEquals + 1 : bNextValue ? pszNext : nullptr;
    if (kind == Kind::KeptOwn || kind == Kind::KeptOwnWithValue) {
        m_notes.push_back(strName + " is not taken: the editor keeps its own " + pOption->pszKept);
    } else {
        // Qt gets the argument as typed, with both dashes if it had two.
        m_qt.push_back(pszArgument);
        if (bNextValue)
            m_qt.push_back(pszNext);
        // A repeated option overwrites the earlier value, so the last one counts.
        if (strName == "-platform") {
            m_bChoosesPlatform = true;
            m_pszPlatform = pszValue;
        } else if (strName == "-display")
            m_pszDisplay = pszValue;
    }
    return bNextValue ? 1 : 0;
}
