/*
 * Checks how dragging turns the object and how a release leaves it spinning, down to the angles,
 * the timer and the picture on the screen. Input comes in three ways: window messages sent
 * directly, Qt's simulated mouse, and bursts of posted events that the window may join into one
 * move. A step's distance over the client width times 60 degrees is added to the angles and kept
 * as the spin, which a timer tick then adds again. A move shorter than 2 pixels on both axes
 * clears the spin and the moved flag, and a release with that flag cleared leaves the timer
 * stopped.
 */
#include "PreviewSized.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/PendingMove_p.h"
#include "platform/window/WndTimer_p.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plays a sequence such as "down 100 100; move 120 100; up; tick" on the preview as the
// messages the window system would send: "move" with the left button held, "hover" without
// it, "tick" one timer message.
bool play(CPreviewWnd *pPreview, const QString &strSequence)
{
    // The steps are sent one by one, and each has been handled before the next goes out. On an
    // unknown verb the result is false, but the steps before it have already taken effect, so
    // callers wrap the call in QVERIFY.
    for (const QString &strStep : strSequence.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = strStep.simplified().split(QLatin1Char(' '));
        const QString strVerb = words.value(0);
        // Words that are missing read as empty and turn into 0, so "up" and "tick" need no
        // coordinates.
        const int x = words.value(1).toInt();
        const int y = words.value(2).toInt();
        // The coordinates are packed as 16-bit halves: -10 travels as 0xFFF6 and is negative again
        // only if the receiver reads it as signed.
        const LPARAM lPoint = MAKELPARAM(x, y);
        if (strVerb == QLatin1String("down"))
            pPreview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        else if (strVerb == QLatin1String("move"))
            pPreview->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, lPoint);
        else if (strVerb == QLatin1String("hover"))
            pPreview->SendMessage(WM_MOUSEMOVE, 0, lPoint);
        else if (strVerb == QLatin1String("up"))
            pPreview->SendMessage(WM_LBUTTONUP, 0, lPoint);
        else if (strVerb == QLatin1String("tick"))
            pPreview->SendMessage(WM_TIMER, CPreviewWnd::kSpinTimer);
        else
            return false;
    }
    return true;
}

// Asks about the timer and not the spin, because the two can differ: after a plain click the spin
// is 0 and the timer still runs.
bool spinning(const CPreviewWnd *pPreview)
{
    return AfxTimerRunning(pPreview, CPreviewWnd::kSpinTimer);
}

} // namespace

// The tables hold the expected state after a whole sequence. A change to the dead zone, the 60
// degrees or the order in which flags are cleared shows up in several rows at once.
class RotationTest : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void constructionLeavesEverythingStill();
    void dragWithTheRealMouse_data();
    void dragWithTheRealMouse();
    void burstOfMovesIsOneMessage_data();
    void burstOfMovesIsOneMessage();
    void burstDrawsTheSummedAngles();
    void spinTimerTurnsTheObject();
    void spinTicksAboutTenTimesASecond();
};

void RotationTest::sequences_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<float>("angleX");
    QTest::addColumn<float>("angleY");
    QTest::addColumn<float>("spinX");
    QTest::addColumn<float>("spinY");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("spins");
    QTest::addColumn<QPoint>("last");

    // The client is 200 x 200: a pixel turns 0.3 degrees.
    QTest::newRow("20 px right in one move turns 6 degrees about Y")
        << "down 100 100; move 120 100" << 0.0f << 6.0f << 0.0f << 6.0f << true << false
        << QPoint(120, 100);
    // Ten steps of 2 pixels add up to the same 6 degrees as one of 20, but the spin holds just the
    // last of them, 2 / 200 * 60 = 0.6.
    QTest::newRow("20 px right in ten moves turns 6 degrees about Y")
        << "down 100 100; move 102 100; move 104 100; move 106 100; move 108 100;"
           "move 110 100; move 112 100; move 114 100; move 116 100; move 118 100;"
           "move 120 100"
        << 0.0f << 6.0f << 0.0f << 0.6f << true << false << QPoint(120, 100);
    QTest::newRow("dragging down turns about X")
        << "down 100 100; move 100 140" << 12.0f << 0.0f << 12.0f << 0.0f << true << false
        << QPoint(100, 140);
    // The last point stays at the press, so the short motion is not lost but measured again with
    // the next move.
    QTest::newRow("1 px in both axes is inside the dead zone")
        << "down 100 100; move 101 101" << 0.0f << 0.0f << 0.0f << 0.0f << false << false
        << QPoint(100, 100);
    QTest::newRow("2 px in one axis is a step")
        << "down 100 100; move 100 98" << -0.6f << 0.0f << -0.6f << 0.0f << true << false
        << QPoint(100, 98);
    // The move to 101 is ignored and leaves the last point at 100. The one to 103 thus counts 3
    // pixels, 0.9 degrees, and not 2.
    QTest::newRow("motion inside the dead zone counts in the next step")
        << "down 100 100; move 101 100; move 103 100" << 0.0f << 0.9f << 0.0f << 0.9f << true
        << false << QPoint(103, 100);
    // 6 degrees from the drag and 6 from each of the two ticks make 18.
    QTest::newRow("release after moving spins by the last step")
        << "down 100 100; move 120 100; up; tick; tick" << 0.0f << 18.0f << 0.0f << 6.0f << true
        << true << QPoint(120, 100);
    // Only the last step counts for the spin: 10 pixels give 3 degrees, though the drag turned 6
    // in all.
    QTest::newRow("holding still before the release keeps the spin")
        << "down 100 100; move 110 100; move 120 100; up" << 0.0f << 6.0f << 0.0f << 3.0f << true
        << true << QPoint(120, 100);
    // From 120 to 121 is a single pixel, so the spin and the moved flag are cleared. The release
    // then starts no timer, and the tick that is sent anyway adds 0.
    QTest::newRow("a last move inside the dead zone stops it")
        << "down 100 100; move 120 100; move 121 100; up; tick" << 0.0f << 6.0f << 0.0f << 0.0f
        << false << false << QPoint(120, 100);
    // The press zeroes the spin but leaves the moved flag from the drag before, so the release
    // keeps the timer. Its ticks add 0 and the angle stays at 6.
    QTest::newRow("a plain click while spinning keeps the timer but stops the turning")
        << "down 100 100; move 120 100; up; down 120 100; up; tick; tick" << 0.0f << 6.0f << 0.0f
        << 0.0f << true << true << QPoint(120, 100);
    // Unlike the plain click, the short move clears the moved flag as well, and the release takes
    // that as the sign to stop the timer.
    QTest::newRow("a click with a move inside the dead zone while spinning stops the timer")
        << "down 100 100; move 120 100; up; down 120 100; move 121 101; up" << 0.0f << 6.0f << 0.0f
        << 0.0f << false << false << QPoint(120, 100);
    // The timer of the first release runs on during the second drag: 6 from the first drag, 3 from
    // the step of 10 pixels and 3 from the tick make 12.
    QTest::newRow("a drag while spinning: ticks add the latest step, also held still")
        << "down 100 100; move 120 100; up; down 120 100; move 130 100; tick" << 0.0f << 12.0f
        << 0.0f << 3.0f << true << true << QPoint(130, 100);
    // Without MK_LBUTTON in the message a move leaves even the last point alone, so it stays at
    // (120, 100).
    QTest::newRow("moves without the left button change nothing")
        << "down 100 100; move 120 100; up; hover 180 150; hover 181 150" << 0.0f << 6.0f << 0.0f
        << 6.0f << true << true << QPoint(120, 100);
    // No press has set a starting point, so the distance is taken from (0, 0), where the last
    // point stands after construction.
    QTest::newRow("a drag begun outside measures from the origin")
        << "move 20 0" << 0.0f << 6.0f << 0.0f << 6.0f << true << false << QPoint(20, 0);
    QTest::newRow("captured moves left of the window turn the other way")
        << "down 10 100; move -10 100" << 0.0f << -6.0f << 0.0f << -6.0f << true << false
        << QPoint(-10, 100);
    // 200 pixels are the full width and turn 60 degrees; six ticks of 60 more give 420, which is
    // kept as it is and not brought down to 60.
    QTest::newRow("angles are not wrapped")
        << "down 0 100; move 200 100; up; tick; tick; tick; tick; tick; tick" << 0.0f << 420.0f
        << 0.0f << 60.0f << true << true << QPoint(200, 100);
}

void RotationTest::sequences()
{
    QFETCH(QString, sequence);
    QFETCH(float, angleX);
    QFETCH(float, angleY);
    QFETCH(float, spinX);
    QFETCH(float, spinY);
    QFETCH(bool, moved);
    QFETCH(bool, spins);
    QFETCH(QPoint, last);

    FormFixture form;
    CPreviewWnd *pPreview = form.view()->m_pPreview;
    QVERIFY(pPreview);
    // The angles depend on the client size, so the table's numbers hold for 200 x 200 alone. The
    // event loop is not run after the sequence, which leaves the ticks written in it as the ones
    // counted.
    pPreview->SetWindowPos(&CWnd::wndTop, 0, 0, 200, 200, 0);
    QVERIFY(play(pPreview, sequence));

    // QCOMPARE allows floats a small relative error, which takes up the rounding of summed steps.
    // An expected 0 gets no such margin and has to be met exactly.
    QCOMPARE(pPreview->m_fAngleX, angleX);
    QCOMPARE(pPreview->m_fAngleY, angleY);
    QCOMPARE(pPreview->m_fSpinX, spinX);
    QCOMPARE(pPreview->m_fSpinY, spinY);
    QCOMPARE(pPreview->m_bMoved != FALSE, moved);
    QCOMPARE(spinning(pPreview), spins);
    QCOMPARE(QPoint(pPreview->m_ptLast.x, pPreview->m_ptLast.y), last);
}

// The zero last point is more than tidiness: a drag that begins without a press measures its first
// step from it.
void RotationTest::constructionLeavesEverythingStill()
{
    FormFixture form;
    const CPreviewWnd *pPreview = form.view()->m_pPreview;
    QVERIFY(pPreview);
    QCOMPARE(pPreview->m_fAngleX, 0.0f);
    QCOMPARE(pPreview->m_fAngleY, 0.0f);
    QCOMPARE(pPreview->m_fSpinX, 0.0f);
    QCOMPARE(pPreview->m_fSpinY, 0.0f);
    QCOMPARE(pPreview->m_bMoved, FALSE);
    QCOMPARE(QPoint(pPreview->m_ptLast.x, pPreview->m_ptLast.y), QPoint(0, 0));
    QVERIFY(!spinning(pPreview));
}

void RotationTest::dragWithTheRealMouse_data()
{
    // Shift and Ctrl arrive as extra bits beside the left button's, so a handler that compared the
    // whole flags word with MK_LBUTTON would fail those rows.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("turns");

    QTest::newRow("left button") << Qt::LeftButton << Qt::KeyboardModifiers() << true;
    QTest::newRow("left button, Shift held")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("left button, Ctrl held")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("middle button") << Qt::MiddleButton << Qt::KeyboardModifiers() << false;
}

void RotationTest::dragWithTheRealMouse()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, turns);
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    CPreviewWnd *pPreview = sized.preview();
    QWidget *pWindow = AfxChildWindow::FromWnd(pPreview);
    const QImage before = PreviewFrame(pPreview);

    QTest::mousePress(pWindow, button, modifiers, QPoint(100, 100));
    // From the press at (100, 100) the path ends 20 pixels right and 40 down, which makes 6
    // degrees about Y and 12 about X however the moves are joined.
    for (const QPoint &point : { QPoint(110, 100), QPoint(120, 100), QPoint(120, 140) })
        QTest::mouseEvent(QTest::MouseMove, pWindow, Qt::NoButton, modifiers, point);
    // Another button must leave no trace at all: no angle, no timer and not one changed pixel.
    if (!turns) {
        QTest::mouseRelease(pWindow, button, modifiers, QPoint(120, 140));
        QCOMPARE(pPreview->m_fAngleY, 0.0f);
        QCOMPARE(pPreview->m_fAngleX, 0.0f);
        QVERIFY(!spinning(pPreview));
        QVERIFY(PreviewFrame(pPreview) == before);
        return;
    }
    // The moves reach the window as it reads them; the step has drawn its frame by then.
    QTRY_COMPARE(pPreview->m_fAngleX, 12.0f);
    // Only the last move goes down, so once the angle about X has reached 12 the whole path has
    // been handled and this one needs no wait of its own.
    QCOMPARE(pPreview->m_fAngleY, 6.0f);
    QVERIFY(PreviewFrame(pPreview) != before);
    QTest::mouseRelease(pWindow, button, modifiers, QPoint(120, 140));
    QVERIFY(pPreview->m_bMoved);
    QVERIFY(spinning(pPreview));

    // A plain click stops the turning at once.
    QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The spin is checked here and the timer is not, as a plain click lets the timer run on with
    // nothing to add.
    QCOMPARE(pPreview->m_fSpinX, 0.0f);
    QCOMPARE(pPreview->m_fSpinY, 0.0f);
}

void RotationTest::burstOfMovesIsOneMessage_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<float>("angleX");
    QTest::addColumn<float>("angleY");
    QTest::addColumn<float>("spinY");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("spins");
    QTest::addColumn<QPoint>("last");

    // Everything is queued before the window reads any of it. The client is 200 x 200: a
    // pixel turns 0.3 degrees, and one step of 40 pixels, not ten of 4, leaves a spin of 12.
    QTest::newRow("ten moves right are one step to the last")
        << "down 100 100; move 104 100; move 108 100; move 112 100; move 116 100;"
           "move 120 100; move 124 100; move 128 100; move 132 100; move 136 100; move 140 100"
        << 0.0f << 12.0f << 12.0f << true << false << QPoint(140, 100);
    // Were the release handled before the joined move, it would find no step taken and leave the
    // timer off.
    QTest::newRow("a release after a burst comes after its step")
        << "down 100 100; move 120 100; move 140 100; up 140 100" << 0.0f << 12.0f << 12.0f << true
        << true << QPoint(140, 100);
    // Only the last point, one pixel off on both axes, is looked at. Handled singly, the moves to
    // 150 and to 130 down would have turned the object.
    QTest::newRow("a burst back beside its start is inside the dead zone")
        << "down 100 100; move 150 100; move 120 130; move 101 101" << 0.0f << 0.0f << 0.0f << false
        << false << QPoint(100, 100);
    // The moves before the release join into 40 pixels, 12 degrees, and those after the second
    // press into 20, 6 degrees. Joined across the press, the jump from 140 back to 40 would count
    // as dragging.
    QTest::newRow("moves on either side of a press stay apart")
        << "down 100 100; move 120 100; move 140 100; up 140 100; down 40 100; move 50 100;"
           "move 60 100; up 60 100"
        << 0.0f << 18.0f << 6.0f << true << true << QPoint(60, 100);
    // The detours cancel out: what remains is 20 right, 6 degrees, and 60 down, 18 degrees.
    QTest::newRow("both axes sum to the last point")
        << "down 100 100; move 110 120; move 130 90; move 120 160" << 18.0f << 6.0f << 6.0f << true
        << false << QPoint(120, 160);
}

// Qt's input events, all posted before the event loop runs, as a burst arrives from the
// window system while the program is busy.
void RotationTest::burstOfMovesIsOneMessage()
{
    QFETCH(QString, sequence);
    QFETCH(float, angleX);
    QFETCH(float, angleY);
    QFETCH(float, spinY);
    QFETCH(bool, moved);
    QFETCH(bool, spins);
    QFETCH(QPoint, last);
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    CPreviewWnd *pPreview = sized.preview();
    QWidget *pWindow = AfxChildWindow::FromWnd(pPreview);

    // Qt events name both the button that caused them and the buttons held afterwards. The held
    // set is carried from step to step, so a move after "down" is a drag and one after "up" is
    // not.
    Qt::MouseButtons buttons;
    for (const QString &strStep : sequence.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = strStep.simplified().split(QLatin1Char(' '));
        const QPoint point(words.value(1).toInt(), words.value(2).toInt());
        QEvent::Type eType = QEvent::MouseMove;
        Qt::MouseButton button = Qt::NoButton;
        if (words.value(0) == QLatin1String("down")) {
            eType = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            buttons = Qt::LeftButton;
        } else if (words.value(0) == QLatin1String("up")) {
            eType = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            buttons = Qt::NoButton;
        }
        // postEvent takes over the event and deletes it after delivery, so it has to come from the
        // heap.
        QCoreApplication::postEvent(pWindow,
                                    new QMouseEvent(eType, point, pWindow->mapToGlobal(point),
                                                    button, buttons, Qt::NoModifier));
    }
    // All of it arrives before the window reads its queue again.
    QCoreApplication::sendPostedEvents(pWindow, 0);
    // A joined move may still be waiting after delivery, and the state is final only when it has
    // been handled.
    QTRY_VERIFY(!AfxMovePending(pPreview));
    QCOMPARE(QPoint(pPreview->m_ptLast.x, pPreview->m_ptLast.y), last);
    QCOMPARE(pPreview->m_fAngleX, angleX);
    QCOMPARE(pPreview->m_fAngleY, angleY);
    QCOMPARE(pPreview->m_fSpinY, spinY);
    QCOMPARE(pPreview->m_bMoved != FALSE, moved);
    QCOMPARE(spinning(pPreview), spins);
}

// A long fast drag, joined into however many messages, ends where its distances sum to, and
// the picture on the screen is the one drawn without a display at those angles.
void RotationTest::burstDrawsTheSummedAngles()
{
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    CPreviewWnd *pPreview = sized.preview();
    QWidget *pWindow = AfxChildWindow::FromWnd(pPreview);
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QPoint point(20, 20);
    // x runs through 20 to 179 and y through 20 to 169, inside the client throughout, with jumps
    // back where the remainders wrap. The last round, i = 299, ends at (33, 167).
    for (int i = 0; i < 300; ++i) {
        point = QPoint(20 + (i * 7) % 160, 20 + (i * 3) % 150);
        QCoreApplication::postEvent(pWindow,
                                    new QMouseEvent(QEvent::MouseMove, point,
                                                    pWindow->mapToGlobal(point), Qt::NoButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        // Some of the burst arrives while the window reads the rest.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::postEvent(pWindow,
                                new QMouseEvent(QEvent::MouseButtonRelease, point,
                                                pWindow->mapToGlobal(point), Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
    QCoreApplication::sendPostedEvents(pWindow, 0);
    // Compared at once with no wait: the release must already have brought the waiting move in
    // before it.
    QCOMPARE(QPoint(pPreview->m_ptLast.x, pPreview->m_ptLast.y), point);
    // Summed over every step, whatever the steps were: the whole distance over the width.
    QCOMPARE(pPreview->m_fAngleY, float(point.x() - 20) / 200.0f * 60.0f);
    QCOMPARE(pPreview->m_fAngleX, float(point.y() - 20) / 200.0f * 60.0f);
    // A tick between reading the angles and capturing the frame would turn the object on, and the
    // two pictures would no longer match.
    pPreview->KillTimer(CPreviewWnd::kSpinTimer);

    // Nine significant digits are enough for a float to be read back as exactly the same value, so
    // the other run draws at the very same angles.
    const QString strAngles = QStringLiteral("%1,%2")
                                  .arg(double(pPreview->m_fAngleX), 0, 'g', 9)
                                  .arg(double(pPreview->m_fAngleY), 0, 'g', 9);
    // The picture is compared pixel by pixel, so the other run needs the size in device pixels and
    // not in widget units.
    const QSize device = AfxChildWindow::FromWnd(pPreview)->DeviceSize();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("expected.png"));
    const HeadlessResult result
        = runHeadless({ QStringLiteral("--render"), QStringLiteral("EMERALD"), QStringLiteral("-o"),
                        strPath, QStringLiteral("--size"),
                        QStringLiteral("%1x%2").arg(device.width()).arg(device.height()),
                        QStringLiteral("--angles"), strAngles });
    // Checked before the file is read, so that a failed run is reported as such and not as a
    // difference in pixels.
    QCOMPARE(result.nExitCode, 0);
    const QImage expected = readPicture(strPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(PixelsApart(PreviewFrame(pPreview), expected), 0);
}

void RotationTest::spinTimerTurnsTheObject()
{
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    CPreviewWnd *pPreview = sized.preview();
    // No tick is in this sequence: whatever turns after the release comes from the running timer.
    QVERIFY(play(pPreview, QStringLiteral("down 100 100; move 120 100; up")));
    QVERIFY(spinning(pPreview));
    const QImage before = PreviewFrame(pPreview);
    // Every tick adds the last step once more and shows the new frame.
    QTRY_VERIFY(pPreview->m_fAngleY >= 18.0f);
    QTRY_VERIFY(PreviewFrame(pPreview) != before);

    // The press and the short move clear the spin and the moved flag, so this release ends the
    // timer.
    QVERIFY(play(pPreview, QStringLiteral("down 100 100; move 101 100; up")));
    QVERIFY(!spinning(pPreview));
}

// Ten ticks take about a second. A timer comes late on a loaded machine but never much early,
// so the margin is wide above and narrow below; half or ten times the interval falls outside.
void RotationTest::spinTicksAboutTenTimesASecond()
{
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    CPreviewWnd *pPreview = sized.preview();
    // 20 pixels of 200 turn 6 degrees a tick.
    QVERIFY(play(pPreview, QStringLiteral("down 100 100; move 120 100")));
    // The release starts the timer, so the angle is noted and the clock started before it. With 6
    // degrees at the start, ten ticks bring the angle to 66.
    const float fStart = pPreview->m_fAngleY;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(play(pPreview, QStringLiteral("up")));
    // The limit of 5 s lies beyond the 3 s allowed below, so a run that is merely slow still fails
    // with its measured time.
    QVERIFY(QTest::qWaitFor([&]() { return pPreview->m_fAngleY >= fStart + 10 * 6.0f; }, 5000));
    const qint64 nElapsed = clock.elapsed();
    // At half the interval ten ticks would take about 500 ms, under the lower bound; at ten times
    // the interval they would take about 10 s, and the wait above gives up first.
    QVERIFY2(nElapsed >= 800 && nElapsed <= 3000,
             qPrintable(QStringLiteral("ten ticks took %1 ms").arg(nElapsed)));
}

VELTO_TEST_MAIN(RotationTest)

#include "tst_rotation.moc"
