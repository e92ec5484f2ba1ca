/*
 * Drives the editor's print commands and its --print switch, with the printer from AfxGetPrinter
 * sent to a PDF file, and judges them by that file or by the preview's page count. Each test calls
 * printTo before it builds its AppFixture, because a start with --print prints during the start
 * itself. The dialog tests go through answerModal, whose first callable brings the dialog up and
 * whose second answers it. A document prints as one page with nothing drawn on it, so readPdf
 * looks for drawing as well as counting pages.
 */
#include "platform/core/FrameworkIds.h"
#include "platform/docview/Printer_p.h"
#include "tests/app/ModalAnswer.h"
#include "tests/support/AppFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The pages of a PDF file that Qt wrote, and whether anything was drawn on them.
struct PdfPages
{
    // Stays -1 when the file cannot be opened, which tells a missing file from a PDF with 0 pages.
    int nPages = -1;
    bool bDrawnOn = false;
};

PdfPages readPdf(const QString &strPath)
{
    QFile file(strPath);
    PdfPages pages;
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray bytes = file.readAll();
    // The word boundary keeps the page tree's own node out of the count: a file with one "/Type
    // /Pages" and one "/Type /Page" gives 1.
    pages.nPages = static_cast<int>(
        QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
    // A page's content holds only state operators until something is drawn on it.
    static const QRegularExpression streamPattern(QStringLiteral("stream\\n(.*?)\\nendstream"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    // Numbers and /names do not begin with a letter and are passed over. So "q 1 0 0 1 0 0 cm Q"
    // leaves the page empty, while the "re" in "0 0 10 10 re f" marks it as drawn on.
    static const QSet<QString> stateOperators = { "gs", "cs", "CS", "cm", "q", "Q" };
    auto it = streamPattern.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext()) {
        // Latin-1 maps each byte to one character and back, so the compressed bytes come through
        // the pattern match unchanged.
        const QByteArray compressed = it.next().captured(1).toLatin1();
        // qUncompress wants the expected length first; an upper bound will do.
        const QByteArray content = qUncompress(QByteArray("\x00\x10\x00\x00", 4) + compressed);
        const QStringList tokens = QString::fromLatin1(content).split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString &strToken : tokens) {
            if (strToken.front().isLetter() && !stateOperators.contains(strToken))
                pages.bDrawnOn = true;
        }
        if (content.isEmpty())
            pages.bDrawnOn = true; // unreadable: assume the worst
    }
    return pages;
}

void printTo(const QString &strPath)
{
    QPrinter *pPrinter = AfxGetPrinter();
    pPrinter->setOutputFormat(QPrinter::PdfFormat);
    pPrinter->setOutputFileName(strPath);
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void printKeyPrintsOneEmptyPage();
    void cancelledPrintDialogPrintsNothing();
    void printPreviewShowsOnePage();
    void printSwitchPrintsAndEnds();
    void printSwitchWithAFileThatCannotBeOpened();

private:
    // Shared by the tests, so each uses a PDF name of its own; otherwise a file left by one could
    // upset another's check that nothing was written.
    QTemporaryDir m_dir;
};

void TestPrint::printKeyPrintsOneEmptyPage()
{
    const QString strPdf = m_dir.filePath(QStringLiteral("key.pdf"));
    printTo(strPdf);
    AppFixture fixture;
    QVERIFY(answerModal<QPrintDialog>(
        [&]() { QTest::keyClick(fixture.edit(1012), Qt::Key_P, Qt::ControlModifier); },
        [](QPrintDialog *pDialog) { pDialog->accept(); }));
    const PdfPages pages = readPdf(strPdf);
    QCOMPARE(pages.nPages, 1);
    QVERIFY(!pages.bDrawnOn);
}

void TestPrint::cancelledPrintDialogPrintsNothing()
{
    const QString strPdf = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    printTo(strPdf);
    AppFixture fixture;
    QVERIFY(answerModal<QPrintDialog>(
        [&]() { fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0); },
        [](QPrintDialog *pDialog) { pDialog->reject(); }));
    QVERIFY(!QFile::exists(strPdf));
}

void TestPrint::printPreviewShowsOnePage()
{
    printTo(m_dir.filePath(QStringLiteral("preview.pdf")));
    AppFixture fixture;
    int nPages = -1;
    QVERIFY(answerModal<QPrintPreviewDialog>(
        [&]() {
            fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
        },
        [&](QPrintPreviewDialog *pDialog) {
            // The pages are counted while the dialog is still open; without a preview widget the
            // count stays -1 and the comparison fails.
            auto *pWidget = pDialog->findChild<QPrintPreviewWidget *>();
            nPages = pWidget ? pWidget->pageCount() : -1;
            pDialog->reject();
        }));
    QCOMPARE(nPages, 1);
}

void TestPrint::printSwitchPrintsAndEnds()
{
    const QString strFile = m_dir.filePath(QStringLiteral("to-print.mat"));
    {
        // The inner block closes the file, so its bytes are on disk before the editor opens it.
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    const QString strPdf = m_dir.filePath(QStringLiteral("switch.pdf"));
    printTo(strPdf);
    AppFixture fixture({ QStringLiteral("--print"), strFile });
    // Printed without a dialog, and then the start is over.
    QVERIFY(!fixture.started());
    QCOMPARE(fixture.app().ExitCode(), 0);
    const PdfPages pages = readPdf(strPdf);
    QCOMPARE(pages.nPages, 1);
    QVERIFY(!pages.bDrawnOn);
    // Printing must leave the document as it was.
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("bytes"));
}

void TestPrint::printSwitchWithAFileThatCannotBeOpened()
{
    const QString strPdf = m_dir.filePath(QStringLiteral("never.pdf"));
    // Set although nothing should print, so that a page printed by mistake would land where the
    // test looks.
    printTo(strPdf);
    // Has to exist before the fixture, since the message about the absent file comes up during the
    // start.
    MessageBoxCloser closer;
    AppFixture fixture({ QStringLiteral("--print"), m_dir.filePath(QStringLiteral("absent.mat")) });
    QVERIFY(!fixture.started());
    QVERIFY(fixture.app().ExitCode() != 0);
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY(!QFile::exists(strPdf));
    QVERIFY(!fixture.frame());
}

VELTO_TEST_MAIN(TestPrint)

#include "tst_print.moc"
