#pragma once

// LibrarySheetGrid: a library sheet's grid as ChooseLibrarySheet (render/PresetSheet.h) chose
// it: its columns and the pictures' size, or, where none fits, the line that says so and how
// many materials would. It converts to nothing, so that a refusal cannot be read as a fit.

#include <string>
#include <utility>

class [[nodiscard]] LibrarySheetGrid
{
public:
    static LibrarySheetGrid Fitting(int nColumns, int cx, int cy)
    {
        return LibrarySheetGrid(nColumns, cx, cy, std::string());
    }
    static LibrarySheetGrid Refused(std::string strRefusal)
    {
        return LibrarySheetGrid(0, 0, 0, std::move(strRefusal));
    }

    bool Fits() const { return m_nColumns > 0; }
    // When it fits.
    int Columns() const { return m_nColumns; }
    int PictureWidth() const { return m_cx; }
    int PictureHeight() const { return m_cy; }
    // When it does not.
    const std::string &Refusal() const { return m_strRefusal; }

private:
    LibrarySheetGrid(int nColumns, int cx, int cy, std::string strRefusal)
        : m_nColumns(nColumns),
          m_cx(cx),
          m_cy(cy),
          m_strRefusal(std::move(strRefusal))
    {
    }

    int m_nColumns;
    int m_cx;
    int m_cy;
    std::string m_strRefusal;
};
