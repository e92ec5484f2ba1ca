#pragma once

// CSingleDocTemplate: the one document of the application with its frame and view, made from
// their run-time classes, and the document string that names the document type.
//
// Offers: OpenDocumentFile for a new (null) or a named document: the first call makes the
// document, the frame (LoadFrame with the template's resource id) and the view; later calls
// reuse all three and give the view its initial update again. A file that cannot be opened
// leaves document, frame and view as they were. GetDocString: the whole string or one of
// its seven fields.
// Leaves out: several documents, asking to save the old document (it is never modified).

#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

struct CRuntimeClass;
class CDocument;

class CSingleDocTemplate
{
public:
    // The fields of the document string, in their order.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CSingleDocTemplate(UINT nIDResource, const CRuntimeClass *pDocClass,
                       const CRuntimeClass *pFrameClass, const CRuntimeClass *pViewClass);
    CSingleDocTemplate(const CSingleDocTemplate &) = delete;
    CSingleDocTemplate &operator=(const CSingleDocTemplate &) = delete;
    // Deletes the document; a frame still open is closed first.
    ~CSingleDocTemplate();

    // The whole document string, its fields separated by newlines.
    const char *GetDocString() const;
    // FALSE, with the empty text, when the document string lacks the field.
    BOOL GetDocString(CString &rString, DocStringIndex index) const;

    // The document, new when lpszPathName is null, else opened from that file; null when
    // that fails.
    CDocument *OpenDocumentFile(LPCSTR lpszPathName);
    CDocument *GetDocument() const { return m_pOnlyDoc; }
    void RemoveDocument(CDocument *pDocument);

private:
    UINT m_nIDResource;
    const CRuntimeClass *m_pDocClass;
    const CRuntimeClass *m_pFrameClass;
    const CRuntimeClass *m_pViewClass;
    CDocument *m_pOnlyDoc = nullptr;
};
