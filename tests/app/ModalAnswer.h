#pragma once

// Runs something that opens a modal dialog of type T and answers the dialog once it shows.

#include "tests/support/ExpectedDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

// Calls open and, while its modal loop runs, hands the first visible T to answer, which must
// close it. False when no such dialog showed.
template<typename T>
bool answerModal(const std::function<void()> &open, const std::function<void(T *)> &answer)
{
    const ExpectedDialog expected;
    bool bAnswered = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto *pDialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible())
            return;
        timer.stop();
        bAnswered = true;
        answer(pDialog);
    });
    timer.start();
    open();
    (void)QTest::qWaitFor([&bAnswered]() { return bAnswered; }, 2000);
    return bAnswered;
}
