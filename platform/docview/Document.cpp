/*
 * Ties a document to its one view and its file, opening and saving the file and telling the user
 * why when that fails. Both directions go through openOrReport, which asks obstacle before the
 * open and reasonOf after a failed one. Once the file is open, Serialize runs, told only the
 * direction. Opening and saving do not record the path: OnFileSave calls SetPathName after a
 * successful save, which also recaptions the frame.
 */
#include "platform/docview/Document.h"

#include "platform/docview/FrameWnd.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/MessageBox.h"
#include "platform/window/ModalOwner_p.h"
#include "platform/window/QtHandle.h"
#include "platform/docview/SingleDocTemplate.h"
#include "platform/docview/View.h"
#include "platform/docview/WinApp.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

namespace {

// A text of the program's (UTF-8; a null one is empty) as Qt takes it.
QString qtText(LPCSTR lpszText) { return QString::fromUtf8(lpszText ? lpszText : ""); }

// Why strPath cannot be used as a document file; empty when nothing speaks against it yet.
QString obstacle(const QString &strPath)
{
    if (strPath.isEmpty())
        return QStringLiteral("no file name was given");
    // A missing path passes, because saving may create it; when loading, reasonOf explains the
    // failed open.
    const QFileInfo info(strPath);
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    // Opening a pipe or a device could wait for ever or read without end.
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a regular file");
    return QString();
}

// Why file did not open where no obstacle stood.
QString reasonOf(const QString &strPath, const QFile &file, bool bForWriting)
{
    const QFileInfo info(strPath);
    if (!bForWriting && !info.exists())
        return QStringLiteral("the file does not exist");
    // Qt calls a missing file neither readable nor writable, so without the exists test a save
    // into a missing folder would be blamed on permission.
    if (file.error() == QFileDevice::PermissionsError
        || (info.exists() && !(bForWriting ? info.isWritable() : info.isReadable())))
        return bForWriting ? QStringLiteral("you have no permission to write to it")
                           : QStringLiteral("you have no permission to read it");
    return file.errorString();
}

void report(const char *pszWhat, const QString &strPath, const QString &strReason)
{
    // One arg call fills all three places, so a %3 inside a file name stays as it is; chained
    // calls would replace it.
    const QString strText
        = QStringLiteral("%1 \"%2\": %3.")
              .arg(QString::fromLatin1(pszWhat), QDir::toNativeSeparators(strPath), strReason);
    AfxMessageBox(strText.toUtf8().constData());
}

// Opens file in mode, or shows why it cannot be opened, the message beginning with pszWhat.
bool openOrReport(QFile &file, QIODevice::OpenMode mode, const char *pszWhat)
{
    const QString strPath = file.fileName();
    QString strReason = obstacle(strPath);
    // An obstacle keeps open from being tried, so a reason still empty after this test means that
    // open itself failed.
    if (strReason.isEmpty() && file.open(mode))
        return true;
    if (strReason.isEmpty())
        strReason = reasonOf(strPath, file, mode.testFlag(QIODevice::WriteOnly));
    report(pszWhat, strPath, strReason);
    return false;
}

} // namespace

CDocument::~CDocument()
{
    if (m_pView)
        m_pView->m_pDocument = nullptr;
    // The template is used unchecked, so it must be set and must outlive the document.
    m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    if (CFrameWnd *pFrame = m_pView ? m_pView->GetParentFrame() : nullptr)
        pFrame->OnUpdateFrameTitle();
}

void CDocument::SetPathName(LPCSTR lpszPathName)
{
    const QFileInfo info(qtText(lpszPathName));
    // The path is stored before SetTitle, which updates the frame's caption at once. A relative
    // maps/a.dat in /home becomes /home/maps/a.dat, titled a.dat.
    m_strPathName = info.absoluteFilePath().toUtf8().constData();
    SetTitle(info.fileName().toUtf8().constData());
}

void CDocument::AddView(CView *pView)
{
    m_pView = pView;
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView *pView)
{
    // A view that a later one has replaced loses its own link but must not clear the current
    // view's.
    if (m_pView == pView)
        m_pView = nullptr;
    pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    m_strPathName.Empty();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    QFile file(qtText(lpszPathName));
    // Nothing of the document changes until the file is open.
    if (!openOrReport(file, QIODevice::ReadOnly, "Cannot open"))
        return FALSE;
    CArchive ar(CArchive::load);
    Serialize(ar);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    QFile file(qtText(lpszPathName));
    // Appending truncates nothing and makes a missing file.
    if (!openOrReport(file, QIODevice::WriteOnly | QIODevice::Append, "Cannot save"))
        return FALSE;
    CArchive ar(CArchive::store);
    Serialize(ar);
    // Flushing here brings a late write error out while it can still be reported; closing in the
    // destructor would lose it.
    if (!file.flush()) {
        report("Cannot save", file.fileName(), file.errorString());
        return FALSE;
    }
    return TRUE;
}

void CDocument::OnFileSave()
{
    QString strPath = qtText(m_strPathName);
    if (strPath.isEmpty()) {
        CString strFilter;
        CString strExt;
        m_pDocTemplate->GetDocString(strFilter, CSingleDocTemplate::filterName);
        m_pDocTemplate->GetDocString(strExt, CSingleDocTemplate::filterExt);
        const QString strExtension = qtText(strExt);
        CWinApp *pApp = AfxGetApp();
        const AfxModalOwner owner(AfxWidget(pApp ? pApp->m_pMainWnd : nullptr));
        strPath
            = QFileDialog::getSaveFileName(owner.Owner(), QStringLiteral("Save As"),
                                           qtText(m_strTitle) + strExtension, qtText(strFilter));
        if (strPath.isEmpty())
            return;
        // With the extension .dat, a typed plan becomes plan.dat, while plan.txt stays. The
        // extension must bring its own dot.
        if (QFileInfo(strPath).suffix().isEmpty() && !strExtension.isEmpty())
            strPath += strExtension;
    }
    // The array must outlive both calls, which take pointers into it. A failed save leaves an
    // untitled document untitled.
    const QByteArray path = strPath.toUtf8();
    if (OnSaveDocument(path.constData()))
        SetPathName(path.constData());
}
