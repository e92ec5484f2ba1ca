/*
 * Builds the form in the order its parts need each other: application object, frame, main window
 * pointer, view, first update. The accessors then look controls up by ID in the view, so they need
 * the window still standing.
 */
#include "tests/support/FormFixture.h"

#include "platform/window/QtHandle.h"
#include "platform/docview/WinApp.h"
#include "res/resource.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

FormFixture::FormFixture(bool bShow)
{
    if (!AfxGetApp())
        m_pOwnApp = std::make_unique<CWinApp>();
    m_pFrame = new CMainFrame;
    m_pFrame->Create("velto test");
    AfxGetApp()->m_pMainWnd = m_pFrame;
    m_pView = new CVeltoView;
    m_pView->Create(m_pFrame);
    m_pFrame->SetActiveView(m_pView);
    m_pFrame->InitialUpdateFrame();
    if (bShow) {
        m_pFrame->ShowWindow(SW_SHOW);
        QWidget *pWindow = AfxWidget(m_pFrame);
        pWindow->activateWindow();
        (void)QTest::qWaitForWindowExposed(pWindow);
    }
}

FormFixture::~FormFixture()
{
    // Destroying the frame's window takes the view with it; both objects delete themselves.
    if (m_pFrame)
        m_pFrame->DestroyWindow();
    // The pointer is only compared here, not followed. A main window that someone else has set
    // since stays.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == m_pFrame)
        AfxGetApp()->m_pMainWnd = nullptr;
}

QWidget *FormFixture::widget(int nID) const { return AfxWidget(m_pView->GetDlgItem(nID)); }

// Null when the control's widget is of another class.
QLineEdit *FormFixture::edit(int nID) const { return qobject_cast<QLineEdit *>(widget(nID)); }

QScrollBar *FormFixture::bar(int nID) const { return qobject_cast<QScrollBar *>(widget(nID)); }

QPlainTextEdit *FormFixture::codeBox() const
{
    return qobject_cast<QPlainTextEdit *>(widget(IDC_CODE));
}

QString FormFixture::codeText() const
{
    // Read through the control, because QPlainTextEdit's own toPlainText parts lines with LF
    // alone.
    CString strText;
    m_pView->GetDlgItem(IDC_CODE)->GetWindowText(strText);
    return QString::fromUtf8(static_cast<const char *>(strText));
}
