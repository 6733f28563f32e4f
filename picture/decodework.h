// The work bound of a decode: what the parts of libjpeg's decoder cost, charged
// before anything is decoded and again before each later scan is taken in, so
// that no file keeps the viewer busy for much more than MaxDecodeWork.
#pragma once

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture {

// The decode's work so far, in libjpeg's progress monitor, which libjpeg calls
// before each row of input it takes in and each call for output rows.
struct WorkMeter {
    jpeg_progress_mgr pub; // first, so that libjpeg's pointer is ours too
    double work = 0;       // charged and allowed; never beyond the bound
    int scansCharged = 0;
};

// The progress monitor: charges each scan after the first before its data is
// taken in, and ends the decode as a bad progression (JERR_BAD_PROGRESSION)
// past MaxScans or MaxDecodeWork. Charges nothing until chargePictureStep has.
void meterWork(j_common_ptr cinfo);

// A Decompressor step (context: the WorkMeter): charges what the picture costs
// before any of it is decoded, once the decoding parameters are set and the
// output dimensions calculated; past MaxDecodeWork it ends the decode as too
// big a picture (JERR_IMAGE_TOO_BIG).
void chargePictureStep(j_decompress_ptr cinfo, void *context);

} // namespace picture
