#include "tests/support/HeadlessRun.h"
#include "tests/support/Sway.h"
#include "tests/support/Weston.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The editor as a desktop compositor shows it: sway blends each window by its alpha and keeps
// what a client leaves in its buffer, so a pixel of the preview that is not opaque, or one
// around it that the editor cleared and did not paint again, shows in its screenshot. Each
// check compares every pixel of the preview with what --render draws at the output's device
// size, and the band around it with the form's own colour just beyond.

namespace {

class Editor
{
public:
    explicit Editor(const Sway &sway)
        : m_sway(sway)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Editor()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    bool Start() { return m_sway.StartClient(m_process, QStringLiteral(VELTO_EXECUTABLE), {}); }
    QString Output() { return QString::fromLocal8Bit(m_process.readAll()); }
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    const Sway &m_sway;
    QProcess m_process;
};

// The preview at nScale: what --render draws for it, in device pixels.
QImage expectedAt(int nScale, const QString &strFolder)
{
    const QString strPath = strFolder + QStringLiteral("/expected-%1.png").arg(nScale);
    const HeadlessResult base = runHeadless(
        { QStringLiteral("--render"), QStringLiteral("emerald"), QStringLiteral("-o"), strPath });
    const QSize size = base.nExitCode == 0 ? QImage(strPath).size() * nScale : QSize();
    if (size.isEmpty()
        || runHeadless({ QStringLiteral("--render"), QStringLiteral("emerald"),
                         QStringLiteral("-o"), strPath, QStringLiteral("--size"),
                         QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) })
                .nExitCode
            != 0)
        return QImage();
    return QImage(strPath).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class SwayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewAsSwayShowsIt_data();
    void previewAsSwayShowsIt();

private:
    // Hands a document to the running editor, as a second start does.
    void handOver(const Sway &sway);
    bool shotIsRight(const Sway &sway, int nScale);

    QTemporaryDir m_dir;
};

void SwayTest::initTestCase()
{
    for (const char *pszTool : { "sway", "swaymsg", "grim" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(pszTool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(pszTool)));
    }
    QVERIFY(m_dir.isValid());
}

void SwayTest::handOver(const Sway &sway)
{
    const QString strFile = sway.Folder() + QStringLiteral("/handed.mat");
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile::setPermissions(strFile,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(sway.StartClient(second, QStringLiteral(VELTO_EXECUTABLE), { strFile }));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.readAll(), QByteArray());
    QCOMPARE(second.exitCode(), 0);
}

bool SwayTest::shotIsRight(const Sway &sway, int nScale)
{
    const QImage expected = expectedAt(nScale, m_dir.path());
    if (expected.isNull())
        return false;
    QString strFault;
    QImage shot;
    // The compositor shows a frame in its own time; what it shows last counts.
    if (!QTest::qWaitFor(
            [&]() {
                return (strFault = ShotFault(shot = sway.Shot(), expected, nScale)).isEmpty();
            },
            30000)) {
        const QString strShot
            = QDir::temp().filePath(QStringLiteral("velto-sway-%1-at-%2.png")
                                        .arg(QString::fromLatin1(QTest::currentTestFunction()))
                                        .arg(nScale));
        shot.save(strShot);
        qWarning("at scale %d: %s (%s)", nScale, qPrintable(strFault), qPrintable(strShot));
        return false;
    }
    return true;
}

void SwayTest::previewAsSwayShowsIt_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("output scale 1") << 1;
    QTest::newRow("output scale 2") << 2;
}

void SwayTest::previewAsSwayShowsIt()
{
    QFETCH(int, scale);
    Sway sway(scale);
    if (!sway.Start())
        QSKIP(qPrintable(QStringLiteral("sway cannot start here: ") + sway.Log().right(600)));
    Editor editor(sway);
    QVERIFY(editor.Start());

    QVERIFY(shotIsRight(sway, scale));
    handOver(sway);
    QVERIFY(shotIsRight(sway, scale));
    QVERIFY2(editor.Running(), qPrintable(editor.Output()));
}

QTEST_GUILESS_MAIN(SwayTest)

#include "tst_sway.moc"
