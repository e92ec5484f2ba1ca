#include "tests/support/ExpectedPreview.h"
#include "tests/support/Sway.h"
#include "tests/support/Weston.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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
    bool Start(const QProcessEnvironment &extra = QProcessEnvironment())
    {
        return m_sway.StartClient(m_process, QStringLiteral(VELTO_EXECUTABLE), {}, extra);
    }
    QString Output() { return QString::fromLocal8Bit(m_process.readAll()); }
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    const Sway &m_sway;
    QProcess m_process;
};

QStringList turnedBy(const QString &strAngles) { return { QStringLiteral("--angles"), strAngles }; }

// The editor's window in the layout's pixels; null when sway shows none.
QRect windowRect(const Sway &sway)
{
    QByteArray tree;
    if (!sway.Message({ QStringLiteral("-t"), QStringLiteral("get_tree") }, &tree))
        return QRect();
    std::function<QRect(const QJsonObject &)> find = [&](const QJsonObject &node) {
        if (node.value(QStringLiteral("app_id")).isString()) {
            const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
            return QRect(rect.value(QStringLiteral("x")).toInt(),
                         rect.value(QStringLiteral("y")).toInt(),
                         rect.value(QStringLiteral("width")).toInt(),
                         rect.value(QStringLiteral("height")).toInt());
        }
        for (const char *pszKind : { "nodes", "floating_nodes" }) {
            for (const QJsonValue &child : node.value(QLatin1String(pszKind)).toArray()) {
                const QRect rect = find(child.toObject());
                if (!rect.isNull())
                    return rect;
            }
        }
        return QRect();
    };
    return find(QJsonDocument::fromJson(tree).object());
}

} // namespace

class SwayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewAsSwayShowsIt_data();
    void previewAsSwayShowsIt();
    void dragOutOfTheWindowAndBack_data();
    void dragOutOfTheWindowAndBack();
    void withoutOpenGLNoCaptionOfOursUnderSways();
    void outputScaleChangedWhileRunning_data();
    void outputScaleChangedWhileRunning();

private:
    // Hands a document to the running editor, as a second start does.
    void handOver(const Sway &sway);
    bool shotIsRight(const Sway &sway, int nScale, const QStringList &options = {});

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

bool SwayTest::shotIsRight(const Sway &sway, int nScale, const QStringList &options)
{
    const QImage expected = ExpectedPreviewAt(nScale, m_dir.path(), options);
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
        KeepFaultyShot(shot, "sway", nScale, strFault);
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

void SwayTest::dragOutOfTheWindowAndBack_data() { previewAsSwayShowsIt_data(); }

// A drag with a pointer device of the compositor's seat: out of the window and back into it,
// released there. The held button keeps the moves coming to the preview wherever the pointer goes,
// the object turns by the distances the preview saw, and nothing is said about grabbing.
void SwayTest::dragOutOfTheWindowAndBack()
{
    QFETCH(int, scale);
    Sway sway(scale);
    if (!sway.Start())
        QSKIP(qPrintable(QStringLiteral("sway cannot start here: ") + sway.Log().right(600)));
    QVERIFY2(sway.AddPointer(), qPrintable(sway.PointerLog()));
    Editor editor(sway);
    QVERIFY(editor.Start());
    QVERIFY(shotIsRight(sway, scale));

    // The output is at the layout's origin: its device pixels over the scale are the layout's.
    const QImage still = ExpectedPreviewAt(scale, m_dir.path());
    QPoint origin;
    QVERIFY(FindPicture(sway.Shot(), still, origin));
    const QRect preview(origin / scale, still.size() / scale);
    const QRect window = windowRect(sway);
    QVERIFY(window.contains(preview));
    const QPoint start = preview.topLeft() + QPoint(preview.width() / 4, preview.height() / 2);
    const QPoint outside(window.right() + 60, preview.center().y() + 20);
    // Below the preview, so that the cursor's image is not over it in the shots.
    const QPoint back(preview.center().x(), preview.bottom() + 60);
    QVERIFY(!window.contains(outside));
    QVERIFY(window.contains(back) && !preview.contains(back));
    const QSize layout = sway.Shot().size() / scale;
    const auto pointAt = [&](const QPoint &point) {
        return sway.Point(QStringLiteral("at %1 %2 %3 %4")
                              .arg(point.x())
                              .arg(point.y())
                              .arg(layout.width())
                              .arg(layout.height()));
    };

    // Each move is waited for until its frame shows, so each reaches the preview as one step.
    float fAngleX = 0.0f;
    float fAngleY = 0.0f;
    const auto turned = [&](const QPoint &from, const QPoint &to) {
        fAngleY += float(double(to.x() - from.x()) / preview.width() * 60.0);
        fAngleX += float(double(to.y() - from.y()) / preview.height() * 60.0);
        return QStringLiteral("%1,%2")
            .arg(double(fAngleX), 0, 'g', 9)
            .arg(double(fAngleY), 0, 'g', 9);
    };
    QVERIFY(pointAt(start));
    QVERIFY(sway.Point(QStringLiteral("press")));
    QVERIFY(pointAt(outside));
    QVERIFY2(shotIsRight(sway, scale, turnedBy(turned(start, outside))),
             "the move out of the window");
    QVERIFY(pointAt(back));
    const QString strAngles = turned(outside, back);
    QVERIFY2(shotIsRight(sway, scale, turnedBy(strAngles)), "the move back into the window");
    // One pixel more is inside the dead zone: the release leaves the object still.
    QVERIFY(pointAt(back + QPoint(1, 0)));
    QVERIFY(sway.Point(QStringLiteral("release")));
    const QImage expected = ExpectedPreviewAt(scale, m_dir.path(), turnedBy(strAngles));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ShotFault(sway.Shot(), expected, scale), QString());
    QCOMPARE(editor.Output(), QString());
    QVERIFY(editor.Running());
}

// sway offers to draw the frames (and draws none here): a start without OpenGL, which Qt
// gives no frame, gets no caption of the editor's own either, and keeps the frame's size.
void SwayTest::withoutOpenGLNoCaptionOfOursUnderSways()
{
    Sway sway(1);
    if (!sway.Start())
        QSKIP(qPrintable(QStringLiteral("sway cannot start here: ") + sway.Log().right(600)));
    Editor editor(sway);
    QProcessEnvironment noDriver;
    noDriver.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), QStringLiteral("/nonexistent"));
    QVERIFY(editor.Start(noDriver));
    // sway lists the window once its first frame came, drawn after the caption's choice.
    QRect window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = windowRect(sway)).isEmpty(), 20000);
    QCOMPARE(window.size(), QSize(680, 520));
    QString strOutput;
    QTRY_VERIFY2((strOutput += editor.Output()).contains(QLatin1String("the preview cannot draw")),
                 qPrintable(strOutput));
}

void SwayTest::outputScaleChangedWhileRunning_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("changedTo");
    QTest::newRow("output scale 1 to 2 and back") << 1 << 2;
    QTest::newRow("output scale 2 to 1 and back") << 2 << 1;
}

// The output's scale changed under the running editor, then changed back: each time the
// preview shows at once at the new device size, pixel for pixel and inside its own place, and
// a slider step, a real click on the form, draws at that size.
void SwayTest::outputScaleChangedWhileRunning()
{
    QFETCH(int, scale);
    QFETCH(int, changedTo);
    Sway sway(scale);
    if (!sway.Start())
        QSKIP(qPrintable(QStringLiteral("sway cannot start here: ") + sway.Log().right(600)));
    QVERIFY2(sway.AddPointer(), qPrintable(sway.PointerLog()));
    Editor editor(sway);
    QVERIFY(editor.Start());
    QVERIFY(shotIsRight(sway, scale));

    int nPosition = kEmeraldDiffuseRedPosition;
    QStringList material;
    for (const int nScale : { changedTo, scale }) {
        QVERIFY(sway.SetScale(nScale));
        QVERIFY2(shotIsRight(sway, nScale, material),
                 qPrintable(QStringLiteral("the change to scale %1").arg(nScale)));

        const QImage still = ExpectedPreviewAt(nScale, m_dir.path(), material);
        const QImage shot = sway.Shot();
        QPoint origin;
        QVERIFY(FindPicture(shot, still, origin));
        const QPoint page = DiffuseRedPageUp(QRect(origin / nScale, still.size() / nScale));
        const QSize layout = shot.size() / nScale;
        QVERIFY(sway.Point(QStringLiteral("at %1 %2 %3 %4")
                               .arg(page.x())
                               .arg(page.y())
                               .arg(layout.width())
                               .arg(layout.height())));
        QVERIFY(sway.Point(QStringLiteral("press")));
        QVERIFY(sway.Point(QStringLiteral("release")));
        nPosition += 10;
        material = EmeraldWithDiffuseRedAt(nPosition, m_dir.path());
        QVERIFY2(shotIsRight(sway, nScale, material),
                 qPrintable(QStringLiteral("the slider step at %1").arg(nScale)));
    }
    QCOMPARE(editor.Output(), QString());
    QVERIFY(editor.Running());
}

QTEST_GUILESS_MAIN(SwayTest)

#include "tst_sway.moc"
