/*
 * Checks a bounded formatter that fills "%s" and "%%" into a caller's buffer and cuts what does
 * not fit. Each row gives a format, two texts, a buffer size and the expected result; the test
 * formats into the front of a larger, prefilled array, then checks the text, the returned count
 * and the bytes behind the buffer.
 */
#include "platform/core/Printf.h"

#include <QByteArray>
#include <QTest>

#include <cstring>

namespace {

// Nonzero, so a missing terminator lets the text run on into the filler and the comparison fails.
const char kGuard = '\x7f';

} // namespace

class TestPrintf : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
};

void TestPrintf::format_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QByteArray>("text");

    // The "f" after the second "%s" is plain text, not part of the placeholder.
    QTest::newRow("texts in order")
        << QByteArray("GLfloat %s=%sf;") << QByteArray("shine") << QByteArray("76.8") << 101
        << QByteArray("GLfloat shine=76.8f;");
    QTest::newRow("empty text") << QByteArray("[%s]") << QByteArray("") << QByteArray("unused")
                                << 101 << QByteArray("[]");
    QTest::newRow("percent sign") << QByteArray("100%% %s") << QByteArray("sure")
                                  << QByteArray("unused") << 101 << QByteArray("100% sure");
    // "%%" must be consumed as a pair. Its "s" is then literal, and "first" stays available for
    // the later "%s".
    QTest::newRow("escaped percent before s takes no text")
        << QByteArray("%%s %s") << QByteArray("first") << QByteArray("unused") << 101
        << QByteArray("%s first");
    QTest::newRow("line end kept")
        << QByteArray("%s\r\n") << QByteArray("a") << QByteArray("") << 101 << QByteArray("a\r\n");
    // The size includes the terminating zero: seven characters plus the zero fill all 8 bytes.
    // With one more character, as in the next row, the last one is dropped.
    QTest::newRow("exactly fits") << QByteArray("%s%s") << QByteArray("abcd") << QByteArray("efg")
                                  << 8 << QByteArray("abcdefg");
    QTest::newRow("cut inside a text") << QByteArray("%s%s") << QByteArray("abcd")
                                       << QByteArray("efgh") << 8 << QByteArray("abcdefg");
    QTest::newRow("cut inside the format")
        << QByteArray("abcdefghij") << QByteArray("") << QByteArray("") << 5 << QByteArray("abcd");
    QTest::newRow("room for the zero only")
        << QByteArray("%s") << QByteArray("abc") << QByteArray("") << 1 << QByteArray("");
}

void TestPrintf::format()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, bufferSize);
    QFETCH(QByteArray, text);

    // The guard bytes after the buffer must survive whatever the format produces.
    QByteArray storage(bufferSize + 16, kGuard);
    // Both texts are passed even when the format uses fewer; the surplus must not show up in the
    // result.
    const int nWritten = wsprintfA(storage.data(), static_cast<std::size_t>(bufferSize),
                                   format.constData(), first.constData(), second.constData());

    QCOMPARE(QByteArray(storage.constData()), text);
    // The count is what was stored, without the zero. Where snprintf would return 8 for "abcdefgh"
    // cut to 8 bytes, this expects 7.
    QCOMPARE(nWritten, text.size());
    QCOMPARE(storage.mid(bufferSize), QByteArray(16, kGuard));
}

// No application object is created, as formatting into byte arrays needs none.
QTEST_APPLESS_MAIN(TestPrintf)
#include "tst_printf.moc"
