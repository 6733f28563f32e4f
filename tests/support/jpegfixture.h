// Writes JPEG fixtures for tests and benchmarks with libjpeg's compressor.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct jpeg_decompress_struct;
struct jpeg_error_mgr;

namespace fixture {

enum class JpegColour { Rgb, Grey, Cmyk, Ycck };

struct JpegOptions {
    JpegColour colour = JpegColour::Rgb;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0; // a restart marker every this many MCU rows; 0 for none
    int restartMcus = 0; // a restart marker every this many MCUs; 0 for none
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
// The benchmarks' screenshot: that shading with blocks of solid colour over
// a third of it, so that the file has edges as well as noise.
QImage screenshotPattern(int width, int height);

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

// A progressive picture of one flat mid-grey, size pixels, written directly
// (no encoder buffers a whole picture's coefficients), with Huffman or
// arithmetic coding: one DC scan of every component, then scans - 1 copies of
// a refinement scan of the first component's AC band 1 to 63 (successive
// approximation 1 to 0). A refinement scan walks every coefficient of every
// block whatever its data, so a few bytes a scan cost a full pass. Grey, or
// colour (Rgb) as YCbCr 4:2:0.
QByteArray refinementBomb(QSize size, int scans, JpegColour colour = JpegColour::Grey,
                          bool arithmetic = false);

// A grey picture written from its coefficients: every AC coefficient of every
// block is value, every DC one 0, quantised by 1. With arithmetic coding and
// a large value each coefficient costs the decoder some 30 binary decisions,
// most of them in a small part of a bit: the slowest data there is for its
// size. Huffman coding takes values up to 1023.
QByteArray denseCoefficients(QSize size, int value, bool arithmetic, bool progressive = false);

// The file with everything after its first scan header taken away but the
// end-of-image marker: the decoder finds no picture data at all.
QByteArray withoutScanData(const QByteArray &jpeg);

bool writeFile(const QString &path, const QByteArray &bytes);

// Writes bytes with a hole of zeros holeBytes long after the first scan's data,
// which the decoder skips on its way to the next marker; the hole takes no
// memory and, where the file system allows, no disk.
bool writeFileWithHole(const QString &path, const QByteArray &bytes, qint64 holeBytes);

// Starts libjpeg reading file from memory, with its own error manager (an
// error ends the test program), and reads the header; the inverse DCT is the
// float one the program decodes with. The bytes must outlive the decompressor.
void startReading(jpeg_decompress_struct *cinfo, jpeg_error_mgr *errors, const QByteArray &file);

} // namespace fixture
