#pragma once

// The text an edit box of the form shows for a value: what every export and reading must
// carry, so that values are compared as the user sees them.

#include "platform/core/NumberText.h"

#include <QString>

inline QString boxText(float fValue)
{
    return QString::fromLatin1(static_cast<const char *>(AfxFloatToText(fValue)));
}

// A colour's three box texts, joined by spaces.
inline QString boxTexts(const float (&colour)[3])
{
    return boxText(colour[0]) + ' ' + boxText(colour[1]) + ' ' + boxText(colour[2]);
}
