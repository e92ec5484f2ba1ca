#include "platform/offscreen/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace {

QColor colourOf(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// R, G, B, A bytes as the picture's 0xAARRGGBB, opaque: the scene's clear alpha is 0.
inline QRgb rgbFromGL(const unsigned char *pPixel)
{
    const quint32 nRgba = qFromLittleEndian<quint32>(pPixel);
    return (nRgba & 0x0000FF00u) | ((nRgba & 0xFFu) << 16) | ((nRgba >> 16) & 0xFFu) | 0xFF000000u;
}

// Swapping the bytes in the copy that turns the rows costs less than GL's own BGRA
// conversion. GCC's -O2 makes vector code of blocks of a fixed eight pixels between pointers
// that cannot overlap, where it leaves a plain pixel loop one pixel at a time.
void copyRowFromGL(QRgb *__restrict pTarget, const unsigned char *__restrict pSource,
                   size_t nPixels)
{
    constexpr size_t kBlock = 8;
    size_t i = 0;
    for (; i + kBlock <= nPixels; i += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            pTarget[i + k] = rgbFromGL(pSource + (i + k) * 4);
    }
    for (; i < nPixels; ++i)
        pTarget[i] = rgbFromGL(pSource + i * 4);
}

// An application on the off-screen platform, only for its fonts. Made once and kept to the
// end of the process, as a window's GL context is, so that later pictures find the fonts
// loaded. The platform's notes about the session (no runtime directory and the like) are
// dropped from then on: they would break the command line's rule of one line on stderr for
// a failure and none otherwise.
bool ensureFontApplication()
{
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    static int argc = 3;
    static char szName[] = "velto";
    static char szOption[] = "-platform";
    static char szPlatform[] = "offscreen";
    static char *argv[] = { szName, szOption, szPlatform, nullptr };
    qInstallMessageHandler(dropMessage);
    // A picture has no screen: a scale factor meant for the user's windows would only turn
    // the glyphs' hinting off and change the labels.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    static QGuiApplication *pApplication = new QGuiApplication(argc, argv);
    return pApplication != nullptr;
}

} // namespace

struct CPicture::Data
{
    QImage image;
    // Begun on the first drawing and kept, as a painter costs as much to begin as a label
    // to draw; ended before the picture is replaced or written.
    QPainter painter;

    QPainter &Painter()
    {
        if (!painter.isActive())
            painter.begin(&image);
        return painter;
    }
    void EndPainting()
    {
        if (painter.isActive())
            painter.end();
    }
};

CPicture::CPicture()
    : m_pData(std::make_unique<Data>())
{
}

CPicture::~CPicture() { m_pData->EndPainting(); }

bool CPicture::Create(int cx, int cy, COLORREF crBackground)
{
    if (!CreateUncleared(cx, cy))
        return false;
    m_pData->image.fill(colourOf(crBackground));
    return true;
}

bool CPicture::CreateUncleared(int cx, int cy)
{
    m_pData->EndPainting();
    m_pData->image = QImage();
    if (cx < 1 || cy < 1)
        return false;
    // The painter's own format: text and rectangles take its fast paths.
    QImage image(cx, cy, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    m_pData->image = std::move(image);
    return true;
}

void CPicture::FillRect(int x, int y, int cx, int cy, COLORREF cr)
{
    if (m_pData->image.isNull() || cx < 1 || cy < 1)
        return;
    m_pData->Painter().fillRect(x, y, cx, cy, colourOf(cr));
}

void CPicture::FrameRect(int x, int y, int cx, int cy, COLORREF cr)
{
    if (m_pData->image.isNull() || cx < 1 || cy < 1)
        return;
    QPainter &painter = m_pData->Painter();
    painter.fillRect(x, y, cx, 1, colourOf(cr));
    painter.fillRect(x, y + cy - 1, cx, 1, colourOf(cr));
    painter.fillRect(x, y, 1, cy, colourOf(cr));
    painter.fillRect(x + cx - 1, y, 1, cy, colourOf(cr));
}

void CPicture::SetPixelsFromGL(int x, int y, int cx, int cy, const unsigned char *pBits)
{
    QImage &image = m_pData->image;
    const int nLeft = std::max(x, 0);
    const int nRight = std::min(x + cx, image.width());
    if (nLeft >= nRight)
        return;
    const size_t nPixels = static_cast<size_t>(nRight - nLeft);
    for (int nRow = 0; nRow < cy; ++nRow) {
        const int nTarget = y + nRow;
        if (nTarget < 0 || nTarget >= image.height())
            continue;
        const unsigned char *pSource = pBits
            + (static_cast<size_t>(cy - 1 - nRow) * static_cast<size_t>(cx)
               + static_cast<size_t>(nLeft - x))
                * 4;
        copyRowFromGL(reinterpret_cast<QRgb *>(image.scanLine(nTarget)) + nLeft, pSource, nPixels);
    }
}

bool CPicture::DrawText(const char *pszText, int x, int y, int cx, int cy, int nPixelSize,
                        COLORREF cr, bool bBold)
{
    if (m_pData->image.isNull() || cx < 1 || cy < 1 || nPixelSize < 1)
        return false;
    if (!ensureFontApplication())
        return false;

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bBold);
    font.setPixelSize(nPixelSize);
    // Down to a size that still reads; below that the line ends in an ellipsis.
    QString strLine = QString::fromUtf8(pszText);
    int nWidth = QFontMetrics(font).horizontalAdvance(strLine);
    while (font.pixelSize() > 6 && nWidth > cx) {
        font.setPixelSize(font.pixelSize() - 1);
        nWidth = QFontMetrics(font).horizontalAdvance(strLine);
    }
    const QFontMetrics metrics(font);
    if (nWidth > cx) {
        strLine = metrics.elidedText(strLine, Qt::ElideRight, cx);
        nWidth = metrics.horizontalAdvance(strLine);
    }

    QPainter &painter = m_pData->Painter();
    if (painter.font() != font)
        painter.setFont(font);
    painter.setPen(colourOf(cr));
    // A plain baseline position, not the rectangle layout, which costs as much as the scene.
    const int nBaseline = y + (cy - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPoint(x + (cx - nWidth) / 2, nBaseline), strLine);
    return true;
}

bool CPicture::EncodePng(std::string &strBytes) const
{
    m_pData->EndPainting();
    strBytes.clear();
    if (m_pData->image.isNull())
        return false;
    // Into memory first: the PNG library then never meets a failing file, whose errors it
    // would print on its own and report without the system's reason.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !m_pData->image.save(&buffer, "PNG"))
        return false;
    strBytes.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}
