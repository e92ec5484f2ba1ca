#include "platform/window/DialogTemplate_p.h"

#include "platform/window/Icon.h"
#include "platform/window/ComboBox_p.h"
#include "platform/window/FontFit_p.h"
#include "platform/window/Icon_p.h"
#include "platform/window/QtHandle.h"
#include "platform/window/ScrollBar_p.h"
#include "platform/window/WndDispatch_p.h"
#include "platform/core/Resource.h"
#include "platform/window/ScrollBar.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Dialog units follow the template font's average character width and height.
struct DialogUnits
{
    int cxChar;
    int cyChar;

    int x(int nUnits) const { return (nUnits * cxChar + 2) / 4; }
    int y(int nUnits) const { return (nUnits * cyChar + 4) / 8; }
    QRect rect(const DLGITEMDATA &item) const
    {
        const int nLeft = x(item.x);
        const int nTop = y(item.y);
        return QRect(nLeft, nTop, x(item.x + item.cx) - nLeft, y(item.y + item.cy) - nTop);
    }
};

QFont dialogFont(const DLGTEMPLATEDATA &dialog)
{
    // The classic face is not on the desktop; its sans-serif stands in at the same size.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialog.nPointSize > 0 ? dialog.nPointSize : 8);
    return font;
}

// A static's text shows '&&' as '&' and drops a lone '&', which marks a mnemonic.
QString staticText(const DLGITEMDATA &item)
{
    const QString strText = QString::fromUtf8(item.pszText ? item.pszText : "");
    if (item.dwStyle & SS_NOPREFIX)
        return strText;
    // A plain scan rather than a regular expression, whose engine a start would load for this.
    QString strShown;
    strShown.reserve(strText.size());
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (strText[i] == QLatin1Char('&') && i + 1 < strText.size())
            ++i;
        strShown.append(strText[i]);
    }
    return strShown;
}

// "#128" names icon 128.
QLabel *createIcon(QWidget *pClient, const DLGITEMDATA &item)
{
    auto *pLabel = new QLabel(pClient);
    const QString strName = QString::fromUtf8(item.pszText ? item.pszText : "");
    bool bNumber = false;
    const int nIcon = strName.startsWith(QLatin1Char('#')) ? strName.mid(1).toInt(&bNumber) : 0;
    const HICON hIcon = bNumber
        ? LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(nIcon), RT_GROUP_ICON),
                    MAKEINTRESOURCE(nIcon))
        : nullptr;
    pLabel->setPixmap(AfxIconOf(hIcon).pixmap(32, 32));
    return pLabel;
}

QWidget *createStatic(QWidget *pClient, const DLGITEMDATA &item)
{
    if ((item.dwStyle & 0x1F) == SS_ICON)
        return createIcon(pClient, item);
    if ((item.dwStyle & 0x1F) == SS_WHITERECT) {
        auto *pFrame = new QFrame(pClient);
        pFrame->setFrameStyle((item.dwStyle & SS_SUNKEN) ? QFrame::Panel | QFrame::Sunken
                                                         : QFrame::NoFrame);
        pFrame->setAutoFillBackground(true);
        QPalette palette = pFrame->palette();
        palette.setColor(QPalette::Window, Qt::white);
        pFrame->setPalette(palette);
        return pFrame;
    }
    auto *pLabel = new QLabel(pClient);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setWordWrap(true);
    const bool bCentred = (item.dwStyle & 0x1F) == SS_CENTER;
    pLabel->setAlignment((bCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    pLabel->setText(staticText(item));
    return pLabel;
}

// A label whose lines would not fit its rectangle is set narrower rather than wrapped past
// its bottom or clipped.
void fitLabel(QLabel *pLabel)
{
    const QFont font = AfxFitFont(pLabel->font(), pLabel->text().split(QLatin1Char('\n')),
                                  pLabel->contentsRect().width() - 2);
    if (font != pLabel->font())
        pLabel->setFont(font);
}

// The classic group box: an etched frame whose top line meets the title at the title's
// middle. Qt's styles put the title above the frame instead, which moves the line down into
// the first row of controls that the template lays inside.
class ClassicGroupBox final : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *pEvent) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int nLineY = metrics.height() / 2;
        const QRect frame(0, nLineY, width() - 2, height() - nLineY - 2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        if (title().isEmpty())
            return;
        const int nLeft = metrics.averageCharWidth();
        const int nGap = qMax(1, metrics.averageCharWidth() / 3);
        const QRect text(nLeft, 0, titleWidth(metrics), metrics.height());
        // A control inside that changes has the box paint behind it, mostly away from the
        // title, whose drawing costs far more than the frame.
        const QRect title = text.adjusted(-nGap, 0, nGap, 0);
        if (!pEvent->region().intersects(title))
            return;
        painter.fillRect(title, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         this->title());
    }

private:
    // Measured once per title and font.
    int titleWidth(const QFontMetrics &metrics)
    {
        if (m_strMeasured != title() || m_fontMeasured != font()) {
            m_strMeasured = title();
            m_fontMeasured = font();
            m_nTitleWidth = metrics.horizontalAdvance(m_strMeasured);
        }
        return m_nTitleWidth;
    }

    QString m_strMeasured;
    QFont m_fontMeasured;
    int m_nTitleWidth = 0;
};

// Without ES_WANTRETURN, Enter in a multi-line box is the key of the window around it (a
// dialog's default button; nothing in a form), and Ctrl+Enter is the way to a line break.
class MultiLineEdit final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *pEvent) override
    {
        if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
            if (pEvent->modifiers() & Qt::ControlModifier) {
                insertPlainText(QStringLiteral("\n"));
                pEvent->accept();
            } else {
                pEvent->ignore();
            }
            return;
        }
        QPlainTextEdit::keyPressEvent(pEvent);
    }
};

// A single-line box holds its text as an edit control does, so that it shows exactly what the
// program reads: a text with a NUL (pasted, typed or set) ends at the first one, and the caret
// stays within what is left. The box then reports one change.
class EditTextValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &strInput, int &nPos) const override
    {
        const qsizetype nNul = strInput.indexOf(QChar(u'\0'));
        if (nNul >= 0) {
            strInput.truncate(nNul);
            nPos = qMin(nPos, static_cast<int>(nNul));
        }
        return Acceptable;
    }
};

QWidget *createButton(QWidget *pClient, const DLGITEMDATA &item)
{
    auto *pButton = new QPushButton(staticText(item), pClient);
    const auto nID = static_cast<UINT>(item.nID);
    // The default button is the one that Enter presses while no other button has the focus.
    pButton->setAutoDefault(true);
    pButton->setDefault((item.dwStyle & 0x0F) == BS_DEFPUSHBUTTON);
    QObject::connect(pButton, &QPushButton::clicked, pButton,
                     [pButton, nID]() { AfxNotifyOwner(pButton, WM_COMMAND, nID, BN_CLICKED); });
    return pButton;
}

QWidget *createGroupBox(QWidget *pClient, const DLGITEMDATA &item)
{
    auto *pGroup
        = new ClassicGroupBox(QString::fromUtf8(item.pszText ? item.pszText : ""), pClient);
    // A group box only frames its neighbours: it lies beneath them and takes no clicks.
    pGroup->lower();
    pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    pGroup->setFocusPolicy(Qt::NoFocus);
    return pGroup;
}

QWidget *createEdit(QWidget *pClient, const DLGITEMDATA &item)
{
    const auto nID = static_cast<UINT>(item.nID);
    if (item.dwStyle & ES_MULTILINE) {
        auto *pEdit = new MultiLineEdit(pClient);
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        pEdit->setTabChangesFocus(true);
        pEdit->setVerticalScrollBarPolicy((item.dwStyle & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
        pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!(item.dwStyle & WS_BORDER))
            pEdit->setFrameStyle(QFrame::NoFrame);
        QObject::connect(pEdit, &QPlainTextEdit::textChanged, pEdit,
                         [pEdit, nID]() { AfxNotifyOwner(pEdit, WM_COMMAND, nID, EN_CHANGE); });
        return pEdit;
    }
    auto *pEdit = new QLineEdit(pClient);
    pEdit->setFrame((item.dwStyle & WS_BORDER) != 0);
    pEdit->setValidator(new EditTextValidator(pEdit));
    // Typing, the context menu's Cut, Paste, Undo and Delete, and text set from outside an
    // exchange all report a change, as an edit control does.
    QObject::connect(pEdit, &QLineEdit::textChanged, pEdit,
                     [pEdit, nID]() { AfxNotifyOwner(pEdit, WM_COMMAND, nID, EN_CHANGE); });
    return pEdit;
}

} // namespace

QFont AfxFitFont(QFont font, const QStringList &texts, int nRoom)
{
    const auto widest = [&texts](const QFont &fontTried) {
        const QFontMetrics metrics(fontTried);
        int nWidest = 0;
        for (const QString &strText : texts)
            nWidest = qMax(nWidest, metrics.horizontalAdvance(strText));
        return nWidest;
    };
    const int nWidest = widest(font);
    if (nRoom <= 0 || nWidest <= nRoom)
        return font;
    const auto widestAt = [&widest, &font](int nStretch) {
        font.setStretch(nStretch);
        return widest(font);
    };
    // Narrower faces do not scale linearly, and every stretch tried loads a font of its own:
    // after the proportional guess comes one in proportion to what the guess measured, then
    // single steps to the widest stretch below the guess that fits (at least half the width).
    const int nGuess = qMin(99, nRoom * 100 / nWidest);
    if (nGuess < 50)
        return font;
    const int nGuessWidth = widestAt(nGuess);
    if (nGuessWidth <= nRoom || nGuess == 50)
        return font;
    int nStretch = qBound(50, nGuess * nRoom / nGuessWidth, nGuess - 1);
    if (widestAt(nStretch) <= nRoom) {
        while (nStretch + 1 < nGuess && widestAt(nStretch + 1) <= nRoom)
            ++nStretch;
    } else {
        while (nStretch > 50 && widestAt(nStretch - 1) > nRoom)
            --nStretch;
        nStretch = qMax(50, nStretch - 1);
    }
    font.setStretch(nStretch);
    return font;
}

bool AfxCreateDialogControls(QWidget *pClient, UINT nTemplateID)
{
    const DLGTEMPLATEDATA *pDialog = AfxFindDialogTemplate(nTemplateID);
    if (!pDialog)
        return false;

    const QFont font = dialogFont(*pDialog);
    pClient->setFont(font);
    const QFontMetrics metrics(font);
    const DialogUnits units{ metrics.averageCharWidth(), metrics.height() };
    pClient->setFixedSize(units.x(pDialog->cx), units.y(pDialog->cy));

    QWidget *pPreviousTabStop = nullptr;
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
            break;
        case DlgItemKind::Edit:
            pWidget = createEdit(pClient, item);
            break;
        case DlgItemKind::ScrollBar:
            pWnd = AfxCreateScrollBarControl(pClient, item.nID);
            pWidget = AfxWidget(pWnd);
            break;
        case DlgItemKind::Button:
            pWidget = createButton(pClient, item);
            break;
        case DlgItemKind::ComboBox:
            pWidget = AfxCreateComboBoxControl(pClient, item.dwStyle);
            break;
        }
        if (!pWnd) {
            pWnd = new CWnd;
            AfxAttachWindow(pWnd, pWidget, item.nID, AfxOwnership::WindowOwnsObject);
        }
        const QRect rect = units.rect(item);
        const bool bIcon = item.kind == DlgItemKind::Static && (item.dwStyle & 0x1F) == SS_ICON;
        // An icon control takes the size of its icon, whatever the template says.
        pWidget->setGeometry(bIcon ? QRect(rect.topLeft(), QSize(32, 32)) : rect);
        if (auto *pLabel = qobject_cast<QLabel *>(pWidget); pLabel && !bIcon)
            fitLabel(pLabel);

        // A control made of parts takes the focus in the part it names as its proxy.
        QWidget *pFocus = pWidget->focusProxy() ? pWidget->focusProxy() : pWidget;
        if (pFocus != pWidget)
            pWidget->setFocusPolicy(Qt::NoFocus);
        if (item.dwStyle & WS_TABSTOP) {
            pFocus->setFocusPolicy(Qt::StrongFocus);
            if (pPreviousTabStop)
                QWidget::setTabOrder(pPreviousTabStop, pFocus);
            pPreviousTabStop = pFocus;
        } else {
            pFocus->setFocusPolicy(Qt::NoFocus);
        }
        pWidget->setVisible((item.dwStyle & WS_VISIBLE) != 0);
    }
    return true;
}
