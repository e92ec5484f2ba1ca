#pragma once

// Font fitting for the dialog labels and the preset list, for the seam's files.

#include <QFont>
#include <QStringList>

// The stand-in for the classic face is wider than it: font narrowed just enough for the widest
// of texts to fit nRoom pixels (to half its width at most), or font itself where they fit.
QFont AfxFitFont(QFont font, const QStringList &texts, int nRoom);
