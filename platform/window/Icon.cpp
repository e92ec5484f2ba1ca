#include "platform/window/Icon.h"

#include "platform/window/QtHandle.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <map>

namespace {

// Read as PNG, which Qt reads itself: a reader left to find the format asks every image
// plugin (gif, ico, jpeg, ...) first, loading each, all before the first frame.
void addPng(QIcon &rIcon, const char *pszPath)
{
    QImageReader reader(QString::fromUtf8(pszPath), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        rIcon.addPixmap(QPixmap::fromImage(image));
}

} // namespace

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
        addPng(it->second, pResource->pszSmallImage);
        addPng(it->second, pResource->pszLargeImage);
    }
    return reinterpret_cast<HICON>(&it->second);
}

QIcon AfxIconOf(HICON hIcon)
{
    return hIcon ? *reinterpret_cast<const QIcon *>(hIcon) : QIcon();
}
