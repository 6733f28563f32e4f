// libjpeg behind RAII: one decompressor, destroyed on every way out, whose
// calls into the library are named steps run through Decompressor::run, and
// what the decode of the whole bitmap and the decode into the view share (the
// decoding parameters, the memory bound, the CMYK conversion).
#pragma once

#include "picture/decodework.h"

#include <QImage>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture {

// Full-colour output: 24-bit RGB in the byte order of QImage::Format_RGB32
// (one padding byte a pixel), which Qt stretches without converting first.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
inline constexpr J_COLOR_SPACE RgbOutput = JCS_EXT_BGRX;
#else
inline constexpr J_COLOR_SPACE RgbOutput = JCS_EXT_XRGB;
#endif

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that libjpeg's pointer is ours too
    std::jmp_buf jump;
    int code = 0;
};

// One decompressor, destroyed on every way out. Each call into libjpeg goes
// through run(): libjpeg's errors longjmp back into it, past nothing but C
// frames, and only there does the C++ exception start: Failure "JPEG error
// #%d" with libjpeg's code. Warnings and trace messages go nowhere.
class Decompressor {
public:
    using Step = void (*)(j_decompress_ptr cinfo, void *context);

    Decompressor();
    ~Decompressor() { jpeg_destroy_decompress(&m_cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    j_decompress_ptr info() { return &m_cinfo; }
    WorkMeter &meter() { return m_meter; }

    void run(Step step, void *context = nullptr);

private:
    jpeg_decompress_struct m_cinfo;
    ErrorManager m_errors;
    WorkMeter m_meter{};
};

// The steps both decodes take, each one libjpeg call. The first: a memory
// source over the bytes (context: the QByteArray), then the markers up to the
// first scan.
void readHeaderStep(j_decompress_ptr cinfo, void *context);
void calcOutputDimensionsStep(j_decompress_ptr cinfo, void *);
void startStep(j_decompress_ptr cinfo, void *);
void finishStep(j_decompress_ptr cinfo, void *);

[[noreturn]] void throwOutOfMemory();

// The decoding parameters, the same for the whole bitmap and for a decode
// into the view: what comes out and in which format.
struct Output {
    QImage::Format format = QImage::Format_RGB32;
    bool cmyk = false;
};

Output setDecodingParameters(j_decompress_ptr cinfo);

// The bytes of an image of this size and format as QImage lays it out.
qint64 imageBytes(qint64 width, qint64 height, QImage::Format format);

// Gives libjpeg's whole-picture buffers what the memory bound leaves beside
// the file and the image the decode fills; false when nothing is left.
bool shareMemory(j_decompress_ptr cinfo, qint64 fileBytes, qint64 imageBytes);

// After a failed decode: libjpeg stops before the first output row (headers,
// tables, memory, the decoder's bounds) or after the last (markers after the
// picture data), so an image whose rows did not all come is not drawn.
void keepOnlyWhole(QImage &image, int rows, int pictureRows);

// CMYK as Adobe writes it (and libjpeg with it): stored inverted, so each
// value is the amount of light left, and the product with K gives RGB.
void convertCmykRow(const unsigned char *cmyk, unsigned char *row, JDIMENSION width);

} // namespace picture
