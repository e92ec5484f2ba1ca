// Build tool: writes a PNG's pixels as the editor's window icon holds them (premultiplied
// ARGB32, native byte order, rows one after another), so that a start copies them instead of
// inflating and unfiltering six PNGs before its first frame. Usage: icon_pixels IN.png OUT

#include <QSaveFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels IN.png OUT\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1]), "png")
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "icon_pixels: %s is no square PNG\n", argv[1]);
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    const qsizetype nRow = qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        if (out.write(reinterpret_cast<const char *>(image.constScanLine(y)), nRow) != nRow) {
            std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return out.commit() ? 0 : 1;
}
