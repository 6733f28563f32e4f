// What a decode may cost: the measured costs of libjpeg's decoder by part, the
// charge for the whole picture before it is decoded and the progress monitor
// that charges each later scan and stops a file of too many scans.
#include "picture/decodework.h"

#include "picture/jpegpicture.h"

#include <algorithm>

#include <jerror.h>

namespace picture {

namespace {

// What the decoder's parts cost at the most, in nanoseconds of the machine
// they were measured on (libjpeg-turbo 2.1.5 with its SIMD code, the viewer's
// decoding parameters, a machine shared with other work), each for the data
// that makes that part slowest, with a fifth or more to spare.
// bench/bench_hostile.cpp shows what files of every kind take beside what they
// are charged.
namespace cost {
// Each block of each scan: the entropy decoder's call and the coefficient
// controller's bookkeeping, whatever the data (a refinement scan of bit 1
// alone: 10 to 12.5 ns a block).
constexpr double BlockOfScan = 15;
// Each coefficient of a Huffman-coded refinement scan's band, in every block:
// the walk over the band that appends correction bits, also through the
// blocks of an end-of-band run (band 1 to 63: 24 to 32 ns a block).
constexpr double HuffmanRefinementCoefficient = 0.4;
// Each coefficient of an arithmetic-coded band: a first or sequential scan
// takes up to 32 binary decisions for one, a refinement up to 3; a likely
// decision takes a small part of a bit, so the data's size bounds nothing
// (coefficients of 16383: 95 to 108 ns each).
constexpr double ArithmeticCoefficient = 125;
constexpr double ArithmeticRefinementCoefficient = 12;
// Each byte of Huffman-coded data from the first scan on: every symbol takes
// a bit at least, every correction bit one (photographs: 37 ns a byte
// progressive, 10 sequential; every coefficient 1: 15).
constexpr double ProgressiveHuffmanByte = 45;
constexpr double SequentialHuffmanByte = 25;
// Each byte of arithmetic-coded data, and of anything the decoder skips.
constexpr double ArithmeticByte = 5;
// Each block of a file held whole as coefficients (progressive, or several
// scans): zeroed and paged in (up to 42 ns).
constexpr double BufferedBlock = 60;
// Each block of output, its inverse transform and block smoothing, and each
// output pixel, its upsampling and colour conversion and what follows them
// (without picture data, progressive: 4:2:0 1.7 ns a pixel, 4:4:4 2.9, CMYK
// 4.1; dithered grey 7.3; two-pass quantised colour 16 to 18.6).
constexpr double OutputBlock = 60;
constexpr double RgbPixel = 0.6;
constexpr double CmykPixel = 2;
constexpr double DitheredGreyPixel = 8;
constexpr double QuantisedColourPixel = 22;
} // namespace cost

// The blocks of the current scan: every block of its one component, or every
// block of its whole MCUs when it interleaves several. Valid from the scan's
// header on (libjpeg sets its own counts only when the scan starts).
double blocksOfScan(j_decompress_ptr cinfo)
{
    if (cinfo->comps_in_scan == 1) {
        const jpeg_component_info *component = cinfo->cur_comp_info[0];
        return double(component->width_in_blocks) * component->height_in_blocks;
    }
    const auto perMcu = [](JDIMENSION pixels, int factor) {
        const JDIMENSION size = JDIMENSION(factor) * DCTSIZE;
        return double((pixels + size - 1) / size);
    };
    double blocksPerMcu = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) {
        const jpeg_component_info *component = cinfo->cur_comp_info[i];
        blocksPerMcu += double(component->h_samp_factor) * component->v_samp_factor;
    }
    return perMcu(cinfo->image_width, cinfo->max_h_samp_factor) *
           perMcu(cinfo->image_height, cinfo->max_v_samp_factor) * blocksPerMcu;
}

// What the current scan costs by its header: its blocks, its band and whether
// it refines, never its data, which is charged by the byte.
double scanWork(j_decompress_ptr cinfo)
{
    const bool refinement = cinfo->progressive_mode && cinfo->Ah != 0;
    // A sequential scan's decoder takes every coefficient, whatever the header says.
    const int band = cinfo->progressive_mode ? std::max(0, cinfo->Se - cinfo->Ss + 1) : DCTSIZE2;
    double perCoefficient = 0;
    if (cinfo->arith_code)
        perCoefficient =
            refinement ? cost::ArithmeticRefinementCoefficient : cost::ArithmeticCoefficient;
    else if (refinement)
        perCoefficient = cost::HuffmanRefinementCoefficient;
    return blocksOfScan(cinfo) * (cost::BlockOfScan + band * perCoefficient);
}

} // namespace

// Every scan walks the whole picture's blocks again, and a file may repeat a
// scan of a few bytes as often as it likes. No encoder writes more than a few
// dozen scans (libjpeg's progressive script has 10). Each scan is charged
// before its data is taken in; past the scan limit or the work bound the
// decode ends as a bad progression, through the library's own error path,
// before the work becomes a freeze.
void meterWork(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto *meter = reinterpret_cast<WorkMeter *>(cinfo->progress);
    if (meter->scansCharged == 0)
        return; // not a decode that charges its work (the header parse)
    if (dinfo->input_scan_number > MaxScans)
        ERREXIT4(dinfo, JERR_BAD_PROGRESSION, dinfo->Ss, dinfo->Se, dinfo->Ah, dinfo->Al);
    // libjpeg calls the monitor between any two scans, so only the current
    // one can be new.
    if (meter->scansCharged < dinfo->input_scan_number) {
        const double work = meter->work + scanWork(dinfo);
        if (work > double(MaxDecodeWork))
            ERREXIT4(dinfo, JERR_BAD_PROGRESSION, dinfo->Ss, dinfo->Se, dinfo->Ah, dinfo->Al);
        meter->work = work;
        meter->scansCharged = dinfo->input_scan_number;
    }
}

// What the picture costs before any of it is decoded: its output, the
// coefficients of a file held whole, every byte from the first scan on (all
// the decoder can take in), and the first scan, whose header the header parse
// has read. The output follows the decoding parameters, already set.
void chargePictureStep(j_decompress_ptr cinfo, void *context)
{
    auto *meter = static_cast<WorkMeter *>(context);
    double blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
        blocks +=
            double(cinfo->comp_info[c].width_in_blocks) * cinfo->comp_info[c].height_in_blocks;
    double perPixel = cost::RgbPixel;
    if (cinfo->quantize_colors)
        perPixel = cinfo->two_pass_quantize && cinfo->out_color_components > 1
                       ? cost::QuantisedColourPixel
                       : cost::DitheredGreyPixel;
    else if (cinfo->out_color_space == JCS_CMYK)
        perPixel = cost::CmykPixel;
    const double pixels = double(cinfo->output_width) * cinfo->output_height;
    double work = blocks * cost::OutputBlock + pixels * perPixel;
    if (jpeg_has_multiple_scans(cinfo))
        work += blocks * cost::BufferedBlock;
    const double perByte = cinfo->arith_code         ? cost::ArithmeticByte
                           : cinfo->progressive_mode ? cost::ProgressiveHuffmanByte
                                                     : cost::SequentialHuffmanByte;
    work += double(cinfo->src->bytes_in_buffer) * perByte;
    work += scanWork(cinfo);
    if (work > double(MaxDecodeWork))
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
    meter->work = work;
    meter->scansCharged = 1;
}

} // namespace picture
