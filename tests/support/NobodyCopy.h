#pragma once

// NobodyCopy: a copy of an executable that an unprivileged user can run. Tests that run as root
// drop to another user for what root would never see, and that user may not reach the build
// folder itself (a checkout under a home folder of mode 0700, as a CI machine's may be).
// The copy lives in a folder of its own, mode 0755, until the object goes.

#include "TempFolders.h"

#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

class NobodyCopy
{
public:
    explicit NobodyCopy(const QString &strExecutable)
        : m_folder(otherUserTemp(QStringLiteral("nobody-copy")))
    {
        const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther;
        const QString strCopy = m_folder.filePath(QStringLiteral("program"));
        if (m_folder.isValid() && QFile::setPermissions(m_folder.path(), everyone)
            && QFile::copy(strExecutable, strCopy) && QFile::setPermissions(strCopy, everyone))
            m_strPath = strCopy;
    }

    // Empty when the copy could not be made.
    QString path() const { return m_strPath; }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_strPath;
};
