#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

struct BoxStep
{
    int nBox;
    float CVeltoView::*pValue;
};

struct BarStep
{
    int nBar;
    int CVeltoView::*pPos;
};

// The order in which the view exchanges its boxes, then its sliders: a read that fails stops
// at its step, and what comes after it is not read.
const BoxStep kBoxSteps[10] = {
    { IDC_AMB_B, &CVeltoView::m_fAmbB },   { IDC_AMB_G, &CVeltoView::m_fAmbG },
    { IDC_AMB_R, &CVeltoView::m_fAmbR },   { IDC_DIFF_B, &CVeltoView::m_fDiffB },
    { IDC_DIFF_G, &CVeltoView::m_fDiffG }, { IDC_DIFF_R, &CVeltoView::m_fDiffR },
    { IDC_SPEC_B, &CVeltoView::m_fSpecB }, { IDC_SPEC_G, &CVeltoView::m_fSpecG },
    { IDC_SPEC_R, &CVeltoView::m_fSpecR }, { IDC_SHINE, &CVeltoView::m_fShine },
};

// The boxes' names in exchange order, and the text just past each end of their ranges: the
// least step that reads as another float, so that a range widened by any amount fails a row.
const char *const kBoxNames[10]
    = { "ambient blue", "ambient green", "ambient red",    "diffuse blue", "diffuse green",
        "diffuse red",  "specular blue", "specular green", "specular red", "shininess" };
constexpr char kJustBelowZero[] = "-0.000001";

const BarStep kBarSteps[10] = {
    { IDC_AMB_B_BAR, &CVeltoView::m_nAmbBPos },   { IDC_AMB_G_BAR, &CVeltoView::m_nAmbGPos },
    { IDC_AMB_R_BAR, &CVeltoView::m_nAmbRPos },   { IDC_DIFF_B_BAR, &CVeltoView::m_nDiffBPos },
    { IDC_DIFF_G_BAR, &CVeltoView::m_nDiffGPos }, { IDC_DIFF_R_BAR, &CVeltoView::m_nDiffRPos },
    { IDC_SPEC_B_BAR, &CVeltoView::m_nSpecBPos }, { IDC_SPEC_G_BAR, &CVeltoView::m_nSpecGPos },
    { IDC_SPEC_R_BAR, &CVeltoView::m_nSpecRPos }, { IDC_SHINE_BAR, &CVeltoView::m_nShinePos },
};

// Ten valid texts, in exchange order, that differ from the start-up material in every box, so
// that a box the read skipped is told from one it read.
QStringList freshTexts()
{
    return { "0.11", "0.12", "0.13", "0.14", "0.15", "0.16", "0.17", "0.18", "0.19", "33" };
}

// Slider positions, in exchange order, that no start-up position equals.
int freshPosition(int nStep) { return 91 + nStep; }

// Sets a box's text as the user never could: without the change notification, so that the
// view's handler does not read and rewrite the form behind the test's back.
void setQuietText(QLineEdit *pEdit, const QString &strText)
{
    const QSignalBlocker blocker(pEdit);
    pEdit->setText(strText);
}

void setQuietPosition(QScrollBar *pBar, int nPos)
{
    const QSignalBlocker blocker(pBar);
    pBar->setValue(nPos);
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void readStopsAtFailure_data();
    void readStopsAtFailure();
    void writeShowsEveryMember();
    void writeFormatsValue_data();
    void writeFormatsValue();
    void writeLeavesEqualTextAlone();
    void writeCatchesChangeSinceLastWrite_data();
    void writeCatchesChangeSinceLastWrite();
};

void TestExchange::readStopsAtFailure_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("failingStep");

    QStringList texts = freshTexts();
    texts[2] = "2";
    QTest::newRow("2 in ambient red is stored, then the read stops") << texts << 2;

    texts = freshTexts();
    texts[1] = "";
    QTest::newRow("empty ambient green keeps its value, then the read stops") << texts << 1;

    texts = freshTexts();
    texts[0] = "-0.1";
    QTest::newRow("below range in the first box stops everything after it") << texts << 0;

    texts = freshTexts();
    texts[9] = "128.5";
    QTest::newRow("shininess above 128 stops before the sliders") << texts << 9;

    QTest::newRow("all valid") << QStringList{ "0.5", "0.5", "0.5", "0.5", "0.5",
                                               "0.5", "0.5", "0.5", "0.5", "64" }
                               << -1;

    // Every box's own range, both ends: a range is written once per box, so each needs rows.
    for (int nStep = 0; nStep < 10; ++nStep) {
        const bool bShininess = nStep == 9;
        texts = freshTexts();
        texts[nStep] = bShininess ? "128.0001" : "1.000001";
        QTest::addRow("%s just above its range", kBoxNames[nStep]) << texts << nStep;
        texts = freshTexts();
        texts[nStep] = kJustBelowZero;
        QTest::addRow("%s just below its range", kBoxNames[nStep]) << texts << nStep;
    }
    QTest::newRow("every box at the top of its range")
        << QStringList{ "1", "1", "1", "1", "1", "1", "1", "1", "1", "128" } << -1;
    QTest::newRow("every box at the bottom of its range")
        << QStringList{ "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" } << -1;
}

void TestExchange::readStopsAtFailure()
{
    QFETCH(QStringList, texts);
    QFETCH(int, failingStep);

    FormFixture form;
    CVeltoView *pView = form.view();
    QWidget *pWindow = form.codeBox()->window();
    QTRY_VERIFY(pWindow->isActiveWindow());

    float valuesBefore[10] = {};
    int positionsBefore[10] = {};
    for (int nStep = 0; nStep < 10; ++nStep) {
        valuesBefore[nStep] = pView->*kBoxSteps[nStep].pValue;
        positionsBefore[nStep] = pView->*kBarSteps[nStep].pPos;
        setQuietText(form.edit(kBoxSteps[nStep].nBox), texts[nStep]);
        setQuietPosition(form.bar(kBarSteps[nStep].nBar), freshPosition(nStep));
    }
    // The focus starts away from every value box, so that a move into one is seen.
    form.codeBox()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.codeBox()));

    MessageBoxCloser closer;
    const BOOL bRead = pView->UpdateData(TRUE);

    const bool bFails = failingStep >= 0;
    QCOMPARE(bRead != FALSE, !bFails);
    QCOMPARE(closer.texts.size(), bFails ? 1 : 0);
    for (const QString &strCaption : qAsConst(closer.captions))
        QCOMPARE(strCaption, QStringLiteral("velto"));
    if (bFails)
        QVERIFY(!closer.texts.constFirst().isEmpty());

    for (int nStep = 0; nStep < 10; ++nStep) {
        const float fValue = pView->*kBoxSteps[nStep].pValue;
        bool bNumber = false;
        const float fTyped = texts[nStep].toFloat(&bNumber);
        if (!bFails || nStep < failingStep)
            QCOMPARE(fValue, fTyped);
        else if (nStep == failingStep)
            QCOMPARE(fValue, bNumber ? fTyped : valuesBefore[nStep]);
        else
            QCOMPARE(fValue, valuesBefore[nStep]);
        // A read never writes: every box still shows what was put there.
        QCOMPARE(form.edit(kBoxSteps[nStep].nBox)->text(), texts[nStep]);
    }
    for (int nStep = 0; nStep < 10; ++nStep) {
        QCOMPARE(pView->*kBarSteps[nStep].pPos,
                 bFails ? positionsBefore[nStep] : freshPosition(nStep));
    }

    if (bFails) {
        QWidget *pOffending = form.edit(kBoxSteps[failingStep].nBox);
        QCOMPARE(pOffending->window()->focusWidget(), pOffending);
        // Once the message box is gone, a window manager hands the activation back to the
        // frame; the bare X server under test has none, so the test does that itself.
        pWindow->activateWindow();
        QTRY_VERIFY(pWindow->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), pOffending);
    } else {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.codeBox()));
    }
}

void TestExchange::writeShowsEveryMember()
{
    FormFixture form;
    CVeltoView *pView = form.view();
    const QString strCodeBefore = form.codeText();

    // Values and positions that do not belong together: a change handler run by the write
    // would re-derive a position from its value and give itself away.
    const float values[10]
        = { 0.0215f, 0.125f, 1.0f, 0.0f, 0.727811f, 2.0f, 1e-5f, 0.3f, -0.0f, 76.8f };
    const QStringList texts
        = { "0.0215", "0.125", "1", "0", "0.727811", "2", "1e-05", "0.3", "-0", "76.8" };
    const int positions[10] = { 1, 2, 3, 4, 5, 6, 7, 200, -5, 120 };
    const int shown[10] = { 1, 2, 3, 4, 5, 6, 7, 100, 0, 120 };
    for (int nStep = 0; nStep < 10; ++nStep) {
        pView->*kBoxSteps[nStep].pValue = values[nStep];
        pView->*kBarSteps[nStep].pPos = positions[nStep];
    }

    MessageBoxCloser closer;
    QCOMPARE(pView->UpdateData(FALSE), TRUE);

    // Writing checks no bounds.
    QVERIFY(closer.texts.isEmpty());
    for (int nStep = 0; nStep < 10; ++nStep) {
        QCOMPARE(form.edit(kBoxSteps[nStep].nBox)->text(), texts[nStep]);
        QCOMPARE(form.bar(kBarSteps[nStep].nBar)->value(), shown[nStep]);
        QCOMPARE(pView->*kBarSteps[nStep].pPos, positions[nStep]);
        QCOMPARE(pView->*kBoxSteps[nStep].pValue, values[nStep]);
    }
    // The texts changed, but no handler ran, so nothing rebuilt the code either.
    QCOMPARE(form.codeText(), strCodeBefore);
}

void TestExchange::writeFormatsValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("one") << 1.0f << "1";
    QTest::newRow("slider value just below 0.2") << std::nextafter(0.2f, 0.0f) << "0.2";
    QTest::newRow("six significant digits") << 0.123456789f << "0.123457";
    QTest::newRow("small in exponent form") << 0.00001f << "1e-05";
    QTest::newRow("whole shininess") << 77.0f << "77";
    QTest::newRow("large in exponent form") << 3e38f << "3e+38";
}

void TestExchange::writeFormatsValue()
{
    QFETCH(float, value);
    QFETCH(QString, text);

    FormFixture form(false);
    form.view()->m_fDiffG = value;
    form.view()->UpdateData(FALSE);

    QCOMPARE(form.edit(IDC_DIFF_G)->text(), text);
}

void TestExchange::writeLeavesEqualTextAlone()
{
    FormFixture form;
    CVeltoView *pView = form.view();
    QLineEdit *pSame = form.edit(IDC_AMB_R);
    QLineEdit *pOther = form.edit(IDC_DIFF_R);

    // An edit of the user's that reads back as the member's own text: the write must keep
    // the caret, the selection and the undo step of it.
    setQuietText(pSame, "0.5");
    {
        const QSignalBlocker blocker(pSame);
        pSame->end(false);
        pSame->insert("2");
    }
    QVERIFY(pSame->isUndoAvailable());
    pSame->setSelection(1, 2);
    pView->m_fAmbR = 0.52f;
    pView->m_fDiffR = 0.25f;

    QSignalSpy sameChanges(pSame, &QLineEdit::textChanged);
    QSignalSpy otherChanges(pOther, &QLineEdit::textChanged);
    pView->UpdateData(FALSE);

    QCOMPARE(pSame->text(), QStringLiteral("0.52"));
    QCOMPARE(sameChanges.count(), 0);
    QCOMPARE(pSame->selectionStart(), 1);
    QCOMPARE(pSame->selectedText(), QStringLiteral(".5"));
    QVERIFY(pSame->isUndoAvailable());
    QCOMPARE(pOther->text(), QStringLiteral("0.25"));
    QCOMPARE(otherChanges.count(), 1);
}

void TestExchange::writeCatchesChangeSinceLastWrite_data()
{
    QTest::addColumn<float>("first");
    QTest::addColumn<QString>("between");
    QTest::addColumn<float>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    // between is set behind the view's back after the first write; a null string sets none.
    QTest::newRow("point after zero") << 0.0f << "0." << 0.0f << "0" << 1;
    QTest::newRow("emptied") << 0.5f << "" << 0.5f << "0.5" << 1;
    QTest::newRow("another number") << 0.5f << "0.25" << 0.5f << "0.5" << 1;
    QTest::newRow("its own form again") << 0.5f << "0.5" << 0.5f << "0.5" << 0;
    QTest::newRow("untouched") << 0.5f << QString() << 0.5f << "0.5" << 0;
    QTest::newRow("new value") << 0.5f << QString() << 0.25f << "0.25" << 1;
    QTest::newRow("zero to negative zero") << 0.0f << QString() << -0.0f << "-0" << 1;
}

void TestExchange::writeCatchesChangeSinceLastWrite()
{
    QFETCH(float, first);
    QFETCH(QString, between);
    QFETCH(float, second);
    QFETCH(QString, text);
    QFETCH(int, changes);

    FormFixture form(false);
    CVeltoView *pView = form.view();
    QLineEdit *pBox = form.edit(IDC_SPEC_G);
    pView->m_fSpecG = first;
    pView->UpdateData(FALSE);
    if (!between.isNull())
        setQuietText(pBox, between);

    QSignalSpy boxChanges(pBox, &QLineEdit::textChanged);
    pView->m_fSpecG = second;
    pView->UpdateData(FALSE);

    QCOMPARE(pBox->text(), text);
    QCOMPARE(boxChanges.count(), changes);
}

VELTO_TEST_MAIN(TestExchange)

#include "tst_exchange.moc"
