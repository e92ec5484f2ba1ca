#include "platform/window/Icon.h"

#include "platform/window/Icon_p.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <map>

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
        it->second = AfxIconFromPngs(paths);
    }
    return reinterpret_cast<HICON>(&it->second);
}

QIcon AfxIconOf(HICON hIcon) { return hIcon ? *reinterpret_cast<const QIcon *>(hIcon) : QIcon(); }
