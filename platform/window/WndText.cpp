// CWnd's text: GetWindowText and SetWindowText of every control, and the multi-line box's
// replacement of its text that the code box lives on.

#include "platform/window/Wnd.h"

#include "platform/window/QtHandle.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// A control's text through its own getter and setter: the meta-object's property lookup
// cost more than setting an edit box's text itself.
QString AfxControlText(const QWidget *pWidget)
{
    if (auto *pLine = qobject_cast<const QLineEdit *>(pWidget))
        return pLine->text();
    if (auto *pLabel = qobject_cast<const QLabel *>(pWidget))
        return pLabel->text();
    if (auto *pGroup = qobject_cast<const QGroupBox *>(pWidget))
        return pGroup->title();
    return pWidget->windowTitle();
}

void AfxSetControlText(QWidget *pWidget, const QString &strText)
{
    if (auto *pLine = qobject_cast<QLineEdit *>(pWidget))
        pLine->setText(strText);
    else if (auto *pLabel = qobject_cast<QLabel *>(pWidget))
        pLabel->setText(strText);
    else if (auto *pGroup = qobject_cast<QGroupBox *>(pWidget))
        pGroup->setTitle(strText);
    else
        pWidget->setWindowTitle(strText);
}

// Gives pPlain strNew as setPlainText would leave it (caret and view at the start, nothing to
// undo, not modified), but lays out again only the lines that differ: laying out the whole
// code text was most of a slider step.
void AfxReplacePlainText(QPlainTextEdit *pPlain, const QString &strNew)
{
    QTextDocument *pDocument = pPlain->document();
    const QString strOld = pDocument->toPlainText();
    const auto start
        = std::mismatch(strOld.cbegin(), strOld.cend(), strNew.cbegin(), strNew.cend());
    const int nPrefix = static_cast<int>(start.first - strOld.cbegin());
    // The common end stops short of the common start in either text.
    const auto end = std::mismatch(strOld.crbegin(), strOld.crend() - nPrefix, strNew.crbegin(),
                                   strNew.crend() - nPrefix);
    const int nSuffix = static_cast<int>(end.first - strOld.crbegin());
    // Each line keeps the glyphs its layout shaped: Qt drops them after laying a line out,
    // and shaped every line it repainted again, most of what the code box's repaint after a
    // step cost.
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    const bool bUndo = pDocument->isUndoRedoEnabled();
    // Turning undo off also empties its history, as a new text does.
    pDocument->setUndoRedoEnabled(false);
    if (strOld != strNew) {
        QTextCursor cursor(pDocument);
        // In an edit block the cursor leaves its column unmeasured, which would lay out and
        // shape the changed line once more before the box does.
        cursor.beginEditBlock();
        cursor.setPosition(nPrefix);
        cursor.setPosition(static_cast<int>(strOld.size()) - nSuffix, QTextCursor::KeepAnchor);
        cursor.insertText(strNew.mid(nPrefix, strNew.size() - nPrefix - nSuffix));
        cursor.endEditBlock();
    }
    pDocument->setUndoRedoEnabled(bUndo);
    pDocument->setModified(false);
    // Caret to the start, and the view with it; already there, moving would only cost.
    const QTextCursor cursor = pPlain->textCursor();
    if (cursor.position() != 0 || cursor.hasSelection() || pPlain->verticalScrollBar()->value() != 0
        || pPlain->horizontalScrollBar()->value() != 0)
        pPlain->moveCursor(QTextCursor::Start);
}

} // namespace

void CWnd::GetWindowText(CString &rString) const
{
    const QWidget *pWidget = AfxWidget(this);
    QString strText;
    // A multi-line box speaks CR LF, as the program writes it.
    if (auto *pPlain = qobject_cast<const QPlainTextEdit *>(pWidget))
        strText = pPlain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (pWidget)
        strText = AfxControlText(pWidget);
    rString = CString(strText.toUtf8().constData());
}

void CWnd::SetWindowText(const char *pszText)
{
    QWidget *pWidget = AfxWidget(this);
    const QString strText = QString::fromUtf8(pszText ? pszText : "");
    if (auto *pPlain = qobject_cast<QPlainTextEdit *>(pWidget)) {
        // A multi-line box reports no change for text set by the program.
        const QSignalBlocker blocker(pPlain);
        AfxReplacePlainText(pPlain,
                            QString(strText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (pWidget) {
        AfxSetControlText(pWidget, strText);
    }
}
