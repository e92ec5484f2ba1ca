#pragma once

// The pictures behind icon handles, for the seam's files.

#include "platform/core/WinTypes.h"

#include <QIcon>
#include <QStringList>

// The picture behind an icon handle; the null icon for null.
QIcon AfxIconOf(HICON hIcon);

// An icon of the PNG files at paths, each read as PNG only: a reader left to find the format
// asks every image plugin (gif, ico, jpeg, ...) first, loading each. Unreadable ones are left out.
QIcon AfxIconFromPngs(const QStringList &paths);
