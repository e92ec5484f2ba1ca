#pragma once

// CPicture: an opaque RGB picture in memory, made without a window and encoded as PNG.
// Offers: filling and framing rectangles, copying in pixels read back from GL, one line of
// text in the desktop's sans-serif face, and the PNG's bytes.
// Leaves out: transparency, loading, any format but PNG, and files: where the bytes go is the
// caller's. Text needs the GUI library's fonts: without a running application the first text
// makes one on the off-screen platform, which lasts until the process ends.

#include "platform/core/WinTypes.h"

#include <memory>
#include <string>

class CPicture
{
public:
    CPicture();
    ~CPicture();
    CPicture(const CPicture &) = delete;
    CPicture &operator=(const CPicture &) = delete;

    // Returns false, keeping no picture, when the memory for cx x cy pixels cannot be had.
    bool Create(int cx, int cy, COLORREF crBackground);
    // As Create, but the pixels are whatever the memory held until drawn: for a caller that
    // covers every one of them, and so need not write the whole picture twice.
    bool CreateUncleared(int cx, int cy);

    // Fills the rectangle; what lies outside the picture is left out.
    void FillRect(int x, int y, int cx, int cy, COLORREF cr);

    // A one-pixel line just inside the rectangle.
    void FrameRect(int x, int y, int cx, int cy, COLORREF cr);
    // Copies cy rows of cx RGBA pixels, the bottom row first as GL reads them, with (x, y) the
    // top left; the alpha is dropped. Pixels outside the picture are left out.
    void SetPixelsFromGL(int x, int y, int cx, int cy, const unsigned char *pBits);
    // Centres pszText (UTF-8) in the rectangle, nPixelSize high, smaller where the line would
    // be wider than the rectangle, and cut short with an ellipsis where even 6 pixels are too
    // wide. Returns false when no font can be had.
    bool DrawText(const char *pszText, int x, int y, int cx, int cy, int nPixelSize, COLORREF cr,
                  bool bBold);

    // The picture as a PNG file's bytes; false when there is no picture or no memory for them.
    bool EncodePng(std::string &strBytes) const;

private:
    struct Data;
    std::unique_ptr<Data> m_pData;
};
