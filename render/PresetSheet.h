#pragma once

// CPresetSheet: all kMaterialCount presets in table order on one picture, kColumns by kRows, each
// cell the scene with the preset and its name under the picture.

#include "materials/MaterialTable.h"
#include "render/MaterialRenderer.h"

class CPresetSheet
{
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = (kMaterialCount + kColumns - 1) / kColumns;

    // The layout for scene pictures of cxPicture x cyPicture pixels.
    CPresetSheet(int cxPicture, int cyPicture);

    int GetWidth() const;
    int GetHeight() const;
    // The top left of preset nIndex's scene picture; its name lies in the band below it.
    int GetPictureX(int nIndex) const;
    int GetPictureY(int nIndex) const;
    int GetLabelHeight() const { return m_nLabelHeight; }

    // Draws every cell with renderer, whose framebuffer has the pictures' size.
    bool Draw(CMaterialRenderer &renderer, const RenderOptions &options, CPicture &picture,
              CString &strError) const;

private:
    // Everything but the pictures, which the scenes' copies cover.
    void FillPaper(CPicture &picture) const;
    bool DrawFramesAndNames(CPicture &picture, CString &strError) const;

    int m_cxPicture;
    int m_cyPicture;
    int m_nMargin;
    int m_nGap;
    int m_nTextSize;
    int m_nLabelHeight;
};

// The sheet for pictures of options.cx x options.cy pixels.
bool RenderPresetSheet(const RenderOptions &options, CPicture &picture, CString &strError);
