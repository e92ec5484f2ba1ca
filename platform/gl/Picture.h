#pragma once

// CPicture: an opaque RGB picture in memory, made without a window and written as a PNG file.
// Offers: filling and framing rectangles, copying in pixels read back from GL, one line of
// text in the desktop's sans-serif face, the PNG's bytes, and saving that replaces a regular
// file only once the whole file is written.
// Leaves out: transparency, loading, any format but PNG. Text needs the GUI library's fonts:
// without a running application the first text makes one on the off-screen platform, which
// lasts until the process ends.

#include "platform/core/String.h"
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

    // The picture as a PNG file's bytes; false when there is no picture or no memory for them.
    bool EncodePng(std::string &strBytes) const;

    // Writes the PNG to pszPath. A regular file, or a name not yet there, is written under a
    // temporary name beside it and renamed over it: on failure nothing is left and an existing
    // file keeps its bytes. A symbolic link keeps being one: what it points to is written,
    // and made where it is missing. A pipe or a character device (/dev/null, /dev/stdout
    // onto a pipe) cannot be replaced, so it is written straight through; opening a pipe
    // waits for its reader. A folder, a socket or a block device is refused. strError gets
    // one line with the system's reason.
    bool SaveAsPng(const char *pszPath, CString &strError) const;

private:
    struct Data;
    std::unique_ptr<Data> m_pData;
};
