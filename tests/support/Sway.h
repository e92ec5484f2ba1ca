#pragma once

// A compositor of the test's own that composites as a desktop does: sway on wlroots' headless
// backend with the pixman renderer, which blends each window by its alpha, one output, no bar,
// every window floating at the size it asks for, near the output's corner (a floating window
// keeps its place in the layout, which shrinks with a larger scale) and clear of the cursor. sway
// refuses to run as root, so where the test runs as root it and every client of it run as nobody,
// each in folders of their own.
//
// Shot(): grim's screenshot of the whole output, in its device pixels; null when none came.
// StartClient(rProcess, strExecutable, arguments, extra): a client as the compositor's user,
// with the variables of extra added to its environment.
// AddPointer(): a virtual pointer on seat0, which the headless backend lacks; Point(command)
// then moves it or presses its left button as a mouse does (sway_pointer.py's commands).

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class NobodyCopy;

class Sway
{
public:
    Sway(int nScale);
    ~Sway();

    // False when sway could not start here; Log() then says why.
    bool Start();
    QString Log() const;
    QImage Shot() const;

    // The client's environment: the compositor's socket and runtime folder, a home and data
    // folder of its own, no X display.
    QProcessEnvironment ClientEnvironment() const;
    QString RuntimeFolder() const { return m_strRuntime; }
    QString Socket() const { return m_strSocket; }
    // A folder of the test's that the compositor's user may write.
    QString Folder() const { return m_folder.path(); }
    // strExecutable as a process of the compositor's user (a copy it can reach).
    bool StartClient(QProcess &rProcess, const QString &strExecutable, const QStringList &arguments,
                     const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // swaymsg with arguments; false when it fails. pReply, where given, gets what it printed.
    bool Message(const QStringList &arguments, QByteArray *pReply = nullptr) const;
    // The output's scale, changed while clients run.
    bool SetScale(int nScale);
    bool AddPointer();
    bool Point(const QString &strCommand);
    // What the pointer's helper said when it could not add one.
    QString PointerLog();

private:
    void Prepare(QProcess &rProcess) const;

    QTemporaryDir m_folder;
    QString m_strRuntime;
    QString m_strSocket;
    int m_nScale;
    QProcess m_process;
    QProcess m_pointer;
    mutable std::unique_ptr<NobodyCopy> m_pCopy;
};
