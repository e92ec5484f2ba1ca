#include "tests/support/AppFixture.h"
#include "tests/support/CommandWords.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include "app/CommandLine.h"
#include "app/StartupMaterial.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/QtHandle.h"
#include "preview/PreviewWnd.h"
#include "res/resource.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A material of no preset's: every box shows a value EMERALD does not have.
const QByteArray kTeal
    = "{\n  \"name\": \"Teal\",\n  \"ambient\": [0.05, 0.2, 0.25, 1],\n"
      "  \"diffuse\": [0.1, 0.6, 0.55, 1],\n  \"specular\": [0.9, 0.85, 0.4, 1],\n"
      "  \"shininess\": 12.5\n}\n";

const int kColourBoxes[9] = { IDC_AMB_R,  IDC_AMB_G,  IDC_AMB_B,  IDC_DIFF_R, IDC_DIFF_G,
                              IDC_DIFF_B, IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B };

// The editor's start as main makes it from the words of a command line.
bool startFromCommandLine(const QStringList &arguments, EditorStart &start)
{
    CommandWords words(arguments);
    int nExitCode = -1;
    if (HandleCommandLine(words.argc(), words.argv(), nExitCode, start) == CommandLineEnd::Answered)
        return false;
    if (start.bMaterial)
        SetStartupMaterial(start.material);
    return true;
}

QStringList editorArguments(const EditorStart &start)
{
    QStringList arguments;
    for (const std::string &strArgument : start.arguments)
        arguments << QString::fromStdString(strArgument);
    return arguments;
}

// The boxes' texts in the form's order: ambient, diffuse, specular red to blue, shininess.
QString boxesOf(const AppFixture &app)
{
    QStringList texts;
    for (const int nID : kColourBoxes)
        texts << (app.edit(nID) ? app.edit(nID)->text() : QStringLiteral("?"));
    texts << (app.edit(IDC_SHINE) ? app.edit(IDC_SHINE)->text() : QStringLiteral("?"));
    return texts.join(' ');
}

// What the boxes show of kTeal and of the start-up material, EMERALD.
const QString kTealBoxes = QStringLiteral("0.05 0.2 0.25 0.1 0.6 0.55 0.9 0.85 0.4 12.5");
const QString kEmeraldBoxes
    = QStringLiteral("0.0215 0.1745 0.0215 0.07568 0.61424 0.07568 0.633 0.727811 0.633 76.8");

} // namespace

// velto --from FILE: the editor starts with the file's material in every control and in the
// preview's first frame, as a preset chosen in the dialog would be shown.
class TestFromMaterial : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFilesMaterial();
    void fileNewReturnsToEmerald();
    void documentAfterTheEndOfOptions();

private:
    QTemporaryDir m_dir;
};

void TestFromMaterial::showsTheFilesMaterial()
{
    const QString strFile = m_dir.filePath(QStringLiteral("teal.json"));
    QVERIFY(writeFile(strFile, kTeal));
    EditorStart start;
    QVERIFY(startFromCommandLine({ QStringLiteral("--from"), strFile }, start));
    QVERIFY(start.bMaterial);
    QCOMPARE(editorArguments(start), QStringList());

    AppFixture app(editorArguments(start));
    QVERIFY(app.started());
    CVeltoView *pView = app.view();
    QVERIFY(pView);
    QCOMPARE(boxesOf(app), kTealBoxes);
    QCOMPARE(pView->m_nDiffGPos, 60);
    QCOMPARE(pView->m_nShinePos, 12);
    auto *pCode = qobject_cast<QPlainTextEdit *>(AfxWidget(pView->GetDlgItem(IDC_CODE)));
    QVERIFY(pCode);
    QCOMPARE(pCode->toPlainText(),
             QStringLiteral("/* comment the material*/\n"
                            "GLfloat amb[]={0.05f,0.2f,0.25f,1.0f};\n"
                            "GLfloat diff[]={0.1f,0.6f,0.55f,1.0f};\n"
                            "GLfloat spec[]={0.9f,0.85f,0.4f,1.0f};\n"
                            "GLfloat shine=12.5f;\n"
                            "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
                            "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
                            "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
                            "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);"));
    // The dialog still offers what it offered: the file's material is no preset.
    QCOMPARE(pView->m_dlgMaterial.GetSelected(), 0);

    // The first frame on the screen, not one drawn again for the test: it is the file's.
    QVERIFY(WaitForPreviewExposed(pView->m_pPreview));
    const QImage shown = PreviewFrame(pView->m_pPreview).convertToFormat(QImage::Format_RGB888);
    QVERIFY(!shown.isNull());
    const QString strPicture = m_dir.filePath(QStringLiteral("teal.png"));
    const HeadlessResult render
        = runHeadless({ QStringLiteral("--render"), QStringLiteral("--from"), strFile,
                        QStringLiteral("-o"), strPicture });
    QCOMPARE(render.nExitCode, 0);
    const QImage drawn = readPicture(strPicture);
    QCOMPARE(shown.size(), drawn.size());
    const int nApart = PixelsApart(shown, drawn);
    QVERIFY2(nApart * 100 <= drawn.width() * drawn.height(), qPrintable(QString::number(nApart)));
}

void TestFromMaterial::fileNewReturnsToEmerald()
{
    const QString strFile = m_dir.filePath(QStringLiteral("teal.json"));
    QVERIFY(writeFile(strFile, kTeal));
    EditorStart start;
    QVERIFY(startFromCommandLine({ QStringLiteral("--from=") + strFile }, start));
    AppFixture app(editorArguments(start));
    QVERIFY(app.started());
    QCOMPARE(boxesOf(app), kTealBoxes);

    app.app().OnCmdMsg(ID_FILE_NEW, CN_COMMAND);

    QCOMPARE(boxesOf(app), kEmeraldBoxes);
}

// After -- a document may be called like an option; the editor's own reading, which takes
// words that begin with '-' for switches, still opens it.
void TestFromMaterial::documentAfterTheEndOfOptions()
{
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("-draft.mat")), QByteArray()));
    QDir::setCurrent(m_dir.path());
    EditorStart start;
    QVERIFY(startFromCommandLine({ QStringLiteral("--"), QStringLiteral("-draft.mat") }, start));
    QCOMPARE(editorArguments(start), QStringList{ QStringLiteral("./-draft.mat") });

    AppFixture app(editorArguments(start));
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(app.started());
    QCOMPARE(app.title(), QStringLiteral("-draft.mat - velto"));
}

VELTO_TEST_MAIN(TestFromMaterial)
#include "tst_frommaterial.moc"
