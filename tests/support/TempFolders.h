#pragma once

// Templates for QTemporaryDir in /tmp, for folders that must not follow TMPDIR, which may be
// private to the user who runs the tests or long. Leaves out cleaning: each folder is still a
// QTemporaryDir's, made 0700 and removed with it.

#include <QString>

// A folder that a test which drops to another user (nobody) makes for that user to reach.
// TMPDIR may be private (pam_tmpdir gives root /tmp/user/0, mode 0700), and another user then
// finds nothing below it and fails for that alone; /tmp is open to every user on any system.
inline QString otherUserTemp(const QString &strName)
{
    return QStringLiteral("/tmp/%1-XXXXXX").arg(strName);
}

// A runtime folder (XDG_RUNTIME_DIR) for the editors a test starts. The hand-over socket's
// address holds at most 107 bytes, and a long TMPDIR leaves too few for its name, so the
// editor quietly serves nothing; a runtime folder is short by design (/run/user/UID).
inline QString runtimeTemp(const QString &strName)
{
    return QStringLiteral("/tmp/%1-XXXXXX").arg(strName);
}
