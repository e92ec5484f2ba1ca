#include "tests/support/HeadlessRun.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace {

// Every preset's numbers as its code prints them, in table order, written out here rather
// than taken from the program so that a fault in the table or the generator shows.
struct PresetCode
{
    const char *pszName;
    const char *pszAmbient;
    const char *pszDiffuse;
    const char *pszSpecular;
    const char *pszShininess;
};

const PresetCode kPresetCodes[] = {
    { "EMERALD", "0.0215f,0.1745f,0.0215f", "0.07568f,0.61424f,0.07568f", "0.633f,0.727811f,0.633f", "76.8" },
    { "JADE", "0.135f,0.2225f,0.1575f", "0.54f,0.89f,0.63f", "0.316228f,0.316228f,0.316228f", "12.8" },
    { "OBSIDIAN", "0.05375f,0.05f,0.06625f", "0.18275f,0.17f,0.22525f", "0.332741f,0.328634f,0.346435f", "38.4" },
    { "PEARL", "0.25f,0.20725f,0.20725f", "1.0f,0.829f,0.829f", "0.296648f,0.296648f,0.296648f", "11.264" },
    { "RUBY", "0.1745f,0.01175f,0.01175f", "0.61424f,0.04136f,0.04136f", "0.727811f,0.626959f,0.626959f", "76.8" },
    { "TURQUOISE", "0.1f,0.18725f,0.1745f", "0.396f,0.74151f,0.69102f", "0.297254f,0.30829f,0.306678f", "12.8" },
    { "BRASS", "0.329412f,0.223529f,0.027451f", "0.780392f,0.568627f,0.113725f", "0.992157f,0.941176f,0.807843f", "27.8974" },
    { "BRONZE", "0.2125f,0.1275f,0.054f", "0.714f,0.4284f,0.18144f", "0.393548f,0.271906f,0.166721f", "25.6" },
    { "CHROME", "0.25f,0.25f,0.25f", "0.4f,0.4f,0.4f", "0.774597f,0.774597f,0.774597f", "76.8" },
    { "COPPER", "0.19125f,0.0735f,0.0225f", "0.7038f,0.27048f,0.0828f", "0.256777f,0.137622f,0.086014f", "12.8" },
    { "GOLD", "0.24725f,0.1995f,0.0745f", "0.75164f,0.60648f,0.22648f", "0.628281f,0.555802f,0.366065f", "51.2" },
    { "SILVER", "0.19225f,0.19225f,0.19225f", "0.50754f,0.50754f,0.50754f", "0.508273f,0.508273f,0.508273f", "51.2" },
    { "BLACK_PLASTIC", "0.0f,0.0f,0.0f", "0.01f,0.01f,0.01f", "0.5f,0.5f,0.5f", "32.0" },
    { "CYAN_PLASTIC", "0.0f,0.1f,0.06f", "0.0f,0.509804f,0.509804f", "0.501961f,0.501961f,0.501961f", "32.0" },
    { "GREEN_PLASTIC", "0.0f,0.0f,0.0f", "0.1f,0.35f,0.1f", "0.45f,0.55f,0.45f", "32.0" },
    { "RED_PLASTIC", "0.0f,0.0f,0.0f", "0.5f,0.0f,0.0f", "0.7f,0.6f,0.6f", "32.0" },
    { "WHITE_PLASTIC", "0.0f,0.0f,0.0f", "0.55f,0.55f,0.55f", "0.7f,0.7f,0.7f", "32.0" },
    { "YELLOW_PLASTIC", "0.0f,0.0f,0.0f", "0.5f,0.5f,0.0f", "0.6f,0.6f,0.5f", "32.0" },
    { "BLACK_RUBBER", "0.02f,0.02f,0.02f", "0.01f,0.01f,0.01f", "0.4f,0.4f,0.4f", "10.0" },
    { "CYAN_RUBBER", "0.0f,0.05f,0.05f", "0.4f,0.5f,0.5f", "0.04f,0.7f,0.7f", "10.0" },
    { "GREEN_RUBBER", "0.0f,0.05f,0.0f", "0.4f,0.5f,0.4f", "0.04f,0.7f,0.04f", "10.0" },
    { "RED_RUBBER", "0.05f,0.0f,0.0f", "0.5f,0.4f,0.4f", "0.7f,0.04f,0.04f", "10.0" },
    { "WHITE_RUBBER", "0.05f,0.05f,0.05f", "0.5f,0.5f,0.5f", "0.7f,0.7f,0.7f", "10.0" },
    { "YELLOW_RUBBER", "0.05f,0.05f,0.0f", "0.5f,0.5f,0.4f", "0.7f,0.7f,0.04f", "10.0" },
    { "BRIGHT_WHITE", "0.2f,0.2f,0.2f", "1.0f,1.0f,1.0f", "0.8f,0.8f,0.8f", "51.2" },
    { "LESS_BRIGHT_WHITE", "0.2f,0.2f,0.2f", "0.8f,0.8f,0.8f", "0.5f,0.5f,0.5f", "44.8" },
    { "WARM_WHITE", "0.3f,0.2f,0.2f", "1.0f,0.9f,0.8f", "0.4f,0.2f,0.2f", "44.8" },
    { "COOL_WHITE", "0.2f,0.2f,0.3f", "0.8f,0.9f,1.0f", "0.2f,0.2f,0.4f", "44.8" },
};

QByteArray expectedCode(const PresetCode &preset)
{
    return QByteArray("/* comment the material*/\n")
           + "GLfloat amb[]={" + preset.pszAmbient + ",1.0f};\n"
           + "GLfloat diff[]={" + preset.pszDiffuse + ",1.0f};\n"
           + "GLfloat spec[]={" + preset.pszSpecular + ",1.0f};\n"
           + "GLfloat shine=" + preset.pszShininess + "f;\n"
           + "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
             "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
             "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
             "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);\n";
}

// "Less_Bright_White" style: the name must be found whatever its case.
QString mixedCase(const char *pszName)
{
    QString strName = QString::fromLatin1(pszName).toLower();
    for (int i = 0; i < strName.size(); ++i) {
        if (i == 0 || strName.at(i - 1) == QLatin1Char('_'))
            strName[i] = strName.at(i).toUpper();
    }
    return strName;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void listsTheNamesInTableOrder();
    void codeOfEveryPreset_data();
    void codeOfEveryPreset();
    void codeOfEmerald();
    void refused_data();
    void refused();
    void editorWithoutDisplay();
    void help();
    void version();
    void unwritableStdout_data();
    void unwritableStdout();
};

void TestCli::listsTheNamesInTableOrder()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--list") });

    QByteArray expected;
    for (const PresetCode &preset : kPresetCodes)
        expected += QByteArray(preset.pszName) + '\n';
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QByteArray());
}

void TestCli::codeOfEveryPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    for (int i = 0; i < static_cast<int>(std::size(kPresetCodes)); ++i) {
        const QString strName = mixedCase(kPresetCodes[i].pszName);
        QTest::addRow("%s by name", qPrintable(strName)) << strName << i;
        QTest::addRow("%s by index", kPresetCodes[i].pszName) << QString::number(i) << i;
    }
}

void TestCli::codeOfEveryPreset()
{
    QFETCH(QString, name);
    QFETCH(int, index);

    const HeadlessResult result = runHeadless({ QStringLiteral("--code"), name });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, expectedCode(kPresetCodes[index]));
    QCOMPARE(result.err, QByteArray());
}

void TestCli::codeOfEmerald()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--code"), QStringLiteral("emerald") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, QByteArray("/* comment the material*/\n"
                                    "GLfloat amb[]={0.0215f,0.1745f,0.0215f,1.0f};\n"
                                    "GLfloat diff[]={0.07568f,0.61424f,0.07568f,1.0f};\n"
                                    "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};\n"
                                    "GLfloat shine=76.8f;\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
                                    "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);\n"));
}

void TestCli::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    const QByteArray listHint = " (velto --list shows the names)\n";
    const QByteArray helpHint = " (velto --help shows the options)\n";
    QTest::newRow("unknown name") << QStringList { "--code", "nope" }
                                  << "velto: unknown material 'nope'" + listHint;
    QTest::newRow("name with extra letter") << QStringList { "--code", "EMERALDS" }
                                            << "velto: unknown material 'EMERALDS'" + listHint;
    QTest::newRow("index past the table") << QStringList { "--code", "28" }
                                          << "velto: unknown material '28'" + listHint;
    QTest::newRow("large index") << QStringList { "--code", "100" }
                                 << "velto: unknown material '100'" + listHint;
    QTest::newRow("negative index") << QStringList { "--code", "-1" }
                                    << "velto: unknown material '-1'" + listHint;
    QTest::newRow("empty name") << QStringList { "--code", "" }
                                << "velto: unknown material ''" + listHint;
    QTest::newRow("--code without a name")
        << QStringList { "--code" } << "velto: --code takes one material name or index, or --from FILE" + listHint;
    QTest::newRow("--code with two names")
        << QStringList { "--code", "jade", "ruby" }
        << "velto: --code takes one material name or index, or --from FILE" + listHint;
    QTest::newRow("--from without a file")
        << QStringList { "--code", "--from" } << QByteArray("velto: --from needs a file, or - for standard input\n");
    QTest::newRow("--from with a missing file")
        << QStringList { "--export", "json", "--from", "/nonexistent/gold.mtl" }
        << QByteArray("velto: /nonexistent/gold.mtl: cannot read it: No such file or directory\n");
    QTest::newRow("--from with a folder")
        << QStringList { "--code", "--from", "/" } << QByteArray("velto: /: is a folder, not a material\n");
    QTest::newRow("unknown option") << QStringList { "--frobnicate" }
                                    << "velto: unknown option '--frobnicate'" + helpHint;
    QTest::newRow("--list with an argument") << QStringList { "--list", "jade" }
                                             << "velto: --list takes no argument" + helpHint;
    QTest::newRow("--help with an argument") << QStringList { "--help", "x" }
                                             << "velto: --help takes no argument" + helpHint;
    QTest::newRow("--version with an argument")
        << QStringList { "--version", "x" } << "velto: --version takes no argument" + helpHint;
    QTest::newRow("line end and escape in a name are shown, not printed")
        << QStringList { "--code", "a\nb\x1b[2J" }
        << "velto: unknown material 'a\\x0ab\\x1b[2J'" + listHint;
    QTest::newRow("two files") << QStringList { "a.mat", "b.mat" }
                               << "velto: only one file can be opened" + helpHint;
    QTest::newRow("--print without a file")
        << QStringList { "--print" } << "velto: --print takes one file" + helpHint;
    QTest::newRow("--print with two files")
        << QStringList { "--print", "a.mat", "b.mat" } << "velto: --print takes one file" + helpHint;
}

// A refused request exits with status 2 exactly, prints nothing on stdout and one line on
// stderr.
void TestCli::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    const HeadlessResult result = runHeadless(arguments);

    QCOMPARE(result.nExitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err, message);
}

// Qt itself would abort when it finds no window system.
void TestCli::editorWithoutDisplay()
{
    const HeadlessResult result = runHeadless({});

    QCOMPARE(result.nExitCode, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err, QByteArray("velto: no display to show the editor on (DISPLAY is not set)\n"));
}

void TestCli::help()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--help") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out,
             QByteArray("Usage: velto [FILE]\n"
                        "       velto --print FILE\n"
                        "       velto --list | --code NAME | --help | --version\n"
                        "       velto --export c|glsl|mtl|json NAME\n"
                        "       velto --export vert|frag NAME [--glsl 120|330|300es]\n"
                        "       velto --render NAME -o FILE.png [PICTURE OPTIONS]\n"
                        "       velto --sheet FILE.png [PICTURE OPTIONS]\n"
                        "\n"
                        "Edits OpenGL materials and shows the C code that applies them.\n"
                        "\n"
                        "  FILE         a document to open in the editor\n"
                        "  --print FILE\n"
                        "               print the document on the default printer, then end\n"
                        "  --list       print the names of the 28 predefined materials, one a line\n"
                        "  --code NAME  print the C code of a predefined material, given by its name\n"
                        "               (any case) or its index 0..27\n"
                        "  --help       print this text\n"
                        "  --version    print the version\n"
                        "\n"
                        "Without a display:\n"
                        "  --export FORMAT NAME\n"
                        "               print a predefined material as c (what --code prints), glsl\n"
                        "               (constants), mtl (a Wavefront material) or json\n"
                        "  --export vert|frag NAME [--glsl 120|330|300es]\n"
                        "               print the vertex or fragment shader that lights a mesh as the\n"
                        "               preview does, the material its defaults (GLSL 330 core)\n"
                        "  --render NAME -o FILE.png\n"
                        "               draw a predefined material as the editor's preview shows it\n"
                        "  --sheet FILE.png\n"
                        "               draw all 28 predefined materials with their names, 7 by 4\n"
                        "  --from FILE  in place of NAME: the material of FILE (- for standard input),\n"
                        "               as the code box's C text, the JSON export or a Wavefront .mtl\n"
                        "\n"
                        "Picture options:\n"
                        "  --shape sphere|box|surface      the test object (sphere)\n"
                        "  --shading smooth|flat           (smooth)\n"
                        "  --background black|gray|white   (gray)\n"
                        "  --pipeline fixed|shader         OpenGL 1.1, or the exported shaders (fixed)\n"
                        "  --size WxH    each scene picture in pixels, 1..8192 a side (286x293, the\n"
                        "                editor's preview); a whole sheet stays within 8192x8192\n"
                        "  --angles X,Y  the object turned X degrees about x, then Y about y (0,0)\n"));
    QCOMPARE(result.err, QByteArray());
}

void TestCli::version()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--version") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, QByteArray("velto 1.0.0.1\n"));
    QCOMPARE(result.err, QByteArray());
}

void TestCli::unwritableStdout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed"); // or on a full disk
    QTest::addColumn<QByteArray>("message");

    const QByteArray full = "velto: cannot write to standard output: No space left on device\n";
    const QByteArray closed = "velto: cannot write to standard output: Bad file descriptor\n";
    const auto args = [](std::initializer_list<const char *> texts) {
        QStringList arguments;
        for (const char *pszText : texts)
            arguments << QString::fromLatin1(pszText);
        return arguments;
    };
    QTest::newRow("list on a full disk") << args({ "--list" }) << false << full;
    QTest::newRow("help on a full disk") << args({ "--help" }) << false << full;
    QTest::newRow("version on a full disk") << args({ "--version" }) << false << full;
    QTest::newRow("code on a full disk") << args({ "--code", "gold" }) << false << full;
    for (const char *pszFormat : { "c", "glsl", "mtl", "json" })
        QTest::addRow("export %s on a full disk", pszFormat) << args({ "--export", pszFormat, "emerald" }) << false << full;
    QTest::newRow("list on a closed stdout") << args({ "--list" }) << true << closed;
    QTest::newRow("export json on a closed stdout") << args({ "--export", "json", "emerald" }) << true << closed;
}

// Text that never arrived is no success: one line on stderr and 1.
void TestCli::unwritableStdout()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    QFETCH(QByteArray, message);

    // Opening the machine's full device for writing changes nothing of it.
    const HeadlessResult result = closed
            ? runHeadless(arguments, {}, {}, { [] { ::close(STDOUT_FILENO); }, {} })
            : runHeadless(arguments, {}, {}, { {}, QStringLiteral("/dev/full") });

    QCOMPARE(result.err, message);
    QCOMPARE(result.nExitCode, 1);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
