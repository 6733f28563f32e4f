// libFuzzer targets: any bytes as the file under a screenshot's name, loaded
// and painted once at a deep screen and once at an 8-bit one. Built twice:
// voxtra-fuzz-picture paints into the viewer's picture area, and
// voxtra-fuzz-decode (VOXTRA_FUZZ_DECODE_ONLY) into one pixel, so that nearly
// all of its time goes to the decoder.
#include "core/failure.h"
#include "picture/fuzzentry.h"
#include "picture/jpegpicture.h"

#include <QByteArray>
#include <QString>

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Pictures larger than this are loaded (the header parse) but not drawn.
// Below it the decoder's work and memory bounds are what keep each input
// short, as they do in the program. VOXTRA_FUZZ_DRAW_ALL=1 draws every
// picture, for replaying single files.
constexpr qint64 MaxDrawnPixels = qint64(4096) * 4096;
qint64 g_maxDrawnPixels = MaxDrawnPixels;

// The decode-only target leaves the 8-bit colour path to the other: its
// two-pass quantiser takes ten times the rest of the decode of a small picture.
#ifdef VOXTRA_FUZZ_DECODE_ONLY
constexpr int Depths[] = {24};
#else
constexpr int Depths[] = {24, 8};
#endif

// The slowest a decode within the work bound can be in this build: the bound
// counts nanoseconds of the program's own build, and here, without libjpeg's
// SIMD code and with the sanitizers and the coverage, the same work takes up
// to ten times as long (a refinement-scan file of 4096 x 4096 held to the
// bound: 5.6 s, against 0.6 s in the program).
constexpr double SlowdownOfThisBuild = 10;
// An input that takes longer than its decodes may, with a margin of half of
// it, is a finding: the decoder is stuck in work its bound does not count.
const int g_timeoutSeconds =
    int(double(picture::MaxDecodeWork) / 1e9 * SlowdownOfThisBuild * std::size(Depths) * 1.5) + 1;

// The flags every run starts with; flags given on the command line come after
// them and win. A process that grows beyond the decoder's memory bound plus
// AddressSanitizer's quarantine of freed memory and the program itself is a
// finding.
std::vector<std::string> g_defaults{
    "-rss_limit_mb=" + std::to_string(4 * picture::MaxDecodedBytes / MiB),
    "-timeout=" + std::to_string(g_timeoutSeconds),
};

std::vector<char *> g_argv;
bool g_inTarget = false; // the fuzzer's own allocations are not checked

// A single allocation beyond the decoder's bound is a finding, to the byte:
// libFuzzer's own -malloc_limit_mb counts whole MiB and also stops at a block of
// exactly the bound, which the decoder allows.
void checkAllocation(const volatile void *, std::size_t size)
{
    if (g_inTarget && size > std::size_t(picture::MaxDecodedBytes)) {
        std::fprintf(stderr,
                     "==ERROR: allocation of %zu bytes, beyond the decoder's bound of %lld\n", size,
                     static_cast<long long>(picture::MaxDecodedBytes));
        __sanitizer_print_stack_trace();
        std::abort();
    }
}
void ignoreFree(const volatile void *) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIntValue("VOXTRA_FUZZ_DRAW_ALL") == 1)
        g_maxDrawnPixels = std::numeric_limits<qint64>::max();
    __sanitizer_install_malloc_and_free_hooks(checkAllocation, ignoreFree);
    g_argv.assign(*argv, *argv + 1);
    for (std::string &flag : g_defaults)
        g_argv.push_back(flag.data());
    g_argv.insert(g_argv.end(), *argv + 1, *argv + *argc);
    g_argv.push_back(nullptr);
    *argc = int(g_argv.size()) - 1;
    *argv = g_argv.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not copied: a read one byte past the input is caught at once.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    g_inTarget = true;
    for (const int depth : Depths) {
        try {
#ifdef VOXTRA_FUZZ_DECODE_ONLY
            picture::loadAndDecode(QStringLiteral("bmps\\quake3_1.jpg"), bytes, depth,
                                   g_maxDrawnPixels);
#else
            picture::loadAndPaint(QStringLiteral("bmps\\quake3_1.jpg"), bytes, depth,
                                  g_maxDrawnPixels);
#endif
        } catch (const Failure &) {
            // The program's own refusal, which it shows in its error box.
        }
    }
    g_inTarget = false;
    return 0;
}
