/*
 * Runs the velto command line through runHeadless and checks what a caller would see: exit status
 * or ending signal, standard output and standard error. Table-driven tests pair a _data method,
 * which names rows of arguments and expected results, with a method of the same stem that fetches
 * one row and runs it. kPresetCodes is the shared reference: its names, order and numbers are held
 * against the program's list and generated code. Refusals are also checked for what they leave on
 * disk, and the last tests replace the child's standard output with one that cannot be written.
 */
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

// Every preset's numbers as its code prints them, in table order, written out here rather
// than taken from the program so that a fault in the table or the generator shows.
struct PresetCode
{
    // Upper case with underscores, exactly as --list prints it; the lookup by --code is tried with
    // another case through mixedCase.
    const char *pszName;
    // Three components joined by commas, each with its f suffix. They are kept as text, not as
    // floats, so that the spelling is compared too: 1.0f and 1f would be equal numbers but
    // different code. The fourth component is added by expectedCode.
    const char *pszAmbient;
    const char *pszDiffuse;
    const char *pszSpecular;
    // Without the f suffix, unlike the colours; expectedCode adds it, so "76.8" is printed as
    // "76.8f".
    const char *pszShininess;
};

// The position in this table is the index that --code accepts: EMERALD is 0 and COOL_WHITE, the
// last of 28, is 27. The rows of refused_data that expect 28 to be unknown rest on that count, so
// they change with the table when a preset is added.
const PresetCode kPresetCodes[] = {
    { "EMERALD", "0.0215f,0.1745f,0.0215f", "0.07568f,0.61424f,0.07568f", "0.633f,0.727811f,0.633f",
      "76.8" },
    { "JADE", "0.135f,0.2225f,0.1575f", "0.54f,0.89f,0.63f", "0.316228f,0.316228f,0.316228f",
      "12.8" },
    { "OBSIDIAN", "0.05375f,0.05f,0.06625f", "0.18275f,0.17f,0.22525f",
      "0.332741f,0.328634f,0.346435f", "38.4" },
    { "PEARL", "0.25f,0.20725f,0.20725f", "1.0f,0.829f,0.829f", "0.296648f,0.296648f,0.296648f",
      "11.264" },
    { "RUBY", "0.1745f,0.01175f,0.01175f", "0.61424f,0.04136f,0.04136f",
      "0.727811f,0.626959f,0.626959f", "76.8" },
    { "TURQUOISE", "0.1f,0.18725f,0.1745f", "0.396f,0.74151f,0.69102f",
      "0.297254f,0.30829f,0.306678f", "12.8" },
    { "BRASS", "0.329412f,0.223529f,0.027451f", "0.780392f,0.568627f,0.113725f",
      "0.992157f,0.941176f,0.807843f", "27.8974" },
    { "BRONZE", "0.2125f,0.1275f,0.054f", "0.714f,0.4284f,0.18144f",
      "0.393548f,0.271906f,0.166721f", "25.6" },
    { "CHROME", "0.25f,0.25f,0.25f", "0.4f,0.4f,0.4f", "0.774597f,0.774597f,0.774597f", "76.8" },
    { "COPPER", "0.19125f,0.0735f,0.0225f", "0.7038f,0.27048f,0.0828f",
      "0.256777f,0.137622f,0.086014f", "12.8" },
    { "GOLD", "0.24725f,0.1995f,0.0745f", "0.75164f,0.60648f,0.22648f",
      "0.628281f,0.555802f,0.366065f", "51.2" },
    { "SILVER", "0.19225f,0.19225f,0.19225f", "0.50754f,0.50754f,0.50754f",
      "0.508273f,0.508273f,0.508273f", "51.2" },
    { "BLACK_PLASTIC", "0.0f,0.0f,0.0f", "0.01f,0.01f,0.01f", "0.5f,0.5f,0.5f", "32.0" },
    { "CYAN_PLASTIC", "0.0f,0.1f,0.06f", "0.0f,0.509804f,0.509804f",
      "0.501961f,0.501961f,0.501961f", "32.0" },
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

// Builds the whole text expected for one preset, with 1.0f as the fourth component of the three
// colours. The first piece must be a QByteArray, since two plain literals or pointers cannot be
// joined with +; from there each + adds to the text on its left.
QByteArray expectedCode(const PresetCode &preset)
{
    return QByteArray("/* comment the material*/\n") + "GLfloat amb[]={" + preset.pszAmbient
        + ",1.0f};\n" + "GLfloat diff[]={" + preset.pszDiffuse + ",1.0f};\n" + "GLfloat spec[]={"
        + preset.pszSpecular + ",1.0f};\n" + "GLfloat shine=" + preset.pszShininess + "f;\n"
        + "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
          "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
          "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
          "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);\n";
}

// "Less_Bright_White" style: the name must be found whatever its case.
QString mixedCase(const char *pszName)
{
    // Lowering everything first leaves only the word starts to raise: LESS_BRIGHT_WHITE becomes
    // less_bright_white, then the letters at 0, 5 and 12 are raised.
    QString strName = QString::fromLatin1(pszName).toLower();
    for (int i = 0; i < strName.size(); ++i) {
        // The test for 0 has to come first, because at(i - 1) would otherwise read before the
        // start of the string.
        if (i == 0 || strName.at(i - 1) == QLatin1Char('_'))
            strName[i] = strName.at(i).toUpper();
    }
    return strName;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot called name_data is no test itself but fills the rows for the slot called name, so the two
// must be renamed together.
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
    void conventions_data();
    void conventions();
    void editorWithoutDisplay_data();
    void editorWithoutDisplay();
    void help();
    void version();
    void unwritableStdout_data();
    void unwritableStdout();
};

// Compares the complete output, one name and one line end per preset, so a heading, a missing last
// line end or two swapped presets all fail.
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

// Makes two rows for each preset, one asking by name in mixed case and one by number. Both carry
// the same table index, so both spellings must lead to the same code.
void TestCli::codeOfEveryPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    // The cast keeps i an int, which the "index" column requires: Qt Test matches the type of each
    // value against its column when the row is filled.
    for (int i = 0; i < static_cast<int>(std::size(kPresetCodes)); ++i) {
        const QString strName = mixedCase(kPresetCodes[i].pszName);
        QTest::addRow("%s by name", qPrintable(strName)) << strName << i;
        QTest::addRow("%s by index", kPresetCodes[i].pszName) << QString::number(i) << i;
    }
}

// The argument called name may hold a number, as "0" does in the row for EMERALD by index; the
// index column only chooses the expected text and is not passed to the program.
void TestCli::codeOfEveryPreset()
{
    QFETCH(QString, name);
    QFETCH(int, index);

    const HeadlessResult result = runHeadless({ QStringLiteral("--code"), name });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, expectedCode(kPresetCodes[index]));
    QCOMPARE(result.err, QByteArray());
}

// Spells out one full answer literally, without expectedCode, so that a slip in that helper's
// fixed text cannot go unnoticed along with the same slip in the program. It also tries a name all
// in lower case.
void TestCli::codeOfEmerald()
{
    const HeadlessResult result
        = runHeadless({ QStringLiteral("--code"), QStringLiteral("emerald") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out,
             QByteArray("/* comment the material*/\n"
                        "GLfloat amb[]={0.0215f,0.1745f,0.0215f,1.0f};\n"
                        "GLfloat diff[]={0.07568f,0.61424f,0.07568f,1.0f};\n"
                        "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};\n"
                        "GLfloat shine=76.8f;\n"
                        "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
                        "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
                        "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
                        "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);\n"));
}

// Each row is a command line and the one message it must end in. The message is compared whole, so
// a change of wording, of a hint or of a list of choices in the program has to be made here too.
void TestCli::refused_data()
{
    // OUT is replaced wherever it occurs within an argument, with case respected, so no other
    // argument of a row may contain these three capitals.
    QTest::addColumn<QStringList>("arguments"); // OUT stands for a picture target's path
    // 2 for every row made by bad(), which includes a --from file that cannot be read; 1 for the
    // rows without GL at the end, whose request is well formed but fails at its work.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message"); // after "velto: "; empty: any one line
    // True points the child at a driver list that does not exist, so that creating a GL context
    // must fail whatever the machine offers.
    QTest::addColumn<bool>("noGL");

    // Ends the messages about a material that is unknown or missing; helpHint ends many of those
    // about options and arguments. Some messages have neither, so the hint is added row by row and
    // not in bad().
    const QByteArray listHint = " (velto --list shows the names)";
    const QByteArray helpHint = " (velto --help shows the options)";
    // One message serves several mistakes: no format, a format without a material, and two
    // materials for a shader.
    const QByteArray exportTakes
        = "--export takes a format (c, cfunc, glsl, mtl, json, vert or frag) and a "
          "material or --from FILE"
        + listHint;
    // Splits at each single space and keeps empty parts, so two spaces in a row would pass an
    // empty argument to the program.
    const auto words = [](const char *pszLine) {
        return QString::fromUtf8(pszLine).split(' ');
    };
    // Puts the given options after a complete render request, so that the option is the only thing
    // wrong. Empty parts are skipped here because render("") must add nothing; a plain split of ""
    // would add one empty argument.
    const auto render = [&](const char *pszOptions) {
        return words("--render emerald -o OUT")
            + QString::fromUtf8(pszOptions).split(' ', Qt::SkipEmptyParts);
    };
    // The same for --sheet, where the target is the value of the request itself and not of -o.
    const auto sheet = [&](const char *pszOptions) {
        return words("--sheet OUT") + QString::fromUtf8(pszOptions).split(' ', Qt::SkipEmptyParts);
    };
    // Adds a row for a request refused with status 2 in the ordinary environment. The parameters
    // are typed so that the values streamed in match the column types, even where a caller passes
    // a plain literal.
    const auto bad
        = [](const char *pszRow, const QStringList &arguments, const QByteArray &message) {
              QTest::newRow(pszRow) << arguments << 2 << message << false;
          };

    // Materials
    bad("unknown name", words("--code nope"), "unknown material 'nope'" + listHint);
    bad("name with extra letter", words("--code EMERALDS"),
        "unknown material 'EMERALDS'" + listHint);
    // The first index past the table, whose last is 27; it is reported like an unknown name, not
    // as a range error.
    bad("index past the table", words("--code 28"), "unknown material '28'" + listHint);
    bad("large index", words("--code 100"), "unknown material '100'" + listHint);
    // The word after --code is taken as its value even with a leading dash, so -1 is looked up as
    // a material and not reported as an unknown option.
    bad("negative index", words("--code -1"), "unknown material '-1'" + listHint);
    bad("empty name", { "--code", "" }, "unknown material ''" + listHint);
    bad("render unknown preset", words("--render diamond -o OUT"),
        "unknown material 'diamond'" + listHint);
    bad("render index past the table", words("--render 28 -o OUT"),
        "unknown material '28'" + listHint);
    bad("export unknown preset", words("--export json tin"), "unknown material 'tin'" + listHint);
    // The line end comes back as the four characters \x0a and the escape as \x1b, while the b
    // between them is the name's own letter. Printed raw, the line end would split the message in
    // two and the escape could act on the terminal.
    bad("line end and escape in a name are shown, not printed", { "--code", "a\nb\x1b[2J" },
        "unknown material 'a\\x0ab\\x1b[2J'" + listHint);
    // Looking up --list as a material shows that -- ended the options; without that this would be
    // two requests, which has a message of its own further down.
    bad("-- before a name spelled as an option", words("--code -- --list"),
        "unknown material '--list'" + listHint);
    bad("--material without --from", words("--export json gold --material GOLD"),
        "--material picks one material of --from FILE" + helpHint);

    // Arguments of the requests
    bad("--code without a name", words("--code"),
        "--code takes one material name or index, or --from FILE" + listHint);
    bad("--code with two names", words("--code jade ruby"),
        "--code takes one material name or index, or --from FILE" + listHint);
    bad("--from without a file", words("--code --from"),
        "--from needs a file, or - for standard input");
    bad("--from with a missing file", words("--export json --from /nonexistent/gold.mtl"),
        "/nonexistent/gold.mtl: cannot read it: No such file or directory");
    bad("--from with a folder", words("--code --from /"), "/: is a folder, not a material");
    bad("--from with a missing file, for the editor", words("--from /nonexistent/gold.mtl"),
        "/nonexistent/gold.mtl: cannot read it: No such file or directory");
    bad("--from beside a document", words("--from /nonexistent/gold.mtl a.mat"),
        "--from opens its material in a window of its own, beside no FILE" + helpHint);
    // Neither a nor b exists in the folder the test runs in, so this message also shows that the
    // repeated option is noticed before a file is opened.
    bad("--from twice", words("--export c --from a --from b"), "--from is given twice");
    bad("unknown option", words("--frobnicate"), "unknown option '--frobnicate'" + helpHint);
    bad("Qt option without its value", words("-platform"), "-platform needs a value");
    bad("unknown option with a value", words("--frobnicate=1"),
        "unknown option '--frobnicate'" + helpHint);
    bad("--list with an argument", words("--list jade"), "--list takes no argument" + helpHint);
    bad("--list with an attached value", words("--list=jade"),
        "--list takes no argument" + helpHint);
    bad("--help with an argument", words("--help x"), "--help takes no argument" + helpHint);
    bad("--version with an argument", words("--version x"),
        "--version takes no argument" + helpHint);
    bad("two requests", words("--code gold --list"),
        "--code and --list are two requests: give one" + helpHint);
    bad("two files", words("a.mat b.mat"), "only one file can be opened" + helpHint);
    bad("--print without a file", words("--print"), "--print takes one file" + helpHint);
    bad("--print with two files", words("--print a.mat b.mat"),
        "--print takes one file" + helpHint);
    bad("picture option for the editor", words("--shape box"),
        "unknown option '--shape'" + helpHint);
    bad("picture option for --code", words("--code gold --shape box"),
        "unknown option '--shape' for --code" + helpHint);

    // Exports
    bad("unknown format", words("--export yaml gold"),
        "unknown format 'yaml' (c, cfunc, glsl, mtl, json, vert or frag)");
    bad("export without a format", words("--export"), exportTakes);
    bad("export without preset", words("--export mtl"), exportTakes);
    bad("shader export two presets", words("--export vert gold jade"), exportTakes);
    bad("shader export unknown GLSL version", words("--export vert gold --glsl 100"),
        "unknown GLSL version '100' (120, 330 or 300es)");
    bad("shader export GLSL version missing", words("--export vert gold --glsl"),
        "--glsl needs a version (120, 330 or 300es)");
    // The material stands between the two --glsl options, so the repeat has to be found across
    // other arguments.
    bad("shader export GLSL version twice", words("--export vert --glsl 120 gold --glsl 330"),
        "--glsl is given twice");
    bad("shader export unknown preset", words("--export vert tin"),
        "unknown material 'tin'" + listHint);
    bad("GLSL version for another format", words("--export json gold --glsl 330"),
        "--glsl is for --export vert and frag");
    bad("GLSL version for the C function", words("--glsl=120 --export cfunc gold"),
        "--glsl is for --export vert and frag");
    bad("every material as a shader", words("--export frag --all"),
        "--all is for c, cfunc, glsl, mtl and json: a shader holds one material");
    bad("every material and a name", words("--export c --all gold"),
        "--all takes every material of --from FILE, or the presets, not 'gold'" + helpHint);
    // x.mtl does not exist where the test runs: the clash between --all and --material must be
    // reported ahead of the missing file.
    bad("every material and one picked", words("--export c --all --from x.mtl --material a"),
        "--material picks one material; --all takes every one");
    bad("every material with a value", words("--export c --all=yes"),
        "--all takes no value" + helpHint);
    bad("every material for another request", words("--code gold --all"),
        "unknown option '--all' for --code" + helpHint);
    bad("--list of a file and a name", words("--list gold --from x.mtl"),
        "--list takes no argument" + helpHint);

    // Pictures
    bad("unknown shape", render("--shape cube"), "unknown shape 'cube' (sphere, box or surface)");
    bad("unknown shading", render("--shading gouraud"),
        "unknown shading 'gouraud' (smooth or flat)");
    bad("unknown background", render("--background grey"),
        "unknown background 'grey' (black, gray or white)");
    bad("sheet unknown background", sheet("--background red"),
        "unknown background 'red' (black, gray or white)");
    bad("unknown pipeline", render("--pipeline vulkan"),
        "unknown pipeline 'vulkan' (fixed or shader)");
    bad("sheet empty pipeline", sheet("--pipeline="), "unknown pipeline '' (fixed or shader)");
    const QByteArray outOfRange = " is out of range: each side is 1..8192";
    bad("width 0", render("--size 0x100"), "--size 0x100" + outOfRange);
    bad("height 0", render("--size 100x0"), "--size 100x0" + outOfRange);
    bad("width above 8192", render("--size 8193x100"), "--size 8193x100" + outOfRange);
    bad("height above 8192", sheet("--size 100x8193"), "--size 100x8193" + outOfRange);
    // Twenty digits do not fit even a 64-bit integer. The value still has the form WxH, so it must
    // get the range message and not the one about the form.
    bad("size beyond any int", render("--size 99999999999999999999x10"),
        "--size 99999999999999999999x10" + outOfRange);
    // For values that are not two runs of digits around one x. A minus sign counts as bad form, so
    // -5x5 ends here and not among the sizes out of range.
    const QByteArray sizeTakes = "--size takes WxH in pixels, such as 286x293, not ";
    bad("size without height", render("--size 100x"), sizeTakes + "'100x'");
    bad("size without x", render("--size 100"), sizeTakes + "'100'");
    bad("size with three sides", render("--size 10x10x10"), sizeTakes + "'10x10x10'");
    bad("negative size", render("--size -5x5"), sizeTakes + "'-5x5'");
    bad("size in words", render("--size=bigxsmall"), sizeTakes + "'bigxsmall'");
    // Both sides asked for lie within 1..8192, but the size is that of one picture: the whole
    // sheet would be 8454 wide, and 8454 is above 8192. The limit therefore has to be checked
    // again on the computed sheet.
    bad("sheet larger than 8192", sheet("--size 1200x100"),
        "--size 1200x100 makes a sheet of 8454x516, above 8192x8192");
    const QByteArray anglesTake = "--angles takes X,Y in degrees, such as 30,-45, not ";
    bad("one angle", render("--angles 30"), anglesTake + "'30'");
    bad("angle in words", render("--angles thirty,0"), anglesTake + "'thirty,0'");
    bad("three angles", render("--angles 1,2,3"), anglesTake + "'1,2,3'");
    bad("empty angle", render("--angles 1,"), anglesTake + "'1,'");
    bad("option without value", render("--size"), "--size needs a value" + helpHint);
    // Gives the option once in each spelling, so both must be counted as the same option.
    bad("option twice", render("--shape box --shape=sphere"), "--shape is given twice");
    bad("unknown option for --render", render("--colour"),
        "unknown option '--colour' for --render" + helpHint);
    bad("--material for --sheet", sheet("--from x.json --material a"),
        "unknown option '--material' for --sheet" + helpHint);
    bad("-o for --sheet", sheet("-o other.png"), "unknown option '-o' for --sheet" + helpHint);
    bad("render without -o", words("--render emerald"), "--render needs -o FILE.png");
    bad("render without preset", words("--render -o OUT"),
        "--render needs a material or --from FILE" + listHint);
    bad("render with a preset and --from", words("--render gold --from x.json -o OUT"),
        "--render needs only a material or --from FILE" + listHint);
    bad("render with two presets", words("--render gold jade -o OUT"),
        "--render takes one material" + helpHint);
    bad("sheet without file", words("--sheet"), "--sheet needs a file to write" + helpHint);
    bad("sheet with two files", sheet("other.png"), "--sheet takes one file" + helpHint);

    // Sound requests that fail while they run: GLVND then finds no EGL driver at all.
    QTest::newRow("render without GL") << render("") << 1 << QByteArray() << true;
    QTest::newRow("shader render without GL")
        << render("--pipeline shader") << 1 << QByteArray() << true;
    QTest::newRow("sheet without GL") << sheet("") << 1 << QByteArray() << true;
}

// A refused request exits with its status exactly, prints nothing on stdout and one line on
// stderr, and leaves a picture's target as it was, whether there or not.
void TestCli::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(bool, noGL);

    // Left empty for the ordinary rows; only the rows without GL add a variable.
    QProcessEnvironment environment;
    if (noGL)
        environment.insert(QStringLiteral("__EGL_VENDOR_LIBRARY_FILENAMES"),
                           QStringLiteral("/nonexistent.json"));
    // Bytes that no picture would consist of, so any write to the target shows in the comparison.
    const QByteArray kOldBytes = "the target's bytes before the request";
    // Runs the request twice, each time in a fresh folder: first with no target, where none may
    // appear, then with one in place, which must keep its bytes.
    for (const bool bTargetExists : { false, true }) {
        QTemporaryDir dir;
        const QString strTarget = dir.filePath(QStringLiteral("target.png"));
        if (bTargetExists)
            QVERIFY(writeFile(strTarget, kOldBytes));
        // A copy, because the second pass has another folder and must still find OUT in the
        // fetched arguments.
        QStringList withTarget = arguments;
        withTarget.replaceInStrings(QStringLiteral("OUT"), strTarget);
        QDir::setCurrent(dir.path()); // where a stray relative name would land

        const HeadlessResult result = runHeadless(withTarget, environment);

        // Leaves the folder before the first check: a failing QCOMPARE returns at once, and dir
        // then deletes the folder, which must not still be the current one for the tests that
        // follow.
        QDir::setCurrent(QDir::tempPath());
        QCOMPARE(result.nExitCode, exitCode);
        QCOMPARE(result.out, QByteArray());
        // The rows without GL give no message, since its words depend on the GL libraries; for
        // them only the form checked next counts.
        if (!message.isEmpty())
            QCOMPARE(result.err, "velto: " + message + "\n");
        // One line end in all, and that one last, means exactly one complete line. The text itself
        // is shown if the check fails.
        QVERIFY2(result.err.startsWith("velto: ") && result.err.count('\n') == 1
                     && result.err.endsWith('\n'),
                 result.err.constData());
        const QStringList expected
            = bTargetExists ? QStringList{ QStringLiteral("target.png") } : QStringList();
        // Hidden entries are included so that a temporary file left beside the target is found as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 expected);
        if (bTargetExists)
            QCOMPARE(readFile(strTarget), kOldBytes);
    }
}

// Pairs a spelling with the one it must equal. The second is run too, so no expected output is
// written here.
void TestCli::conventions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("same"); // the spelling it must answer as

    const auto words = [](const char *pszLine) {
        return QString::fromUtf8(pszLine).split(' ');
    };
    QTest::newRow("--export=FORMAT") << words("--export=json gold") << words("--export json gold");
    QTest::newRow("--code=NAME") << words("--code=jade") << words("--code jade");
    QTest::newRow("--glsl=VERSION")
        << words("--export frag ruby --glsl=120") << words("--export frag ruby --glsl 120");
    QTest::newRow("request after its argument")
        << words("gold --export mtl") << words("--export mtl gold");
    // With -- in force, --help is a plain argument, and --list refuses any argument with a message
    // that does not quote it; the answer is thus the same as for x. Were --help still read as an
    // option, the two would differ.
    QTest::newRow("-- before a help request") << words("--list -- --help") << words("--list x");
    QTest::newRow("-h is --help") << words("-h") << words("--help");
}

// --option=value and --option value are one request; after -- nothing is an option, so a
// name spelled like one is the name.
void TestCli::conventions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, same);

    const HeadlessResult result = runHeadless(arguments);
    const HeadlessResult expected = runHeadless(same);

    QCOMPARE(result.out, expected.out);
    QCOMPARE(result.err, expected.err);
    QCOMPARE(result.nExitCode, expected.nExitCode);
}

void TestCli::editorWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments"); // MATERIAL stands for a material file's path
    QTest::addColumn<QByteArray>("notes");      // the lines before the display's

    QTest::newRow("editor") << QStringList() << QByteArray();
    // The test creates no a.mat, yet the line about the display is the one expected, not a
    // complaint about the file.
    QTest::newRow("print a file") << QStringList{ "--print", "a.mat" } << QByteArray();
    QTest::newRow("--from FILE beside a Qt option the editor keeps its own")
        << QStringList{ "--from", "MATERIAL", "-reverse" }
        << QByteArray("velto: -reverse is not taken: the editor keeps its own layout\n");
}

// The requests that start the editor are read whole first; then, where Qt itself would
// abort when it finds no window system, one line says why.
void TestCli::editorWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, notes);
    QTemporaryDir dir;
    const QString strMaterial = dir.filePath(QStringLiteral("gold.json"));
    // The material file is made by the program's own export, so the --from row reads a file known
    // to be in a form the program writes. It is made for every row, also for those that do not
    // name it.
    const HeadlessResult gold = runHeadless(QStringList{ "--export", "json", "gold" });
    QCOMPARE(gold.nExitCode, 0);
    QVERIFY(writeFile(strMaterial, gold.out));
    arguments.replaceInStrings(QStringLiteral("MATERIAL"), strMaterial);

    const HeadlessResult result = runHeadless(arguments);

    // Status 1 and not 2: the request was understood, but there is nowhere to show the editor.
    QCOMPARE(result.nExitCode, 1);
    QCOMPARE(result.out, QByteArray());
    // Notes about the options come first and the display's line last, which shows that the
    // arguments were read through before the display was looked for.
    QCOMPARE(result.err, notes + "velto: no display to show the editor on (DISPLAY is not set)\n");
}

// The usage text, by what it must hold rather than its words: every option the command line
// takes and every choice of their values named, no line past 80 columns, and the picture
// size's default filled in.
void TestCli::help()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--help") });
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.err, QByteArray());
    const QString strUsage = QString::fromUtf8(result.out);

    // Compared as a whole set with what the text names, so it fails both when an option is left
    // out of the usage and when the usage names one that is not here. A new option must be added
    // in both places.
    const QSet<QString> options
        = { "-h", "--help", "--version", "--list", "--code", "--export", "--render", "--sheet",
            "--print", "--from", "--material", "--glsl", "-o", "--shape", "--shading",
            "--background", "--pipeline", "--size", "--angles", "--all",
            // Qt's, taken and not taken
            "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display",
            "-qwindowgeometry", "-geometry", "-session", "-qmljsdebugger", "-widgetcount",
            "-nograb", "-dograb", "-sync", "-style", "-stylesheet", "-reverse", "-qwindowtitle",
            "-qwindowicon" };
    QSet<QString> listed;
    // The lookbehind accepts a dash only where no letter, digit, underscore or dash precedes it.
    // Thus --export=FORMAT gives --export, while a hyphen inside a word such as left-right gives
    // nothing.
    const QRegularExpression optionPattern(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    for (auto match = optionPattern.globalMatch(strUsage); match.hasNext();)
        listed.insert(match.next().captured(1));
    listed.remove(QStringLiteral("--option")); // the text's own example of the spelling
    QCOMPARE(listed, options);
    for (const char *pszFormat :
         { "c|cfunc|glsl|mtl|json", "vert|frag", "120|330|300es", "sphere|box|surface",
           "smooth|flat", "black|gray|white", "fixed|shader" })
        QVERIFY2(strUsage.contains(QLatin1String(pszFormat)), pszFormat);

    const QStringList lines = strUsage.split('\n');
    for (const QString &strLine : lines)
        QVERIFY2(strLine.size() <= 80, qPrintable(strLine));
    QVERIFY(lines.first().startsWith(QLatin1String("Usage: velto")));
    // The default picture size as it must read in the sentence around it, so the number has to
    // have been put in.
    QVERIFY(strUsage.contains(QLatin1String("(286x293, the")));
    // A percent sign would mean that a placeholder such as %1 was left unfilled, so the usage text
    // may not use the sign for anything else.
    QVERIFY(!strUsage.contains('%'));
    QVERIFY(strUsage.endsWith('\n'));
}

void TestCli::version()
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--version") });

    QCOMPARE(result.nExitCode, 0);
    // The exact version text; it changes together with the program's version.
    QCOMPARE(result.out, QByteArray("velto 1.0.0.1\n"));
    QCOMPARE(result.err, QByteArray());
}

// Each row names a kind of broken standard output and the message due for it. The texts after the
// colon are the system's own for the errors ENOSPC, EBADF and EPIPE.
void TestCli::unwritableStdout_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>(
        "target"); // full, closed, pipe (its reader gone), ignored (the same, SIGPIPE ignored)
    // Empty where the signal ends the child before it can say anything. The rows write
    // QByteArray() for that, because Qt Test stores a bare literal as a QString, which suits the
    // target column but not this one.
    QTest::addColumn<QByteArray>("message");

    const QByteArray full = "velto: cannot write to standard output: No space left on device\n";
    const QByteArray closed = "velto: cannot write to standard output: Bad file descriptor\n";
    const QByteArray broken = "velto: cannot write to standard output: Broken pipe\n";
    const auto args = [](const char *pszLine) {
        return QString::fromLatin1(pszLine).split(' ');
    };
    QTest::newRow("list on a full disk") << args("--list") << "full" << full;
    QTest::newRow("help on a full disk") << args("--help") << "full" << full;
    QTest::newRow("version on a full disk") << args("--version") << "full" << full;
    QTest::newRow("code on a full disk") << args("--code gold") << "full" << full;
    for (const char *pszFormat : { "c", "cfunc", "glsl", "mtl", "json" }) {
        QTest::addRow("export %s on a full disk", pszFormat)
            << (QStringList{ "--export", pszFormat, "emerald" }) << "full" << full;
    }
    QTest::newRow("list on a closed stdout") << args("--list") << "closed" << closed;
    QTest::newRow("export json on a closed stdout")
        << args("--export json emerald") << "closed" << closed;
    QTest::newRow("list into a pipe its reader closed") << args("--list") << "pipe" << QByteArray();
    QTest::newRow("export glsl into a pipe its reader closed")
        << args("--export glsl gold") << "pipe" << QByteArray();
    // With -o - the picture itself goes to standard output, so binary output is held to the same
    // rule as text; 8x8 keeps it small.
    QTest::newRow("picture into a pipe its reader closed")
        << args("--render gold --size 8x8 -o -") << "pipe" << QByteArray();
    QTest::newRow("list into a closed pipe, SIGPIPE ignored")
        << args("--list") << "ignored" << broken;
}

// Text that never arrived is no success: one line on stderr and 1. A reader that goes away
// ends the request by SIGPIPE without a word, as it ends any filter; where the caller ignores
// the signal, the failed write is the usual line and 1.
void TestCli::unwritableStdout()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QByteArray, message);

    // Left as it is, apart from the one member that spoils standard output: a file to write to, or
    // a setup step.
    HeadlessChild child;
    if (target == QLatin1String("full")) {
        // Opening the machine's full device for writing changes nothing of it.
        child.strStdoutFile = QStringLiteral("/dev/full");
    } else if (target == QLatin1String("closed")) {
        // Must run in the child before the program starts: in the test's own process it would
        // close the test's output.
        child.setup = [] {
            ::close(STDOUT_FILENO);
        };
    } else {
        const bool bIgnored = target == QLatin1String("ignored");
        // bIgnored is captured by value because the lambda is called from runHeadless, after this
        // block and its variables are gone. The calls inside are limited to ones that POSIX allows
        // between fork and exec.
        child.setup = [bIgnored] {
            int pipeEnds[2];
            // A failed setup leaves by _exit, without running the parent's exit handlers or
            // flushing its copied buffers. Status 127 matches neither outcome checked below, so
            // the test then fails instead of passing by chance.
            if (::pipe(pipeEnds) != 0 || ::dup2(pipeEnds[1], STDOUT_FILENO) < 0)
                ::_exit(127);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            // An ignored signal stays ignored across exec, so the default is set explicitly as
            // well: otherwise a test started with SIGPIPE ignored would hand that on and the pipe
            // rows would see an error in place of the signal.
            std::signal(SIGPIPE, bIgnored ? SIG_IGN : SIG_DFL);
        };
    }

    const HeadlessResult result = runHeadless(arguments, {}, {}, child);

    QCOMPARE(result.err, message);
    // A child ended by a signal has no exit status of its own, so only the signal is compared
    // here; in the other cases it must be 0 before the status means anything.
    if (target == QLatin1String("pipe")) {
        QCOMPARE(result.nSignal, SIGPIPE);
    } else {
        QCOMPARE(result.nSignal, 0);
        QCOMPARE(result.nExitCode, 1);
    }
}

// Starts the tests with a QCoreApplication and no GUI, so the test program needs no display
// itself. The moc file included after it holds the meta-object code for TestCli, which Q_OBJECT in
// a .cpp file requires.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
