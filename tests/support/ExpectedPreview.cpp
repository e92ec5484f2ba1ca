/*
 * Works out reference pictures by running velto headless, and the input that brings a live form to
 * the same material. The options EmeraldWithDiffuseRedAt returns are meant for ExpectedPreviewAt,
 * which passes them on to velto. Both write their files into the caller's folder, which must
 * exist.
 */
#include "ExpectedPreview.h"

#include "HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTest>

QImage ExpectedPreviewAt(int nScale, const QString &strFolder, const QStringList &options)
{
    const QString strPath = strFolder + QStringLiteral("/expected-%1.png").arg(nScale);
    const HeadlessResult base = runHeadless(
        { QStringLiteral("--render"), QStringLiteral("emerald"), QStringLiteral("-o"), strPath });
    // The first run only measures the default size, so emerald serves for any options. A 300x200
    // picture at scale 2 makes the second run ask for 600x400, overwriting the same file.
    const QSize size = base.nExitCode == 0 ? QImage(strPath).size() * nScale : QSize();
    const QStringList material = options.contains(QStringLiteral("--from"))
        ? QStringList()
        : QStringList{ QStringLiteral("emerald") };
    const QStringList arguments = QStringList{ QStringLiteral("--render") } + material
        + QStringList{ QStringLiteral("-o"), strPath, QStringLiteral("--size"),
                       QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) }
        + options;
    if (size.isEmpty() || runHeadless(arguments).nExitCode != 0)
        return QImage();
    return QImage(strPath).convertToFormat(QImage::Format_RGB32);
}

QStringList EmeraldWithDiffuseRedAt(int nPosition, const QString &strFolder)
{
    const QString strPath = strFolder + QStringLiteral("/diffuse-red-%1.json").arg(nPosition);
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Position 7 writes 0.07, not emerald's own 0.07568: a slider step keeps only hundredths. The
    // file is flushed when it goes out of scope, before velto reads it.
    file.write(QStringLiteral("{\"name\": \"EMERALD\", \"ambient\": [0.0215, 0.1745, 0.0215, 1], "
                              "\"diffuse\": [%1, 0.61424, 0.07568, 1], "
                              "\"specular\": [0.633, 0.727811, 0.633, 1], \"shininess\": 76.8}\n")
                   .arg(nPosition / 100.0)
                   .toUtf8());
    return { QStringLiteral("--from"), strPath };
}

QPoint DiffuseRedPageUp(const QRect &preview)
{
    // 60% along the bar, right of the thumb for any value below 0.5. The form's template lays
    // the preview over 191x180 dialog units from (7,7), the bar over 150x11 from (213,67).
    const double dX = preview.width() / 191.0;
    const double dY = preview.height() / 180.0;
    // A 382x360 preview makes both factors 2, so the click lands 592 right of and 131 below its
    // top-left corner, beyond its right edge.
    return preview.topLeft() + QPoint(qRound((213 + 90 - 7) * dX), qRound((67 + 5.5 - 7) * dY));
}

void KeepFaultyShot(const QImage &shot, const char *pszCompositor, int nScale,
                    const QString &strFault)
{
    // A later fault in the same test, row and scale overwrites the earlier shot.
    const QString strShot
        = QDir::temp().filePath(QStringLiteral("velto-%1-%2-%3-at-%4.png")
                                    .arg(QString::fromLatin1(pszCompositor),
                                         QString::fromLatin1(QTest::currentTestFunction()),
                                         QString::fromLatin1(QTest::currentDataTag())
                                             .replace(QLatin1Char(' '), QLatin1Char('-')))
                                    .arg(nScale));
    shot.save(strShot);
    qWarning("at scale %d: %s (%s)", nScale, qPrintable(strFault), qPrintable(strShot));
}
