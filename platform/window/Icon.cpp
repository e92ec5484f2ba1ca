#include "platform/window/Icon.h"

#include "platform/window/QtHandle.h"

#include <QIcon>

#include <map>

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
        for (const int nSize : g_iconSizes)
            it->second.addFile(strImages.arg(nSize), QSize(nSize, nSize));
    }
    return reinterpret_cast<HICON>(&it->second);
}

QIcon AfxIconOf(HICON hIcon)
{
    return hIcon ? *reinterpret_cast<const QIcon *>(hIcon) : QIcon();
}
