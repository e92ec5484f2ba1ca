// What the user's own actions cost, each beside the bare program drawing the frames that the
// form draws for it, in the same run: a click on a slider's arrow (press and release, as the
// bar hears them: two handler runs, two frames), the arrow held (one frame a repeat), a digit
// typed into a box, a preset applied once the dialog has closed and a drag step on the preview
// (one frame each), and the old step (one WM_HSCROLL) with and without the controls' repaint.
// Each figure is the wall time, the CPU time of all threads (the rasteriser's among them) and
// the main thread's CPU time. The bare program is a native double-buffered GL window of the
// preview's device size with a context of its own in this process, so it runs with the same
// LP_NUM_THREADS; it draws the same scene (draw, swap, finish).
//
// The two take turns in rounds, which of them goes first alternating, each block beginning with
// a sample that is not counted (it pays for making its context current); a ratio is taken
// within each round and the median of the rounds is printed with the middle half of them, so
// that a machine shared with other work slows both sides of a ratio alike.
//
// Last, a fast drag: the pointer moved 1,500 times a second across the preview by the window
// system (xdotool), and what that costs of a core; and the editor started as users start it,
// its share of a core while idle and while the object spins.

#include "bench/BareWindow.h"
#include "bench/Bound.h"
#include "platform/docview/AppStyle_p.h"
#include "platform/window/ChildWindow.h"
#include "platform/window/QtHandle.h"
#include "platform/gl/Wgl.h"
#include "preview/PreviewWnd.h"
#include "preview/Scene.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/PreviewFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 15;
constexpr int kBlock = 12;
constexpr int kHeldTicks = 12;
constexpr int kHeldRounds = 9;
// Qt's scroll bars repeat a held arrow's step every 50 ms.
constexpr int kRepeatMs = 50;
constexpr int kDragMoves = 1500;
constexpr double kDragRate = 1500.0;

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Wall time, the CPU time of every thread of the process and the main thread's, in ms.
struct Cost
{
    double dWall = 0.0;
    double dCpu = 0.0;
    double dMain = 0.0;

    static Cost Now()
    {
        return { double(nanoseconds(CLOCK_MONOTONIC)) / 1e6,
                 double(nanoseconds(CLOCK_PROCESS_CPUTIME_ID)) / 1e6,
                 double(nanoseconds(CLOCK_THREAD_CPUTIME_ID)) / 1e6 };
    }
    Cost operator-(const Cost &other) const
    {
        return { dWall - other.dWall, dCpu - other.dCpu, dMain - other.dMain };
    }
    Cost &operator+=(const Cost &other)
    {
        dWall += other.dWall;
        dCpu += other.dCpu;
        dMain += other.dMain;
        return *this;
    }
    Cost operator/(double dBy) const { return { dWall / dBy, dCpu / dBy, dMain / dBy }; }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The median of each of the three clocks over samples.
Cost medianCost(const std::vector<Cost> &samples)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    std::vector<double> mains;
    for (const Cost &cost : samples) {
        walls.push_back(cost.dWall);
        cpus.push_back(cost.dCpu);
        mains.push_back(cost.dMain);
    }
    return { median(walls), median(cpus), median(mains) };
}

// The main thread's busy time: what the outermost event deliveries cost while recording, so
// that waiting in the event loop (for a repeat timer, say) counts as nothing.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *pReceiver, QEvent *pEvent) override
    {
        if (m_nDepth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(pReceiver, pEvent);
        if (m_before)
            m_before(pReceiver, pEvent);
        // The test fixture's watch for message boxes is none of the editor's work.
        const bool bRecord = m_bRecording
            && !(pReceiver->parent() && qobject_cast<MessageBoxWatcher *>(pReceiver->parent()));
        const Cost start = bRecord ? Cost::Now() : Cost();
        ++m_nDepth;
        const bool bDone = QApplication::notify(pReceiver, pEvent);
        --m_nDepth;
        if (bRecord)
            m_recorded += Cost::Now() - start;
        if (m_after)
            m_after(pReceiver, pEvent);
        return bDone;
    }

    // What run costs, the events it delivers itself included once.
    Cost Direct(const std::function<void()> &run)
    {
        const Cost start = Cost::Now();
        ++m_nDepth;
        run();
        --m_nDepth;
        return Cost::Now() - start;
    }

    bool m_bRecording = false;
    Cost m_recorded;
    std::function<void(QObject *, QEvent *)> m_before;
    std::function<void(QObject *, QEvent *)> m_after;

private:
    int m_nDepth = 0;
};

// The ratio of each round, top over bottom, for one clock.
struct Ratios
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> main;
    std::vector<Cost> tops;
    std::vector<Cost> bottoms;

    void Add(const Cost &top, const Cost &bottom)
    {
        tops.push_back(top);
        bottoms.push_back(bottom);
        wall.push_back(bottom.dWall > 0.0 ? top.dWall / bottom.dWall : 0.0);
        cpu.push_back(bottom.dCpu > 0.0 ? top.dCpu / bottom.dCpu : 0.0);
        main.push_back(bottom.dMain > 0.0 ? top.dMain / bottom.dMain : 0.0);
    }
};

// The median of the rounds, with the middle half of them beside it.
void printRatio(const char *pszName, std::vector<double> values, double dBound)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return;
    char szSpread[64];
    std::snprintf(szSpread, sizeof(szSpread), "  (middle half %.3f to %.3f)",
                  values[values.size() / 4], values[values.size() * 3 / 4]);
    PrintFigure(pszName, values[values.size() / 2], dBound, szSpread);
}

void printCosts(const char *pszName, const Ratios &ratios)
{
    const Cost top = medianCost(ratios.tops);
    const Cost bottom = medianCost(ratios.bottoms);
    std::printf("  %-12s editor %7.3f ms wall %7.3f ms CPU %7.3f ms main;"
                "  bare %7.3f / %7.3f / %7.3f\n",
                pszName, top.dWall, top.dCpu, top.dMain, bottom.dWall, bottom.dCpu, bottom.dMain);
}

// Calls back at each mouse move that reaches the object it filters.
class MoveCounter : public QObject
{
public:
    explicit MoveCounter(std::function<void()> moved)
        : m_moved(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::MouseMove)
            m_moved();
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    std::function<void()> m_moved;
};

[[gnu::noinline]] void profiledClicks(const std::function<void(int)> &click, int nClicks)
{
    for (int i = 0; i < nClicks; ++i)
        click(i);
}

QPoint arrowPoint(const QScrollBar *pBar, bool bRight)
{
    // Fusion's arrows are square at the bar's two ends.
    const int nHalf = pBar->height() / 2;
    return QPoint(bRight ? pBar->width() - nHalf : nHalf, nHalf);
}

struct EditorShare
{
    double dIdle = -1.0;
    double dSpinning = -1.0;
};

// The CPU time of process nPid so far, in ms.
double processCpuMs(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    // The fields after the command's name, which ends with the last ')'.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double dTicks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return dTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

bool runXdotool(const QStringList &arguments, QByteArray *pOut = nullptr)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(20000) || xdotool.exitCode() != 0)
        return false;
    if (pOut)
        *pOut = xdotool.readAllStandardOutput();
    return true;
}

// The editor as users start it: its share of a core over a few seconds left alone, and then
// spinning after a drag on the preview (at previewCentre in its window).
EditorShare measureEditorShare(const QPoint &previewCentre)
{
    constexpr int kMeasureMs = 5000;
    EditorShare share;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELTO_EDITOR), QStringList());
    QByteArray window;
    if (!editor.waitForStarted(10000)
        || !runXdotool({ QStringLiteral("search"), QStringLiteral("--sync"),
                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(editor.processId()) },
                       &window)) {
        editor.kill();
        editor.waitForFinished();
        return share;
    }
    const QString strWindow = QString::fromLatin1(window.split('\n').value(0));
    // What start-up left to do has settled by then.
    QTest::qWait(1500);
    const auto shareOver = [&]() {
        const double dStart = processCpuMs(editor.processId());
        QTest::qWait(kMeasureMs);
        return (processCpuMs(editor.processId()) - dStart) / kMeasureMs * 100.0;
    };
    share.dIdle = shareOver();
    const QString strX = QString::number(previewCentre.x());
    const QString strY = QString::number(previewCentre.y());
    runXdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), strWindow, strX, strY,
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QStringLiteral("--window"), strWindow, QString::number(previewCentre.x() + 20),
                 strY, QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mouseup"),
                 QStringLiteral("1") });
    share.dSpinning = shareOver();
    editor.terminate();
    if (!editor.waitForFinished(5000))
        editor.kill();
    editor.waitForFinished();
    return share;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication application(argc, argv);
    // The editor's own style, as velto sets it.
    QApplication::setStyle(new AfxAppStyle);
    FormFixture form;
    CVeltoView *pView = form.view();
    CPreviewWnd *pPreview = pView->m_pPreview;
    if (!pPreview || !WaitForPreviewExposed(pPreview) || !wglGetCurrentContext()) {
        std::fputs("bench_actions: the preview did not come up\n", stderr);
        return 1;
    }
    QTest::qWait(200);
    QWidget *pChild = AfxChildWindow::FromWnd(pPreview);
    const QSize device = AfxChildWindow::FromWnd(pPreview)->DeviceSize();
    QScrollBar *pBar = form.bar(IDC_AMB_R_BAR);
    QLineEdit *pBox = form.edit(IDC_DIFF_G);
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_AMB_R_BAR)->m_hWnd);
    CMainFrame *pFrame = form.frame();

    BareWindow bareWindow;
    if (!bareWindow.Open(device, AfxWidget(pFrame)->frameGeometry().topRight() + QPoint(10, 0))) {
        std::fputs("bench_actions: no native GL window\n", stderr);
        return 1;
    }

    // The bare frame: the ambient red between two positions, as the slider's steps give it.
    bool bBareRight = true;
    const auto bareFrame = [&]() {
        Material material = pView->GetPreviewMaterial();
        material.ambient[0] = CVeltoView::ColourValueFromPos(bBareRight ? 21 : 20);
        bBareRight = !bBareRight;
        bareWindow.Frame(material, pFrame->GetDisplaySettings(), pPreview->m_fAngleX,
                         pPreview->m_fAngleY);
    };
    const auto useNative = [&]() {
        bareWindow.MakeCurrent();
    };
    // The preview's context comes back at its own next frame.
    const auto settle = [&]() {
        QCoreApplication::processEvents();
    };
    const auto setAmbientRed = [&](int nPos) {
        pView->m_nAmbRPos = nPos;
        pView->m_fAmbR = CVeltoView::ColourValueFromPos(nPos);
        pView->UpdateData(FALSE);
        settle();
    };

    // Each action: one sample of what the user does, and how many frames the form draws for it.
    struct Action
    {
        const char *pszName;
        int nFrames;
        std::function<Cost(int)> sample;
        Ratios ratios;
    };
    bool bRight = true;
    std::vector<Action> actions;
    const auto addAction
        = [&actions](const char *pszName, int nFrames, std::function<Cost(int)> sample) {
              actions.push_back(Action{ pszName, nFrames, std::move(sample), Ratios() });
          };
    addAction("click", 2, [&](int i) {
        const QPoint point = arrowPoint(pBar, (i & 1) == 0);
        return application.Direct([&]() {
            // A hand lets go a tenth of a second later: Qt paints in between.
            QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, point);
            settle();
            QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, point);
            settle();
        });
    });
    addAction("typed", 1, [&](int i) {
        // A digit over the whole text: "1" and "0" in turn.
        pBox->selectAll();
        const char chDigit = (i & 1) ? '0' : '1';
        return application.Direct([&]() {
            QTest::keyClick(pBox, chDigit);
            settle();
        });
    });
    addAction("preset", 1, [&](int i) {
        // What the command does once the dialog has given its choice.
        return application.Direct([&]() {
            pView->ApplyPreset(i & 1);
            pView->UpdateData(FALSE);
            pView->Refresh();
            settle();
        });
    });
    addAction("drag step", 1, [&](int i) {
        const QPoint point((i & 1) ? 80 : 60, 100);
        const float fAngle = pPreview->m_fAngleY;
        application.m_recorded = Cost();
        application.m_bRecording = true;
        QTest::mouseMove(pChild, point);
        while (pPreview->m_fAngleY == fAngle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        application.m_bRecording = false;
        return application.m_recorded;
    });
    addAction("step", 1, [&](int) {
        return application.Direct([&]() {
            pView->SendMessage(WM_HSCROLL, MAKEWPARAM(bRight ? SB_LINERIGHT : SB_LINELEFT, 0),
                               lBar);
            glFinish();
            bRight = !bRight;
        });
    });
    addAction("whole step", 1, [&](int) {
        return application.Direct([&]() {
            pView->SendMessage(WM_HSCROLL, MAKEWPARAM(bRight ? SB_LINERIGHT : SB_LINELEFT, 0),
                               lBar);
            settle();
            bRight = !bRight;
        });
    });

    const auto editorBlock = [&](Action &action) {
        std::vector<Cost> samples;
        const bool bDrag = qstrcmp(action.pszName, "drag step") == 0;
        if (bDrag)
            QTest::mousePress(pChild, Qt::LeftButton, Qt::NoModifier, QPoint(70, 100));
        setAmbientRed(20);
        for (int i = 0; i <= kBlock; ++i) {
            const Cost cost = action.sample(i);
            if (i > 0)
                samples.push_back(cost);
        }
        if (bDrag) {
            // A last move inside the dead zone: the release leaves the object still.
            QTest::mouseMove(pChild, QPoint(81, 100));
            QTest::mouseRelease(pChild, Qt::LeftButton, Qt::NoModifier, QPoint(81, 100));
        }
        settle();
        return medianCost(samples);
    };
    const auto bareBlock = [&](int nFrames) {
        useNative();
        std::vector<Cost> samples;
        for (int i = 0; i <= kBlock; ++i) {
            const Cost cost = application.Direct([&]() {
                for (int n = 0; n < nFrames; ++n)
                    bareFrame();
            });
            if (i > 0)
                samples.push_back(cost);
        }
        return medianCost(samples);
    };

    // --clicks: forty clicks and nothing else, for a profiler (callgrind --toggle-collect on
    // profiledClicks) to say where a click goes.
    if (QCoreApplication::arguments().contains(QStringLiteral("--clicks"))) {
        // The driver compiles what a state needs the first time it is drawn.
        for (int i = 0; i < 10; ++i)
            actions.front().sample(i);
        profiledClicks([&](int i) { actions.front().sample(i); }, 40);
        return 0;
    }
    // --bare-clicks: the bare program's two frames of a click, in four blocks, for the same
    // profiler: what the editor's clicks are held against.
    if (QCoreApplication::arguments().contains(QStringLiteral("--bare-clicks"))) {
        bareBlock(2);
        profiledClicks([&](int) { bareBlock(2); }, 4);
        return 0;
    }
    // --drag: the fast drag alone.
    const bool bDragOnly = QCoreApplication::arguments().contains(QStringLiteral("--drag"))
        || QCoreApplication::arguments().contains(QStringLiteral("--held"));
    for (int nRound = 0; nRound <= (bDragOnly ? -1 : kRounds); ++nRound) {
        for (Action &action : actions) {
            Cost editor;
            Cost bare;
            if (nRound % 2 == 0) {
                editor = editorBlock(action);
                bare = bareBlock(action.nFrames);
            } else {
                bare = bareBlock(action.nFrames);
                editor = editorBlock(action);
            }
            // The first round warms both up.
            if (nRound > 0)
                action.ratios.Add(editor, bare);
        }
    }

    // The arrow held: the bar's own repeat, every tick one step and one frame. Ticks are the
    // repeat timer's deliveries that moved the bar; the first is not counted.
    Ratios held;
    int nTicks = 0;
    application.m_before = [&](QObject *pReceiver, QEvent *pEvent) {
        if (pReceiver != pBar || pEvent->type() != QEvent::Timer)
            return;
        if (nTicks == 1) {
            application.m_recorded = Cost();
            application.m_bRecording = true;
        } else if (nTicks == 1 + kHeldTicks) {
            application.m_bRecording = false;
        }
    };
    int nValueBefore = 0;
    application.m_after = [&](QObject *pReceiver, QEvent *pEvent) {
        if (pReceiver == pBar && pEvent->type() == QEvent::Timer && pBar->value() != nValueBefore)
            ++nTicks;
        nValueBefore = pBar->value();
    };
    const auto hold = [&]() {
        setAmbientRed(20);
        nTicks = 0;
        nValueBefore = pBar->value();
        const QPoint point = arrowPoint(pBar, true);
        QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, point);
        while (nTicks <= kHeldTicks || application.m_bRecording)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        application.m_bRecording = false;
        QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, point);
        settle();
        return application.m_recorded / kHeldTicks;
    };
    // The bare program at the bar's pace: a frame each time its repeat would come, so that
    // both sides start each tick from what the wait between ticks left of the caches.
    const auto bareHeld = [&]() {
        useNative();
        int nBareTicks = 0;
        QTimer repeat;
        repeat.setInterval(kRepeatMs);
        QObject::connect(&repeat, &QTimer::timeout, [&]() {
            bareFrame();
            ++nBareTicks;
            if (nBareTicks == 1) {
                application.m_recorded = Cost();
                application.m_bRecording = true;
            } else if (nBareTicks == 1 + kHeldTicks) {
                application.m_bRecording = false;
            }
        });
        repeat.start();
        while (nBareTicks < 1 + kHeldTicks)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return application.m_recorded / kHeldTicks;
    };
    // --held: thirty ticks of the held arrow for a profiler, as --clicks.
    if (QCoreApplication::arguments().contains(QStringLiteral("--held"))) {
        hold();
        profiledClicks([&](int) { hold(); }, 3);
        return 0;
    }
    for (int nRound = 0; nRound < (bDragOnly ? 0 : kHeldRounds); ++nRound) {
        Cost editor;
        Cost bare;
        if (nRound % 2 == 0) {
            editor = hold();
            bare = bareHeld();
        } else {
            bare = bareHeld();
            editor = hold();
        }
        held.Add(editor, bare);
    }
    application.m_before = nullptr;
    application.m_after = nullptr;

    // The fast drag, by the window system's own pointer: moves as they come from the server,
    // the frames they draw, and what the process spends meanwhile, all threads and the main one.
    int nMoves = 0;
    int nFrames = 0;
    Cost firstMove;
    Cost lastMove;
    float fLastAngle = pPreview->m_fAngleY;
    MoveCounter counter([&]() {
        lastMove = Cost::Now();
        if (nMoves++ == 0)
            firstMove = lastMove;
    });
    pChild->installEventFilter(&counter);
    application.m_after = [&](QObject *, QEvent *) {
        if (pPreview->m_fAngleY != fLastAngle)
            ++nFrames;
        fLastAngle = pPreview->m_fAngleY;
    };
    const QPoint centre = pChild->mapToGlobal(pChild->rect().center());
    QString strScript = QStringLiteral("mousemove %1 %2\nmousedown 1\nsleep 0.3\n")
                            .arg(centre.x() - 60)
                            .arg(centre.y());
    // xdotool takes about a quarter of a millisecond a move of its own.
    const double dPause = std::max(0.0, 1.0 / kDragRate - 0.00025);
    int nX = 0;
    for (int i = 0; i < kDragMoves; ++i) {
        nX = centre.x() - 60 + 3 * (i % 80 < 40 ? i % 40 : 40 - i % 40);
        strScript += QStringLiteral("mousemove %1 %2\nsleep %3\n")
                         .arg(nX)
                         .arg(centre.y())
                         .arg(dPause, 0, 'f', 6);
    }
    strScript += QStringLiteral("sleep 0.2\nmousemove %1 %2\nsleep 0.1\nmouseup 1\n")
                     .arg(nX + 1)
                     .arg(centre.y());
    QProcess xdotool;
    // The pointer is the window system's, not the editor's: off the cores the editor is given.
    xdotool.setChildProcessModifier([]() {
        cpu_set_t all;
        CPU_ZERO(&all);
        for (int nCpu = 0; nCpu < CPU_SETSIZE; ++nCpu)
            CPU_SET(nCpu, &all);
        sched_setaffinity(0, sizeof(all), &all);
    });
    xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("-") });
    bool bDragged = xdotool.waitForStarted(5000);
    if (bDragged) {
        xdotool.write(strScript.toLatin1());
        xdotool.closeWriteChannel();
        while (xdotool.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QTest::qWait(100);
        bDragged = xdotool.exitCode() == 0 && nMoves > 1;
    }
    pPreview->KillTimer(CPreviewWnd::kSpinTimer);
    pChild->removeEventFilter(&counter);
    application.m_before = nullptr;
    application.m_after = nullptr;
    const Cost drag = lastMove - firstMove;

    const QByteArray threads = qgetenv("LP_NUM_THREADS");
    std::printf("User actions, %d x %d device pixels (QT_SCALE_FACTOR %s), LP_NUM_THREADS %s; "
                "%d rounds of %d, median of the rounds' ratios\n",
                device.width(), device.height(),
                qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").data()
                                                             : "unset",
                threads.isEmpty() ? "unset" : threads.data(), kRounds, kBlock);
    for (const Action &action : actions)
        printCosts(action.pszName, action.ratios);
    printCosts("held", held);
    const auto find = [&](const char *pszName) -> const Ratios & {
        for (const Action &action : actions) {
            if (qstrcmp(action.pszName, pszName) == 0)
                return action.ratios;
        }
        return held;
    };
    // The named figures are of all threads' CPU time, which a loaded machine disturbs least;
    // the wall time and the main thread's share beside them.
    const struct
    {
        const char *pszName;
        const Ratios &ratios;
        double dBound;
        double dMainBound;
    } figures[] = {
        { "click", find("click"), 1.15, 2.0 },        { "held", held, 1.1, 0.0 },
        { "typed", find("typed"), 0.0, 0.0 },         { "preset", find("preset"), 0.0, 0.0 },
        { "drag step", find("drag step"), 0.0, 0.0 },
    };
    for (const auto &figure : figures) {
        const std::string strName = std::string(figure.pszName) + "/bare";
        printRatio(strName.c_str(), figure.ratios.cpu, figure.dBound);
        printRatio(("main-thread " + strName).c_str(), figure.ratios.main, figure.dMainBound);
        printRatio((strName + " wall").c_str(), figure.ratios.wall, 0.0);
    }
    // The old figures, of wall time.
    printRatio("step/bare", find("step").wall, 0.0);
    printRatio("whole step/bare", find("whole step").wall, 1.5);
    printRatio("whole step/bare CPU", find("whole step").cpu, 0.0);
    if (bDragged && drag.dWall > 0.0) {
        const double dSeconds = drag.dWall / 1000.0;
        const double dShare = drag.dCpu / drag.dWall * 100.0;
        std::printf("  fast drag: %d pointer moves in %.0f ms (%.0f a second), %d reached the "
                    "window, %d frames (%.0f a second, the screen shows %.0f); main thread "
                    "%.0f%% of a core\n",
                    kDragMoves, drag.dWall, double(kDragMoves) / dSeconds, nMoves, nFrames,
                    double(nFrames) / dSeconds, pChild->screen()->refreshRate(),
                    drag.dMain / drag.dWall * 100.0);
        PrintFigure("fast drag, % of a core", dShare, 35.0);
    } else {
        std::printf("  fast drag: not measured (no xdotool, or no moves came)\n");
    }
    // Idle, and spinning on its timer: what the editor itself takes of a core while nobody
    // works it, in a process of its own (this one's fixture watches for message boxes).
    const QPoint previewCentre = pChild->mapTo(pChild->window(), pChild->rect().center());
    const EditorShare share = measureEditorShare(previewCentre);
    if (share.dIdle >= 0.0) {
        PrintFigure("idle, % of a core", share.dIdle, 0.5);
        PrintFigure("spinning, % of a core", share.dSpinning, 3.0);
    } else {
        std::printf("  idle and spinning: not measured (the editor's window did not show)\n");
    }
    std::fflush(stdout);
    return 0;
}
