#include "render/PresetSheet.h"

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kPaper = RGB(250, 250, 248);
constexpr COLORREF kFrame = RGB(196, 196, 192);
constexpr COLORREF kInk = RGB(48, 48, 52);

} // namespace

CPresetSheet::CPresetSheet(int cxPicture, int cyPicture)
    : m_cxPicture(cxPicture),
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
    return 2 * m_nMargin + kColumns * m_cxPicture + (kColumns - 1) * m_nGap;
}

int CPresetSheet::GetHeight() const
{
    return 2 * m_nMargin + kRows * (m_cyPicture + m_nLabelHeight) + (kRows - 1) * m_nGap;
}

int CPresetSheet::GetPictureX(int nIndex) const
{
    return m_nMargin + (nIndex % kColumns) * (m_cxPicture + m_nGap);
}

int CPresetSheet::GetPictureY(int nIndex) const
{
    return m_nMargin + (nIndex / kColumns) * (m_cyPicture + m_nLabelHeight + m_nGap);
}

void CPresetSheet::FillPaper(CPicture &picture) const
{
    // A band across the sheet above each row of pictures and one below the last, and the
    // strips beside and between the pictures of a row.
    const int cxSheet = GetWidth();
    int yBand = 0;
    for (int nRow = 0; nRow < kRows; ++nRow) {
        const int yPictures = GetPictureY(nRow * kColumns);
        picture.FillRect(0, yBand, cxSheet, yPictures - yBand, kPaper);
        int xStrip = 0;
        for (int nColumn = 0; nColumn < kColumns; ++nColumn) {
            picture.FillRect(xStrip, yPictures, GetPictureX(nColumn) - xStrip, m_cyPicture, kPaper);
            xStrip = GetPictureX(nColumn) + m_cxPicture;
        }
        picture.FillRect(xStrip, yPictures, cxSheet - xStrip, m_cyPicture, kPaper);
        yBand = yPictures + m_cyPicture;
    }
    picture.FillRect(0, yBand, cxSheet, GetHeight() - yBand, kPaper);
}

bool CPresetSheet::DrawFramesAndNames(CPicture &picture, CString &strError) const
{
    for (int i = 0; i < kMaterialCount; ++i) {
        const int x = GetPictureX(i);
        const int y = GetPictureY(i);
        // The frame lies around the picture, so that a white scene still has an edge.
        picture.FrameRect(x - 1, y - 1, m_cxPicture + 2, m_cyPicture + 2, kFrame);
        if (!picture.DrawText(g_materialNames[i], x, y + m_cyPicture + 1, m_cxPicture,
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
    renderer.DrawFrame(GetPresetMaterial(0), options);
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
    for (int i = 0; i < kMaterialCount; ++i) {
        const std::vector<unsigned char> &bits = renderer.ReadFrame();
        if (i + 1 < kMaterialCount)
            renderer.DrawFrame(GetPresetMaterial(i + 1), options);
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
