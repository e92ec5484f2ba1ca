/*
 * Runs the editor in an AppFixture and works it by keys, commands, drops and dialogs, to check
 * what New, Open, Save, Exit and the main menu do to the document, the window and the files on
 * disk. Files are compared by stateOf before and after, since opening or saving must not alter a
 * file that has content. In a running editor the tests first change ambient red, so that emerald's
 * values show a fresh start and the changed value shows that nothing was replaced. Dialogs block
 * their caller, so answerModal or a MessageBoxCloser must be in place before one opens.
 */
#include "app/VeltoDoc.h"
#include "platform/docview/Document.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/QtHandle.h"
#include "preview/DisplaySettings.h"
#include "res/resource.h"
#include "tests/app/ModalAnswer.h"
#include "tests/support/AppFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/NobodyRun.h"
#include "tests/support/TempFolders.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a test compares to prove a file untouched. The modification time is included because a
// rewrite with the same bytes would otherwise go unseen.
struct FileState
{
    bool bExists;
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &other) const
    {
        return bExists == other.bExists && bytes == other.bytes && modified == other.modified;
    }
};

// Gives a missing file, a folder, a pipe or an unreadable file empty bytes; these are then
// compared by existence and time alone.
FileState stateOf(const QString &strPath)
{
    QFile file(strPath);
    const QFileInfo info(strPath);
    FileState state{ info.exists(), QByteArray(), info.lastModified() };
    // The isFile test must come first: opening a pipe for reading would wait for a writer and hang
    // the test.
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    return state;
}

// Returns the full path. The file is closed, and its bytes written out, when the local QFile goes
// at the end, so a caller may read the file at once.
QString writeFile(const QTemporaryDir &dir, const QString &strName, const QByteArray &bytes)
{
    const QString strPath = dir.filePath(strName);
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return strPath;
}

// The user's change that a new or opened document must take back.
void changeAmbientRed(AppFixture &fixture)
{
    QLineEdit *pBox = fixture.edit(IDC_AMB_R);
    pBox->setFocus();
    // The typed 1 replaces the selected text; without the selection it would be added to what the
    // box holds.
    pBox->selectAll();
    QTest::keyClicks(pBox, QStringLiteral("1"));
}

// Checks the value, the scroll bar's position and the text of one channel together, since a reset
// that missed one of them would leave the form at odds with itself.
bool showsEmerald(AppFixture &fixture)
{
    return fixture.view()->m_fAmbR == 0.0215f && fixture.view()->m_nAmbRPos == 2
        && fixture.edit(IDC_AMB_R)->text() == QStringLiteral("0.0215");
}

// Sends the key to an edit box, not to the window, so the shortcut has to work while the user is
// typing in the form.
void pressKey(AppFixture &fixture, Qt::Key key)
{
    QTest::keyClick(fixture.edit(IDC_AMB_G), key, Qt::ControlModifier);
}

// Imitates a drag without a mouse. The data lives on this function's stack, so it is gone once the
// drop has been delivered.
void dropOn(QWidget *pWidget, const QString &strPath)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(strPath) });
    // The path goes along as text too, as a file manager may send it; a box that took the drop for
    // itself would then show the path.
    data.setText(strPath);
    const QPoint where = pWidget->rect().center();
    // The enter event must come first: Qt passes a drop to the widget that accepted the enter,
    // which may be a parent of the one named here.
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &drop);
}

} // namespace

// Qt Test runs the private slots in the order of declaration, after initTestCase. A slot whose
// name ends in _data supplies the rows for the slot of the same name without that ending.
class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsWithAnUntitledDocument();
    void newTwiceReinitialisesWithoutAQuestion();
    void openShowsTheFilterAndTitlesTheWindow();
    void commandLineFileOpensAsTheDocument();
    void droppedFileOpensAsTheDocument();
    void fileThatCannotBeOpened_data();
    void fileThatCannotBeOpened();
    void fileThatVanishesBeforeItIsOpened();
    void commandLineFileThatCannotBeOpenedEndsTheStart_data();
    void commandLineFileThatCannotBeOpenedEndsTheStart();
    void saveCreatesANewFileEmpty();
    void saveOverAFileKeepsItsBytes();
    void saveOntoWhatIsNoRegularFile_data();
    void saveOntoWhatIsNoRegularFile();
    void exitAsksNothing();
    void mainMenuPopupsKeepTheirItemsEnabled_data();
    void mainMenuPopupsKeepTheirItemsEnabled();
    void aboutComesFromTheHelpMenu();

private:
    // One folder for the whole run, removed with the test object. Tests share it, so each file
    // written here needs a name of its own, and nothing-here.mat must never be created.
    QTemporaryDir m_dir;
};

void TestDocuments::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A blinking cursor is no reason to repaint, and repaints are not what these tests read.
    QApplication::setCursorFlashTime(0);
}

void TestDocuments::startsWithAnUntitledDocument()
{
    AppFixture fixture;
    QVERIFY(fixture.started());
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
    QVERIFY(fixture.window()->isVisible());
    QVERIFY(fixture.window()->acceptDrops());
    QVERIFY(!fixture.window()->windowIcon().isNull());
    QVERIFY(showsEmerald(fixture));

    // Document, frame and view are made from their run-time classes.
    QCOMPARE(QByteArray(fixture.document()->GetRuntimeClass()->m_lpszClassName), "CVeltoDoc");
    QCOMPARE(fixture.document()->GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDocument));
    QCOMPARE(QByteArray(fixture.frame()->GetRuntimeClass()->m_lpszClassName), "CMainFrame");
    const CRuntimeClass *pViewClass = fixture.view()->GetRuntimeClass();
    QCOMPARE(QByteArray(pViewClass->m_lpszClassName), "CVeltoView");
    QCOMPARE(pViewClass->m_pBaseClass, RUNTIME_CLASS(CFormView));
    // 0xFFFF is the schema that the framework's macros give to a class that can be created at run
    // time but not serialized.
    QCOMPARE(pViewClass->m_wSchema, 0xFFFFu);

    // The titles come from g_mainMenu in res/Menus.cpp and are compared with their & marks and in
    // their order, so a change there has to be made here too.
    QStringList titles;
    for (QAction *pAction : fixture.window()->menuBar()->actions())
        titles << pAction->text();
    QCOMPARE(titles, (QStringList{ "&File", "Material", "&Help" }));
}

// New must reuse the document and the view, which is why the pointers are compared and not only
// the values. The second round starts from a document that New has already reset.
void TestDocuments::newTwiceReinitialisesWithoutAQuestion()
{
    AppFixture fixture;
    CDocument *pDocument = fixture.document();
    CVeltoView *pView = fixture.view();
    // Flat shading belongs to the frame. It is set once, before the loop, so m_bSmooth still being
    // 0 after each round shows that New leaves the display settings alone.
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FLAT, 0), 0);

    for (int i = 0; i < 2; ++i) {
        changeAmbientRed(fixture);
        // Makes sure that the typing took effect; otherwise the emerald check below could pass
        // without any reset.
        QCOMPARE(fixture.view()->m_fAmbR, 1.0f);
        pressKey(fixture, Qt::Key_N);
        QVERIFY(showsEmerald(fixture));
        QCOMPARE(fixture.document(), pDocument);
        QCOMPARE(fixture.view(), pView);
        QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
        QCOMPARE(fixture.frame()->m_bSmooth, 0);
    }
}

void TestDocuments::openShowsTheFilterAndTitlesTheWindow()
{
    const QString strPath = writeFile(m_dir, QStringLiteral("gold.mat"), "bytes of the user");
    const FileState before = stateOf(strPath);
    AppFixture fixture;
    CDocument *pDocument = fixture.document();
    // A display setting to be kept: the shape must still be 1 after the file is opened.
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BOX, 0), 0);
    changeAmbientRed(fixture);

    QStringList filters;
    // The key press does not return until the dialog closes, so the second function is called from
    // a timer inside the dialog's own loop.
    QVERIFY(answerModal<QFileDialog>([&]() { pressKey(fixture, Qt::Key_O); },
                                     [&](QFileDialog *pDialog) {
                                         filters = pDialog->nameFilters();
                                         pDialog->selectFile(strPath);
                                         // QFileDialog makes accept protected while QDialog has it
                                         // public. The call through the base is virtual and still
                                         // runs the file dialog's version.
                                         static_cast<QDialog *>(pDialog)->accept();
                                     }));
    QCOMPARE(filters.value(0), QStringLiteral("Velto Files (*.mat)"));
    QCOMPARE(fixture.title(), QStringLiteral("gold.mat - velto"));
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(fixture.document()->GetPathName())),
             QFileInfo(strPath).absoluteFilePath());
    QCOMPARE(fixture.document(), pDocument);
    QVERIFY(showsEmerald(fixture));
    QCOMPARE(fixture.frame()->m_nShape, 1);
    QCOMPARE(stateOf(strPath), before);

    // Cancelling the dialog changes nothing.
    QVERIFY(answerModal<QFileDialog>([&]() { pressKey(fixture, Qt::Key_O); },
                                     [](QFileDialog *pDialog) { pDialog->reject(); }));
    QCOMPARE(fixture.title(), QStringLiteral("gold.mat - velto"));
}

void TestDocuments::commandLineFileOpensAsTheDocument()
{
    const QString strPath = writeFile(m_dir, QStringLiteral("start.mat"), "kept");
    const FileState before = stateOf(strPath);
    AppFixture fixture({ strPath });
    QVERIFY(fixture.started());
    QCOMPARE(fixture.title(), QStringLiteral("start.mat - velto"));
    QVERIFY(showsEmerald(fixture));
    QCOMPARE(stateOf(strPath), before);
}

void TestDocuments::droppedFileOpensAsTheDocument()
{
    const QString strPath = writeFile(m_dir, QStringLiteral("dropped.mat"), "dropped bytes");
    const FileState before = stateOf(strPath);
    AppFixture fixture;
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WHITE_BACKG, 0), 0);
    changeAmbientRed(fixture);

    // Dropped on an edit box, the file is the frame's, not text for the box.
    QLineEdit *pBox = fixture.edit(IDC_SPEC_R);
    dropOn(pBox, strPath);
    // The file is opened only after the drop event is over, so the title has to be waited for.
    QTRY_COMPARE(fixture.title(), QStringLiteral("dropped.mat - velto"));
    // The box shows emerald's number and not the path that came with the drop as text.
    QCOMPARE(pBox->text(), QStringLiteral("0.633"));
    QVERIFY(showsEmerald(fixture));
    // The white background chosen before the drop is a display setting, and opening a file keeps
    // it.
    QCOMPARE(fixture.frame()->m_nBackground, 2);
    QCOMPARE(stateOf(strPath), before);
}

// The name decides what the test creates at the path, and the reason is the end of the expected
// message. No branch handles missing.mat, so nothing is created for it.
void TestDocuments::fileThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing.mat"
                             << "the file does not exist";
    QTest::newRow("a folder") << "folder.mat"
                              << "it is a folder, not a file";
    QTest::newRow("a pipe") << "pipe.mat"
                            << "it is not a regular file";
    QTest::newRow("unreadable") << "locked.mat"
                                << "you have no permission to read it";
}

void TestDocuments::fileThatCannotBeOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString strPath = dir.filePath(name);
    if (name == QLatin1String("folder.mat")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (name == QLatin1String("pipe.mat")) {
        QCOMPARE(mkfifo(QFile::encodeName(strPath).constData(), 0600), 0);
    } else if (name == QLatin1String("locked.mat")) {
        if (geteuid() == 0) {
            // The superuser reads every file: the row runs as a user who cannot.
            QString strOutput;
            QVERIFY2(passesAsNobody(QStringLiteral("TestDocuments"),
                                    QStringLiteral("fileThatCannotBeOpened:unreadable"), strOutput),
                     qPrintable(strOutput));
            // The other run has covered this row; as superuser the rest would fail, since the file
            // could be read.
            return;
        }
        writeFile(dir, name, "secret");
        // The permission is taken away after writing. The file then exists and is a regular one,
        // so the missing right to read is the only reason left to refuse it.
        QFile::setPermissions(strPath, QFileDevice::WriteOwner);
    }
    const FileState before = stateOf(strPath);

    AppFixture fixture;
    changeAmbientRed(fixture);
    CDocument *pDocument = fixture.document();
    {
        // The message box is modal, so its closer has to exist before the call that brings it up.
        MessageBoxCloser closer;
        // As a drop or the desktop's open request would ask for it.
        QVERIFY(!fixture.app().OpenDocumentFile(strPath.toUtf8().constData()));
        // Comparing whole lists also proves that exactly one box appeared. Both markers are filled
        // by one arg call, so a % in the path is not mistaken for a marker.
        QCOMPARE(closer.texts,
                 QStringList{ QStringLiteral("Cannot open \"%1\": %2.").arg(strPath, reason) });
        QCOMPARE(closer.captions, QStringList{ "velto" });
    }
    // A refused file must leave everything as it was: title, document and the user's typed 1.
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
    QCOMPARE(fixture.document(), pDocument);
    QCOMPARE(fixture.view()->m_fAmbR, 1.0f);
    QCOMPARE(fixture.edit(IDC_AMB_R)->text(), QStringLiteral("1"));
    QCOMPARE(stateOf(strPath), before);
}

void TestDocuments::fileThatVanishesBeforeItIsOpened()
{
    QTemporaryDir dir;
    const QString strPath = writeFile(dir, QStringLiteral("brief.mat"), "");
    AppFixture fixture;
    changeAmbientRed(fixture);
    MessageBoxCloser closer;
    // A dropped file opens once the drop is over: by then it is gone.
    dropOn(fixture.edit(IDC_AMB_G), strPath);
    // The open waits for the event loop, so nothing that runs the loop may come between the drop
    // and this removal; the file could otherwise be opened in time.
    QFile::remove(strPath);
    QTRY_COMPARE(closer.texts.size(), 1);
    QCOMPARE(closer.texts[0],
             QStringLiteral("Cannot open \"%1\": the file does not exist.").arg(strPath));
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
    QCOMPARE(fixture.view()->m_fAmbR, 1.0f);
    // The failed open must not have created the file anew.
    QVERIFY(!QFileInfo::exists(strPath));
}

void TestDocuments::commandLineFileThatCannotBeOpenedEndsTheStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "nothing-here.mat";
    QTest::newRow("a folder") << "";
}

void TestDocuments::commandLineFileThatCannotBeOpenedEndsTheStart()
{
    QFETCH(QString, name);

    // A row without a name stands for the shared folder itself, which exists but is no file.
    const QString strPath = name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    // The start happens while the fixture is being built, so the closer must be declared before it
    // or the message would block the test.
    MessageBoxCloser closer;
    AppFixture fixture({ strPath });
    QVERIFY(!fixture.started());
    // A shell or script that started the editor learns of the failure from the exit code.
    QVERIFY(fixture.app().ExitCode() != 0);
    QCOMPARE(closer.texts.size(), 1);
    // Only the start of the message is compared; the reasons are checked row by row in
    // fileThatCannotBeOpened.
    QVERIFY(closer.texts[0].startsWith(QStringLiteral("Cannot open \"%1\"").arg(strPath)));
    // Nothing is shown and nothing is left of the window.
    QVERIFY(!fixture.frame());
    QVERIFY(!QFileInfo(strPath).isFile());
}

void TestDocuments::saveCreatesANewFileEmpty()
{
    QTemporaryDir dir;
    // The name has no extension on purpose: saved must become saved.mat on disk and in the title.
    // The folder is new, so no question about overwriting can come up.
    const QString strPath = dir.filePath(QStringLiteral("saved"));
    AppFixture fixture;
    QStringList filters;
    QVERIFY(answerModal<QFileDialog>([&]() { pressKey(fixture, Qt::Key_S); },
                                     [&](QFileDialog *pDialog) {
                                         filters = pDialog->nameFilters();
                                         pDialog->selectFile(strPath);
                                         static_cast<QDialog *>(pDialog)->accept();
                                     }));
    QCOMPARE(filters.value(0), QStringLiteral("Velto Files (*.mat)"));
    // The type's extension is added to a name without one.
    const FileState saved = stateOf(strPath + QStringLiteral(".mat"));
    QVERIFY(saved.bExists);
    // Saving writes no material into the file; a new file is created with a length of 0.
    QCOMPARE(saved.bytes, QByteArray());
    QCOMPARE(fixture.title(), QStringLiteral("saved.mat - velto"));
}

void TestDocuments::saveOverAFileKeepsItsBytes()
{
    const QString strPath = writeFile(m_dir, QStringLiteral("precious.mat"), "the user's bytes\n");
    const FileState before = stateOf(strPath);
    AppFixture fixture({ strPath });
    // The document has its file: saving asks for no name.
    pressKey(fixture, Qt::Key_S);
    QVERIFY(!QApplication::activeModalWidget());
    // The time is compared along with the bytes, so even writing the same content back would fail
    // here.
    QCOMPARE(stateOf(strPath), before);
    QCOMPARE(fixture.title(), QStringLiteral("precious.mat - velto"));
}

void TestDocuments::saveOntoWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a pipe") << "pipe.mat"
                            << "it is not a regular file";
    QTest::newRow("a folder") << "folder.mat"
                              << "it is a folder, not a file";
}

// The document's own file was swapped for something else after it was opened; Ctrl+S saves
// onto its name without asking.
void TestDocuments::saveOntoWhatIsNoRegularFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString strPath = writeFile(dir, name, "");
    // The path must be a regular file at this point, because the editor refuses to start with a
    // pipe or a folder.
    AppFixture fixture({ strPath });
    QVERIFY(fixture.started());
    // The name has to be free first: mkfifo and mkdir both fail on a path that exists.
    QVERIFY(QFile::remove(strPath));
    int nReader = -1;
    if (name == QLatin1String("pipe.mat")) {
        QCOMPARE(mkfifo(QFile::encodeName(strPath).constData(), 0600), 0);
        // A reader is there, so that a save that did open the pipe would not wait for one.
        nReader = open(QFile::encodeName(strPath).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(nReader >= 0);
    } else {
        QVERIFY(QDir(dir.path()).mkdir(name));
    }
    {
        MessageBoxCloser closer;
        pressKey(fixture, Qt::Key_S);
        QCOMPARE(closer.texts,
                 QStringList{ QStringLiteral("Cannot save \"%1\": %2.").arg(strPath, reason) });
    }
    if (nReader >= 0) {
        char byte = 0;
        // A result of 0 means end of file: nothing was written and no writer is left. Bytes from a
        // save would give 1, and a writer still holding the pipe would give -1.
        QCOMPARE(read(nReader, &byte, 1), ssize_t(0));
        close(nReader);
    }
    // The save must not have put a regular file in place of the pipe or folder either.
    QVERIFY(!QFileInfo(strPath).isFile());
    QCOMPARE(fixture.title(), QStringLiteral("%1 - velto").arg(name));
}

void TestDocuments::exitAsksNothing()
{
    AppFixture fixture;
    // Leaves the document with a change, the case in which an editor would usually ask whether to
    // save.
    changeAmbientRed(fixture);
    // QPointer turns null when the window is destroyed, so it can be tested after the window is
    // gone, where a plain pointer would dangle. The destruction may need the event loop, hence the
    // wait below.
    QPointer<QMainWindow> pWindow = fixture.window();
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    QTRY_VERIFY(!pWindow);
    QVERIFY(!fixture.app().m_pMainWnd);
}

// One row for each main menu title with the single item under it, spelled as in res/Menus.cpp, &
// marks included.
void TestDocuments::mainMenuPopupsKeepTheirItemsEnabled_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("item");

    QTest::newRow("File") << "&File"
                          << "E&xit";
    QTest::newRow("Material") << "Material"
                              << "Select predefined...";
    QTest::newRow("Help") << "&Help"
                          << "&About velto...";
}

// Each command has its handler, so the framework enables it; the display menu's explicit
// enabling finds none of its ids here.
void TestDocuments::mainMenuPopupsKeepTheirItemsEnabled()
{
    QFETCH(QString, popup);
    QFETCH(QString, item);

    AppFixture fixture;
    QMenuBar *pBar = fixture.window()->menuBar();
    QAction *pTitle = nullptr;
    for (QAction *pAction : pBar->actions()) {
        if (pAction->text() == popup)
            pTitle = pAction;
    }
    // Stops here if no title matched, before the null pointer would be used for the click
    // position.
    QVERIFY(pTitle);
    // The menu runs its own loop from the click on, so the click is handed over as a function and
    // the pop-up is recorded while it is open.
    const PopupSnapshot snapshot = answerPopup([&]() {
        QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pTitle).center());
    });
    QVERIFY(snapshot.bShown);
    // Comparing complete lists means that an added item fails the test as well as a missing or
    // disabled one.
    QCOMPARE(snapshot.items, QStringList{ item });
    QCOMPARE(snapshot.enabled, QStringList{ item });
    QCOMPARE(snapshot.checked, QStringList());
}

void TestDocuments::aboutComesFromTheHelpMenu()
{
    AppFixture fixture;
    QString strCaption;
    QVERIFY(answerModal<QDialog>(
        [&]() { fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0); },
        [&](QDialog *pDialog) {
            // The caption is read before reject closes the dialog; it is the one given for
            // IDD_ABOUTBOX in res/Resources.cpp.
            strCaption = pDialog->windowTitle();
            pDialog->reject();
        }));
    QCOMPARE(strCaption, QStringLiteral("About velto"));
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
}

// The .moc file included below is needed because a class with Q_OBJECT is declared in a source
// file, not in a header.
VELTO_TEST_MAIN(TestDocuments)

#include "tst_documents.moc"
