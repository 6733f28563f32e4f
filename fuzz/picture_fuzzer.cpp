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
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Pictures larger than this are loaded (the header parse) but not drawn: the
// decoder's loops only run longer for them. In this build, where libjpeg runs
// its C code without SIMD, the slowest draws at this size take 60 ms; at
// 8000 x 8000 they would take 15 s.
// VOXTRA_FUZZ_DRAW_ALL=1 draws every picture, for replaying single files.
constexpr qint64 MaxDrawnPixels = 512 * 512;
qint64 g_maxDrawnPixels = MaxDrawnPixels;

// The flags every run starts with; flags given on the command line come after
// them and win. A process that grows beyond the bitmap and libjpeg's own
// arrays (each at most the bound) plus AddressSanitizer's quarantine of freed
// memory and the program itself is a finding. An input that takes 5 s, a
// hundred times the slowest picture drawn, is a finding too: the decoder is
// stuck in work out of proportion to the picture (a scan bomb without the scan
// limit).
std::vector<std::string> g_defaults{
    "-rss_limit_mb=" + std::to_string(4 * picture::MaxDecodedBytes / MiB),
    "-timeout=5",
};
// The decode-only target leaves the 8-bit colour path to the other: its
// two-pass quantiser takes ten times the rest of the decode of a small picture.
#ifdef VOXTRA_FUZZ_DECODE_ONLY
constexpr int Depths[] = {24};
#else
constexpr int Depths[] = {24, 8};
#endif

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
