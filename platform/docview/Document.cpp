#include "platform/docview/Document.h"

#include "platform/docview/FrameWnd.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/MessageBox.h"
#include "platform/window/ModalOwner.h"
#include "platform/window/QtHandle.h"
#include "platform/docview/SingleDocTemplate.h"
#include "platform/docview/View.h"
#include "platform/docview/WinApp.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

namespace {

QString pathOf(LPCSTR lpszPathName)
{
    return QString::fromUtf8(lpszPathName ? lpszPathName : "");
}

// Why strPath cannot be used as a document file; empty when nothing speaks against it yet.
QString obstacle(const QString &strPath)
{
    if (strPath.isEmpty())
        return QStringLiteral("no file name was given");
    const QFileInfo info(strPath);
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    // Opening a pipe or a device could wait for ever or read without end.
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a regular file");
    return QString();
}

QString reasonOf(const QString &strPath, const QFile &file, bool bForWriting)
{
    const QString strObstacle = obstacle(strPath);
    if (!strObstacle.isEmpty())
        return strObstacle;
    const QFileInfo info(strPath);
    if (!bForWriting && !info.exists())
        return QStringLiteral("the file does not exist");
    if (file.error() == QFileDevice::PermissionsError
        || (info.exists() && !(bForWriting ? info.isWritable() : info.isReadable())))
        return bForWriting ? QStringLiteral("you have no permission to write to it")
                           : QStringLiteral("you have no permission to read it");
    return file.errorString();
}

void report(const char *pszWhat, const QString &strPath, const QString &strReason)
{
    const QString strText = QStringLiteral("%1 \"%2\": %3.")
                                    .arg(QString::fromLatin1(pszWhat),
                                         QDir::toNativeSeparators(strPath), strReason);
    AfxMessageBox(strText.toUtf8().constData());
}

} // namespace

CDocument::~CDocument()
{
    for (CView *pView : m_views)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameTitles();
}

void CDocument::SetPathName(LPCSTR lpszPathName)
{
    const QFileInfo info(pathOf(lpszPathName));
    m_strPathName = info.absoluteFilePath().toUtf8().constData();
    SetTitle(info.fileName().toUtf8().constData());
}

void CDocument::AddView(CView *pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView *pView)
{
    const auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateFrameTitles()
{
    for (CView *pView : m_views) {
        if (CFrameWnd *pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    const QString strPath = pathOf(lpszPathName);
    QFile file(strPath);
    // Nothing of the document changes until the file is open.
    if (!obstacle(strPath).isEmpty() || !file.open(QIODevice::ReadOnly)) {
        report("Cannot open", strPath, reasonOf(strPath, file, false));
        return FALSE;
    }
    DeleteContents();
    CArchive ar(CArchive::load);
    Serialize(ar);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    const QString strPath = pathOf(lpszPathName);
    QFile file(strPath);
    // Appending truncates nothing and makes a missing file.
    if (!obstacle(strPath).isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        report("Cannot save", strPath, reasonOf(strPath, file, true));
        return FALSE;
    }
    CArchive ar(CArchive::store);
    Serialize(ar);
    if (!file.flush()) {
        report("Cannot save", strPath, file.errorString());
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnFileSave()
{
    DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<const char *>(m_strPathName));
}

BOOL CDocument::DoSave(LPCSTR lpszPathName)
{
    QString strPath = pathOf(lpszPathName);
    if (strPath.isEmpty()) {
        CString strFilter;
        CString strExt;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(strFilter, CSingleDocTemplate::filterName);
            m_pDocTemplate->GetDocString(strExt, CSingleDocTemplate::filterExt);
        }
        const QString strExtension = QString::fromUtf8(static_cast<const char *>(strExt));
        CWinApp *pApp = AfxGetApp();
        const AfxModalOwner owner(AfxWidget(pApp ? pApp->m_pMainWnd : nullptr));
        strPath = QFileDialog::getSaveFileName(
                owner.Owner(), QStringLiteral("Save As"),
                QString::fromUtf8(static_cast<const char *>(m_strTitle)) + strExtension,
                QString::fromUtf8(static_cast<const char *>(strFilter)));
        if (strPath.isEmpty())
            return FALSE;
        if (QFileInfo(strPath).suffix().isEmpty() && !strExtension.isEmpty())
            strPath += strExtension;
    }
    const QByteArray path = strPath.toUtf8();
    if (!OnSaveDocument(path.constData()))
        return FALSE;
    SetPathName(path.constData());
    return TRUE;
}
