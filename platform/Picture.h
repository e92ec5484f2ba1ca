#pragma once

// CPicture: an opaque RGB picture in memory, made without a window and written as a PNG file.
// Offers: filling and framing rectangles, copying in pixels read back from GL, one line of
// text in the desktop's sans-serif face, and saving that replaces the target only once the
// whole file is written.
// Leaves out: transparency, loading, any format but PNG. Text needs the GUI library's fonts:
// without a running application the first text makes one on the off-screen platform, which
// lasts until the process ends.

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <memory>

class CPicture
{
public:
    CPicture();
    ~CPicture();
    CPicture(const CPicture &) = delete;
    CPicture &operator=(const CPicture &) = delete;

    // Returns false, keeping no picture, when the memory for cx x cy pixels cannot be had.
    bool Create(int cx, int cy, COLORREF crBackground);
    int GetWidth() const;
    int GetHeight() const;

    void FillRect(int x, int y, int cx, int cy, COLORREF cr);
    // A one-pixel line just inside the rectangle.
    void FrameRect(int x, int y, int cx, int cy, COLORREF cr);
    // Copies cy rows of cx BGRA pixels, the bottom row first as GL reads them, with (x, y) the
    // top left; the alpha is dropped. Pixels outside the picture are left out.
    void SetPixelsFromGL(int x, int y, int cx, int cy, const unsigned char *pBits);
    // Centres pszText (UTF-8) in the rectangle, nPixelSize high, smaller where the line would
    // be wider than the rectangle, and cut short with an ellipsis where even 6 pixels are too
    // wide. Returns false when no font can be had.
    bool DrawText(const char *pszText, int x, int y, int cx, int cy, int nPixelSize, COLORREF cr,
                  bool bBold);

    // Writes the file under a temporary name beside pszPath and renames it over the target:
    // on failure nothing is left and an existing target keeps its bytes. strError gets one line.
    bool SaveAsPng(const char *pszPath, CString &strError) const;

private:
    struct Data;
    std::unique_ptr<Data> m_pData;
};
