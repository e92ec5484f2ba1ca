#pragma once

// CPresetSheet: materials in their order on one picture, each cell the scene with the
// material and its name under the picture: the 28 presets 7 columns by 4 rows, or a
// library's materials in the grid ChooseLibrarySheet finds for their count.

#include "materials/MaterialTable.h"
#include "render/LibrarySheetGrid.h"
#include "render/MaterialRenderer.h"

#include <string>
#include <vector>

// No side of a sheet is longer than this.
inline constexpr int kMaxSheetSide = 8192;
// Without --size, a library's pictures shrink to fit the sheet, down to this.
inline constexpr int kLeastSheetPicture = 64;

class CPresetSheet
{
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = (kMaterialCount + kColumns - 1) / kColumns;

    // The presets' layout for scene pictures of cxPicture x cyPicture pixels.
    CPresetSheet(int cxPicture, int cyPicture);
    // materials (at least one) in nColumns columns and as many rows as they need.
    CPresetSheet(int cxPicture, int cyPicture, std::vector<Material> materials, int nColumns);
    // The layout alone of nCount cells, for measuring; it draws nothing.
    CPresetSheet(int cxPicture, int cyPicture, int nCount, int nColumns);

    int GetWidth() const;
    int GetHeight() const;
    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetPictureWidth() const { return m_cxPicture; }
    int GetPictureHeight() const { return m_cyPicture; }
    // The top left of material nIndex's scene picture; its name lies in the band below it.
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

    std::vector<Material> m_materials;
    int m_nColumns;
    int m_nRows;
    int m_cxPicture;
    int m_cyPicture;
    int m_nMargin;
    int m_nGap;
    int m_nTextSize;
    int m_nLabelHeight;
};

// The presets' sheet for pictures of options.cx x options.cy pixels.
bool RenderPresetSheet(const RenderOptions &options, CPicture &picture, CString &strError);

// The grid of nCount materials' sheet within kMaxSheetSide a side for pictures of cx x cy: of
// the grids that fit, the one whose sheet is nearest a square. With bShrink the pictures
// shrink, keeping their shape, until one fits, down to kLeastSheetPicture a side.
LibrarySheetGrid ChooseLibrarySheet(int nCount, bool bShrink, int cx, int cy);

// materials' sheet as ChooseLibrarySheet lays it out for options.cx x options.cy pictures.
bool RenderLibrarySheet(const std::vector<Material> &materials, int nColumns,
                        const RenderOptions &options, CPicture &picture, CString &strError);
