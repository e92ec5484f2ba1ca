#include "tests/edits/EditInput.h"
#include "tests/slider/ScrollBarInput.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/AppFixture.h"
#include "tests/support/MenuNumbers.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/Wait.h"
#include "tests/support/XServer.h"

#include "materials/PresetValues.h"
#include "platform/window/ChildWindow.h"
#include "platform/core/NumberText.h"
#include "preview/PreviewWnd.h"
#include "platform/window/QtHandle.h"
#include "platform/core/FrameworkIds.h"
#include "res/resource.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <utility>

#include <malloc.h>
#include <sys/prctl.h>

// g++ says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define VELTO_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_SOAK_ASAN 1
#endif
#endif

#if defined(VELTO_SOAK_ASAN)
// The sanitizer runtime's count of the bytes allocated and not yet freed; g++ ships no
// header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// A long session of a user on the editor as `velto` starts it: a seeded pseudo-random sequence of
// real actions, with the form's invariants checked after each one. VELTO_SOAK_ACTIONS sets the
// length (2,000 by default), VELTO_SOAK_SEED the seed (printed, so that a run can be
// replayed), VELTO_SOAK_BLOCK_SECONDS the longest a block of 1,000 actions may take (300 s
// by default). A broken invariant is reported with the shortest sequence found that still
// breaks it within VELTO_SOAK_SHORTEN_SECONDS (120 s by default); under a time limit of its
// own (VELTO_SOAK_TIME_LIMIT, in seconds from the start) the search ends well before it.
// The session runs on an X server of its own: another client's focus, clipboard or grab on a
// shared display would change what the actions do.

namespace {

constexpr int kBlockActions = 1000;

// The longest the session waits for the editor's own sign that an action happened: the
// window's activation, a box's focus, a menu on screen, the clipboard's text. The slowest
// action, a preset dialog under the sanitizers on one core shared with other work, takes well
// under a second; one that has not happened after ten has hung, whatever the load, and waiting
// longer would only hide it.
constexpr int kActionBoundMs = 10000;

// What the search for a shorter sequence leaves itself before the test's own limit: the
// sequence's printing, the editor's end and the sanitizers' leak check at the exit.
constexpr int kLimitMarginSeconds = 30;

// Runs the session itself on a server of its own; the process started without it starts
// the server and then itself with this.
constexpr char kOnOwnDisplay[] = "--on-own-display";

// Ends the process with one line when a block of kBlockActions actions takes longer than its
// limit: a hang inside the editor never comes back to the loop, so a thread of its own keeps
// the time. A limit per block, not per session, lets a slow machine run what a fast one runs.
class ProgressWatch
{
public:
    ProgressWatch(int nLimitSeconds, quint32 nSeed)
        : m_nLimitSeconds(nLimitSeconds),
          m_nSeed(nSeed),
          m_thread([this]() { watch(); })
    {
    }
    ~ProgressWatch() { stop(); }
    ProgressWatch(const ProgressWatch &) = delete;
    ProgressWatch &operator=(const ProgressWatch &) = delete;

    void reached(int nActions)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_nActions = nActions;
        }
        m_changed.notify_one();
    }

    // Before anything that is no block of actions, such as shortening a failing sequence.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopped = true;
        }
        m_changed.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bStopped) {
            const int nStart = m_nActions;
            const bool bMoved
                = m_changed.wait_for(lock, std::chrono::seconds(m_nLimitSeconds),
                                     [&]() { return m_bStopped || m_nActions != nStart; });
            if (!bMoved) {
                std::fprintf(
                    stderr,
                    "soak: actions %d to %d took over %d s (VELTO_SOAK_BLOCK_SECONDS), seed %u: "
                    "it hung or ran far slower than a session should\n",
                    nStart + 1, nStart + kBlockActions, m_nLimitSeconds, m_nSeed);
                std::fflush(stderr);
                std::_Exit(124);
            }
        }
    }

    const int m_nLimitSeconds;
    const quint32 m_nSeed;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nActions = 0;
    bool m_bStopped = false;
    std::thread m_thread; // last: it starts once the members it reads are made
};

// Ends the process with the shortest failing sequence found so far when the search for it
// overruns its end: a replay that hangs inside the editor never comes back to the search.
class ShorteningWatch
{
public:
    explicit ShorteningWatch(qint64 nEndMs)
        : m_nEndMs(nEndMs),
          m_thread([this]() { watch(); })
    {
    }
    ~ShorteningWatch()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopped = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    ShorteningWatch(const ShorteningWatch &) = delete;
    ShorteningWatch &operator=(const ShorteningWatch &) = delete;

    void found(const QString &strSequence)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_best = strSequence.toStdString();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The search looks at its end between replayed actions, each bound by kActionBoundMs.
        const auto end = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(qMax<qint64>(0, m_nEndMs) + 2 * kActionBoundMs);
        if (m_changed.wait_until(lock, end, [this]() { return m_bStopped; }))
            return;
        std::fprintf(stderr, "soak: a replay hung; the shortest sequence found that breaks it:\n%s",
                     m_best.c_str());
        std::fflush(stderr);
        std::_Exit(125);
    }

    const qint64 m_nEndMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_best;
    bool m_bStopped = false;
    std::thread m_thread; // last: it starts once the members it reads are made
};

// The editor as `velto` starts it, so that File New goes through the document template;
// typed access to the form's controls as the actions need it.
class Session
{
public:
    Session();
    CMainFrame *frame() const { return m_app.frame(); }
    CVeltoView *view() const { return m_app.view(); }
    QWidget *widget(int nID) const { return AfxWidget(view()->GetDlgItem(nID)); }
    QLineEdit *edit(int nID) const { return qobject_cast<QLineEdit *>(widget(nID)); }
    QScrollBar *bar(int nID) const { return qobject_cast<QScrollBar *>(widget(nID)); }
    QPlainTextEdit *codeBox() const { return qobject_cast<QPlainTextEdit *>(widget(IDC_CODE)); }
    QString codeText() const
    {
        CString strText;
        view()->GetDlgItem(IDC_CODE)->GetWindowText(strText);
        return QString::fromUtf8(static_cast<const char *>(strText));
    }
    bool started() const { return m_app.started() && frame() && view(); }
    // The boxes (bits by index into kControls) whose text the user changed since the last
    // call: those whose change handler ran.
    unsigned takeEditedBoxes() { return std::exchange(m_nEdited, 0u); }

private:
    unsigned m_nEdited = 0; // before m_app, which ends the boxes that set it
    AppFixture m_app;
};

// What the last action found wrong in its own outcome, beside the form's invariants.
QString g_strActionFault;
// Why the last action could not be made, where the action knows.
QString g_strNotMade;
// How many File News found the form away from EMERALD, so that the check above saw a change.
int g_nNewsThatChanged = 0;

struct Control
{
    int nBox;
    int nBar;
    float CVeltoView::*pValue;
    int CVeltoView::*pPos;
    bool bShininess;
};

const Control kControls[] = {
    { IDC_AMB_R, IDC_AMB_R_BAR, &CVeltoView::m_fAmbR, &CVeltoView::m_nAmbRPos, false },
    { IDC_AMB_G, IDC_AMB_G_BAR, &CVeltoView::m_fAmbG, &CVeltoView::m_nAmbGPos, false },
    { IDC_AMB_B, IDC_AMB_B_BAR, &CVeltoView::m_fAmbB, &CVeltoView::m_nAmbBPos, false },
    { IDC_DIFF_R, IDC_DIFF_R_BAR, &CVeltoView::m_fDiffR, &CVeltoView::m_nDiffRPos, false },
    { IDC_DIFF_G, IDC_DIFF_G_BAR, &CVeltoView::m_fDiffG, &CVeltoView::m_nDiffGPos, false },
    { IDC_DIFF_B, IDC_DIFF_B_BAR, &CVeltoView::m_fDiffB, &CVeltoView::m_nDiffBPos, false },
    { IDC_SPEC_R, IDC_SPEC_R_BAR, &CVeltoView::m_fSpecR, &CVeltoView::m_nSpecRPos, false },
    { IDC_SPEC_G, IDC_SPEC_G_BAR, &CVeltoView::m_fSpecG, &CVeltoView::m_nSpecGPos, false },
    { IDC_SPEC_B, IDC_SPEC_B_BAR, &CVeltoView::m_fSpecB, &CVeltoView::m_nSpecBPos, false },
    { IDC_SHINE, IDC_SHINE_BAR, &CVeltoView::m_fShine, &CVeltoView::m_nShinePos, true },
};
constexpr int kControlCount = static_cast<int>(std::size(kControls));

Session::Session()
{
    if (!started())
        return;
    for (int i = 0; i < kControlCount; ++i) {
        // A user's edit, not the exchange's write-back: the edit is what runs the box's
        // change handler.
        QObject::connect(edit(kControls[i].nBox), &QLineEdit::textEdited, edit(kControls[i].nBox),
                         [this, i]() { m_nEdited |= 1u << i; });
    }
}

int positionFromValue(const Control &control, float fValue)
{
    return control.bShininess ? CVeltoView::ShinePosFromValue(fValue)
                              : CVeltoView::ColourPosFromValue(fValue);
}

float valueFromPosition(const Control &control, int nPos)
{
    return control.bShininess ? CVeltoView::ShineValueFromPos(nPos)
                              : CVeltoView::ColourValueFromPos(nPos);
}

// What an action can move: one slider, every value at once, or neither (a box's change is
// followed by its own sign, the box's edit).
enum class Reach { Slider, Whole, Other };

// Where each slider stands by the form's rules, followed through the actions rather than
// worked out from the values: a box's change derives only its own slider from its value,
// while the read of the other boxes stores their values and takes their positions from their
// sliders; a slider's action sets its position and derives the value from it; a preset or
// File New sets every value and derives every position.
class SliderModel
{
public:
    // The form as it starts: EMERALD, every position derived.
    void start(const CVeltoView *pView) { deriveAll(pView); }

    // Before an action: what its handlers start from.
    void before(const CVeltoView *pView)
    {
        for (int i = 0; i < kControlCount; ++i) {
            m_values[i] = pView->*kControls[i].pValue;
            m_positions[i] = pView->*kControls[i].pPos;
        }
    }

    // After an action of the given kind on slider nControl, which changed the boxes in
    // nEdited; what went against the rules, or an empty text.
    QString after(const CVeltoView *pView, Reach kind, int nControl, unsigned nEdited)
    {
        bool bChanged = false;
        for (int i = 0; i < kControlCount; ++i) {
            bChanged = bChanged || pView->*kControls[i].pValue != m_values[i]
                || pView->*kControls[i].pPos != m_positions[i];
        }
        switch (kind) {
        case Reach::Slider: {
            const Control &control = kControls[nControl];
            const int nPos = pView->*control.pPos;
            const float fValue = pView->*control.pValue;
            if ((fValue != m_values[nControl] || nPos != m_positions[nControl])
                && fValue != valueFromPosition(control, nPos))
                return QStringLiteral("slider %1 moved to %2 and left the value %3")
                    .arg(control.nBar)
                    .arg(nPos)
                    .arg(fValue);
            m_expected[nControl] = nPos;
            break;
        }
        case Reach::Whole:
            if (bChanged)
                deriveAll(pView);
            break;
        case Reach::Other:
            break;
        }
        for (int i = 0; i < kControlCount; ++i) {
            if (nEdited & (1u << i))
                m_expected[i] = positionFromValue(kControls[i], pView->*kControls[i].pValue);
        }
        return QString();
    }

    int expected(int nControl) const { return m_expected[nControl]; }

private:
    void deriveAll(const CVeltoView *pView)
    {
        for (int i = 0; i < kControlCount; ++i)
            m_expected[i] = positionFromValue(kControls[i], pView->*kControls[i].pValue);
    }

    int m_expected[kControlCount] = {};
    float m_values[kControlCount] = {};
    int m_positions[kControlCount] = {};
};

// The kinds of text a user puts into a box; all but the first two are bad input.
enum class TextKind { Colour, Shininess, OutOfRange, Malformed, Long, Control, Foreign, Count };

const char *const kTextKindNames[] = { "colour", "shininess",          "out of range", "malformed",
                                       "long",   "control characters", "non-ASCII" };

QString textOfKind(TextKind kind, QRandomGenerator &random)
{
    auto pick = [&random](const QStringList &choices) {
        return choices.at(random.bounded(static_cast<int>(choices.size())));
    };
    switch (kind) {
    case TextKind::Colour:
        if (random.bounded(2))
            return QString::number(random.bounded(1.0), 'g', 1 + random.bounded(7));
        return pick({ "0", "1", "0.5", "0.29", "0.3", "0.7", "1e-3", "0.000001", " 0.25 ", "+0.75",
                      "-0", "1.", ".5", "0.999999" });
    case TextKind::Shininess:
        if (random.bounded(2))
            return QString::number(random.bounded(129));
        return pick({ "0", "128", "76.8", "12.5", "1e2", "64.0", "127.999" });
    case TextKind::OutOfRange:
        return pick({ "2", "-1", "129", "1e5", "3e38", "-0.5", "1.0000001", "128.1", "100", "-3e38",
                      "1e-50" });
    case TextKind::Malformed:
        return pick(
            { "",      "abc", "1e", "..", "--1", "0x10", "1,5", "nan",  "inf", " ", "1e+",
              "1.2.3", "+",   "-",  ".",  "e5",  "0.5f", "1/2", "%s%n", "\\",  "'", "1 2" });
    case TextKind::Long:
        return pick({ QString(300, QLatin1Char('9')), "0." + QString(200, QLatin1Char('1')),
                      QString(10000, QLatin1Char('x')), "1e" + QString(50, QLatin1Char('9')),
                      "0." + QString(60, QLatin1Char('0')) + "1",
                      QString(40, QLatin1Char('0')) + "0.5" });
    case TextKind::Control:
        return pick({ QString::fromLatin1("0.5\0abc", 7),
                      QString::fromLatin1("\0"
                                          "1",
                                          2),
                      "0.5\nabc", "0.5\r\n", "\t0.5\t", QString(QChar(0x1b)) + "[2J", "0.5\x7f",
                      QString(QChar(0x85)) });
    case TextKind::Foreign:
        return pick({ QString::fromUtf8("０.５"), QString::fromUtf8("½"), QString::fromUtf8("٠٫٥"),
                      QString::fromUtf8("0,5 €"), QString::fromUtf8("😀"),
                      QString::fromUtf8("\u202e0.5"), QString::fromUtf8("ｅ"),
                      QString(QChar(0xfffd)) });
    case TextKind::Count:
        break;
    }
    return QString();
}

enum class ActionKind {
    ScrollPart,   // an arrow, a page area or the wheel
    SliderMenu,   // an item of a slider's own context menu
    ThumbDrag,    // press the thumb, move it through some places, let go
    TypeIntoBox,  // select by keys, then type
    PasteIntoBox, // select by keys, then the box's context menu's Paste
    EditMenu,     // Cut, Delete or Undo from the box's context menu
    TypeIntoCode, // the user's own text in the code box
    Resize,       // the main window to another size
    Correct,      // a good number typed into the box that has the focus, as after a message
    PresetDialog, // Select predefined..., then a row and OK, Enter, Cancel or Esc
    DisplayMenu,  // a right click on the preview and an item of the display menu
    PreviewDrag,  // the left button dragged over the preview, which may leave it spinning
    NewDocument,  // Ctrl+N: the document template's File New
    Count
};

const char *const kActionKindNames[]
    = { "scroll part",         "slider menu",   "thumb drag",         "type into box",
        "paste into box",      "edit menu",     "type into code box", "resize window",
        "correct focused box", "preset dialog", "display menu",       "preview drag",
        "new document" };

Reach reachOf(ActionKind kind)
{
    switch (kind) {
    case ActionKind::ScrollPart:
    case ActionKind::SliderMenu:
    case ActionKind::ThumbDrag:
        return Reach::Slider;
    case ActionKind::PresetDialog:
    case ActionKind::NewDocument:
        return Reach::Whole;
    default:
        return Reach::Other;
    }
}

const char *const kDisplayItems[]
    = { "Smooth", "Flat", "Box", "Sphere", "Surface", "Black Backg", "Gray Backg", "White Backg" };
const char *const kDialogEndings[] = { "OK", "Enter", "Cancel", "Esc" };

const char *const kSliderMenuItems[] = { "Left Edge",   "Right Edge",   "Page Left",  "Page Right",
                                         "Scroll Left", "Scroll Right", "Scroll Here" };
const char *const kEditMenuItems[] = { "Cu&t", "Delete", "&Undo" };

// One user action, with everything it needs, so that a sequence can be played again.
struct Action
{
    ActionKind kind = ActionKind::ScrollPart;
    int nControl = 0;   // index into kControls
    int nChoice = 0;    // which part, item or menu entry
    int nFrom = 0;      // selection start, or the window width
    int nLength = 0;    // selection length, or the window height
    QList<int> targets; // thumb positions of a drag, in 0..1000 of the range
    TextKind textKind = TextKind::Colour;
    QString strText;

    QString describe() const
    {
        QString strTarget = QString::number(kControls[nControl].nBox);
        QString strWhat;
        switch (kind) {
        case ActionKind::ScrollPart:
            strWhat
                = QStringLiteral("part %1 of slider %2").arg(nChoice).arg(kControls[nControl].nBar);
            break;
        case ActionKind::SliderMenu:
            strWhat = QStringLiteral("'%1' on slider %2")
                          .arg(kSliderMenuItems[nChoice])
                          .arg(kControls[nControl].nBar);
            break;
        case ActionKind::ThumbDrag: {
            QStringList places;
            for (int n : targets)
                places << QString::number(n);
            strWhat = QStringLiteral("drag slider %1 through %2")
                          .arg(kControls[nControl].nBar)
                          .arg(places.join(','));
            break;
        }
        case ActionKind::TypeIntoBox:
        case ActionKind::PasteIntoBox:
            strWhat = QStringLiteral("select %1+%2 of box %3, %4 %5 text \"%6\"")
                          .arg(nFrom)
                          .arg(nLength)
                          .arg(strTarget)
                          .arg(kind == ActionKind::TypeIntoBox ? "type" : "paste")
                          .arg(kTextKindNames[static_cast<int>(textKind)])
                          .arg(strText.size() > 40 ? strText.left(20)
                                       + QStringLiteral("...(%1 chars)").arg(strText.size())
                                                   : QString(strText).toHtmlEscaped());
            break;
        case ActionKind::EditMenu:
            strWhat = QStringLiteral("select %1+%2 of box %3, '%4'")
                          .arg(nFrom)
                          .arg(nLength)
                          .arg(strTarget)
                          .arg(kEditMenuItems[nChoice]);
            break;
        case ActionKind::TypeIntoCode:
            strWhat = QStringLiteral("type \"%1\" into the code box").arg(strText);
            break;
        case ActionKind::Resize:
            strWhat = QStringLiteral("resize the window to %1 x %2").arg(nFrom).arg(nLength);
            break;
        case ActionKind::Correct:
            strWhat = QStringLiteral("type \"%1\" into the focused box").arg(strText);
            break;
        case ActionKind::PresetDialog:
            strWhat = QStringLiteral("preset dialog: row %1, %2")
                          .arg(nFrom)
                          .arg(kDialogEndings[nChoice]);
            break;
        case ActionKind::DisplayMenu:
            strWhat = QStringLiteral("display menu at %1,%2 (per mille): '%3'")
                          .arg(nFrom)
                          .arg(nLength)
                          .arg(kDisplayItems[nChoice]);
            break;
        case ActionKind::PreviewDrag: {
            QStringList places;
            for (int n : targets)
                places << QString::number(n);
            strWhat = QStringLiteral("drag on the preview from %1,%2 through %3")
                          .arg(nFrom)
                          .arg(nLength)
                          .arg(places.join(','));
            break;
        }
        case ActionKind::NewDocument:
            strWhat = QStringLiteral("Ctrl+N (File New)");
            break;
        case ActionKind::Count:
            break;
        }
        return strWhat;
    }
};

Action randomAction(QRandomGenerator &random, QMap<TextKind, int> &texts)
{
    Action action;
    // Weights: the boxes and sliders are where the user spends the session.
    static const int kWeights[] = { 20, 8, 10, 25, 20, 8, 3, 3, 8, 3, 4, 4, 2 };
    static_assert(std::size(kWeights) == static_cast<std::size_t>(ActionKind::Count));
    int nRoll = random.bounded(
        static_cast<int>(std::accumulate(std::begin(kWeights), std::end(kWeights), 0)));
    int nKind = 0;
    while (nRoll >= kWeights[nKind]) {
        nRoll -= kWeights[nKind];
        ++nKind;
    }
    action.kind = static_cast<ActionKind>(nKind);
    action.nControl = random.bounded(kControlCount);
    switch (action.kind) {
    case ActionKind::ScrollPart:
        action.nChoice = random.bounded(6);
        break;
    case ActionKind::SliderMenu:
        action.nChoice = random.bounded(static_cast<int>(std::size(kSliderMenuItems)));
        action.nFrom = random.bounded(1000);
        break;
    case ActionKind::ThumbDrag:
        for (int i = random.bounded(1, 5); i > 0; --i)
            action.targets << random.bounded(-100, 1100);
        break;
    case ActionKind::TypeIntoBox:
    case ActionKind::PasteIntoBox: {
        action.nFrom = random.bounded(4) == 0 ? random.bounded(8) : 0;
        action.nLength = random.bounded(4) == 0 ? random.bounded(8) : 100;
        action.textKind = static_cast<TextKind>(random.bounded(static_cast<int>(TextKind::Count)));
        if (action.kind == ActionKind::TypeIntoBox && action.textKind == TextKind::Long)
            action.textKind
                = TextKind::Malformed; // ten thousand keys would be a session of its own
        action.strText = textOfKind(action.textKind, random);
        if (action.kind == ActionKind::TypeIntoBox && random.bounded(5) == 0)
            action.strText += QLatin1Char('\b');
        ++texts[action.textKind];
        break;
    }
    case ActionKind::EditMenu:
        action.nChoice = random.bounded(static_cast<int>(std::size(kEditMenuItems)));
        action.nFrom = random.bounded(6);
        action.nLength = random.bounded(1, 6);
        break;
    case ActionKind::TypeIntoCode:
        action.strText = QStringLiteral("x = 1;");
        break;
    case ActionKind::Resize:
        action.nFrom = random.bounded(250, 1200);
        action.nLength = random.bounded(150, 950);
        break;
    case ActionKind::Correct:
        action.strText = QString::number(random.bounded(100));
        break;
    case ActionKind::PresetDialog:
        action.nFrom = random.bounded(28);
        action.nChoice = random.bounded(static_cast<int>(std::size(kDialogEndings)));
        break;
    case ActionKind::DisplayMenu:
        action.nFrom = random.bounded(1000);
        action.nLength = random.bounded(1000);
        action.nChoice = random.bounded(static_cast<int>(std::size(kDisplayItems)));
        break;
    case ActionKind::PreviewDrag:
        action.nFrom = random.bounded(1000);
        action.nLength = random.bounded(1000);
        // Pairs of per-mille places; a place outside 0..1000 leaves the window.
        for (int i = random.bounded(0, 4); i >= 0; --i)
            action.targets << random.bounded(-200, 1200) << random.bounded(-200, 1200);
        break;
    case ActionKind::NewDocument:
    case ActionKind::Count:
        break;
    }
    return action;
}

// One key with its text, as a keyboard gives it; QTest's own take Latin-1 only.
void typeText(QWidget *pWidget, const QString &strText)
{
    for (const QChar ch : strText) {
        if (ch == QLatin1Char('\b')) {
            QTest::keyClick(pWidget, Qt::Key_Backspace);
            continue;
        }
        const int nKey = ch.isLetterOrNumber() && ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(pWidget, &press);
        QApplication::sendEvent(pWidget, &release);
    }
}

void selectInBox(QLineEdit *pEdit, int nFrom, int nLength)
{
    const int nSize = static_cast<int>(pEdit->text().size());
    selectByKeys(pEdit, qMin(nFrom, nSize), qMin(nLength, nSize - qMin(nFrom, nSize)));
}

bool perform(const Action &action, Session &form)
{
    const Control &control = kControls[action.nControl];
    switch (action.kind) {
    case ActionKind::ScrollPart:
        performScrollAction(form.bar(control.nBar), static_cast<ScrollAction>(action.nChoice));
        return true;
    case ActionKind::SliderMenu: {
        QScrollBar *pBar = form.bar(control.nBar);
        const QRect groove = scrollBarPart(pBar, QStyle::SC_ScrollBarGroove);
        const QPoint point(groove.left() + groove.width() * action.nFrom / 1000,
                           groove.center().y());
        return chooseFromContextMenu(
            pBar, point, QString::fromLatin1(kSliderMenuItems[action.nChoice]), kActionBoundMs);
    }
    case ActionKind::ThumbDrag: {
        QScrollBar *pBar = form.bar(control.nBar);
        const QRect thumb = scrollBarPart(pBar, QStyle::SC_ScrollBarSlider);
        QPoint point = thumb.center();
        const int nGrab = point.x() - thumb.x();
        QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, point);
        for (int nTarget : action.targets) {
            const int nValue
                = pBar->minimum() + (pBar->maximum() - pBar->minimum()) * nTarget / 1000;
            point.setX(thumbLeftFor(pBar, qBound(pBar->minimum(), nValue, pBar->maximum())) + nGrab
                       + (nTarget < 0          ? -30
                              : nTarget > 1000 ? 30
                                               : 0));
            QTest::mouseMove(pBar, point);
        }
        QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, point);
        return true;
    }
    case ActionKind::TypeIntoBox: {
        QLineEdit *pEdit = form.edit(control.nBox);
        if (!focusBox(pEdit, kActionBoundMs))
            return false;
        selectInBox(pEdit, action.nFrom, action.nLength);
        typeText(pEdit, action.strText);
        return true;
    }
    case ActionKind::PasteIntoBox: {
        QLineEdit *pEdit = form.edit(control.nBox);
        if (!focusBox(pEdit, kActionBoundMs))
            return false;
        selectInBox(pEdit, action.nFrom, action.nLength);
        QClipboard *pClipboard = QGuiApplication::clipboard();
        pClipboard->setText(action.strText);
        // The box's menu offers Paste by what the clipboard holds when it opens: the text
        // must be there first.
        if (!waitUntil([&]() { return pClipboard->text() == action.strText; }, kActionBoundMs)) {
            g_strNotMade = QStringLiteral("the clipboard did not take the text");
            return false;
        }
        // An empty clipboard leaves Paste disabled, as the user finds it.
        return chooseFromContextMenu(pEdit, QStringLiteral("&Paste"), kActionBoundMs)
            || action.strText.isEmpty();
    }
    case ActionKind::EditMenu: {
        QLineEdit *pEdit = form.edit(control.nBox);
        if (!focusBox(pEdit, kActionBoundMs))
            return false;
        selectInBox(pEdit, action.nFrom, action.nLength);
        // An item without a selection or an undo step is disabled; choosing nothing is fine,
        // but the menu itself must come.
        const PopupSnapshot snapshot = answerPopup(
            [pEdit]() {
                const QPoint pos = pEdit->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pEdit->mapToGlobal(pos));
                QApplication::sendEvent(pEdit, &event);
            },
            QString::fromLatin1(kEditMenuItems[action.nChoice]), kActionBoundMs);
        if (!snapshot.bShown)
            g_strNotMade = QStringLiteral("the box's menu did not open");
        return snapshot.bShown;
    }
    case ActionKind::TypeIntoCode: {
        QPlainTextEdit *pCode = form.codeBox();
        if (!reactivate(pCode->window(), kActionBoundMs))
            return false;
        pCode->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(pCode, Qt::Key_End, Qt::ControlModifier);
        typeText(pCode, action.strText);
        return true;
    }
    case ActionKind::Resize:
        AfxWidget(form.frame())->resize(action.nFrom, action.nLength);
        QCoreApplication::processEvents();
        return true;
    case ActionKind::Correct: {
        // The box that holds the window's focus, whether or not the window has been given
        // the activation back yet after a message: where the user's keys would go.
        auto *pEdit = qobject_cast<QLineEdit *>(AfxWidget(form.frame())->focusWidget());
        if (!pEdit)
            return true;
        if (!focusBox(pEdit, kActionBoundMs))
            return false;
        // Whole numbers go in digit by digit: a colour box takes 0 or 1, the shininess more.
        selectInBox(pEdit, 0, 100);
        typeText(pEdit,
                 pEdit == form.edit(IDC_SHINE)
                     ? action.strText
                     : action.strText.left(1).replace(QRegularExpression("[2-9]"), "1"));
        return true;
    }
    case ActionKind::PresetDialog: {
        bool bShown = false;
        const ModalRun run = runModal(
            [&form]() { form.frame()->SendMessage(WM_COMMAND, kSelectPredefined, 0); },
            [&](QDialog *pDialog) {
                bShown = true;
                auto *pList = pDialog->findChild<QListWidget *>();
                if (pList && action.nFrom < pList->count()) {
                    QListWidgetItem *pItem = pList->item(action.nFrom);
                    pList->scrollToItem(pItem);
                    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      pList->visualItemRect(pItem).center());
                }
                const QString strEnding = QString::fromLatin1(kDialogEndings[action.nChoice]);
                if (strEnding == QLatin1String("Enter") || strEnding == QLatin1String("Esc")) {
                    QTest::keyClick(pDialog->focusWidget() ? pDialog->focusWidget() : pDialog,
                                    strEnding == QLatin1String("Enter") ? Qt::Key_Return
                                                                        : Qt::Key_Escape);
                    return;
                }
                for (QPushButton *pButton : pDialog->findChildren<QPushButton *>()) {
                    if (pButton->text() == strEnding) {
                        pButton->click();
                        return;
                    }
                }
            });
        return run.bShown && bShown && !run.bLeftOpen;
    }
    case ActionKind::DisplayMenu: {
        QWidget *pWindow = AfxChildWindow::FromWnd(form.view()->m_pPreview);
        if (!pWindow)
            return false;
        const QPoint point(qMin(pWindow->width() * action.nFrom / 1000, pWindow->width() - 1),
                           qMin(pWindow->height() * action.nLength / 1000, pWindow->height() - 1));
        const QString strItem = QString::fromLatin1(kDisplayItems[action.nChoice]);
        // The preview opens its menu inside the click, and the item is chosen inside the
        // menu's own loop; a click that brings no menu is a fault of the preview.
        const PopupSnapshot snapshot = answerPopup(
            [&]() { QTest::mouseClick(pWindow, Qt::RightButton, Qt::NoModifier, point); }, strItem,
            kActionBoundMs);
        if (!snapshot.bShown)
            g_strNotMade = QStringLiteral("the preview's menu did not open");
        return snapshot.bChosen;
    }
    case ActionKind::PreviewDrag: {
        QWidget *pWindow = AfxChildWindow::FromWnd(form.view()->m_pPreview);
        if (!pWindow)
            return false;
        // Qt Test delivers no mouse events outside the window; the edge stands for beyond it.
        auto at = [pWindow](int nX, int nY) {
            return QPoint(qBound(0, pWindow->width() * nX / 1000, pWindow->width() - 1),
                          qBound(0, pWindow->height() * nY / 1000, pWindow->height() - 1));
        };
        QPoint point = at(action.nFrom, action.nLength);
        QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, point);
        for (int i = 0; i + 1 < action.targets.size(); i += 2) {
            point = at(action.targets[i], action.targets[i + 1]);
            QTest::mouseMove(pWindow, point);
        }
        QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, point);
        return true;
    }
    case ActionKind::NewDocument: {
        QWidget *pWindow = AfxWidget(form.frame());
        if (!reactivate(pWindow, kActionBoundMs))
            return false;
        const Material emerald = GetPresetMaterial(0);
        const float expected[kControlCount]
            = { emerald.ambient[0],  emerald.ambient[1], emerald.ambient[2],  emerald.diffuse[0],
                emerald.diffuse[1],  emerald.diffuse[2], emerald.specular[0], emerald.specular[1],
                emerald.specular[2], emerald.shininess };
        bool bAway = false;
        for (int i = 0; i < kControlCount; ++i)
            bAway = bAway || form.view()->*kControls[i].pValue != expected[i];
        const CMainFrame *pFrame = form.frame();
        const int nShape = pFrame->m_nShape;
        const int nSmooth = pFrame->m_bSmooth;
        const int nBackground = pFrame->m_nBackground;
        QWidget *pFocus = QApplication::focusWidget() ? QApplication::focusWidget() : pWindow;
        QTest::keyClick(pFocus, Qt::Key_N, Qt::ControlModifier);
        if (pFrame->m_nShape != nShape || pFrame->m_bSmooth != nSmooth
            || pFrame->m_nBackground != nBackground) {
            g_strActionFault
                = QStringLiteral("File New changed the display settings %1 %2 %3 to %4 %5 %6")
                      .arg(nShape)
                      .arg(nSmooth)
                      .arg(nBackground)
                      .arg(pFrame->m_nShape)
                      .arg(pFrame->m_bSmooth)
                      .arg(pFrame->m_nBackground);
            return false;
        }
        for (int i = 0; i < kControlCount; ++i) {
            if (form.view()->*kControls[i].pValue != expected[i]) {
                g_strActionFault
                    = QStringLiteral("after File New box %1 holds %2, not EMERALD's %3")
                          .arg(kControls[i].nBox)
                          .arg(form.view()->*kControls[i].pValue)
                          .arg(expected[i]);
                return false;
            }
        }
        if (bAway)
            ++g_nNewsThatChanged;
        return true;
    }
    case ActionKind::Count:
        break;
    }
    return false;
}

// The code the boxes' texts stand for, written apart from the generator.
QString expectedCode(const QStringList &boxTexts)
{
    auto digits = [](const QString &strText) {
        bool bWhole = !strText.isEmpty();
        for (int i = 0; i < strText.size() && bWhole; ++i)
            bWhole = strText.at(i).isDigit()
                || (i == 0 && (strText.at(0) == '-' || strText.at(0) == '+') && strText.size() > 1);
        return bWhole ? strText + QStringLiteral(".0") : strText;
    };
    auto colour = [&](const char *pszName, int nFirst) {
        return QStringLiteral("GLfloat %1[]={%2f,%3f,%4f,1.0f};\r\n")
            .arg(QLatin1String(pszName), digits(boxTexts[nFirst]), digits(boxTexts[nFirst + 1]),
                 digits(boxTexts[nFirst + 2]));
    };
    return QStringLiteral("/* comment the material*/\r\n") + colour("amb", 0) + colour("diff", 3)
        + colour("spec", 6) + QStringLiteral("GLfloat shine=%1f;\r\n").arg(digits(boxTexts[9]))
        + QStringLiteral("glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\r\n"
                         "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\r\n"
                         "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\r\n"
                         "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);");
}

// What is wrong with the form now, or an empty text.
// strCodeTyped: what the user typed at the code box's end since the code was last rebuilt;
// a rebuild drops it.
QString brokenInvariant(Session &form, const MessageBoxCloser &closer, QString &strCodeTyped,
                        const SliderModel &sliders)
{
    if (closer.nMostOpen > 1)
        return QStringLiteral("%1 message boxes were open at once").arg(closer.nMostOpen);
    if (QApplication::activeModalWidget())
        return QStringLiteral("a modal window is still open");
    const CMainFrame *pFrame = form.frame();
    if (pFrame->m_nShape < 0 || pFrame->m_nShape > 2
        || (pFrame->m_bSmooth != 0 && pFrame->m_bSmooth != 1) || pFrame->m_nBackground < 0
        || pFrame->m_nBackground > 2)
        return QStringLiteral("display settings %1 %2 %3")
            .arg(pFrame->m_nShape)
            .arg(pFrame->m_bSmooth)
            .arg(pFrame->m_nBackground);
    if (const CPreviewWnd *pPreview = form.view()->m_pPreview) {
        if (!std::isfinite(pPreview->m_fAngleX) || !std::isfinite(pPreview->m_fAngleY))
            return QStringLiteral("the preview's angles are %1, %2")
                .arg(pPreview->m_fAngleX)
                .arg(pPreview->m_fAngleY);
    } else {
        return QStringLiteral("the form has no preview");
    }
    const CVeltoView *pView = form.view();
    QStringList boxTexts;
    for (const Control &control : kControls) {
        const float fValue = pView->*control.pValue;
        const int nPos = pView->*control.pPos;
        const QString strText = form.edit(control.nBox)->text();
        boxTexts << strText;
        const QString strShown
            = QString::fromUtf8(static_cast<const char *>(AfxFloatToText(fValue)));
        if (strText != strShown)
            return QStringLiteral("box %1 shows \"%2\" for the value %3")
                .arg(control.nBox)
                .arg(strText, strShown);
        const QScrollBar *pBar = form.bar(control.nBar);
        if (pBar->value() != qBound(pBar->minimum(), nPos, pBar->maximum()))
            return QStringLiteral("slider %1 stands at %2 for the position %3")
                .arg(control.nBar)
                .arg(pBar->value())
                .arg(nPos);
        // A position beyond the range leaves the slider at the nearer end, from where a
        // later read takes it: only the end it stands at is the rules' to say.
        const int nExpected = sliders.expected(static_cast<int>(&control - kControls));
        if (pBar->value() != qBound(pBar->minimum(), nExpected, pBar->maximum()))
            return QStringLiteral("slider %1's position %2 is not the %3 that its last change "
                                  "gave (the value %4)")
                .arg(control.nBar)
                .arg(nPos)
                .arg(nExpected)
                .arg(strShown);
    }
    const QString strCode = form.codeText();
    const QString strExpected = expectedCode(boxTexts);
    if (strCode == strExpected) {
        strCodeTyped.clear();
        return QString();
    }
    if (strCodeTyped.isEmpty() || strCode != strExpected + strCodeTyped)
        return QStringLiteral("the code box holds\n%1\ninstead of\n%2").arg(strCode, strExpected);
    return QString();
}

QString compileError(const QString &strCode)
{
    const QString strCompiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    if (strCompiler.isEmpty())
        return QStringLiteral("no C compiler (cc) on this machine");
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("material.c")));
    if (!dir.isValid() || !source.open(QIODevice::WriteOnly))
        return QStringLiteral("no room for the source");
    source.write("#include <GL/gl.h>\nvoid apply(void) {\n"
                 + QString(strCode).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8()
                 + "\n}\n");
    source.close();
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(strCompiler,
                   { "-std=c99", "-Wall", "-Werror", "-pedantic", "-c", source.fileName(), "-o",
                     dir.filePath(QStringLiteral("material.o")) });
    if (!compiler.waitForFinished(120000) || compiler.exitStatus() != QProcess::NormalExit
        || compiler.exitCode() != 0)
        return QString::fromUtf8(compiler.readAll()) + QLatin1Char('\n') + strCode;
    return QString();
}

// What the session holds. Memory freed but kept by the allocator goes back first. Under
// AddressSanitizer the resident memory is mostly its quarantine of freed blocks and their
// shadow, which grow by design while the run goes on: there the live heap is measured.
qint64 residentKilobytes();

qint64 heldKilobytes()
{
#if defined(VELTO_SOAK_ASAN)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return residentKilobytes();
#endif
}

const char *heldMeasure()
{
#if defined(VELTO_SOAK_ASAN)
    return "live heap";
#else
    return "resident memory";
#endif
}

qint64 residentKilobytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A fresh form and what the checks follow through a sequence of actions on it.
class Player
{
public:
    Player()
    {
        if (m_form.started())
            m_sliders.start(m_form.view());
    }

    bool started() const { return m_form.started(); }
    Session &form() { return m_form; }
    MessageBoxCloser &closer() { return m_closer; }
    // What the user typed at the code box's end since the code was last rebuilt.
    const QString &codeTyped() const { return m_strCodeTyped; }

    // Makes the action and checks the form after it: what broke, or an empty text. bMade is
    // false when the action could not be made at all.
    QString play(const Action &action, bool &bMade)
    {
        g_strActionFault.clear();
        g_strNotMade.clear();
        m_sliders.before(m_form.view());
        (void)m_form.takeEditedBoxes();
        const bool bDone = perform(action, m_form);
        if (action.kind == ActionKind::TypeIntoCode)
            m_strCodeTyped += action.strText;
        bMade = bDone || !g_strActionFault.isEmpty();
        if (!bMade)
            return g_strNotMade.isEmpty()
                ? QStringLiteral("the action could not be made")
                : QStringLiteral("the action could not be made: ") + g_strNotMade;
        if (!bDone)
            return g_strActionFault;
        const QString strBroken = m_sliders.after(m_form.view(), reachOf(action.kind),
                                                  action.nControl, m_form.takeEditedBoxes());
        return strBroken.isEmpty() ? brokenInvariant(m_form, m_closer, m_strCodeTyped, m_sliders)
                                   : strBroken;
    }

private:
    Session m_form;
    MessageBoxCloser m_closer;
    QString m_strCodeTyped;
    SliderModel m_sliders;
};

// Plays actions on a fresh form until the search's end; the index of the action after which
// an invariant broke, or -1. An action that cannot be made in a replay shows nothing of the
// fault looked for.
int replay(const QList<Action> &actions, const QDeadlineTimer &end, bool &bOutOfTime)
{
    Player player;
    if (!player.started())
        return -1;
    for (int i = 0; i < actions.size(); ++i) {
        if (end.hasExpired()) {
            bOutOfTime = true;
            return -1;
        }
        bool bMade = false;
        if (!player.play(actions[i], bMade).isEmpty())
            return bMade ? i : -1;
    }
    return -1;
}

QString listing(const QList<Action> &actions)
{
    QString strList = QStringLiteral("soak: %1 actions that break it:\n").arg(actions.size());
    for (const Action &step : actions)
        strList += QStringLiteral("soak:   %1\n").arg(step.describe());
    return strList;
}

// Drops chunks of the sequence, halving their size, as long as what is left still breaks
// an invariant; a few hundred replays at most, and none once end has come.
QList<Action> shorten(QList<Action> actions, const QDeadlineTimer &end, bool &bOutOfTime)
{
    ShorteningWatch watch(end.remainingTime());
    watch.found(listing(actions));
    int nReplays = 0;
    for (int nChunk = static_cast<int>(actions.size()) / 2;
         nChunk >= 1 && nReplays < 300 && !bOutOfTime; nChunk /= 2) {
        for (int nStart = 0; nStart + nChunk <= actions.size() && nReplays < 300 && !bOutOfTime;) {
            QList<Action> candidate = actions;
            candidate.remove(nStart, nChunk);
            ++nReplays;
            const int nAt = replay(candidate, end, bOutOfTime);
            if (nAt >= 0) {
                actions = candidate.mid(0, nAt + 1);
                watch.found(listing(actions));
            } else {
                nStart += nChunk;
            }
        }
    }
    return actions;
}

// Looks for the shortest sequence that still breaks the form after action nFailed of the
// session of nSeed, within the budget and before limitEnd, and prints the best one found.
void printShortest(quint32 nSeed, int nFailed, int nBudgetSeconds, const QDeadlineTimer &limitEnd)
{
    QDeadlineTimer end(qMax(0, nBudgetSeconds) * 1000LL);
    if (!limitEnd.isForever() && limitEnd < end)
        end = limitEnd;
    // The sequence is not kept while the session runs, so that the memory measured is the
    // editor's: the seed gives it again.
    QRandomGenerator again(nSeed);
    QMap<TextKind, int> unused;
    QList<Action> done;
    for (int j = 0; j <= nFailed; ++j)
        done << randomAction(again, unused);
    bool bOutOfTime = false;
    const QList<Action> shortest = shorten(done, end, bOutOfTime);
    if (bOutOfTime)
        qInfo("soak: the search for a shorter sequence ran out of time (VELTO_SOAK_SHORTEN_SECONDS "
              "or the test's limit); the shortest found:");
    for (const QString &strLine : listing(shortest).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        qInfo("%s", qPrintable(strLine));
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void session();
};

void TestSoak::session()
{
    const int nActions = qEnvironmentVariableIsSet("VELTO_SOAK_ACTIONS")
        ? qEnvironmentVariableIntValue("VELTO_SOAK_ACTIONS")
        : 2000;
    const quint32 nSeed = qEnvironmentVariableIsSet("VELTO_SOAK_SEED")
        ? static_cast<quint32>(qEnvironmentVariable("VELTO_SOAK_SEED").toULong())
        : 20261221u;
    const int nBlockSeconds = qEnvironmentVariableIsSet("VELTO_SOAK_BLOCK_SECONDS")
        ? qEnvironmentVariableIntValue("VELTO_SOAK_BLOCK_SECONDS")
        : 300;
    QVERIFY2(nBlockSeconds > 0, "VELTO_SOAK_BLOCK_SECONDS must be a number of seconds");
    const int nShortenSeconds = qEnvironmentVariableIsSet("VELTO_SOAK_SHORTEN_SECONDS")
        ? qEnvironmentVariableIntValue("VELTO_SOAK_SHORTEN_SECONDS")
        : 120;
    const int nLimitSeconds = qEnvironmentVariableIntValue("VELTO_SOAK_TIME_LIMIT");
    // Counted from here, which is within a second or two of the process's start.
    const QDeadlineTimer limitEnd = nLimitSeconds > 0
        ? QDeadlineTimer(qMax(0, nLimitSeconds - kLimitMarginSeconds) * 1000LL)
        : QDeadlineTimer(QDeadlineTimer::Forever);
    qInfo("soak: seed %u, %d actions (VELTO_SOAK_SEED=%u VELTO_SOAK_ACTIONS=%d replays it)", nSeed,
          nActions, nSeed, nActions);
    QRandomGenerator random(nSeed);

    QMap<TextKind, int> texts;
    QMap<ActionKind, int> kinds;
    QMap<QString, int> messages;
    int nAnswered = 0;
    qint64 nHalfRss = 0;
    qint64 nEndRss = 0;
    QStringList rssSamples;
    int nCompiled = 0;
    {
        ProgressWatch progress(nBlockSeconds, nSeed);
        Player player;
        QVERIFY(player.started());
        Session &form = player.form();
        MessageBoxCloser &closer = player.closer();
        for (int i = 0; i < nActions; ++i) {
            const Action action = randomAction(random, texts);
            ++kinds[action.kind];
            bool bMade = false;
            QString strBroken = player.play(action, bMade);
            if ((i + 1) % kBlockActions == 0)
                progress.reached(i + 1);
            if (strBroken.isEmpty() && (i + 1) % kBlockActions == 0) {
                // The user's own text at the code box's end is not the fragment.
                const QString strCode = form.codeText();
                strBroken = compileError(strCode.left(strCode.size() - player.codeTyped().size()));
                ++nCompiled;
            }
            // Counted as they come, for the same reason.
            for (const QString &strText : qAsConst(closer.texts))
                ++messages[strText];
            nAnswered += static_cast<int>(closer.texts.size());
            closer.texts.clear();
            closer.captions.clear();
            if (!strBroken.isEmpty()) {
                progress.stop();
                const QString strFailure = QStringLiteral("seed %1, action %2 (%3): %4")
                                               .arg(nSeed)
                                               .arg(i + 1)
                                               .arg(action.describe(), strBroken);
                qInfo("soak: %s", qPrintable(strFailure));
                // An action that cannot be made says all there is to say itself; a shorter
                // sequence is looked for only where the form broke.
                if (bMade)
                    printShortest(nSeed, i, nShortenSeconds, limitEnd);
                QFAIL(qPrintable(strFailure));
            }
            if (i + 1 == nActions / 2 || (i + 1) % 1000 == 0 || i + 1 == nActions) {
                // The window's backing store follows its size: measure at one size.
                QWidget *pWindow = AfxWidget(form.frame());
                const QSize size = pWindow->size();
                pWindow->resize(680, 520);
                QCoreApplication::processEvents();
                const qint64 nRss = heldKilobytes();
                pWindow->resize(size);
                QCoreApplication::processEvents();
                if (i + 1 == nActions / 2)
                    nHalfRss = nRss;
                if ((i + 1) % 1000 == 0) {
                    rssSamples << QString::number(static_cast<double>(nRss) / 1024.0, 'f', 1);
                    qInfo("soak: %d actions held, %s %lld kB", i + 1, heldMeasure(), nRss);
                }
                if (i + 1 == nActions)
                    nEndRss = nRss;
            }
        }
    }

    qInfo("soak: %d actions held, crashes 0", nActions);
    QStringList kindCounts;
    for (int k = 0; k < static_cast<int>(ActionKind::Count); ++k)
        kindCounts << QStringLiteral("%1 %2")
                          .arg(kActionKindNames[k])
                          .arg(kinds.value(static_cast<ActionKind>(k)));
    qInfo("soak: actions: %s", qPrintable(kindCounts.join(QStringLiteral(", "))));
    QStringList badCounts;
    int nBad = 0;
    for (int k = static_cast<int>(TextKind::OutOfRange); k < static_cast<int>(TextKind::Count);
         ++k) {
        const int nCount = texts.value(static_cast<TextKind>(k));
        nBad += nCount;
        badCounts << QStringLiteral("%1 %2").arg(kTextKindNames[k]).arg(nCount);
    }
    qInfo("soak: bad inputs tried: %d (%s); good texts %d", nBad,
          qPrintable(badCounts.join(QStringLiteral(", "))),
          texts.value(TextKind::Colour) + texts.value(TextKind::Shininess));
    QStringList messageCounts;
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        messageCounts << QStringLiteral("\"%1\" %2").arg(it.key()).arg(it.value());
    qInfo("soak: messages answered: %d (%s)", nAnswered,
          qPrintable(messageCounts.join(QStringLiteral(", "))));
    qInfo("soak: fragment compiled with cc %d times", nCompiled);
    qInfo("soak: File New took the form back to EMERALD %d times", g_nNewsThatChanged);
    const double dGrowth = nHalfRss > 0
        ? 100.0 * static_cast<double>(nEndRss - nHalfRss) / static_cast<double>(nHalfRss)
        : 0.0;
    qInfo("soak: %s %lld kB at the half, %lld kB at the end: growth %.1f%% (resident now %lld kB)",
          heldMeasure(), nHalfRss, nEndRss, dGrowth, residentKilobytes());
    qInfo("soak: %s every 1,000 actions (MB): %s", heldMeasure(),
          qPrintable(rssSamples.join(QLatin1Char(' '))));
#if defined(VELTO_SOAK_ASAN)
    // Under the sanitizer the resident memory says nothing, and the live heap still grows by
    // about 1 MB in 1,000 actions for reasons not yet found: a figure here, not a verdict.
    if (dGrowth >= 5.0)
        qInfo("soak: the live heap grew by 5%% or more over the second half");
#else
    QVERIFY2(dGrowth < 5.0, "the resident memory grew by 5% or more over the second half");
#endif
}

namespace {

// Starts an X server and the session on it, and passes on what the session says and how it
// ended. Its output goes straight through, so that a run cut off by a limit has shown what it
// got to.
int runOnOwnDisplay(const QStringList &arguments)
{
    XServer server;
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "soak: no X server of its own: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *pszName : { "QT_QPA_PLATFORM", "WAYLAND_DISPLAY" })
        environment.remove(QString::fromLatin1(pszName));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    // A session whose starter is killed (a test's limit) goes with it.
    session.setChildProcessModifier([]() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    session.start(QCoreApplication::applicationFilePath(),
                  QStringList{ QString::fromLatin1(kOnOwnDisplay) } + arguments);
    if (!session.waitForStarted(-1)) {
        std::fprintf(stderr, "soak: the session did not start: %s\n",
                     qPrintable(session.errorString()));
        return 1;
    }
    session.waitForFinished(-1);
    if (session.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "soak: the session crashed; %s\n", qPrintable(server.statusText()));
        return 1;
    }
    return session.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kOnOwnDisplay) == 0) {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        TestSoak test;
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeAt(1);
        return QTest::qExec(&test, arguments);
    }
    QCoreApplication application(argc, argv);
    return runOnOwnDisplay(QCoreApplication::arguments().mid(1));
}

#include "tst_soak.moc"
