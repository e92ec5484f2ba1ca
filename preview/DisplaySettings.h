#pragma once

// The display settings as one table: for each item of the display menu its command, its text,
// the command line's word for it, the value the main frame keeps for it and what the scene
// draws for that value. The menu resource, the main frame's commands, the command line and
// the scene all read it, so a setting added here is in all of them.

#include "preview/Scene.h"

// The display menu's commands; 32775 is the main menu's "Select predefined...".
constexpr int ID_SPHERE = 32776;
constexpr int ID_BOX = 32777;
constexpr int ID_FLAT = 32778;
constexpr int ID_SMOOTH = 32779;
constexpr int ID_SURFACE = 32784;
constexpr int ID_BLACK_BACKG = 32785;
constexpr int ID_GRAY_BACKG = 32786;
constexpr int ID_WHITE_BACKG = 32787;

// Which of the main frame's three members a setting is a value of.
enum class DisplayGroup { Shading, Shape, Background };

struct DisplaySetting
{
    DisplayGroup eGroup;
    int nCommandId;
    const char *pszMenuText;
    int nMenuPosition;   // in the display pop-up; a position no row takes is a separator
    const char *pszWord; // the command line's --shading, --shape or --background word
    int nValue;          // m_bSmooth, m_nShape or m_nBackground
    // What the scene draws for the value; only the group's own field is read.
    PreviewShading eShading;
    PreviewShape eShape;
    PreviewColour background;
};

// In the order the frame enables the items and the command line lists its words. One row a
// line, as a table reads.
// clang-format off
inline constexpr DisplaySetting g_displaySettings[] = {
    { DisplayGroup::Shading, ID_SMOOTH, "Smooth", 0, "smooth", 1, PreviewShading::Smooth, {}, {} },
    { DisplayGroup::Shading, ID_FLAT, "Flat", 1, "flat", 0, PreviewShading::Flat, {}, {} },
    { DisplayGroup::Shape, ID_SPHERE, "Sphere", 4, "sphere", 0, {}, PreviewShape::Sphere, {} },
    { DisplayGroup::Shape, ID_BOX, "Box", 3, "box", 1, {}, PreviewShape::Box, {} },
    { DisplayGroup::Shape, ID_SURFACE, "Surface", 5, "surface", 2, {}, PreviewShape::Surface, {} },
    { DisplayGroup::Background, ID_BLACK_BACKG, "Black Backg", 7, "black", 0, {}, {}, { 0.0f, 0.0f, 0.0f } },
    { DisplayGroup::Background, ID_GRAY_BACKG, "Gray Backg", 8, "gray", 1, {}, {}, { 0.8f, 0.8f, 0.8f } },
    { DisplayGroup::Background, ID_WHITE_BACKG, "White Backg", 9, "white", 2, {}, {}, { 1.0f, 1.0f, 1.0f } },
};
// clang-format on

// The row of a command id, or null.
constexpr const DisplaySetting *FindDisplaySetting(int nCommandId)
{
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.nCommandId == nCommandId)
            return &setting;
    }
    return nullptr;
}

// The lowest and the highest command id of the rows, for the main frame's command range.
constexpr int FirstDisplayCommand()
{
    int nFirst = g_displaySettings[0].nCommandId;
    for (const DisplaySetting &setting : g_displaySettings)
        nFirst = setting.nCommandId < nFirst ? setting.nCommandId : nFirst;
    return nFirst;
}
constexpr int LastDisplayCommand()
{
    int nLast = g_displaySettings[0].nCommandId;
    for (const DisplaySetting &setting : g_displaySettings)
        nLast = setting.nCommandId > nLast ? setting.nCommandId : nLast;
    return nLast;
}

// The display pop-up's length: one past the last row's position.
constexpr int DisplayMenuLength()
{
    int nLength = 0;
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.nMenuPosition >= nLength)
            nLength = setting.nMenuPosition + 1;
    }
    return nLength;
}
