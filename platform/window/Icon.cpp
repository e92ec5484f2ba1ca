#include "platform/window/Icon.h"

#include "platform/window/Icon_p.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

#include <cstring>
#include <map>

namespace {

// An icon of the pixel files at paths, one per size in sizes: each nSize * nSize premultiplied
// ARGB32 pixels in native order, as the build writes them. A file of another length is left out.
QIcon iconFromPixels(const QStringList &paths, const int *pSizes)
{
    QIcon icon;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray pixels = QResource(paths[i]).uncompressedData();
        const int nSize = pSizes[i];
        if (pixels.size() != qsizetype(nSize) * nSize * 4)
            continue;
        QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < nSize; ++y)
            std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * nSize * 4,
                        size_t(nSize) * 4);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace

QIcon AfxIconFromPngs(const QStringList &paths)
{
    QIcon icon;
    for (const QString &strPath : paths) {
        QImageReader reader(strPath, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    // The resources are all in the program's one module.
    if (!hInstance || hInstance != AfxFindResourceHandle(lpIconName, RT_GROUP_ICON)
        || !IS_INTRESOURCE(lpIconName))
        return nullptr;
    const UINT nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpIconName));
    const ICONRESOURCEDATA *pResource = AfxFindIconResource(nID);
    if (!pResource)
        return nullptr;

    // One object per icon for the life of the process: the handle is its address.
    static std::map<UINT, QIcon> s_icons;
    const auto [it, bNew] = s_icons.try_emplace(nID);
    if (bNew) {
        const QString strImages = QString::fromUtf8(pResource->pszImages);
        QStringList paths;
        for (const int nSize : g_iconSizes)
            paths.append(strImages.arg(nSize));
        it->second = iconFromPixels(paths, g_iconSizes);
    }
    return reinterpret_cast<HICON>(&it->second);
}

QIcon AfxIconOf(HICON hIcon) { return hIcon ? *reinterpret_cast<const QIcon *>(hIcon) : QIcon(); }
