#pragma once

// passSanitizerOn: the sanitizers' settings of this process (the preloaded GL driver, the
// options, the leak suppressions) for an editor started in an environment built from nothing,
// as a compositor's client of another user is. The suppressions file is copied into
// strFolder, which that user can read, as the checkout may not be.

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

inline void passSanitizerOn(QProcessEnvironment &rEnvironment, const QString &strFolder)
{
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *pszName : { "LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS" }) {
        const QString strName = QString::fromLatin1(pszName);
        if (own.contains(strName))
            rEnvironment.insert(strName, own.value(strName));
    }
    QString strLeaks = own.value(QStringLiteral("LSAN_OPTIONS"));
    if (strLeaks.isEmpty())
        return;
    const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
    const QRegularExpressionMatch match = suppressions.match(strLeaks);
    const QString strCopy = strFolder + QStringLiteral("/lsan.supp");
    if (match.hasMatch() && (QFile::exists(strCopy) || QFile::copy(match.captured(1), strCopy))) {
        QFile::setPermissions(
            strCopy, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        strLeaks.replace(match.capturedStart(1), match.capturedLength(1), strCopy);
    }
    rEnvironment.insert(QStringLiteral("LSAN_OPTIONS"), strLeaks);
}
