#include "platform/docview/SingleDocTemplate.h"

#include "platform/docview/Document.h"
#include "platform/docview/FrameWnd.h"
#include "platform/window/MessageBox.h"
#include "platform/core/Resource.h"
#include "platform/core/RuntimeClass.h"
#include "platform/docview/View.h"

#include <string>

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

BOOL CSingleDocTemplate::GetDocString(CString &rString, DocStringIndex index) const
{
    const std::string strText = AfxLoadString(m_nIDResource);
    std::string::size_type nBegin = 0;
    for (int i = 0; i < index; ++i) {
        nBegin = strText.find('\n', nBegin);
        if (nBegin == std::string::npos) {
            rString.Empty();
            return FALSE;
        }
        ++nBegin;
    }
    const std::string::size_type nEnd = strText.find('\n', nBegin);
    rString = CString(strText.substr(nBegin, nEnd == std::string::npos ? std::string::npos
                                                                        : nEnd - nBegin)
                              .c_str());
    return TRUE;
}

void CSingleDocTemplate::RemoveDocument(CDocument *pDocument)
{
    if (m_pOnlyDoc == pDocument)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument *pDocument)
{
    CString strTitle;
    if (!GetDocString(strTitle, docName) || strTitle.IsEmpty())
        strTitle = kUntitled;
    pDocument->SetTitle(strTitle);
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
    if (!pFrame->LoadFrame(m_nIDResource, &context))
        return nullptr;
    return pFrame;
}

CDocument *CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName)
{
    bool bDocumentCreated = false;
    if (!m_pOnlyDoc) {
        CCmdTarget *pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
        m_pOnlyDoc = dynamic_cast<CDocument *>(pObject);
        if (!m_pOnlyDoc) {
            delete pObject;
            AfxMessageBox("Failed to create the document.");
            return nullptr;
        }
        m_pOnlyDoc->m_pDocTemplate = this;
        bDocumentCreated = true;
    }
    CDocument *pDocument = m_pOnlyDoc;
    CFrameWnd *pFrame = frameOf(pDocument);
    bool bFrameCreated = false;
    if (!pFrame) {
        pFrame = CreateNewFrame(pDocument);
        bFrameCreated = true;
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
        SetDefaultTitle(pDocument);
    } else {
        // The document's own message says why.
        if (!pDocument->OnOpenDocument(lpszPathName))
            return abandon();
        pDocument->SetPathName(lpszPathName);
    }
    pFrame->InitialUpdateFrame(pDocument);
    return pDocument;
}
