/*
 * Checks COpenRequestReader, which cuts a byte stream into NUL-terminated messages made of OPEN,
 * one space and an absolute path, and FormatOpenRequest, which builds such a message. The tests
 * pass bytes to Feed, drain the reader through takeAll and compare the paths as a QStringList.
 * Readers are not shared between tests or rows, since a reader carries an unfinished message over
 * from one Feed to the next. Lengths are given explicitly because NUL is part of the data.
 */
#include "platform/shell/OpenRequest.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Keeps the NULs inside a literal: a std::string built from the pointer alone would stop at the
// first one. nLength has to count the closing NUL when the last message is meant to be complete.
std::string bytes(const char *pszText, std::size_t nLength)
{
    return std::string(pszText, nLength);
}

// Loops until TakeRequest returns false, so the reader has no complete request pending afterwards.
std::vector<std::string> takeAll(COpenRequestReader &reader)
{
    std::vector<std::string> paths;
    std::string strPath;
    while (reader.TakeRequest(strPath))
        paths.push_back(strPath);
    return paths;
}

QStringList toList(const std::vector<std::string> &paths)
{
    QStringList list;
    for (const std::string &strPath : paths)
        list << QString::fromStdString(strPath);
    return list;
}

} // namespace

class TestOpenRequest : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void anySplitGivesTheSameRequests();
    void longMessagesAreDroppedUpToTheirEnd();
    void floodsAreBounded();
    void formatRefusesWhatNoRequestCarries();
};

void TestOpenRequest::messages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    const QByteArray open("OPEN /home/u/a.mat\0", 19);
    QTest::newRow("one request") << open << QStringList{ "/home/u/a.mat" };
    QTest::newRow("two in one chunk")
        << QByteArray("OPEN /a\0OPEN /b c\0", 18) << QStringList{ "/a", "/b c" };
    QTest::newRow("no end yet") << QByteArray("OPEN /a") << QStringList();
    QTest::newRow("relative path") << QByteArray("OPEN a.mat\0", 11) << QStringList();
    QTest::newRow("empty path") << QByteArray("OPEN \0", 6) << QStringList();
    QTest::newRow("no space") << QByteArray("OPEN/a\0", 7) << QStringList();
    QTest::newRow("lower-case verb") << QByteArray("open /a\0", 8) << QStringList();
    QTest::newRow("other verb") << QByteArray("PRINT /a\0", 9) << QStringList();
    QTest::newRow("empty messages") << QByteArray("\0\0\0", 3) << QStringList();
    // The junk costs only its own message: the NUL after garbage ends it, and the reader starts
    // afresh at OPEN.
    QTest::newRow("junk before a request")
        << QByteArray("\xff\x01garbage\0OPEN /ok\0", 19) << QStringList{ "/ok" };
    QTest::newRow("newline in path is a path byte")
        << QByteArray("OPEN /a\nb\0", 10) << QStringList{ "/a\nb" };
    // The slash counts towards the limit, so 1 + (kMaxOpenPath - 1) bytes are just accepted; the
    // next row has one x more and is dropped.
    QTest::newRow("longest path") << QByteArray("OPEN /") + QByteArray(kMaxOpenPath - 1, 'x')
            + QByteArray(1, '\0') << QStringList{ "/" + QString(kMaxOpenPath - 1, 'x') };
    QTest::newRow("path one byte too long") << QByteArray("OPEN /") + QByteArray(kMaxOpenPath, 'x')
            + QByteArray(1, '\0') << QStringList();
}

void TestOpenRequest::messages()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    COpenRequestReader reader;
    reader.Feed(input.constData(), static_cast<std::size_t>(input.size()));
    QCOMPARE(toList(takeAll(reader)), expected);
}

void TestOpenRequest::anySplitGivesTheSameRequests()
{
    // Two of the five messages are valid: xx has no verb, rel is relative, and the last one has no
    // NUL, so it does not become a request.
    const std::string strInput = bytes("xx\0OPEN /a/b.mat\0OPEN rel\0OPEN /c\0OPEN /d", 40);
    for (std::size_t nFirst = 0; nFirst <= strInput.size(); ++nFirst) {
        // nSecond starts at nFirst, which makes the middle chunk empty, so Feed must also take a
        // length of 0 without losing its state.
        for (std::size_t nSecond = nFirst; nSecond <= strInput.size(); nSecond += 3) {
            COpenRequestReader reader;
            reader.Feed(strInput.data(), nFirst);
            reader.Feed(strInput.data() + nFirst, nSecond - nFirst);
            reader.Feed(strInput.data() + nSecond, strInput.size() - nSecond);
            QCOMPARE(toList(takeAll(reader)), (QStringList{ "/a/b.mat", "/c" }));
        }
    }
    // One byte at a time, too.
    COpenRequestReader reader;
    for (char c : strInput)
        reader.Feed(&c, 1);
    QCOMPARE(toList(takeAll(reader)), (QStringList{ "/a/b.mat", "/c" }));
}

void TestOpenRequest::longMessagesAreDroppedUpToTheirEnd()
{
    COpenRequestReader reader;
    // Three times the message limit and no NUL, so the first Feed already goes over it, and the
    // later ones bring OPEN / in the middle of a message.
    const std::string strLong = "OPEN /" + std::string(3 * kMaxOpenMessage, 'y');
    // A long message arrives in pieces; none of it may stay, however much comes.
    for (int i = 0; i < 50; ++i)
        reader.Feed(strLong.data(), strLong.size());
    const std::string strRest = bytes("OPEN /tail\0OPEN /next\0", 22);
    reader.Feed(strRest.data(), strRest.size());
    // "OPEN /tail" still belongs to the long message; the next one stands on its own.
    QCOMPARE(toList(takeAll(reader)), QStringList{ "/next" });
}

void TestOpenRequest::floodsAreBounded()
{
    COpenRequestReader reader;
    const std::string strRequest = FormatOpenRequest("/f");
    for (std::size_t i = 0; i < kMaxPendingRequests * 4; ++i)
        reader.Feed(strRequest.data(), strRequest.size());
    QCOMPARE(reader.PendingCount(), kMaxPendingRequests);
    QCOMPARE(takeAll(reader).size(), kMaxPendingRequests);
    // Taken requests make room again.
    reader.Feed(strRequest.data(), strRequest.size());
    QCOMPARE(reader.PendingCount(), std::size_t(1));
}

void TestOpenRequest::formatRefusesWhatNoRequestCarries()
{
    QCOMPARE(FormatOpenRequest("/a b"), bytes("OPEN /a b\0", 10));
    QVERIFY(FormatOpenRequest("").empty());
    QVERIFY(FormatOpenRequest("a.mat").empty());
    // A NUL within the path would end the message early, and the reader would see the path /a.
    QVERIFY(FormatOpenRequest(bytes("/a\0b", 4)).empty());
    // With the slash this is kMaxOpenPath + 1 bytes, one more than the reader accepts.
    QVERIFY(FormatOpenRequest("/" + std::string(kMaxOpenPath, 'x')).empty());
    // What the format gives, the reader takes back unchanged.
    const std::string strPath = "/home/u/Документ \"1\".mat";
    const std::string strRequest = FormatOpenRequest(strPath);
    COpenRequestReader reader;
    reader.Feed(strRequest.data(), strRequest.size());
    std::string strTaken;
    QVERIFY(reader.TakeRequest(strTaken));
    QCOMPARE(strTaken, strPath);
}

QTEST_GUILESS_MAIN(TestOpenRequest)
#include "tst_openrequest.moc"
