/*
 * Turns a dialog template, found by its id, into Qt child widgets of a client widget. The font
 * comes first, because its metrics fix how many pixels a dialog unit takes; each item is then
 * created, tied to a window object, placed and linked into the tab order. Edit controls report
 * changes as WM_COMMAND to the owning window, which is looked up afresh for every notification.
 * Group boxes are lowered once all the controls exist.
 */
#include "platform/DialogTemplate.h"

#include "platform/EditTextValidator.h"
#include "platform/QtHandle.h"
#include "platform/Resource.h"
#include "platform/ScrollBar.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Dialog units follow the template font's average character width and height.
struct DialogUnits
{
    int cxChar;
    int cyChar;

    // Adding half the divisor rounds to the nearest pixel instead of down: with cxChar 7, 10 units
    // are 17.5 pixels and give 72 / 4 = 18.
    int x(int nUnits) const { return (nUnits * cxChar + 2) / 4; }
    int y(int nUnits) const { return (nUnits * cyChar + 4) / 8; }
    QRect rect(const DLGITEMDATA &item) const
    {
        const int nLeft = x(item.x);
        const int nTop = y(item.y);
        // The size is the distance between two converted edges, so controls that touch in dialog
        // units also touch in pixels. With cxChar 7, an item at x 2 with cx 1 spans pixels 4 to 5
        // and is 1 wide; converting cx alone would give 2 and overlap its neighbour.
        return QRect(nLeft, nTop, x(item.x + item.cx) - nLeft, y(item.y + item.cy) - nTop);
    }
};

DialogUnits dialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    return DialogUnits{ metrics.averageCharWidth(), metrics.height() };
}

QFont dialogFont(const DLGTEMPLATEDATA &dialog)
{
    // The classic face is not on the desktop; its sans-serif stands in at the same size.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only a point size above zero, so a template without one gets 8.
    font.setPointSize(dialog.nPointSize > 0 ? dialog.nPointSize : 8);
    return font;
}

// Packs the control's id into the low word and the notification code into the high word, with the
// control's handle as lParam. If no owning window is found, the notification is dropped.
void notifyOwner(QWidget *pControl, int nID, UINT nCode)
{
    if (CWnd *pOwner = AfxOwnerWindow(pControl->parentWidget())) {
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)),
                            reinterpret_cast<LPARAM>(AfxHandleOf(pControl)));
    }
}

QWidget *createStatic(QWidget *pClient, const DLGITEMDATA &item)
{
    // The low five bits of a static's style hold its type as a number, not as flags, so they are
    // masked and compared whole.
    if ((item.dwStyle & 0x1F) == SS_WHITERECT) {
        auto *pFrame = new QFrame(pClient);
        pFrame->setFrameStyle((item.dwStyle & SS_SUNKEN) ? QFrame::Panel | QFrame::Sunken
                                                         : QFrame::NoFrame);
        // A child widget does not paint its own background by default; without this the white set
        // in the palette would not show.
        pFrame->setAutoFillBackground(true);
        QPalette palette = pFrame->palette();
        palette.setColor(QPalette::Window, Qt::white);
        pFrame->setPalette(palette);
        return pFrame;
    }
    auto *pLabel = new QLabel(pClient);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setWordWrap(true);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setText(QString::fromUtf8(item.pszText ? item.pszText : ""));
    return pLabel;
}

// The stand-in face is wider than the classic one: a label whose lines would not fit its
// rectangle is set narrower, just enough, rather than wrapped past its bottom or clipped.
void fitLabel(QLabel *pLabel)
{
    const QStringList lines = pLabel->text().split(QLatin1Char('\n'));
    // Two pixels are held back, so a line counts as fitting only with a little space to spare.
    const int nRoom = pLabel->contentsRect().width() - 2;
    auto widest = [&lines](const QFont &font) {
        const QFontMetrics metrics(font);
        int nWidest = 0;
        for (const QString &strLine : lines)
            nWidest = qMax(nWidest, metrics.horizontalAdvance(strLine));
        return nWidest;
    };
    QFont font = pLabel->font();
    const int nWidest = widest(font);
    if (nWidest <= nRoom)
        return;
    // Narrower faces do not scale linearly: step down from the proportional guess.
    for (int nStretch = qMin(99, nRoom * 100 / nWidest); nStretch >= 50; --nStretch) {
        // A 120-pixel line in a room of 90 starts at 75 percent and narrows by one percent until
        // every line fits. The search ends at 50 percent, whether or not the text fits by then.
        font.setStretch(nStretch);
        if (widest(font) <= nRoom)
            break;
    }
    pLabel->setFont(font);
}

QWidget *createGroupBox(QWidget *pClient, const DLGITEMDATA &item)
{
    auto *pGroup = new QGroupBox(QString::fromUtf8(item.pszText ? item.pszText : ""), pClient);
    // A group box only frames its neighbours: it lies beneath them and takes no clicks.
    pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    pGroup->setFocusPolicy(Qt::NoFocus);
    return pGroup;
}

QWidget *createEdit(QWidget *pClient, const DLGITEMDATA &item)
{
    const int nID = item.nID;
    if (item.dwStyle & ES_MULTILINE) {
        auto *pEdit = new QPlainTextEdit(pClient);
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves to the next control instead of entering a tab character, which keeps the
        // keyboard order of the dialog working.
        pEdit->setTabChangesFocus(true);
        pEdit->setVerticalScrollBarPolicy((item.dwStyle & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
        pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!(item.dwStyle & WS_BORDER))
            pEdit->setFrameStyle(QFrame::NoFrame);
        // The lambda copies the id, because it runs long after this function has returned. Naming
        // pEdit as the context ends the connection with the widget.
        QObject::connect(pEdit, &QPlainTextEdit::textChanged, pEdit,
                         [pEdit, nID]() { notifyOwner(pEdit, nID, EN_CHANGE); });
        return pEdit;
    }
    auto *pEdit = new QLineEdit(pClient);
    pEdit->setFrame((item.dwStyle & WS_BORDER) != 0);
    // The edit box is the validator's parent and deletes it.
    pEdit->setValidator(new CEditTextValidator(pEdit));
    // Typing, the context menu's Cut, Paste, Undo and Delete, and text set from outside an
    // exchange all report a change, as an edit control does.
    QObject::connect(pEdit, &QLineEdit::textChanged, pEdit,
                     [pEdit, nID]() { notifyOwner(pEdit, nID, EN_CHANGE); });
    return pEdit;
}

} // namespace

bool AfxCreateDialogControls(QWidget *pClient, UINT nTemplateID)
{
    const DLGTEMPLATEDATA *pDialog = AfxFindDialogTemplate(nTemplateID);
    // Checked before pClient is touched, so a failed call leaves its font and size as they were.
    if (!pDialog)
        return false;

    const QFont font = dialogFont(*pDialog);
    pClient->setFont(font);
    const DialogUnits units = dialogUnits(font);
    pClient->setFixedSize(units.x(pDialog->cx), units.y(pDialog->cy));

    QWidget *pPreviousTabStop = nullptr;
    QList<QWidget *> groups;
    for (int i = 0; i < pDialog->nItems; ++i) {
        const DLGITEMDATA &item = pDialog->pItems[i];
        QWidget *pWidget = nullptr;
        CWnd *pWnd = nullptr;
        switch (item.kind) {
        case DlgItemKind::Static:
            pWidget = createStatic(pClient, item);
            break;
        case DlgItemKind::GroupBox:
            pWidget = createGroupBox(pClient, item);
            groups.append(pWidget);
            break;
        case DlgItemKind::Edit:
            pWidget = createEdit(pClient, item);
            break;
        case DlgItemKind::ScrollBar:
            pWnd = AfxCreateScrollBarControl(pClient, item.nID);
            pWidget = AfxWidget(pWnd);
            break;
        }
        // The scroll bar brings its own window object; every other control gets a plain one here.
        // No pointer to it is kept, so its lifetime is handed to the widget.
        if (!pWnd) {
            pWnd = new CWnd;
            AfxAttachWindow(pWnd, pWidget, item.nID, AfxOwnership::WindowOwnsObject);
        }
        // Must come before fitLabel, which measures the label's rectangle.
        pWidget->setGeometry(units.rect(item));
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget))
            fitLabel(pLabel);

        if (item.dwStyle & WS_TABSTOP) {
            pWidget->setFocusPolicy(Qt::StrongFocus);
            if (pPreviousTabStop)
                QWidget::setTabOrder(pPreviousTabStop, pWidget);
            // Tab stops are chained in template order, so reordering the items changes the
            // keyboard order.
            pPreviousTabStop = pWidget;
        } else {
            pWidget->setFocusPolicy(Qt::NoFocus);
        }
        pWidget->setVisible((item.dwStyle & WS_VISIBLE) != 0);
    }
    // A group box may be listed after the controls it frames and would then lie on top of them, so
    // lowering waits until all siblings exist.
    for (QWidget *pGroup : groups)
        pGroup->lower();
    return true;
}
