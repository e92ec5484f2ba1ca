#include "platform/docview/SingleDocTemplate.h"

#include "platform/docview/Document.h"
#include "platform/docview/FrameWnd.h"
#include "platform/window/MessageBox.h"
#include "platform/core/Resource.h"
#include "platform/core/RuntimeClass.h"
#include "platform/docview/View.h"
#include "platform/offscreen/DriverPreload_p.h"

#include <QStringList>

namespace {

// The framework's name for a document that has no file yet.
constexpr char kUntitled[] = "Untitled";

CFrameWnd *frameOf(const CDocument *pDocument)
{
    const CView *pView = pDocument ? pDocument->GetFirstView() : nullptr;
    return pView ? pView->GetParentFrame() : nullptr;
}

// A new object of pClass when it is a T; null, with nothing left over, when it is not.
template<typename T> T *createAs(const CRuntimeClass *pClass)
{
    CCmdTarget *pObject = pClass ? pClass->CreateObject() : nullptr;
    // The cast gives null both for a null object and for one of another class; deleting null does
    // nothing, so one test covers both.
    auto *pTyped = dynamic_cast<T *>(pObject);
    if (!pTyped)
        delete pObject;
    return pTyped;
}

} // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass,
                                       const CRuntimeClass *pFrameClass,
                                       const CRuntimeClass *pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The frame goes first because it can be found only through the living document. m_pOnlyDoc is
    // read afresh afterwards, so a document that RemoveDocument dropped meanwhile is not deleted
    // here.
    if (CFrameWnd *pFrame = frameOf(m_pOnlyDoc))
        pFrame->DestroyWindow();
    delete m_pOnlyDoc;
}

const char *CSingleDocTemplate::GetDocString() const { return AfxLoadString(m_nIDResource); }

BOOL CSingleDocTemplate::GetDocString(CString &rString, DocStringIndex index) const
{
    // With the string "A\nB", index 1 gives "B" and index 2 gives the empty text and FALSE; a
    // field that is present but empty still gives TRUE.
    const QStringList fields = QString::fromUtf8(GetDocString()).split(u'\n');
    const bool bFound = index < fields.size();
    rString = bFound ? fields[index].toUtf8().constData() : "";
    return bFound ? TRUE : FALSE;
}

void CSingleDocTemplate::RemoveDocument(CDocument *pDocument)
{
    if (m_pOnlyDoc == pDocument)
        m_pOnlyDoc = nullptr;
}

CDocument *CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName)
{
    const bool bDocumentCreated = !m_pOnlyDoc;
    if (bDocumentCreated) {
        m_pOnlyDoc = createAs<CDocument>(m_pDocClass);
        if (!m_pOnlyDoc) {
            AfxMessageBox("Failed to create the document.");
            return nullptr;
        }
        m_pOnlyDoc->m_pDocTemplate = this;
    }
    CDocument *pDocument = m_pOnlyDoc;
    CFrameWnd *pFrame = frameOf(pDocument);
    const bool bFrameCreated = !pFrame;
    if (bFrameCreated) {
        pFrame = createAs<CFrameWnd>(m_pFrameClass);
        CCreateContext context{ m_pViewClass, pDocument };
        // A frame that fails deletes itself.
        if (pFrame && !pFrame->LoadFrame(m_nIDResource, &context))
            pFrame = nullptr;
    }
    const auto abandon = [&]() {
        if (bFrameCreated && pFrame)
            pFrame->DestroyWindow();
        if (bDocumentCreated)
            delete pDocument;
        return nullptr;
    };
    if (!pFrame) {
        AfxMessageBox("Failed to create the window of the document.");
        return abandon();
    }

    if (!lpszPathName) {
        if (!pDocument->OnNewDocument())
            return abandon();
        CString strTitle;
        GetDocString(strTitle, docName);
        pDocument->SetTitle(strTitle.IsEmpty() ? kUntitled : static_cast<const char *>(strTitle));
    } else {
        // The document's own message says why.
        if (!pDocument->OnOpenDocument(lpszPathName))
            return abandon();
        pDocument->SetPathName(lpszPathName);
    }
    // The views make their GL in their initial update: a driver still being set up for the same
    // display on the preload's thread would be set up there a second time.
    AfxAwaitDriverPreload();
    pFrame->InitialUpdateFrame(pDocument);
    return pDocument;
}
