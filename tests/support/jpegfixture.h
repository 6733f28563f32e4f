// Writes JPEG fixtures for tests and benchmarks with libjpeg's compressor.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace fixture {

enum class JpegColour { Rgb, Grey, Cmyk, Ycck };

struct JpegOptions {
    JpegColour colour = JpegColour::Rgb;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0; // a restart marker every this many MCU rows; 0 for none
    int quality = 90;
    bool fullChroma = false; // 4:4:4 instead of libjpeg's 4:2:0
    // The first component's sampling factors over the others' 1 x 1 (2 x 1 is
    // 4:2:2, 1 x 2 is 4:4:0); empty for libjpeg's own choice.
    QSize lumaSampling = {};
};

// Compresses source (any format; converted to RGB or grey first). CMYK and
// YCCK files are written the way Adobe writes them: inverted, with K chosen
// so that the RGB of each pixel comes back as C*K/255 and so on.
QByteArray encodeJpeg(const QImage &source, const JpegOptions &options = {});

// A picture that compresses into a recognisable file: blocks of solid,
// well-separated colours, block x block pixels each, numbered row by row.
QImage blockPattern(int width, int height, int block);
// The colour of block number n in blockPattern.
QRgb blockColour(int n);

// A picture of smooth gradients and noise, as a screenshot might be.
QImage scenePattern(int width, int height);

// Changes the width and height in the frame header of a JPEG file.
QByteArray withFrameSize(QByteArray jpeg, int width, int height);

// Offset of the first byte of the first scan's compressed data.
qsizetype scanDataOffset(const QByteArray &jpeg);

// A progressive grey picture of one flat colour, size pixels, whose first AC
// scan comes copies times in a row: each copy is a few bytes of end-of-band
// runs, and each makes the decoder walk every block again. libjpeg's grey
// script has six scans, so the file has copies + 5. With colour Rgb the
// picture is in colour (libjpeg's colour script has ten scans).
QByteArray scanBomb(QSize size, int copies, JpegColour colour = JpegColour::Grey);

bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace fixture
