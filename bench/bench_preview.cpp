// What a slider step costs beside the frame it draws, in the same run and at the preview's
// device size: the step as the user makes it (WM_HSCROLL through the exchange, the
// synchronous repaint of the preview and the code text) against the bare frame, what a program
// of its own pays for the same scene: bare GL calls into a native double-buffered GL window
// of the same size (draw, swap, finish). Also the hosting cost, the preview's own frame (drawn
// off screen, read back and shown in the form) over that native frame; the time from process
// start to the first preview frame shown, and the peak resident memory.
//
// The two contexts take turns in blocks, and each block begins with one frame that is not
// counted, so that making a context current is counted in neither; the blocks interleave, so
// that a machine shared with other work slows both alike, and the medians are compared.

#include "bench/BareWindow.h"
#include "bench/Bound.h"

#include "app/VeltoApp.h"
#include "platform/docview/AppStyle_p.h"
#include "platform/window/ChildWindow.h"
#include "platform/window/QtHandle.h"
#include "platform/gl/Wgl.h"
#include "platform/docview/WinApp.h"
#include "preview/PreviewWnd.h"
#include "preview/Scene.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PreviewFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kSamples = 400;
constexpr int kBlock = 20;
constexpr int kWarmUp = 30;
constexpr int kStartups = 5;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The peak resident set of this process so far, in KiB.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double mean(const std::vector<double> &values)
{
    double dSum = 0.0;
    for (double dValue : values)
        dSum += dValue;
    return values.empty() ? 0.0 : dSum / double(values.size());
}

// The editor's own start-up, as velto makes it, up to its first preview frame on the screen;
// prints when that was and how much memory it took.
int firstFrameChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    CVeltoApp app;
    if (!app.InitInstance())
        return 1;
    auto *pFrame = dynamic_cast<CFrameWnd *>(app.m_pMainWnd);
    auto *pView = pFrame ? dynamic_cast<CVeltoView *>(pFrame->GetActiveView()) : nullptr;
    AfxChildWindow *pWindow = pView ? AfxChildWindow::FromWnd(pView->m_pPreview) : nullptr;
    if (!pWindow)
        return 1;
    // The window paints within the exposure that puts it on the screen.
    QElapsedTimer timeout;
    timeout.start();
    QWindow *pTopLevel = pWindow->window()->windowHandle();
    while (!(pTopLevel && pTopLevel->isExposed()) && timeout.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        pTopLevel = pWindow->window()->windowHandle();
    }
    const qint64 nShown = monotonicNs();
    if (!pTopLevel || !pTopLevel->isExposed())
        return 1;
    std::printf("first-frame %lld\npeak-rss %ld\n", static_cast<long long>(nShown),
                peakResidentKiB());
    std::fflush(stdout);
    app.m_pMainWnd->DestroyWindow();
    return 0;
}

struct Startup
{
    double dMs = -1.0;
    long nPeakKiB = -1;
};

Startup measureStartup(const char *pszSelf)
{
    // The editor registers itself with the desktop at start: in a home of its own here.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

    std::vector<double> times;
    Startup startup;
    for (int i = 0; i < kStartups; ++i) {
        QProcess child;
        child.setProcessEnvironment(environment);
        const qint64 nStart = monotonicNs();
        child.start(QString::fromLocal8Bit(pszSelf), { QStringLiteral("--first-frame") });
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            continue;
        qint64 nShown = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("first-frame "))
                nShown = line.mid(12).toLongLong();
            else if (line.startsWith("peak-rss "))
                startup.nPeakKiB = std::max(startup.nPeakKiB, line.mid(9).toLong());
        }
        if (nShown > nStart)
            times.push_back(double(nShown - nStart) / 1e6);
    }
    if (!times.empty())
        startup.dMs = median(times);
    return startup;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--first-frame") == 0)
        return firstFrameChild(argc, argv);

    const Startup startup = measureStartup(argv[0]);

    QApplication application(argc, argv);
    // The editor's own style, as velto sets it.
    QApplication::setStyle(new AfxAppStyle);
    FormFixture form;
    CVeltoView *pView = form.view();
    CPreviewWnd *pPreview = pView->m_pPreview;
    if (!pPreview || !WaitForPreviewExposed(pPreview) || !wglGetCurrentContext()) {
        std::fputs("bench_preview: the preview did not come up\n", stderr);
        return 1;
    }
    QTest::qWait(200);
    const QSize size = AfxWidget(pPreview)->size();
    const QSize device = AfxChildWindow::FromWnd(pPreview)->DeviceSize();
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_AMB_R_BAR)->m_hWnd);
    auto *pFrame = form.frame();

    // The program of its own: a native window beside the form, its own context, the scene's
    // one-time state.
    BareWindow bareWindow;
    if (!bareWindow.Open(device, AfxWidget(pFrame)->frameGeometry().topRight() + QPoint(10, 0))) {
        std::fputs("bench_preview: no native GL window\n", stderr);
        return 1;
    }

    bool bRight = true;
    bool bBareRight = true;
    const auto step = [&]() {
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(bRight ? SB_LINERIGHT : SB_LINELEFT, 0), lBar);
        glFinish();
        bRight = !bRight;
    };
    // The preview's own frame of the same scene, without the exchange and the code text.
    const auto hosted = [&]() {
        pView->m_nAmbRPos = bRight ? 3 : 2;
        pView->m_fAmbR = CVeltoView::ColourValueFromPos(pView->m_nAmbRPos);
        bRight = !bRight;
        pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        glFinish();
    };
    // The frame a step draws, the ambient red between the same two positions, natively.
    const auto bare = [&]() {
        Material material = pView->GetPreviewMaterial();
        material.ambient[0] = CVeltoView::ColourValueFromPos(bBareRight ? 3 : 2);
        bBareRight = !bBareRight;
        bareWindow.Frame(material, pFrame->GetDisplaySettings(), pPreview->m_fAngleX,
                         pPreview->m_fAngleY);
    };
    // What follows a step once the handler has returned: Qt paints the changed controls.
    const auto widgets = [&]() {
        QCoreApplication::processEvents();
    };
    const auto useNative = [&]() {
        bareWindow.MakeCurrent();
    };

    // The preview's context comes back by itself at its next frame.
    for (int i = 0; i < kWarmUp; ++i) {
        step();
        widgets();
        useNative();
        bare();
    }
    std::vector<double> steps;
    std::vector<double> wholeSteps;
    std::vector<double> bares;
    std::vector<double> hostedFrames;
    std::vector<double> nativeFrames;
    QElapsedTimer timer;
    for (int nBlock = 0; nBlock < kSamples / kBlock; ++nBlock) {
        step();
        widgets();
        for (int i = 0; i < kBlock; ++i) {
            timer.start();
            step();
            const qint64 nStep = timer.nsecsElapsed();
            widgets();
            steps.push_back(double(nStep) / 1e6);
            wholeSteps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        useNative();
        bare();
        for (int i = 0; i < kBlock; ++i) {
            timer.start();
            bare();
            bares.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        hosted();
        for (int i = 0; i < kBlock; ++i) {
            timer.start();
            hosted();
            hostedFrames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        widgets();
        useNative();
        bare();
        for (int i = 0; i < kBlock; ++i) {
            timer.start();
            bare();
            nativeFrames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }

    // Where a step's time goes: its three parts, one after the other as the handler runs them.
    std::vector<double> exchanges;
    std::vector<double> redraws;
    std::vector<double> codes;
    for (int i = 0; i < kSamples; ++i) {
        pView->m_nAmbRPos = (i & 1) ? 3 : 2;
        pView->m_fAmbR = CVeltoView::ColourValueFromPos(pView->m_nAmbRPos);
        timer.start();
        pView->UpdateData(FALSE);
        exchanges.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        glFinish();
        redraws.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        pView->UpdateCodeText();
        codes.push_back(double(timer.nsecsElapsed()) / 1e6);
        widgets();
    }

    const double dStep = median(steps);
    const double dWhole = median(wholeSteps);
    const double dBare = median(bares);
    const double dHosted = median(hostedFrames);
    const double dNative = median(nativeFrames);
    const auto ratio = [](double dTop, double dBottom) {
        return dBottom > 0.0 ? dTop / dBottom : 0.0;
    };
    std::printf("Preview %d x %d (%d x %d device pixels), %d samples each in blocks of %d, "
                "interleaved (median; mean in brackets)\n",
                size.width(), size.height(), device.width(), device.height(), kSamples, kBlock);
    std::printf("  slider step (exchange, repaint, code text)  %8.3f ms  (%.3f)\n", dStep,
                mean(steps));
    std::printf("  whole step (and the controls' repaint)      %8.3f ms  (%.3f)\n", dWhole,
                mean(wholeSteps));
    std::printf("  bare frame (native window: draw, swap, finish) %8.3f ms  (%.3f)\n", dBare,
                mean(bares));
    PrintFigure("step/bare ratio", ratio(dStep, dBare), 0.0);
    PrintFigure("whole step/bare ratio", ratio(dWhole, dBare), 1.5);
    std::printf("  parts of a step: exchange %.3f ms, preview repaint %.3f ms, code text %.3f ms\n",
                median(exchanges), median(redraws), median(codes));
    std::printf("  preview frame (off screen, read back, shown) %8.3f ms  (%.3f)\n", dHosted,
                mean(hostedFrames));
    std::printf("  native frame (same scene, same size)         %8.3f ms  (%.3f)\n", dNative,
                mean(nativeFrames));
    PrintFigure("hosting cost (preview/native)", ratio(dHosted, dNative), 0.0);
    if (startup.dMs >= 0.0)
        std::printf("Process start to first preview frame shown  %8.1f ms (median of %d)\n",
                    startup.dMs, kStartups);
    else
        std::printf("Process start to first preview frame shown  not measured (start-up failed)\n");
    std::printf("Peak resident memory: editor at its first frame %.1f MiB; this run %.1f MiB\n",
                double(startup.nPeakKiB) / 1024.0, double(peakResidentKiB()) / 1024.0);
    return 0;
}
