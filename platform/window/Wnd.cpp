// CWnd's handle map: which object stands for which widget, binding the two, and their end.

#include "platform/window/Wnd.h"

#include "platform/window/QtHandle.h"

#include <QScrollArea>

#include <unordered_map>

namespace {

// Every widget that has a window object; a widget without one is no window of ours.
std::unordered_map<const QWidget *, CWnd *> &permanentMap()
{
    static std::unordered_map<const QWidget *, CWnd *> map;
    return map;
}

// A parent's window objects by control id, as its children stood when the index was made:
// the first child in order of each id.
struct ChildIndex
{
    QObjectList children;
    std::unordered_map<int, CWnd *> byId;
};

// An index stays true while no widget gains or loses its object (every id is set as the two
// are bound) and the parent's children stand as they did, in the same order. The copy of the
// children shares Qt's list until Qt changes it: an unchanged list compares in one step.
struct ChildIndexes
{
    quint64 nBindings = 0;
    quint64 nIndexed = 0;
    std::unordered_map<const QWidget *, ChildIndex> byParent;
};

ChildIndexes &childIndexes()
{
    static ChildIndexes indexes;
    return indexes;
}

void bindingsChanged() { ++childIndexes().nBindings; }

const ChildIndex &childIndexOf(const QWidget *pParent)
{
    ChildIndexes &indexes = childIndexes();
    // An index of a parent that is gone goes with the objects its children had.
    if (indexes.nIndexed != indexes.nBindings) {
        indexes.byParent.clear();
        indexes.nIndexed = indexes.nBindings;
    }
    ChildIndex &index = indexes.byParent[pParent];
    const QObjectList &children = pParent->children();
    if (index.children == children)
        return index;
    index.children = children;
    index.byId.clear();
    for (QObject *pChild : children) {
        if (!pChild->isWidgetType())
            continue;
        if (CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(static_cast<QWidget *>(pChild))))
            index.byId.emplace(pWnd->GetDlgCtrlID(), pWnd);
    }
    return index;
}

} // namespace

const CWnd CWnd::wndTop;

QWidget *AfxWidget(const CWnd *pWnd)
{
    return pWnd ? reinterpret_cast<QWidget *>(pWnd->m_hWnd) : nullptr;
}

QWidget *AfxClientWidget(const CWnd *pWnd)
{
    QWidget *pWidget = AfxWidget(pWnd);
    if (auto *pArea = qobject_cast<QScrollArea *>(pWidget))
        return pArea->widget();
    return pWidget;
}

void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership)
{
    pWnd->m_hWnd = AfxHandleOf(pWidget);
    pWnd->m_nDlgCtrlID = nDlgCtrlID;
    pWnd->m_bOwnsWindow = ownership == AfxOwnership::ObjectOwnsWindow;
    pWnd->m_bAutoDelete = ownership == AfxOwnership::WindowOwnsObject;
    permanentMap()[pWidget] = pWnd;
    bindingsChanged();
    // Children are gone before their parent's signal comes, so every object learns of its
    // own window's end, also when Qt deletes the window with its parent.
    QObject::connect(pWidget, &QObject::destroyed, [pWidget]() {
        auto &map = permanentMap();
        const auto it = map.find(pWidget);
        if (it == map.end())
            return;
        CWnd *pOwner = it->second;
        map.erase(it);
        bindingsChanged();
        pOwner->m_hWnd = nullptr;
        const bool bAutoDelete = pOwner->m_bAutoDelete;
        pOwner->PostNcDestroy();
        if (bAutoDelete)
            delete pOwner;
    });
}

bool AfxSubclassWindow(CWnd *pWnd, HWND hWnd)
{
    CWnd *pOld = CWnd::FromHandle(hWnd);
    if (!pOld)
        return false;
    if (pOld == pWnd)
        return true;
    const int nDlgCtrlID = pOld->GetDlgCtrlID();
    // The builder's object leaves the map as it goes; the widget stays.
    if (pOld->m_bAutoDelete)
        delete pOld;
    else
        permanentMap().erase(reinterpret_cast<const QWidget *>(hWnd));
    // Binding the new object tells the indexes of the change.
    AfxAttachWindow(pWnd, reinterpret_cast<QWidget *>(hWnd), nDlgCtrlID, AfxOwnership::Borrowed);
    return true;
}

CWnd::~CWnd()
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return;
    permanentMap().erase(pWidget);
    bindingsChanged();
    m_hWnd = nullptr;
    if (m_bOwnsWindow)
        delete pWidget;
}

CWnd *CWnd::FromHandle(HWND hWnd)
{
    const auto &map = permanentMap();
    const auto it = map.find(reinterpret_cast<const QWidget *>(hWnd));
    return it == map.end() ? nullptr : it->second;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd *CWnd::GetDlgItem(int nID) const
{
    const QWidget *pClient = AfxClientWidget(this);
    if (!pClient)
        return nullptr;
    // Every exchange and refresh looks up tens of controls: walking the children for each
    // was a few per cent of a slider step.
    const ChildIndex &index = childIndexOf(pClient);
    const auto it = index.byId.find(nID);
    return it == index.byId.end() ? nullptr : it->second;
}

BOOL CWnd::DestroyWindow()
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    // The destroyed hook detaches this object and may delete it: touch nothing afterwards.
    delete pWidget;
    return TRUE;
}
