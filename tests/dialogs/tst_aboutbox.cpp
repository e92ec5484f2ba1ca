/*
 * Runs the about dialog modally and checks its content, its ways of closing and the state it
 * leaves behind, along with icon loading and a dialog that has no template. runModal gets one
 * callable that opens the dialog and one that plays the user, receives the open QDialog and has to
 * close it. The user callables mostly store what they see in locals of the test, and the
 * comparisons follow once the modal call has returned. The form's state is taken before and after,
 * so a side effect of the dialog shows up as a difference.
 */
#include "app/AboutDlg.h"
#include "app/VeltoApp.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/Icon.h"
#include "platform/window/QtHandle.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/FormState.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

enum class Close { ClickOk, PressEnter, PressEsc, CloseBox };

// Matches the exact button text and returns null when no button carries it.
QPushButton *okButton(QDialog *pDialog)
{
    for (QPushButton *pButton : pDialog->findChildren<QPushButton *>()) {
        if (pButton->text() == QLatin1String("OK"))
            return pButton;
    }
    return nullptr;
}

// Reads the expected picture from the resources, for example velto-32.png for size 32. The
// conversion to ARGB32 makes its pixel values comparable with those of an image taken from a
// widget.
QImage iconImage(int nSize)
{
    return QImage(QStringLiteral(":/icons/velto-%1.png").arg(nSize))
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void closesAndLeavesTheMainWindowAsItWas_data();
    void closesAndLeavesTheMainWindowAsItWas();
    void showsItsTextsIconAndDefaultButton();
    void iconsLoadAndSetTheCaptionIcon();
    void dialogWithoutTemplateDoesNotRun();

private:
    // Constructed with the test object, so one application object exists before the first test
    // function runs and is shared by all of them.
    CVeltoApp m_app;
};

void AboutBoxTest::closesAndLeavesTheMainWindowAsItWas_data()
{
    // The Close value travels through the table as an int and is cast back in the switch of the
    // test.
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("result");

    QTest::newRow("OK clicked") << int(Close::ClickOk) << IDOK;
    QTest::newRow("Enter on the default button") << int(Close::PressEnter) << IDOK;
    QTest::newRow("Esc") << int(Close::PressEsc) << IDCANCEL;
    QTest::newRow("close box") << int(Close::CloseBox) << IDCANCEL;
}

// The Help menu's command, routed from the frame to the application, and the dialog itself
// for the result that the command ignores.
void AboutBoxTest::closesAndLeavesTheMainWindowAsItWas()
{
    QFETCH(int, close);
    QFETCH(int, result);

    FormFixture form;
    QWidget *pMain = AfxWidget(form.frame());
    // The main window has to be active before the snapshot and the dialogs, since the last check
    // expects the focus to return to it.
    QVERIFY(QTest::qWaitForWindowActive(pMain));
    const FormState before = formState(form);

    // Both runs use userCloses, so pOwner and pFocusAfterClick end up with what the second, direct
    // run saw. nResult is written by that run alone.
    INT_PTR nResult = 0;
    QWidget *pOwner = nullptr;
    QWidget *pFocusAfterClick = nullptr;
    const auto userCloses = [&](QDialog *pDialog) {
        pOwner = pDialog->parentWidget();
        // The main window takes no input meanwhile: a click into a value box of
        // the form, through the window system as a user's, does not focus it.
        QLineEdit *pBox = form.edit(IDC_DIFF_G);
        // The click is addressed to the QWindow rather than to the edit widget, so Qt's modal
        // blocking applies to it. That needs window coordinates, hence the mapping of the box's
        // centre to pMain.
        QTest::mouseClick(pMain->windowHandle(), Qt::LeftButton, {},
                          pBox->mapTo(pMain, pBox->rect().center()));
        pFocusAfterClick = QApplication::focusWidget();
        switch (Close(close)) {
        case Close::ClickOk:
            QTest::mouseClick(okButton(pDialog), Qt::LeftButton);
            break;
        case Close::PressEnter:
            // Sent to whatever holds the focus in the dialog, not to the OK button by name, so the
            // row also depends on the dialog's initial focus and default button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Close::PressEsc:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Close::CloseBox:
            pressCloseBox(pDialog);
            break;
        }
    };
    const ModalRun fromMenu = runModal(
        [&form]() { form.frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0); }, userCloses);
    const ModalRun direct = runModal(
        [&nResult]() {
            CAboutDlg dlg;
            nResult = dlg.DoModal();
        },
        userCloses);

    // Checked first because the values below mean nothing without a dialog: nResult would still be
    // 0 and pOwner null.
    QVERIFY(fromMenu.bShown);
    QVERIFY(!fromMenu.bLeftOpen);
    QVERIFY(direct.bShown);
    QVERIFY(!direct.bLeftOpen);
    QCOMPARE(nResult, INT_PTR(result));
    // CAboutDlg is constructed without a parent argument, yet its QDialog must belong to the main
    // window.
    QCOMPARE(pOwner, pMain);
    QVERIFY(pFocusAfterClick != form.edit(IDC_DIFF_G));
    QVERIFY(!QApplication::activeModalWidget());
    const FormState after = formState(form);
    QVERIFY2(after == before, qPrintable(describe(after)));
    QVERIFY(pMain->isVisible());
    // Activation comes back from the window system asynchronously, so this comparison is retried
    // instead of made once.
    QTRY_COMPARE(QGuiApplication::focusWindow(), pMain->windowHandle());
}

void AboutBoxTest::showsItsTextsIconAndDefaultButton()
{
    QString strCaption;
    QStringList texts;
    QImage icon;
    QRect iconRect;
    QRect versionRect;
    bool bOkIsDefault = false;
    const ModalRun run = runModal(
        []() {
            CAboutDlg dlg;
            dlg.DoModal();
        },
        [&](QDialog *pDialog) {
            strCaption = pDialog->windowTitle();
            // A label with a pixmap is the icon, and the others are texts in the order of the
            // dialog's children. The first text is the version line, whose geometry is kept for
            // the position check.
            for (QLabel *pLabel : pDialog->findChildren<QLabel *>()) {
                if (!pLabel->pixmap().isNull()) {
                    icon = pLabel->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
                    iconRect = pLabel->geometry();
                } else {
                    texts << pLabel->text();
                    if (texts.size() == 1)
                        versionRect = pLabel->geometry();
                }
            }
            if (QPushButton *pOk = okButton(pDialog))
                bOkIsDefault = pOk->isDefault() && pOk->hasFocus();
            // Everything needed has been copied out by now, so no comparison below touches a
            // widget of the closed dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });

    QVERIFY(run.bShown);
    QCOMPARE(strCaption, QStringLiteral("About velto"));
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), QStringLiteral("Material editor version 1.5"));
    QCOMPARE(texts.at(1),
             QStringLiteral("This simple editor is ment to be of help in\n"
                            "specifying materials in your OpenGL-code.\n\n"
                            "OpenGL must be installed on your computer."));
    // Only the number of lines is fixed for the third text, not its wording.
    QCOMPARE(texts.at(2).split(QLatin1Char('\n')).size(), 3);
    QVERIFY(bOkIsDefault);

    // Icon 128 at the system's icon size, left of the version line.
    QCOMPARE(icon.size(), QSize(32, 32));
    const QImage expected = iconImage(32);
    for (const QPoint &point : { QPoint(16, 16), QPoint(10, 12), QPoint(22, 24) })
        QCOMPARE(icon.pixel(point), expected.pixel(point));
    // QRect::right() is the last column inside the icon, so the strict comparison means the two
    // labels share no column.
    QVERIFY(iconRect.right() < versionRect.left());
}

void AboutBoxTest::iconsLoadAndSetTheCaptionIcon()
{
    const HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINFRAME), RT_GROUP_ICON);
    const HICON hIcon = LoadIconA(hModule, MAKEINTRESOURCE(IDR_MAINFRAME));
    QVERIFY(hIcon);
    // Loading the same icon again must give the same handle, while another icon gives a different
    // one. An unknown id and a null module both give null.
    QCOMPARE(LoadIconA(hModule, MAKEINTRESOURCE(IDR_MAINFRAME)), hIcon);
    const HICON hDocument = LoadIconA(hModule, MAKEINTRESOURCE(IDR_VELTOTYPE));
    QVERIFY(hDocument);
    QVERIFY(hDocument != hIcon);
    QVERIFY(!LoadIconA(hModule, MAKEINTRESOURCE(4711)));
    QVERIFY(!LoadIconA(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)));

    FormFixture form(false);
    QWidget *pMain = AfxWidget(form.frame());
    // WM_SETICON returns the icon it replaces: 0 on the first call because none was set, then
    // hDocument. The order also leaves hIcon in place for the caption checks below.
    QCOMPARE(form.frame()->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hDocument)),
             LRESULT(0));
    QCOMPARE(form.frame()->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)),
             reinterpret_cast<LRESULT>(hDocument));

    // Sharp in task switchers on scaled screens too: an image of each size, none scaled.
    const QIcon caption = pMain->windowIcon();
    QCOMPARE(caption.availableSizes(),
             (QList<QSize>{ QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64),
                            QSize(128, 128), QSize(256, 256) }));
    for (const int nSize : { 16, 48, 256 }) {
        // In premultiplied form a fully transparent pixel has zero colour, so hidden colour values
        // under transparency cannot make equal-looking images differ.
        const QImage image = caption.pixmap(nSize, nSize)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image, iconImage(nSize).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // A control is no top-level window: it keeps no caption icon.
    CWnd *pBox = form.view()->GetDlgItem(IDC_AMB_R);
    QCOMPARE(pBox->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)),
             LRESULT(0));
}

void AboutBoxTest::dialogWithoutTemplateDoesNotRun()
{
    CDialog dialog(4711);
    // DoModal reports -1 when it finds no template for the id, and neither a window handle nor a
    // modal widget may remain.
    QCOMPARE(dialog.DoModal(), INT_PTR(-1));
    QVERIFY(!dialog.m_hWnd);
    QVERIFY(!QApplication::activeModalWidget());
}

VELTO_TEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
