/*
 * Each test builds a real form through FormFixture, waits until its preview is exposed, and drives
 * it by setting members, by Qt mouse events or by window messages. The expected picture comes from
 * running the program headless with matching options, at the preview's own device size, while the
 * shown one comes from the ShotSource handed to the constructor. LiveChecks makes a new form for
 * each test and data row, so no state carries over. NoPreviewChecks keeps one form for its whole
 * run and expects the preview to stay without a GL context.
 */
#include "LiveChecks.h"

#include "platform/docview/FrameCaption_p.h"
#include "platform/gl/Wgl.h"
#include "platform/window/ChildWindow.h"
#include "platform/window/QtHandle.h"
#include "preview/PreviewWnd.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/PreviewFrame.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

LiveChecks::LiveChecks(ShotSource shot)
    : m_shot(std::move(shot))
{
}

// Defaulted here and not in the header, which has just a forward declaration of FormFixture:
// unique_ptr needs the full type to delete it.
LiveChecks::~LiveChecks() = default;

// Qt Test calls this before each test function and each data row. A preview that is not yet
// exposed has nothing on the screen to compare, so the wait comes first.
void LiveChecks::init()
{
    m_pForm = std::make_unique<FormFixture>();
    QVERIFY(WaitForPreviewExposed(m_pForm->view()->m_pPreview));
}

void LiveChecks::cleanup() { m_pForm.reset(); }

// Each row states one view twice: shape and smooth go into the frame's members, options say the
// same on the command line. The two must be changed together. The first row passes no options, so
// it also relies on the command's defaults being a smooth sphere.
void LiveChecks::previewEqualsTheRender_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("smooth");
    QTest::addColumn<QString>("angles");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("smooth sphere") << 0 << 1 << "0,0" << QStringList();
    QTest::newRow("flat sphere, turned")
        << 0 << 0 << "30,-45" << QStringList{ "--shading", "flat" };
    QTest::newRow("smooth box, turned") << 1 << 1 << "30,-45" << QStringList{ "--shape", "box" };
    QTest::newRow("flat box, turned")
        << 1 << 0 << "-20,200" << QStringList{ "--shape", "box", "--shading", "flat" };
    QTest::newRow("smooth surface, turned")
        << 2 << 1 << "-20.5,110" << QStringList{ "--shape", "surface" };
    QTest::newRow("flat surface, turned")
        << 2 << 0 << "40,10" << QStringList{ "--shape", "surface", "--shading", "flat" };
}

void LiveChecks::previewEqualsTheRender()
{
    QFETCH(int, shape);
    QFETCH(int, smooth);
    QFETCH(QString, angles);
    QFETCH(QStringList, options);

    CPreviewWnd *pPreview = m_pForm->view()->m_pPreview;
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    m_pForm->frame()->m_nShape = shape;
    m_pForm->frame()->m_bSmooth = smooth;
    // The row's text is split for the form and passed whole to --angles: "30,-45" gives 30 for X
    // and -45 for Y.
    pPreview->m_fAngleX = angles.section(QLatin1Char(','), 0, 0).toFloat();
    pPreview->m_fAngleY = angles.section(QLatin1Char(','), 1, 1).toFloat();
    // The members above are set directly, so the repaint has to be asked for here; RDW_UPDATENOW
    // has it done before the call returns.
    pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    // The same material and settings without a display, in the preview's device pixels.
    const QSize device = pWindow->DeviceSize();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("expected.png"));
    const HeadlessResult result
        = runHeadless(QStringList{ QStringLiteral("--render"), QStringLiteral("EMERALD"),
                                   QStringLiteral("-o"), strPath, QStringLiteral("--size"),
                                   QStringLiteral("%1x%2").arg(device.width()).arg(device.height()),
                                   QStringLiteral("--angles"), angles }
                      + options);
    QCOMPARE(result.nExitCode, 0);
    const QImage expected = readPicture(strPath).convertToFormat(QImage::Format_RGB32);
    // The pixel loop below reads both pictures by the same x and y, so both sizes are checked
    // against the device size first.
    QCOMPARE(expected.size(), device);

    QImage shown;
    // The screen may lag behind the repaint, so the shot is retried for up to 20 seconds until it
    // is not null.
    QTRY_VERIFY_WITH_TIMEOUT(!(shown = m_shot(*m_pForm, expected)).isNull(), 20000);
    QCOMPARE(shown.size(), device);
    // Drawn by the same renderer on both roads and never resampled: equal, within 2 a channel.
    int nApart = 0;
    // A pixel counts once however many channels are off: red 100 against 102 passes, 100 against
    // 103 counts.
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2
                || qAbs(qBlue(a) - qBlue(b)) > 2)
                ++nApart;
        }
    }
    // The shown picture is kept for a look after a failure, named after the row: "flat box,
    // turned" becomes velto-live-flat-box,-turned.png in the temporary folder.
    if (nApart > 0)
        shown.save(
            QDir::temp().filePath(QStringLiteral("velto-live-%1.png")
                                      .arg(QString::fromLatin1(QTest::currentDataTag())
                                               .replace(QLatin1Char(' '), QLatin1Char('-')))));
    QVERIFY2(nApart == 0,
             qPrintable(QStringLiteral("%1 of %2 pixels differ")
                            .arg(nApart)
                            .arg(device.width() * device.height())));
}

// The drag runs from x 0 to the window's width at a constant y of 100, so it must turn the object
// by 60 degrees about Y and leave X at 0. The width is read from the window, so the check holds at
// whatever width the layout gives.
void LiveChecks::dragAcrossTheWidthTurns60Degrees()
{
    CPreviewWnd *pPreview = m_pForm->view()->m_pPreview;
    QWidget *pWindow = AfxChildWindow::FromWnd(pPreview);
    const int nWidth = pWindow->width();
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(0, 100));
    QTest::mouseMove(pWindow, QPoint(nWidth / 2, 100));
    QTest::mouseMove(pWindow, QPoint(nWidth, 100));
    // The window reads its moves from the event loop.
    QTRY_COMPARE(pPreview->m_fAngleY, 60.0f);
    QCOMPARE(pPreview->m_fAngleX, 0.0f);
    // One logical pixel more is inside the dead zone: the release leaves the object still.
    QTest::mouseMove(pWindow, QPoint(nWidth + 1, 100));
    // This is waited for so that the small move has been handled before the button goes up; the
    // release then has to find m_bMoved cleared and start no spin.
    QTRY_COMPARE(pPreview->m_bMoved, FALSE);
    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(nWidth + 1, 100));
    QCOMPARE(pPreview->m_fSpinY, 0.0f);
    QCOMPARE(pPreview->m_fAngleY, 60.0f);
}

// The click is given in the preview's own coordinates and the menu's corner is reported in global
// ones, hence mapToGlobal. The three checked entries are the state of an untouched form.
void LiveChecks::rightClickOpensTheMenuAtTheClickPoint()
{
    QWidget *pWindow = AfxChildWindow::FromWnd(m_pForm->view()->m_pPreview);
    const QPoint click(37, 41);
    const PopupSnapshot snapshot = answerPopup(
        [&]() { QTest::mouseClick(pWindow, Qt::RightButton, Qt::NoModifier, click); });
    QVERIFY(snapshot.bShown);
    QCOMPARE(snapshot.topLeft, pWindow->mapToGlobal(click));
    QCOMPARE(snapshot.checked, (QStringList{ "Smooth", "Sphere", "Gray Backg" }));
}

// An empty choose closes the menu without a choice, so the picture must stay the default one;
// "Box" must change it to what --shape box renders.
void LiveChecks::displayMenuLeavesThePreviewAsDrawn_data()
{
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("menu closed") << QString() << QStringList();
    QTest::newRow("Box chosen") << QStringLiteral("Box") << QStringList{ "--shape", "box" };
}

void LiveChecks::displayMenuLeavesThePreviewAsDrawn()
{
    QFETCH(QString, choose);
    QFETCH(QStringList, options);

    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(m_pForm->view()->m_pPreview);
    const PopupSnapshot snapshot = answerPopup(
        [&]() { QTest::mouseClick(pWindow, Qt::RightButton, Qt::NoModifier, QPoint(37, 41)); },
        choose);
    QVERIFY(snapshot.bShown);
    QCOMPARE(snapshot.bChosen, !choose.isEmpty());

    // Nothing of the menu is left over the preview, and a choice draws only inside it.
    const QSize device = pWindow->DeviceSize();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("expected.png"));
    // No --angles is passed here: the command's default view has to match that of a form nobody
    // has turned.
    QCOMPARE(
        runHeadless(QStringList{ QStringLiteral("--render"), QStringLiteral("EMERALD"),
                                 QStringLiteral("-o"), strPath, QStringLiteral("--size"),
                                 QStringLiteral("%1x%2").arg(device.width()).arg(device.height()) }
                    + options)
            .nExitCode,
        0);
    const QImage expected = readPicture(strPath).convertToFormat(QImage::Format_RGB32);
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT(!(shown = m_shot(*m_pForm, expected)).isNull(), 20000);
    QCOMPARE(PixelsApart(shown, expected), 0);
}

// Qt's frame (Wayland with GL), the window manager's or none (X11): no bar of ours on top,
// and the window keeps the frame's size.
void LiveChecks::framedElsewhereHasNoCaptionOfOurs()
{
    QWidget *pWindow = AfxWidget(m_pForm->frame());
    QVERIFY(!AfxFrameCaption::Of(pWindow));
    // With a caption of the editor's own the height would be 520 plus the caption's, as
    // NoPreviewChecks expects.
    QCOMPARE(pWindow->size(), QSize(680, 520));
    QCOMPARE(pWindow->contentsMargins(), QMargins());
}

NoPreviewChecks::NoPreviewChecks(bool bOwnCaption)
    : m_bOwnCaption(bOwnCaption)
{
}

NoPreviewChecks::~NoPreviewChecks() = default;

// Runs once, so what one check does to the form is still there for the next. The caption check
// looks at sizes and positions alone, which the slider step leaves as they were.
void NoPreviewChecks::initTestCase()
{
    m_pForm = std::make_unique<FormFixture>();
    QVERIFY(WaitForPreviewExposed(m_pForm->view()->m_pPreview));
}

void NoPreviewChecks::cleanupTestCase() { m_pForm.reset(); }

void NoPreviewChecks::wordsInThePreviewsPlaceAndTheFormAnswers()
{
    FormFixture &form = *m_pForm;
    CPreviewWnd *pPreview = form.view()->m_pPreview;
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    QVERIFY(!wglGetCurrentContext());
    // Just the opening words are compared; the reason after the colon is free to differ and is
    // printed on failure.
    QVERIFY2(pWindow->CannotDraw().startsWith(QLatin1String("The preview cannot be drawn:")),
             qPrintable(pWindow->CannotDraw()));
    // The words are painted where the preview would be: pixels of the text's colour.
    const QImage shown = pWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb text = pWindow->palette().windowText().color().rgb();
    bool bText = false;
    // One pixel of exactly the text colour is enough, and both loops stop there. Format_RGB32
    // reads back with full alpha, as QColor::rgb() gives it, so the values can be compared whole.
    for (int y = 0; y < shown.height() && !bText; ++y) {
        for (int x = 0; x < shown.width() && !bText; ++x)
            bText = shown.pixel(x, y) == text;
    }
    QVERIFY(bText);
    // Repaints draw nothing and do not fail.
    pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The form goes on: a slider step reaches its box and the code text.
    const QString strCode = form.codeText();
    // This is the message a slider sends its parent: the step in wParam, the slider's own handle
    // in lParam, by which the form can tell which slider moved.
    form.view()->SendMessage(
        WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0),
        reinterpret_cast<LPARAM>(form.view()->GetDlgItem(IDC_AMB_R_BAR)->m_hWnd));
    QCOMPARE(form.edit(IDC_AMB_R)->text(), QStringLiteral("0.03"));
    QVERIFY(form.codeText() != strCode);
}

void NoPreviewChecks::captionAboveTheFormOnlyWhereNobodyDrawsOne()
{
    auto *pWindow = qobject_cast<QMainWindow *>(AfxWidget(m_pForm->frame()));
    QVERIFY(pWindow);
    const AfxFrameCaption *pCaption = AfxFrameCaption::Of(pWindow);
    if (!m_bOwnCaption) {
        QVERIFY(!pCaption);
        QCOMPARE(pWindow->size(), QSize(680, 520));
        return;
    }
    QVERIFY(pCaption);
    const int nCaption = pCaption->height();
    QVERIFY(nCaption > 0);
    // The window grows by the caption; the menu bar and the form keep their sizes below it.
    QTRY_COMPARE(pWindow->size(), QSize(680, 520 + nCaption));
    QTRY_COMPARE(pWindow->menuBar()->geometry().top(), nCaption);
    QCOMPARE(pCaption->geometry(), QRect(0, 0, 680, nCaption));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a caption of 30
    // and a menu bar of 22, bottom() is 51, the form starts at 52 and is 498 high, ending at 550.
    QCOMPARE(pWindow->centralWidget()->geometry(),
             QRect(0, pWindow->menuBar()->geometry().bottom() + 1, 680,
                   520 - pWindow->menuBar()->height()));
}
