#pragma once

// otherUserTemp: where a test that drops to another user (nobody) makes the folders that user
// must reach. QTemporaryDir's default follows TMPDIR, which may be private to the user who
// runs the tests (pam_tmpdir gives root /tmp/user/0, mode 0700), and another user then finds
// nothing below it and fails for that alone. /tmp is open to every user on any system.

#include <QString>

// A QTemporaryDir template in /tmp for the folder strName; the folder itself is still made
// 0700, as any temporary folder.
inline QString otherUserTemp(const QString &strName)
{
    return QStringLiteral("/tmp/%1-XXXXXX").arg(strName);
}
