#pragma once

// HandOverThread: a second start's hand-over, run on a thread of its own. HandOver blocks
// until the editor answers, and the editor answers from the test thread's event loop, so
// the two sides cannot share a thread.

#include "platform/shell/ShellOpen.h"

#include <QByteArray>

#include <atomic>
#include <thread>

class HandOverThread
{
public:
    explicit HandOverThread(const QByteArray &fileName)
        : m_thread([this, fileName] {
              m_bResult = CShellOpenServer::HandOver(fileName.toStdString());
              m_bDone = true;
          })
    {
    }
    ~HandOverThread() { m_thread.join(); }
    HandOverThread(const HandOverThread &) = delete;
    HandOverThread &operator=(const HandOverThread &) = delete;

    bool done() const { return m_bDone; }
    bool result() const { return m_bResult; }

private:
    std::atomic<bool> m_bDone{ false };
    std::atomic<bool> m_bResult{ false };
    std::thread m_thread;
};
