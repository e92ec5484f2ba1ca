/*
 * Draws into an RGB image in memory and saves it as PNG. Create must succeed first: without an
 * image the drawing calls do nothing or return false, and saving reports an error. Shapes and text
 * go through QPainter, while pixels from GL are copied straight into the image's rows. Text also
 * needs a GUI application, so DrawText makes one when the process has none, and the picture then
 * owns it.
 */
#include "platform/Picture.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

QColor colourOf(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// An application on the off-screen platform, only for its fonts; argc and argv must outlive
// it. The platform's notes about the session (no runtime directory and the like) would
// break the command line's rule of one line on stderr for a failure and none otherwise.
struct FontApplication
{
    // Members are initialised in this order: the handler must be in place before the application
    // starts, and argc and argv must be filled before it reads them. QGuiApplication keeps a
    // reference to argc and may edit both, so they are writable members and not temporaries.
    QtMessageHandler previousHandler = qInstallMessageHandler(dropMessage);
    int argc = 3;
    char szName[6] = "velto";
    char szOption[10] = "-platform";
    char szPlatform[10] = "offscreen";
    char *argv[4] = { szName, szOption, szPlatform, nullptr };
    QGuiApplication application{ argc, argv };

    ~FontApplication() { qInstallMessageHandler(previousHandler); }
};

} // namespace

// Members are destroyed in reverse order, pFontApplication before image, which is why ~CPicture
// empties the image itself.
struct CPicture::Data
{
    QImage image;
    std::unique_ptr<FontApplication> pFontApplication;
};

CPicture::CPicture()
    : m_pData(std::make_unique<Data>())
{
}

CPicture::~CPicture()
{
    // The picture's painting resources go before the application that made them.
    m_pData->image = QImage();
}

bool CPicture::Create(int cx, int cy, COLORREF crBackground)
{
    // The old image goes first, so that each false return below leaves no picture.
    m_pData->image = QImage();
    if (cx < 1 || cy < 1)
        return false;
    // QImage reports a failed allocation by being null, not by throwing.
    QImage image(cx, cy, QImage::Format_RGB888);
    if (image.isNull())
        return false;
    image.fill(colourOf(crBackground));
    m_pData->image = std::move(image);
    return true;
}

int CPicture::GetWidth() const
{
    return m_pData->image.width();
}

int CPicture::GetHeight() const
{
    return m_pData->image.height();
}

void CPicture::FillRect(int x, int y, int cx, int cy, COLORREF cr)
{
    if (m_pData->image.isNull())
        return;
    QPainter painter(&m_pData->image);
    painter.fillRect(x, y, cx, cy, colourOf(cr));
}

void CPicture::FrameRect(int x, int y, int cx, int cy, COLORREF cr)
{
    if (m_pData->image.isNull() || cx < 1 || cy < 1)
        return;
    QPainter painter(&m_pData->image);
    // The four strips lie inside the rectangle: with x = 10 and cx = 5 the right one is column 14.
    // Corners are painted twice, which does not show because the colour is opaque.
    painter.fillRect(x, y, cx, 1, colourOf(cr));
    painter.fillRect(x, y + cy - 1, cx, 1, colourOf(cr));
    painter.fillRect(x, y, 1, cy, colourOf(cr));
    painter.fillRect(x + cx - 1, y, 1, cy, colourOf(cr));
}

void CPicture::SetPixelsFromGL(int x, int y, int cx, int cy, const unsigned char *pBits)
{
    QImage &image = m_pData->image;
    // Clips the columns to the picture: x = -2, cx = 5 and a width of 10 give columns 0 to 2. A
    // null image has width 0 and so always returns here.
    const int nLeft = std::max(x, 0);
    const int nRight = std::min(x + cx, image.width());
    if (nLeft >= nRight)
        return;
    for (int nRow = 0; nRow < cy; ++nRow) {
        const int nTarget = y + nRow;
        if (nTarget < 0 || nTarget >= image.height())
            continue;
        // Rows are taken from the end of the buffer: with cy = 3, target row 0 reads source row 2.
        // Source rows are cx * 4 bytes without padding, and nLeft - x skips the pixels clipped on
        // the left.
        const unsigned char *pSource = pBits + (static_cast<size_t>(cy - 1 - nRow) * cx + (nLeft - x)) * 4;
        // scanLine is needed because QImage pads rows to 4 bytes: 10 pixels use 30 bytes of a
        // 32-byte row.
        unsigned char *pTarget = image.scanLine(nTarget) + static_cast<size_t>(nLeft) * 3;
        for (int nColumn = nLeft; nColumn < nRight; ++nColumn) {
            pTarget[0] = pSource[0];
            pTarget[1] = pSource[1];
            pTarget[2] = pSource[2];
            pTarget += 3;
            pSource += 4;
        }
    }
}

bool CPicture::DrawText(const char *pszText, int x, int y, int cx, int cy, int nPixelSize,
                        COLORREF cr, bool bBold)
{
    if (m_pData->image.isNull() || cx < 1 || cy < 1 || nPixelSize < 1)
        return false;
    // An application without a GUI cannot supply fonts, and a second one cannot be made beside it,
    // so that case fails.
    if (!QCoreApplication::instance())
        m_pData->pFontApplication = std::make_unique<FontApplication>();
    else if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bBold);
    // The size is lowered only while it is above 6: 20 may shrink as far as 6, but a requested 5
    // stays 5. Only the width is measured; a line too tall for cy is cut by the clip below.
    font.setPixelSize(nPixelSize);
    const QString strText = QString::fromUtf8(pszText);
    // Down to a size that still reads; below that the line is cut at the rectangle's edges.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(strText) > cx)
        font.setPixelSize(font.pixelSize() - 1);

    QPainter painter(&m_pData->image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colourOf(cr));
    painter.setClipRect(x, y, cx, cy);
    painter.drawText(QRect(x, y, cx, cy), Qt::AlignCenter | Qt::TextSingleLine, strText);
    return true;
}

bool CPicture::SaveAsPng(const char *pszPath, CString &strError) const
{
    const QString strPath = QFile::decodeName(pszPath);
    const CString strQuoted = CString("'") + pszPath + "'";
    if (m_pData->image.isNull()) {
        strError = "no picture to write to " + strQuoted;
        return false;
    }
    // Until commit() succeeds, the bytes sit in a temporary file and the target is unchanged.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        strError = "cannot write " + strQuoted + ": " + CString(file.errorString().toUtf8().constData());
        return false;
    }
    if (!m_pData->image.save(&file, "PNG")) {
        file.cancelWriting();
        strError = "cannot write " + strQuoted + ": " + CString(file.errorString().toUtf8().constData());
        return false;
    }
    // The last buffered bytes and the rename happen here, so a write can still fail after the
    // image was encoded.
    if (!file.commit()) {
        strError = "cannot write " + strQuoted + ": " + CString(file.errorString().toUtf8().constData());
        return false;
    }
    return true;
}
