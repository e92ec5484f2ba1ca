#pragma once

// Runs something that opens a pop-up menu, notes what the menu shows while it is open, then
// chooses one of its items as a user would (or closes it).

#include <QPoint>
#include <QStringList>

#include <functional>

struct PopupSnapshot
{
    bool bShown = false;
    QPoint topLeft;      // global position of the menu's top-left corner
    QStringList items;   // texts of the items, separators left out
    QStringList checked; // texts of the checked items
    QStringList enabled; // texts of the enabled items
    bool bChosen = false;
};

// Calls open, which may run the menu's own loop or merely pop it up, and answers the first
// pop-up that shows: chooses the enabled item strChoose with the keyboard, or closes the menu
// when strChoose is empty or no such item is there. A menu that has not shown nTimeoutMs
// after open returned is taken for none (bShown false).
PopupSnapshot answerPopup(const std::function<void()> &open, const QString &strChoose = QString(),
                          int nTimeoutMs = 5000);
