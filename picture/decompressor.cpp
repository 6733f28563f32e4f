// The libjpeg boundary: the error manager that longjmps back into
// Decompressor::run, where the library's error becomes a C++ exception, and the
// steps and decoding parameters both decodes share.
#include "picture/decompressor.h"

#include "core/failure.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"

#include <cstring>

namespace picture {

namespace {

// The number of colours of the 8-bit path: what a 256-colour screen has left
// once the system's 20 static colours are taken.
constexpr int QuantisedColours = 236;

void leaveLibrary(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    std::longjmp(errors->jump, 1);
}

// Warnings and trace messages go nowhere: damaged data that the library can
// still decode is drawn as it comes out.
void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

[[noreturn]] void throwLibraryError(int code)
{
    throw Failure(QStringLiteral("JPEG error #%1").arg(code));
}

} // namespace

Decompressor::Decompressor()
{
    std::memset(&m_cinfo, 0, sizeof m_cinfo);
    m_cinfo.err = jpeg_std_error(&m_errors.pub);
    m_errors.pub.error_exit = leaveLibrary;
    m_errors.pub.emit_message = ignoreMessage;
    m_errors.pub.output_message = ignoreOutput;
    try {
        run([](j_decompress_ptr cinfo, void *) { jpeg_create_decompress(cinfo); });
    } catch (...) {
        jpeg_destroy_decompress(&m_cinfo); // the destructor does not run for a failed constructor
        throw;
    }
    // After the create, which clears everything but the error manager.
    m_meter.pub.progress_monitor = meterWork;
    m_cinfo.progress = &m_meter.pub;
}

// Nothing in this frame may have a destructor: longjmp skips them.
void Decompressor::run(Step step, void *context)
{
    if (setjmp(m_errors.jump) != 0)
        throwLibraryError(m_errors.code);
    step(&m_cinfo, context);
}

// A memory source over the bytes, then the markers up to the first scan.
void readHeaderStep(j_decompress_ptr cinfo, void *context)
{
    const auto *bytes = static_cast<const QByteArray *>(context);
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(cinfo, TRUE);
}

void calcOutputDimensionsStep(j_decompress_ptr cinfo, void *)
{
    jpeg_calc_output_dimensions(cinfo);
}

void startStep(j_decompress_ptr cinfo, void *)
{
    // Without buffered-image mode this takes in every scan of a progressive
    // file, so nothing is shown scan by scan.
    jpeg_start_decompress(cinfo);
}

void finishStep(j_decompress_ptr cinfo, void *)
{
    jpeg_finish_decompress(cinfo);
}

[[noreturn]] void throwOutOfMemory()
{
    throw Failure(QStringLiteral("Out of memory"));
}

Output setDecodingParameters(j_decompress_ptr cinfo)
{
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->dct_method = JDCT_FLOAT;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;

    Output output;
    if (cinfo->num_components == 1) {
        // Grey pictures always come out as 236 dithered grey levels.
        cinfo->out_color_space = JCS_GRAYSCALE;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = QuantisedColours;
        cinfo->two_pass_quantize = FALSE; // libjpeg quantises one component in one pass
        cinfo->dither_mode = JDITHER_FS;
        output.format = QImage::Format_Indexed8;
    } else if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        // libjpeg gives no RGB for these; it hands out CMYK (converting YCCK)
        // and the RGB is made here, in 24 bits whatever the screen depth.
        cinfo->out_color_space = JCS_CMYK;
        output.cmyk = true;
    } else if (screenDepth() > 8) {
        cinfo->out_color_space = RgbOutput;
        cinfo->quantize_colors = FALSE;
    } else {
        cinfo->out_color_space = JCS_RGB;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = QuantisedColours;
        cinfo->two_pass_quantize = TRUE;
        cinfo->dither_mode = JDITHER_FS;
        output.format = QImage::Format_Indexed8;
    }
    return output;
}

qint64 imageBytes(qint64 width, qint64 height, QImage::Format format)
{
    const qint64 bytesPerPixel = format == QImage::Format_Indexed8 ? 1 : 4;
    return (width * bytesPerPixel + 3) / 4 * 4 * height; // rows are 32-bit aligned
}

bool shareMemory(j_decompress_ptr cinfo, qint64 fileBytes, qint64 imageBytes)
{
    const qint64 left = MaxDecodedBytes - fileBytes - imageBytes;
    if (left <= 0)
        return false;
    cinfo->mem->max_memory_to_use = long(left);
    return true;
}

void keepOnlyWhole(QImage &image, int rows, int pictureRows)
{
    if (rows < pictureRows)
        image = QImage();
}

void convertCmykRow(const unsigned char *cmyk, unsigned char *row, JDIMENSION width)
{
    auto *rgb = reinterpret_cast<QRgb *>(row);
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const unsigned k = cmyk[3];
        rgb[x] = qRgb(int((cmyk[0] * k + 127) / 255), int((cmyk[1] * k + 127) / 255),
                      int((cmyk[2] * k + 127) / 255));
    }
}

} // namespace picture
