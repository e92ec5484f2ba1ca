#include "preview/DisplaySettings.h"

#include <array>

namespace {

// The frame's values are small: each group's rows by value, worked out by the compiler, so
// that a frame finds its settings by index, as a chain of comparisons would.
constexpr int kValueSlots = 8;

using RowsByValue = std::array<const DisplaySetting *, kValueSlots>;

constexpr RowsByValue rowsByValue(DisplayGroup eGroup)
{
    RowsByValue rows{};
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.eGroup == eGroup)
            rows[static_cast<std::size_t>(setting.nValue)] = &setting;
    }
    return rows;
}

constexpr bool valuesFit()
{
    for (const DisplaySetting &setting : g_displaySettings) {
        if (setting.nValue < 0 || setting.nValue >= kValueSlots)
            return false;
    }
    return true;
}
static_assert(valuesFit(), "a display setting's value outside 0..kValueSlots-1");

constexpr RowsByValue kShapes = rowsByValue(DisplayGroup::Shape);
constexpr RowsByValue kBackgrounds = rowsByValue(DisplayGroup::Background);

const DisplaySetting *rowOf(const RowsByValue &rows, int nValue)
{
    return nValue >= 0 && nValue < kValueSlots ? rows[static_cast<std::size_t>(nValue)] : nullptr;
}

} // namespace

PreviewSettings PreviewSettingsFromFrame(int nShape, int bSmooth, int nBackground)
{
    const DisplaySetting *pShape = rowOf(kShapes, nShape);
    const DisplaySetting *pBackground = rowOf(kBackgrounds, nBackground);
    return { pShape ? pShape->eShape : PreviewShape::Sphere,
             bSmooth ? PreviewShading::Smooth : PreviewShading::Flat,
             pBackground ? pBackground->background : PreviewColour{ 0.0f, 0.0f, 0.0f } };
}
