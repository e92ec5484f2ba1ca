/*
 * Tests two behaviours of the form that FormFixture provides: what Enter, with different
 * modifiers, does to the code box text, and where a group box's frame line runs relative to its
 * title and the controls inside. Qt Test runs each _data slot before its matching test slot, which
 * then executes once per row with a FormFixture of its own. The Enter test sends simulated mouse
 * and key events, while the frame test renders the group box to an image and looks for dark
 * pixels.
 */
#include "platform/window/QtHandle.h"
#include "tests/support/FormFixture.h"
#include "tests/support/TestMain.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A pixel of a line or a letter, against the light window colour.
bool isInk(QRgb rgb) { return qGray(rgb) < 170; }

// The title must match exactly, including the trailing space in "Light specification is: ".
// Returns null when nothing matches, so callers check before use.
QGroupBox *groupBox(const FormFixture &form, const QString &strTitle)
{
    for (QGroupBox *pGroup : AfxWidget(form.view())->findChildren<QGroupBox *>()) {
        if (pGroup->title() == strTitle)
            return pGroup;
    }
    return nullptr;
}

} // namespace

class FormLookTest : public QObject
{
    Q_OBJECT

private slots:
    void enterInTheCodeBox_data();
    void enterInTheCodeBox();
    void groupFrameMeetsItsTitleAtTheMiddle_data();
    void groupFrameMeetsItsTitleAtTheMiddle();
};

void FormLookTest::enterInTheCodeBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("addedLines");

    QTest::newRow("Return inserts nothing") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
    QTest::newRow("keypad Enter inserts nothing")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0;
    QTest::newRow("Shift+Return inserts nothing")
        << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
    // Without ES_WANTRETURN a multi-line edit breaks the line on Ctrl+Enter only.
    QTest::newRow("Ctrl+Return breaks the line")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << 1;
}

void FormLookTest::enterInTheCodeBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, addedLines);

    FormFixture form;
    QPlainTextEdit *pCode = form.codeBox();
    QTest::mouseClick(pCode->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    // Focus may only arrive once events are processed, so this polls instead of comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pCode));
    const QString strBefore = form.codeText();
    const int nCaret = pCode->textCursor().position();
    // Created after the click, so it counts only changes made from the key press onwards.
    QSignalSpy changes(pCode, &QPlainTextEdit::textChanged);

    QTest::keyClick(pCode, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(form.codeText().count(QLatin1String("\r\n")),
             strBefore.count(QLatin1String("\r\n")) + addedLines);
    // An unchanged line count could hide replaced text, a moved caret or a spurious change signal,
    // so each is checked.
    if (addedLines == 0) {
        QCOMPARE(form.codeText(), strBefore);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(pCode->textCursor().position(), nCaret);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pCode));
}

void FormLookTest::groupFrameMeetsItsTitleAtTheMiddle_data()
{
    QTest::addColumn<QString>("title");

    for (const char *pszTitle : { "Ambient (RGB)", "Diffuse (RGB)", "Specular (RGB)", "Shininess",
                                  "Light specification is: " })
        QTest::newRow(pszTitle) << QString::fromLatin1(pszTitle);
}

void FormLookTest::groupFrameMeetsItsTitleAtTheMiddle()
{
    QFETCH(QString, title);

    FormFixture form;
    QGroupBox *pGroup = groupBox(form, title);
    QVERIFY(pGroup);
    const QImage image = pGroup->grab().toImage();
    const qreal dpr = image.devicePixelRatio();

    // The frame's top line, seen right of the title.
    int nLine = -1;
    // Image pixels are device pixels, hence the scaling: at a ratio of 2, a 300 pixel wide image
    // is sampled at column 288.
    const int nLineColumn = image.width() - int(6 * dpr);
    for (int y = 0; y < image.height() && nLine < 0; ++y) {
        if (isInk(image.pixel(nLineColumn, y)))
            nLine = y;
    }
    QVERIFY(nLine >= 0);

    // The title's letters, seen in its first few characters.
    const QFontMetrics metrics(pGroup->font());
    int nInkTop = -1;
    int nInkBottom = -1;
    const int nTextRight
        = int((metrics.averageCharWidth() + metrics.horizontalAdvance(title)) * dpr);
    for (int y = 0; y < image.height() / 2 + metrics.height(); ++y) {
        for (int x = int(metrics.averageCharWidth() * dpr); x < nTextRight; ++x) {
            // The frame line's own row is skipped so that it cannot pass for part of a letter.
            if (isInk(image.pixel(x, y)) && y != nLine) {
                if (nInkTop < 0)
                    nInkTop = y;
                nInkBottom = y;
                break;
            }
        }
    }
    QVERIFY(nInkTop >= 0);
    QVERIFY2(nInkTop < nLine && nLine < nInkBottom,
             qPrintable(QStringLiteral("line at %1, letters from %2 to %3")
                            .arg(nLine)
                            .arg(nInkTop)
                            .arg(nInkBottom)));

    // The line runs above every control inside the frame, not under the first row.
    const int nLineInForm = pGroup->y() + int(nLine / dpr);
    // The controls are siblings of the group box, so both use the parent's coordinates. With the
    // box at 40, nLine 15 and ratio 1.5, the line is at 50 and a control must start at 51 or
    // lower.
    for (QWidget *pSibling :
         pGroup->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (pSibling == pGroup || !pSibling->isVisible()
            || !pGroup->geometry().contains(pSibling->geometry()))
            continue;
        QVERIFY2(
            pSibling->y() > nLineInForm,
            qPrintable(
                QStringLiteral("control at %1, line at %2").arg(pSibling->y()).arg(nLineInForm)));
    }
}

VELTO_TEST_MAIN(FormLookTest)
#include "tst_formlook.moc"
