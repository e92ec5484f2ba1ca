#include "platform/window/ComboBox.h"

#include "platform/core/Resource.h"
#include "platform/window/ComboBox_p.h"
#include "platform/window/FontFit_p.h"
#include "platform/window/WndDispatch_p.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {

class SimpleComboBox final : public QWidget, public AfxControlClass
{
public:
    SimpleComboBox(QWidget *pParent, DWORD dwStyle)
        : QWidget(pParent),
          m_pEdit(new QLineEdit(this)),
          m_pList(new QListWidget(this))
    {
        m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_pList->setVerticalScrollBarPolicy((dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The field keeps the keyboard: a click into the list hands the focus to it.
        m_pList->setFocusPolicy(Qt::ClickFocus);
        m_pList->setFocusProxy(m_pEdit);
        setFocusProxy(m_pEdit);
        m_pEdit->installEventFilter(this);

        connect(m_pList, &QListWidget::currentRowChanged, this, [this](int nRow) {
            if (nRow >= 0)
                showInField(nRow);
        });
        // A press on the entry that typing selected already changes no row, yet shows it.
        connect(m_pList, &QListWidget::itemPressed, this,
                [this](QListWidgetItem *pItem) { showInField(m_pList->row(pItem)); });
        connect(m_pEdit, &QLineEdit::textEdited, this, &SimpleComboBox::selectMatch);
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case CB_ADDSTRING:
            m_pList->addItem(QString::fromUtf8(reinterpret_cast<LPCSTR>(lParam)));
            if (m_pList->count() == 1 || fitEntries())
                layOut();
            return m_pList->count() - 1;
        case CB_SETCURSEL: {
            const int nSelect = static_cast<int>(static_cast<std::intptr_t>(wParam));
            if (nSelect < 0 || nSelect >= m_pList->count()) {
                selectRow(-1);
                m_pEdit->clear();
                return CB_ERR;
            }
            selectRow(nSelect);
            m_pEdit->setText(m_pList->item(nSelect)->text());
            return nSelect;
        }
        case CB_GETCURSEL: {
            const int nRow = m_pList->currentRow();
            return nRow >= 0 && m_pList->item(nRow)->isSelected() ? nRow : CB_ERR;
        }
        default:
            return 0;
        }
    }

protected:
    void resizeEvent(QResizeEvent *pEvent) override
    {
        QWidget::resizeEvent(pEvent);
        layOut();
    }

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pWatched == m_pEdit && pEvent->type() == QEvent::KeyPress) {
            const auto *pKey = static_cast<QKeyEvent *>(pEvent);
            const int nStep = pKey->key() == Qt::Key_Down ? 1 : pKey->key() == Qt::Key_Up ? -1 : 0;
            if (nStep != 0 && m_pList->count() > 0) {
                const int nRow = qBound(0, m_pList->currentRow() + nStep, m_pList->count() - 1);
                selectRow(nRow);
                showInField(nRow);
                return true;
            }
        }
        return QWidget::eventFilter(pWatched, pEvent);
    }

private:
    void layOut()
    {
        placeList();
        // Narrower text may have rows of another height.
        if (fitEntries())
            placeList();
    }

    // The list shows whole entries only, as a list box without CBS_NOINTEGRALHEIGHT does; its
    // entries' height is known once it has one.
    void placeList()
    {
        const int nEditHeight = qMin(height(), m_pEdit->sizeHint().height());
        m_pEdit->setGeometry(0, 0, width(), nEditHeight);
        int nListHeight = qMax(0, height() - nEditHeight);
        const int nRowHeight = m_pList->count() > 0 ? m_pList->sizeHintForRow(0) : 0;
        if (nRowHeight > 0) {
            const int nFrame = 2 * m_pList->frameWidth();
            nListHeight = qMax(1, (nListHeight - nFrame) / nRowHeight) * nRowHeight + nFrame;
        }
        m_pList->setGeometry(0, nEditHeight, width(), nListHeight);
    }

    // Rather than cut an entry off with an ellipsis, the list's text is set narrower, just
    // enough for its widest entry. True when the list's font changed.
    bool fitEntries()
    {
        if (m_pList->count() == 0)
            return false;
        const QStyle *pStyle = m_pList->style();
        const int nFrame = 2 * m_pList->frameWidth();
        const int nRowHeight = qMax(1, m_pList->sizeHintForRow(0));
        const bool bScrolls = m_pList->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
            && m_pList->count() * nRowHeight > m_pList->height() - nFrame;
        const int nBar
            = bScrolls ? pStyle->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList) : 0;
        // The margins the style keeps on either side of an entry's text.
        const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pList) + 1;
        QStringList entries;
        for (int i = 0; i < m_pList->count(); ++i)
            entries << m_pList->item(i)->text();
        const QFont fontList
            = AfxFitFont(font(), entries, m_pList->width() - nFrame - nBar - 2 * nMargin);
        if (m_pList->font() == fontList)
            return false;
        m_pList->setFont(fontList);
        return true;
    }

    void showInField(int nRow)
    {
        m_pEdit->setText(m_pList->item(nRow)->text());
        m_pEdit->selectAll();
    }

    // Moves the selection without echoing it into the field.
    void selectRow(int nRow)
    {
        const QSignalBlocker blocker(m_pList);
        m_pList->clearSelection();
        m_pList->setCurrentRow(nRow);
        if (nRow >= 0) {
            m_pList->item(nRow)->setSelected(true);
            m_pList->scrollToItem(m_pList->item(nRow));
        }
    }

    // Typing leaves the field as typed and moves the list to the first entry that begins so,
    // whatever the case.
    void selectMatch(const QString &strText)
    {
        const QList<QListWidgetItem *> matches = strText.isEmpty()
            ? QList<QListWidgetItem *>()
            : m_pList->findItems(strText, Qt::MatchStartsWith);
        selectRow(matches.isEmpty() ? -1 : m_pList->row(matches.first()));
    }

    QLineEdit *m_pEdit;
    QListWidget *m_pList;
};

} // namespace

QWidget *AfxCreateComboBoxControl(QWidget *pParent, DWORD dwStyle)
{
    return new SimpleComboBox(pParent, dwStyle);
}

int CComboBox::AddString(LPCSTR lpszString)
{
    if (!m_hWnd)
        return CB_ERR;
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::SetCurSel(int nSelect)
{
    if (!m_hWnd)
        return CB_ERR;
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CComboBox::GetCurSel() const
{
    if (!m_hWnd)
        return CB_ERR;
    // Sending is no change to the object; the message only reads the control.
    return static_cast<int>(const_cast<CComboBox *>(this)->SendMessage(CB_GETCURSEL, 0, 0));
}
