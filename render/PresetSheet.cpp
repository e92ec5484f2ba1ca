#include "render/PresetSheet.h"

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/core/Printf.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kPaper = RGB(250, 250, 248);
constexpr COLORREF kFrame = RGB(196, 196, 192);
constexpr COLORREF kInk = RGB(48, 48, 52);

std::vector<Material> presets()
{
    std::vector<Material> materials;
    for (int i = 0; i < kMaterialCount; ++i)
        materials.push_back(GetPresetMaterial(i));
    return materials;
}

} // namespace

CPresetSheet::CPresetSheet(int cxPicture, int cyPicture)
    : CPresetSheet(cxPicture, cyPicture, presets(), kColumns)
{
}

CPresetSheet::CPresetSheet(int cxPicture, int cyPicture, std::vector<Material> materials,
                           int nColumns)
    : CPresetSheet(cxPicture, cyPicture, static_cast<int>(materials.size()), nColumns)
{
    m_materials = std::move(materials);
}

CPresetSheet::CPresetSheet(int cxPicture, int cyPicture, int nCount, int nColumns)
    : m_nColumns(std::max(nColumns, 1)),
      m_nRows((std::max(nCount, 1) + m_nColumns - 1) / m_nColumns),
      m_cxPicture(cxPicture),
      m_cyPicture(cyPicture)
{
    const int nShorter = std::min(cxPicture, cyPicture);
    m_nGap = std::clamp(nShorter / 16, 4, 24);
    m_nMargin = m_nGap * 3 / 2;
    m_nTextSize = std::clamp(nShorter / 18, 8, 20);
    m_nLabelHeight = m_nTextSize * 2 + 4;
}

int CPresetSheet::GetWidth() const
{
    return 2 * m_nMargin + m_nColumns * m_cxPicture + (m_nColumns - 1) * m_nGap;
}

int CPresetSheet::GetHeight() const
{
    return 2 * m_nMargin + m_nRows * (m_cyPicture + m_nLabelHeight) + (m_nRows - 1) * m_nGap;
}

int CPresetSheet::GetPictureX(int nIndex) const
{
    return m_nMargin + (nIndex % m_nColumns) * (m_cxPicture + m_nGap);
}

int CPresetSheet::GetPictureY(int nIndex) const
{
    return m_nMargin + (nIndex / m_nColumns) * (m_cyPicture + m_nLabelHeight + m_nGap);
}

void CPresetSheet::FillPaper(CPicture &picture) const
{
    // A band across the sheet above each row of pictures and one below the last, and the
    // strips beside and between the pictures of a row.
    const int cxSheet = GetWidth();
    int yBand = 0;
    for (int nRow = 0; nRow < m_nRows; ++nRow) {
        const int yPictures = GetPictureY(nRow * m_nColumns);
        picture.FillRect(0, yBand, cxSheet, yPictures - yBand, kPaper);
        int xStrip = 0;
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn) {
            picture.FillRect(xStrip, yPictures, GetPictureX(nColumn) - xStrip, m_cyPicture, kPaper);
            xStrip = GetPictureX(nColumn) + m_cxPicture;
        }
        picture.FillRect(xStrip, yPictures, cxSheet - xStrip, m_cyPicture, kPaper);
        yBand = yPictures + m_cyPicture;
    }
    picture.FillRect(0, yBand, cxSheet, GetHeight() - yBand, kPaper);
    // The last row's cells that no material takes.
    for (int i = static_cast<int>(m_materials.size()); i < m_nColumns * m_nRows; ++i)
        picture.FillRect(GetPictureX(i), GetPictureY(i), m_cxPicture, m_cyPicture, kPaper);
}

bool CPresetSheet::DrawFramesAndNames(CPicture &picture, CString &strError) const
{
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        const int x = GetPictureX(static_cast<int>(i));
        const int y = GetPictureY(static_cast<int>(i));
        // The frame lies around the picture, so that a white scene still has an edge.
        picture.FrameRect(x - 1, y - 1, m_cxPicture + 2, m_cyPicture + 2, kFrame);
        // A name from a file may hold a line end: shown escaped, it stays one line.
        const std::string strName = AfxPrintableText(m_materials[i].strName);
        if (!picture.DrawText(strName.c_str(), x, y + m_cyPicture + 1, m_cxPicture,
                              m_nLabelHeight - 1, m_nTextSize, kInk, true)) {
            strError = "no font for the names on the sheet";
            return false;
        }
    }
    return true;
}

bool CPresetSheet::Draw(CMaterialRenderer &renderer, const RenderOptions &options,
                        CPicture &picture, CString &strError) const
{
    // The driver's threads fill the framebuffer while this one works: the first scene is
    // drawn while the paper, frames and names go on, and each next one while the last is
    // copied in. The names go on in one pass, which keeps the font's caches warm: one drawn
    // between two scenes costs several times as much. The paper leaves out the pictures'
    // places, which the copies cover, where the renderer's frames have the pictures' size.
    if (m_materials.empty()) {
        strError = "no material for the sheet";
        return false;
    }
    renderer.DrawFrame(m_materials.front(), options);
    const bool bCopiesCover
        = renderer.GetWidth() == m_cxPicture && renderer.GetHeight() == m_cyPicture;
    if (!(bCopiesCover ? picture.CreateUncleared(GetWidth(), GetHeight())
                       : picture.Create(GetWidth(), GetHeight(), kPaper))) {
        strError = "not enough memory for the sheet";
        return false;
    }
    if (bCopiesCover)
        FillPaper(picture);
    if (!DrawFramesAndNames(picture, strError))
        return false;
    const int nCount = static_cast<int>(m_materials.size());
    for (int i = 0; i < nCount; ++i) {
        const std::vector<unsigned char> &bits = renderer.ReadFrame();
        if (i + 1 < nCount)
            renderer.DrawFrame(m_materials[static_cast<std::size_t>(i) + 1], options);
        picture.SetPixelsFromGL(GetPictureX(i), GetPictureY(i), renderer.GetWidth(),
                                renderer.GetHeight(), bits.data());
    }
    return true;
}

bool RenderPresetSheet(const RenderOptions &options, CPicture &picture, CString &strError)
{
    CMaterialRenderer renderer;
    if (!renderer.Create(options.cx, options.cy, strError, options.ePipeline))
        return false;
    return CPresetSheet(options.cx, options.cy).Draw(renderer, options, picture, strError);
}

namespace {

bool fits(const CPresetSheet &sheet)
{
    return sheet.GetWidth() <= kMaxSheetSide && sheet.GetHeight() <= kMaxSheetSide;
}

// How far the sheet is from a square, whichever side is the longer.
double squareness(const CPresetSheet &sheet)
{
    return std::fabs(std::log(static_cast<double>(sheet.GetWidth()) / sheet.GetHeight()));
}

// The columns of the squarest sheet of nCount cx x cy pictures, of those that fit (bFitting)
// or of all; 0 when none fits.
int squarestColumns(int nCount, int cx, int cy, bool bFitting)
{
    int nBest = 0;
    double dBest = 0.0;
    for (int nColumns = 1; nColumns <= nCount; ++nColumns) {
        const int nRows = (nCount + nColumns - 1) / nColumns;
        // A column more that keeps the rows as they are only leaves the last row emptier.
        if (nColumns > 1 && (nCount + nColumns - 2) / (nColumns - 1) == nRows)
            continue;
        const CPresetSheet sheet(cx, cy, nCount, nColumns);
        if (bFitting && !fits(sheet))
            continue;
        const double dSquareness = squareness(sheet);
        if (nBest == 0 || dSquareness < dBest) {
            nBest = nColumns;
            dBest = dSquareness;
        }
    }
    return nBest;
}

// How many pictures of cx x cy the largest sheet holds.
long long mostThatFit(int cx, int cy)
{
    int nColumns = 1;
    while (CPresetSheet(cx, cy, nColumns + 1, nColumns + 1).GetWidth() <= kMaxSheetSide)
        ++nColumns;
    int nRows = 1;
    while (CPresetSheet(cx, cy, nRows + 1, 1).GetHeight() <= kMaxSheetSide)
        ++nRows;
    const bool bOne = fits(CPresetSheet(cx, cy, 1, 1));
    return bOne ? static_cast<long long>(nColumns) * nRows : 0;
}

std::string sizeText(int cx, int cy) { return std::to_string(cx) + "x" + std::to_string(cy); }

} // namespace

LibrarySheetGrid ChooseLibrarySheet(int nCount, bool bShrink, int cx, int cy)
{
    if (bShrink) {
        const int cxStart = cx;
        const int cyStart = cy;
        // Every width down from the start, the height keeping the pictures' shape.
        for (int cxTry = cxStart; cxTry >= 1; --cxTry) {
            const int cyTry
                = static_cast<int>(std::lround(static_cast<double>(cxTry) * cyStart / cxStart));
            if (cxTry < kLeastSheetPicture || cyTry < kLeastSheetPicture)
                break;
            const int nColumns = squarestColumns(nCount, cxTry, cyTry, true);
            if (nColumns > 0)
                return LibrarySheetGrid::Fitting(nColumns, cxTry, cyTry);
            cx = cxTry;
            cy = cyTry;
        }
        return LibrarySheetGrid::Refused(
            std::to_string(nCount) + " materials need pictures smaller than " + sizeText(cx, cy)
            + " to fit a sheet within 8192x8192: at most " + std::to_string(mostThatFit(cx, cy))
            + " fit");
    }
    const int nColumns = squarestColumns(nCount, cx, cy, true);
    if (nColumns > 0)
        return LibrarySheetGrid::Fitting(nColumns, cx, cy);
    const CPresetSheet squarest(cx, cy, nCount, squarestColumns(nCount, cx, cy, false));
    return LibrarySheetGrid::Refused(
        "--size " + sizeText(cx, cy) + " makes a sheet of "
        + sizeText(squarest.GetWidth(), squarest.GetHeight()) + " for " + std::to_string(nCount)
        + " materials, above 8192x8192: at most " + std::to_string(mostThatFit(cx, cy)) + " fit");
}

bool RenderLibrarySheet(const std::vector<Material> &materials, int nColumns,
                        const RenderOptions &options, CPicture &picture, CString &strError)
{
    CMaterialRenderer renderer;
    if (!renderer.Create(options.cx, options.cy, strError, options.ePipeline))
        return false;
    return CPresetSheet(options.cx, options.cy, materials, nColumns)
        .Draw(renderer, options, picture, strError);
}
