#include "platform/docview/SingleDocTemplate.h"

#include "platform/docview/Document.h"
#include "platform/docview/FrameWnd.h"
#include "platform/window/MessageBox.h"
#include "platform/core/Resource.h"
#include "platform/core/RuntimeClass.h"
#include "platform/docview/View.h"

#include <QStringList>

namespace {

// The framework's name for a document that has no file yet.
constexpr char kUntitled[] = "Untitled";

CFrameWnd *frameOf(const CDocument *pDocument)
{
    const CView *pView = pDocument ? pDocument->GetFirstView() : nullptr;
    return pView ? pView->GetParentFrame() : nullptr;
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
    if (CFrameWnd *pFrame = frameOf(m_pOnlyDoc))
        pFrame->DestroyWindow();
    delete m_pOnlyDoc;
}

const char *CSingleDocTemplate::GetDocString() const { return AfxLoadString(m_nIDResource); }

BOOL CSingleDocTemplate::GetDocString(CString &rString, DocStringIndex index) const
{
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

CFrameWnd *CSingleDocTemplate::CreateNewFrame(CDocument *pDocument)
{
    CCmdTarget *pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto *pFrame = dynamic_cast<CFrameWnd *>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    CCreateContext context{ m_pViewClass, pDocument };
    // A frame that fails deletes itself.
    return pFrame->LoadFrame(m_nIDResource, &context) ? pFrame : nullptr;
}

CDocument *CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName)
{
    const bool bDocumentCreated = !m_pOnlyDoc;
    if (bDocumentCreated) {
        CCmdTarget *pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
        m_pOnlyDoc = dynamic_cast<CDocument *>(pObject);
        if (!m_pOnlyDoc) {
            delete pObject;
            AfxMessageBox("Failed to create the document.");
            return nullptr;
        }
        m_pOnlyDoc->m_pDocTemplate = this;
    }
    CDocument *pDocument = m_pOnlyDoc;
    CFrameWnd *pFrame = frameOf(pDocument);
    const bool bFrameCreated = !pFrame;
    if (bFrameCreated)
        pFrame = CreateNewFrame(pDocument);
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
    pFrame->InitialUpdateFrame(pDocument);
    return pDocument;
}
