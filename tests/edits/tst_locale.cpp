/*
 * Builds a German locale in a temporary directory, switches the C library and Qt to it, and then
 * checks the form's start-up text and its handling of points and commas. The set-up must succeed
 * before any form is created, and it proves with a printf probe that the comma is really in force.
 * Each test then makes its own form under that process-wide locale, which the clean-up sets back
 * to "C".
 */
#include "tests/edits/EditInput.h"
#include "tests/support/Expected.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

// The boxes and the generated C speak '.', whatever the user's locale: the form runs here
// under a German locale, whose decimal separator is ','.
class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUpUsesPoint();
    void enteredText_data();
    void enteredText();

private:
    // A member, so that the compiled locale stays on disk until the test object goes.
    QTemporaryDir m_localeDir;
};

// Without localedef the skip here also skips the tests that follow, since they would prove nothing
// under a locale with a decimal point.
void TestLocale::initTestCase()
{
    const QString strLocaledef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (strLocaledef.isEmpty())
        QSKIP("localedef is not installed");
    QVERIFY(m_localeDir.isValid());

    const QString strLocale = m_localeDir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start(strLocaledef, { "-i", "de_DE", "-f", "UTF-8", strLocale });
    QVERIFY(localedef.waitForFinished(120000));
    // localedef may warn and still build the locale, so what counts is what it left.
    QVERIFY2(QFileInfo::exists(strLocale + "/LC_NUMERIC"), localedef.readAll().constData());

    // LOCPATH tells the C library where to look for locales, so it has to be set before
    // setlocale() is called.
    qputenv("LOCPATH", QFile::encodeName(m_localeDir.path()));
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr);
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    // Qt keeps a default locale of its own, which setlocale() does not change.
    QLocale::setDefault(QLocale(QLocale::German));

    // The C library itself now writes ',': the form has to ignore that.
    char szProbe[16];
    std::snprintf(szProbe, sizeof(szProbe), "%g", 0.5);
    QCOMPARE(QByteArray(szProbe), QByteArray("0,5"));
}

void TestLocale::cleanupTestCase()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

void TestLocale::startUpUsesPoint()
{
    FormFixture form;

    QCOMPARE(form.edit(IDC_AMB_R)->text(), QStringLiteral("0.0215"));
    QCOMPARE(form.edit(IDC_SPEC_G)->text(), QStringLiteral("0.727811"));
    QCOMPARE(form.edit(IDC_SHINE)->text(), QStringLiteral("76.8"));
    const QString strCode = form.codeText();
    QVERIFY(strCode.contains(QStringLiteral("0.0215f")));
    // The whole code text is compared, so a comma as decimal separator in any number would show.
    QCOMPARE(strCode, QString::fromLatin1(kEmeraldCode));
}

// A null "pasted" means the row types its keys instead. Offsets count in "0.0215": 6 is its end, 2
// with length 4 covers "0215", and 1 with length 1 is the point.
void TestLocale::enteredText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("messages");

    // Ambient red starts as "0.0215".
    QTest::newRow("digits typed after the point are read") << QString() << 6 << 0 << "1"
                                                           << "0.02151" << 0.02151f << 0;
    QTest::newRow("typed over the digits after the point gives 0.5") << QString() << 2 << 4 << "5"
                                                                     << "0.5" << 0.5f << 0;
    // The box briefly holds "0,0215", which must be refused as a whole: one message, and the old
    // text returns.
    QTest::newRow("comma typed over the point is refused") << QString() << 1 << 1 << ","
                                                           << "0.0215" << 0.0215f << 1;
    QTest::newRow("pasted 0.5 is accepted") << "0.5" << 0 << 6 << ""
                                            << "0.5" << 0.5f << 0;
    QTest::newRow("pasted 0,5 is refused") << "0,5" << 0 << 6 << ""
                                           << "0.0215" << 0.0215f << 1;
}

void TestLocale::enteredText()
{
    QFETCH(QString, pasted);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(float, value);
    QFETCH(int, messages);

    FormFixture form;
    QLineEdit *pEdit = form.edit(IDC_AMB_R);
    QCOMPARE(pEdit->text(), QStringLiteral("0.0215"));
    QVERIFY(focusBox(pEdit));
    selectByKeys(pEdit, selectFrom, selectLength);

    // Must exist before the input, as a refused text brings up its message while the key or the
    // paste is still being handled.
    MessageBoxCloser closer;
    if (pasted.isNull()) {
        typeKeys(pEdit, keys);
    } else {
        QGuiApplication::clipboard()->setText(pasted);
        QVERIFY(chooseFromContextMenu(pEdit, QStringLiteral("&Paste")));
    }

    QCOMPARE(closer.texts.size(), messages);
    QCOMPARE(pEdit->text(), text);
    QCOMPARE(form.view()->m_fAmbR, value);
    // Ambient red is the first number of the array. Appending just "f" works because each expected
    // text has a decimal point; a whole number such as "1" appears in the code as "1.0f".
    QVERIFY(form.codeText().contains("amb[]={" + text + "f,"));
}

VELTO_TEST_MAIN(TestLocale)

#include "tst_locale.moc"
