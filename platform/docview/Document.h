#pragma once

// CDocument: the data a view shows, its title and file; new, open and save as the framework
// does them for a single document.
//
// Offers: OnNewDocument, OnOpenDocument (the file opened for reading and handed to Serialize),
// OnSaveDocument and the Save command (ID_FILE_SAVE; an untitled document asks for a name),
// the title in every frame that shows the document. A file that cannot be opened or saved gets
// the framework's message and changes nothing.
// Leaves out: the modified flag and asking to save changes (the program never changes its
// document), several views in several frames, Save As and Close as commands.

#include "platform/docview/Archive.h"
#include "platform/core/CmdTarget.h"
#include "platform/core/String.h"

class CSingleDocTemplate;
class CView;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)

public:
    // A view still showing the document is left without one.
    ~CDocument() override;

    const CString &GetTitle() const { return m_strTitle; }
    // Also captions the frames that show the document.
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString &GetPathName() const { return m_strPathName; }
    // Takes the file's absolute path, and its name as the title.
    virtual void SetPathName(LPCSTR lpszPathName);

    // The one view that shows the document; a view added later takes its place.
    void AddView(CView *pView);
    void RemoveView(CView *pView);
    CView *GetFirstView() const { return m_pView; }

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // An existing file is opened without truncation, so that the bytes a document does not
    // write stay as they are.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void Serialize([[maybe_unused]] CArchive &ar) {}

    // Set as the template makes the document; no document is made otherwise.
    CSingleDocTemplate *m_pDocTemplate = nullptr;

protected:
    // Saves to the document's file; an untitled document asks for a name first.
    void OnFileSave();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strTitle;
    CString m_strPathName;
    CView *m_pView = nullptr;
};
