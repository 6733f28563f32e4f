// libFuzzer target: any bytes as the file under a screenshot's name, loaded
// and painted once at a deep screen and once at an 8-bit one.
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
#include <string>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The flags every run starts with; flags given on the command line come after
// them and win. A process that grows beyond the bitmap and libjpeg's own
// arrays (each at most the bound) plus AddressSanitizer's quarantine of freed
// memory and the program itself is a finding. The largest header the bound
// admits takes about 4 s per depth here, so an input that runs 30 s is a hang.
std::vector<std::string> g_defaults{
    "-rss_limit_mb=" + std::to_string(4 * picture::MaxDecodedBytes / MiB),
    "-timeout=30",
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
    for (const int depth : {24, 8}) {
        try {
            picture::loadAndPaint(QStringLiteral("bmps\\quake3_1.jpg"), bytes, depth);
        } catch (const Failure &) {
            // The program's own refusal, which it shows in its error box.
        }
    }
    g_inTarget = false;
    return 0;
}
