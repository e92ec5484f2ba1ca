#include "platform/gl/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QColor colourOf(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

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


// Writes all of the bytes, through short writes and interruptions; false with errno set.
bool writeAll(int fd, const std::string &strBytes)
{
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t nWritten = ::write(fd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// close() that keeps the first error: a write's reason is the one to report.
bool closeKeepingError(int fd, bool bOk)
{
    const int nSaved = errno;
    const bool bClosed = ::close(fd) == 0;
    if (!bOk)
        errno = nSaved;
    return bOk && bClosed;
}

// The name a missing target's bytes end up under: the name itself, or the end of the chain
// of symbolic links it starts (a link to a name not yet there). 0, or the errno.
int resolveMissingTarget(std::string &strPath)
{
    for (int nHop = 0; nHop < 40; ++nHop) {
        struct stat status;
        if (::lstat(strPath.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        char szTarget[PATH_MAX];
        const ssize_t nLength = ::readlink(strPath.c_str(), szTarget, sizeof(szTarget) - 1);
        if (nLength < 0)
            return errno;
        const std::string strTarget(szTarget, static_cast<size_t>(nLength));
        const size_t nSlash = strPath.rfind('/');
        if (strTarget.empty() || strTarget[0] == '/' || nSlash == std::string::npos)
            strPath = strTarget;
        else
            strPath = strPath.substr(0, nSlash + 1) + strTarget;
    }
    return ELOOP;
}

// Writes the bytes under a temporary name in strPath's folder and renames it over strPath.
// nMode is the replaced file's, or -1 for a new file (0666 less the umask). 0, or the errno.
int replaceAtomically(const std::string &strPath, int nMode, const std::string &strBytes)
{
    const size_t nSlash = strPath.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
    const std::string strBase = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    if (nMode < 0) {
        const mode_t nMask = ::umask(0);
        ::umask(nMask);
        nMode = static_cast<int>(0666 & ~nMask);
    }

    std::string strTemporary;
    int fd = -1;
    for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
        char szSuffix[16];
        std::snprintf(szSuffix, sizeof(szSuffix), ".%08x", QRandomGenerator::global()->generate());
        // Hidden and without the .png ending, so that no viewer picks up a half-written file.
        strTemporary = strFolder + "." + strBase.substr(0, 200) + szSuffix;
        fd = ::open(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    bool bOk = ::fchmod(fd, static_cast<mode_t>(nMode)) == 0 && writeAll(fd, strBytes)
               && ::fsync(fd) == 0;
    bOk = closeKeepingError(fd, bOk) && ::rename(strTemporary.c_str(), strPath.c_str()) == 0;
    if (bOk)
        return 0;
    const int nError = errno;
    ::unlink(strTemporary.c_str());
    return nError;
}

int writeThrough(const std::string &strPath, const std::string &strBytes)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return closeKeepingError(fd, writeAll(fd, strBytes)) ? 0 : errno;
}

// Where strPath's bytes go and how; 0, or the errno, or -1 with strReason set.
int writeTarget(const std::string &strPath, const std::string &strBytes, std::string &strReason)
{
    struct stat status;
    if (::stat(strPath.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return errno;
        std::string strFinal = strPath;
        const int nError = resolveMissingTarget(strFinal);
        return nError ? nError : replaceAtomically(strFinal, -1, strBytes);
    }
    if (S_ISREG(status.st_mode)) {
        // The file the name leads to, through any links, so that a link stays a link.
        char *pszReal = ::realpath(strPath.c_str(), nullptr);
        if (!pszReal)
            return errno;
        const std::string strReal = pszReal;
        std::free(pszReal);
        // A file its owner made read-only stays as it is, though its folder would allow
        // the rename.
        if (::access(strReal.c_str(), W_OK) != 0)
            return errno;
        return replaceAtomically(strReal, static_cast<int>(status.st_mode & 07777), strBytes);
    }
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
        return writeThrough(strPath, strBytes);
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    strReason = S_ISSOCK(status.st_mode) ? "it is a socket" : S_ISBLK(status.st_mode) ? "it is a block device"
                                                                                   : "it is not a file";
    return -1;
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

CPicture::~CPicture()
{
    m_pData->EndPainting();
}

bool CPicture::Create(int cx, int cy, COLORREF crBackground)
{
    m_pData->EndPainting();
    m_pData->image = QImage();
    if (cx < 1 || cy < 1)
        return false;
    // The painter's own format: text and rectangles take its fast paths.
    QImage image(cx, cy, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(colourOf(crBackground));
    m_pData->image = std::move(image);
    return true;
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
        const unsigned char *pSource = pBits + (static_cast<size_t>(cy - 1 - nRow) * cx + (nLeft - x)) * 4;
        QRgb *pTarget = reinterpret_cast<QRgb *>(image.scanLine(nTarget)) + nLeft;
        // B, G, R, A bytes are the picture's 0xAARRGGBB; the scene's clear alpha is 0.
        for (size_t i = 0; i < nPixels; ++i) {
            quint32 nPixel;
            std::memcpy(&nPixel, pSource + i * 4, 4);
            pTarget[i] = nPixel | 0xFF000000u;
        }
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

bool CPicture::SaveAsPng(const char *pszPath, CString &strError) const
{
    const CString strQuoted = CString("'") + pszPath + "'";
    std::string strBytes;
    if (!EncodePng(strBytes)) {
        strError = (m_pData->image.isNull() ? "no picture to write to " : "no memory to encode the picture for ")
                   + strQuoted;
        return false;
    }
    std::string strReason;
    const int nError = writeTarget(pszPath, strBytes, strReason);
    if (nError == 0)
        return true;
    if (nError > 0)
        strReason = std::strerror(nError);
    strError = "cannot write " + strQuoted + ": " + CString(strReason.c_str());
    return false;
}
