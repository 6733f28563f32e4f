// A faster inverse DCT for the decode into the view, with libjpeg's own
// results: its floating-point one in eight-wide vectors, the same operations
// in the same order on each lane, and a block without AC terms made from its
// DC term alone (which is what every one of the library's sums gives then).
#pragma once

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace picture {

// After jpeg_start_decompress: puts this inverse DCT in the library's place
// for each component whose own one it gives the same samples as, checked on
// blocks of many kinds against the library's own; a component whose inverse
// DCT differs in any sample (libjpeg built without its vector code rounds
// otherwise), or a processor without AVX2, keeps the library's. Returns the
// number of components that took it.
int installBlockIdct(j_decompress_ptr cinfo);

// Whether this processor can run it (AVX2).
bool hasBlockIdct();

// The check installBlockIdct makes, for one component: whether this inverse
// DCT and the library's give the same samples for every block tried.
bool blockIdctMatches(j_decompress_ptr cinfo, int component);

} // namespace picture
