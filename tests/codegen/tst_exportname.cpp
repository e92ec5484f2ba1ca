/*
 * Checks how names are made distinct and how they are written for a C block comment, a C string
 * and a newmtl line. Qt Test runs a _data slot to fill a table, then runs the slot of the same
 * name once per row; that slot fetches the row and compares whole results, so a row has to state
 * the exact bytes expected. The rows are independent of one another and share no state.
 */
#include "codegen/ExportName.h"

#include <QTest>

#include <string>
#include <vector>

// Lets the vector serve as a column type; the macro has to stand at global scope, ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::vector<std::string>)

// The names one output carries: identifiers made distinct, and names made safe inside a
// C comment, a C string and newmtl, byte for byte.
class TestExportName : public QObject
{
    Q_OBJECT

private slots:
    void distinctNames_data();
    void distinctNames();
    void carriedNames_data();
    void carriedNames();
};

void TestExportName::distinctNames_data()
{
    using Names = std::vector<std::string>;
    QTest::addColumn<Names>("names");
    QTest::addColumn<Names>("distinct");

    QTest::newRow("none alike") << Names{ "a", "b" } << Names{ "a", "b" };
    QTest::newRow("a clash pair, the later suffixed")
        << Names{ "M_001", "M_001" } << Names{ "M_001", "M_001_2" };
    QTest::newRow("three of one, in text order")
        << Names{ "x", "y", "x", "x" } << Names{ "x", "y", "x_2", "x_3" };
    // The second w would become w_2, but the list already holds that name further on, so the
    // suffix moves up to w_3 and the real w_2 stays as written.
    QTest::newRow("a suffix already a name of the list, later in the text")
        << Names{ "w", "w", "w_2" } << Names{ "w", "w_3", "w_2" };
    // The second v skips v_2 and takes v_3. The second v_2 is a clash of its own and gets a suffix
    // on top of its whole name, giving v_2_2.
    QTest::newRow("a suffix already given to an earlier clash")
        << Names{ "v", "v", "v_2", "v_2" } << Names{ "v", "v_3", "v_2", "v_2_2" };
    QTest::newRow("case apart is apart") << Names{ "Gold", "gold" } << Names{ "Gold", "gold" };
}

void TestExportName::distinctNames()
{
    using Names = std::vector<std::string>;
    QFETCH(Names, names);
    QFETCH(Names, distinct);
    QCOMPARE(MakeDistinctNames(names), distinct);
}

void TestExportName::carriedNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("comment"); // inside /* */
    QTest::addColumn<QByteArray>("string");  // inside ""
    QTest::addColumn<QByteArray>("mtl");     // after newmtl

    QTest::newRow("plain") << QByteArray("Gold") << QByteArray("Gold") << QByteArray("Gold")
                           << QByteArray("Gold");
    QTest::newRow("a comment's opening and closing")
        << QByteArray("a/*b*/c") << QByteArray("a/ *b* /c") << QByteArray("a/*b*/c")
        << QByteArray("a/*b*/c");
    // The slash closes a comment with the star before it and opens one with the star after it, so
    // it needs a blank on both sides.
    QTest::newRow("a slash between two stars")
        << QByteArray("*/*") << QByteArray("* / *") << QByteArray("*/*") << QByteArray("*/*");
    QTest::newRow("a last backslash") << QByteArray("ends in\\") << QByteArray("ends in_")
                                      << QByteArray("ends in\\\\") << QByteArray("ends in_");
    // Some compilers join lines even when blanks follow the backslash, so it still counts as the
    // last character. The comment keeps the blanks; the newmtl name drops them.
    QTest::newRow("a last backslash before blanks")
        << QByteArray("x\\  ") << QByteArray("x_  ") << QByteArray("x\\\\  ") << QByteArray("x_");
    QTest::newRow("quotes") << QByteArray("say \"hi\"") << QByteArray("say \"hi\"")
                            << QByteArray("say \\\"hi\\\"") << QByteArray("say \"hi\"");
    // Written in pieces, so that this file holds no trigraph of its own.
    const QByteArray trigraphs = QByteArray("a?") + "?=b?" + "?" + "?/";
    QTest::newRow("trigraphs") << trigraphs << trigraphs << QByteArray("a?\\?=b?\\?\\?/")
                               << trigraphs;
    // An octal escape ends after three digits, so the newline becomes \012 and the 1 after it
    // stays a character; a hexadecimal escape would take the 1 in.
    QTest::newRow("control bytes, a digit after them")
        << QByteArray("a\n1\x7f") << QByteArray("a_1_") << QByteArray("a\\0121\\177")
        << QByteArray("a_1_");
    // C89 compilers need take no string longer than 509 bytes: the string is cut there, at a
    // character's start.
    const QByteArray longName = QByteArray(508, 'a') + "\xc3\xa9z";
    // 508 letters, a two-byte character and z make 511 bytes. A cut at 509 would split that
    // character, so the string ends at 508.
    QTest::newRow("a name longer than C89's strings")
        << longName << longName << QByteArray(508, 'a') << longName;
    QTest::newRow("UTF-8 kept, a byte that is none escaped")
        << QByteArray("Gr\xc3\xbcn \xff") << QByteArray("Gr\xc3\xbcn _")
        << QByteArray("Gr\xc3\xbcn \\377") << QByteArray("Gr\xc3\xbcn \xff");
}

void TestExportName::carriedNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, comment);
    QFETCH(QByteArray, string);
    QFETCH(QByteArray, mtl);
    QCOMPARE(QByteArray::fromStdString(BlockCommentText(name.constData())), comment);
    QCOMPARE(QByteArray::fromStdString(CStringText(name.constData())), string);
    QCOMPARE(QByteArray::fromStdString(MakeMtlName(name.constData())), mtl);
}

QTEST_GUILESS_MAIN(TestExportName)
#include "tst_exportname.moc"
