#pragma once

// Files a test writes for the program to read, and reads back what it wrote.

#include <QByteArray>
#include <QFile>
#include <QString>

// Creates or replaces strPath with bytes; false when that fails.
inline bool writeFile(const QString &strPath, const QByteArray &bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// strPath's bytes, or "(unreadable)".
inline QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
