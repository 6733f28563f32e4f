// What a screenshot costs: load plus first paint in the viewer beside a bare
// libjpeg decode of the same bytes with the same parameters, the viewer's
// repaint of a big picture, and the memory held over many requests.
#include "core/application.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "support/jpegfixture.h"
#include "support/windowset.h"
#include "ui/controls/image.h"
#include "ui/viewer/catalogue.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <malloc.h>

namespace {

struct Fixture {
    const char *name;
    QSize size;
    bool progressive;
    QString path; // relative to the working directory, "\"-separated
    QByteArray bytes;
};

Fixture fixtures[] = {
    {"1024x768 baseline", QSize(1024, 768), false, {}, {}},
    {"4000x3000 baseline", QSize(4000, 3000), false, {}, {}},
    {"1024x768 progressive", QSize(1024, 768), true, {}, {}},
};

// What load and first paint may cost against the bare decode, by fixture.
constexpr double RatioTargets[] = {1.05, 0.53, 1.05};
// What the viewer may hold for a 4000 x 3000 screenshot above an empty viewer.
constexpr double ViewerMemoryTargetMB = 8.0;

// libjpeg on its own, with the viewer's parameters for a deep screen. The
// viewer asks for its RGB in QImage::Format_RGB32's byte order (JCS_EXT_BGRX
// here); plain packed JCS_RGB is measured beside it for reference.
struct BareErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void bareError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<BareErrors *>(cinfo->err)->jump, 1);
}

void silent(j_common_ptr, int) {}

std::size_t bareDecode(const QByteArray &bytes, J_COLOR_SPACE space)
{
    jpeg_decompress_struct cinfo;
    BareErrors errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = bareError;
    errors.pub.emit_message = silent;
    unsigned char *pixels = nullptr;
    if (setjmp(errors.jump) != 0) {
        std::fprintf(stderr, "bare decode failed\n");
        std::abort();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = space;
    cinfo.quantize_colors = FALSE;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride =
        (std::size_t(cinfo.output_width) * cinfo.output_components + 3) / 4 * 4;
    pixels = static_cast<unsigned char *>(std::malloc(stride * cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[4];
        const JDIMENSION n = std::min<JDIMENSION>(4, cinfo.output_height - cinfo.output_scanline);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = pixels + (cinfo.output_scanline + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    const std::size_t checksum = pixels[stride * cinfo.output_height / 2];
    jpeg_destroy_decompress(&cinfo);
    std::free(pixels);
    return checksum;
}

// A request's load and the viewer's first paint, which decodes.
void loadAndFirstPaint(const QString &path)
{
    Form2->loadimage(path);
    Form2->repaint();
}

void BM_BareDecode(benchmark::State &state)
{
    const Fixture &f = fixtures[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDecode(f.bytes, JCS_EXT_BGRX));
    state.SetLabel(f.name);
}

void BM_BareDecodePackedRgb(benchmark::State &state)
{
    const Fixture &f = fixtures[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDecode(f.bytes, JCS_RGB));
    state.SetLabel(f.name);
}

void BM_LoadAndFirstPaint(benchmark::State &state)
{
    const Fixture &f = fixtures[state.range(0)];
    for (auto _ : state)
        loadAndFirstPaint(f.path);
    state.SetLabel(f.name);
}

// Both, alternating in one loop so that drift hits them alike; the counter
// "ratio" is our time over the bare decode's with the same parameters,
// "ratio_packed" over a bare decode to packed 24-bit RGB.
void BM_Ratio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Fixture &f = fixtures[state.range(0)];
    double ours = 0, bare = 0, packed = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(bareDecode(f.bytes, JCS_EXT_BGRX));
        const auto t1 = Clock::now();
        loadAndFirstPaint(f.path);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(bareDecode(f.bytes, JCS_RGB));
        const auto t3 = Clock::now();
        bare += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
        packed += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / bare;
    state.counters["ratio_packed"] = ours / packed;
    state.SetLabel(f.name);
}

// Repaints after the first, each a plain copy of the view the picture holds.
void BM_ViewerRepaint(benchmark::State &state)
{
    const Fixture &f = fixtures[state.range(0)];
    loadAndFirstPaint(f.path);
    Form2->repaint();
    for (auto _ : state)
        Form2->repaint();
    state.SetLabel(f.name);
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// 1,000 "See Image" requests through the catalogue, each one read and
// decoded again; what the program holds after the first few stays put.
void BM_ThousandRequests(benchmark::State &state)
{
    long before = 0, after = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            requestScreenshot(Quake3Screenshots, i % 5);
            Form2->repaint();
            if (i == 49)
                before = residentKiB();
        }
        after = residentKiB();
    }
    state.counters["rss_after_50_kib"] = double(before);
    state.counters["rss_after_1000_kib"] = double(after);
    state.counters["growth_kib"] = double(after - before);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Bytes the heap hands out now, the big blocks libc maps on their own included.
double heapInUseMB()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

// The figures against their targets, from rounds of bare decode and load
// plus first paint alternating, so that drift on a shared machine hits both
// alike; medians of each.
bool printTargets(int rounds)
{
    using Clock = std::chrono::steady_clock;
    bool met = true;
    std::printf("\nload and first paint against a bare decode, medians of %d rounds\n", rounds);
    for (std::size_t i = 0; i < std::size(fixtures); ++i) {
        const Fixture &f = fixtures[i];
        std::vector<double> bare, ours;
        for (int round = 0; round < rounds; ++round) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(bareDecode(f.bytes, JCS_EXT_BGRX));
            const auto t1 = Clock::now();
            loadAndFirstPaint(f.path);
            const auto t2 = Clock::now();
            bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            ours.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        const double ratio = median(ours) / median(bare);
        const bool ok = ratio <= RatioTargets[i];
        met = met && ok;
        std::printf("  %-22s bare %7.2f ms  viewer %7.2f ms  ratio %5.2f  (target <= %.2f: %s)\n",
                    f.name, median(bare), median(ours), ratio, RatioTargets[i],
                    ok ? "met" : "MISSED");
    }

    // Held by the viewer once a 4000 x 3000 screenshot is shown and repainted.
    Form2->Image1->setPicture(nullptr);
    QCoreApplication::processEvents();
    const double empty = heapInUseMB();
    loadAndFirstPaint(fixtures[1].path);
    Form2->repaint();
    const double shown = heapInUseMB();
    const double held = shown - empty;
    const bool ok = held <= ViewerMemoryTargetMB;
    std::printf("viewer memory for the 4000x3000 screenshot: %+.1f MB above an empty viewer "
                "(file %.1f MB of it; target <= %.0f MB: %s)\n",
                held, double(fixtures[1].bytes.size()) / 1e6, ViewerMemoryTargetMB,
                ok ? "met" : "MISSED");
    return met && ok;
}

} // namespace

BENCHMARK(BM_BareDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecodePackedRgb)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFirstPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandRequests)->Iterations(1)->Unit(benchmark::kMillisecond);

// The offscreen platform cannot raise windows and says so on every show.
QtMessageHandler g_standardHandler = nullptr;

void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("does not support raise()")) && g_standardHandler)
        g_standardHandler(type, context, message);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(quietRaise);
    QApplication qtApp(argc, argv);
    TApplication application;
    picture::registerStartupKinds();

    QTemporaryDir sdk;
    if (!sdk.isValid() || !QDir::setCurrent(sdk.path()) || !QDir().mkdir(QStringLiteral("bmps")))
        return 1;
    int n = 0;
    for (Fixture &f : fixtures) {
        f.bytes = fixture::encodeJpeg(fixture::screenshotPattern(f.size.width(), f.size.height()),
                                      {.progressive = f.progressive});
        f.path = QStringLiteral("bmps\\bench_%1.jpg").arg(n++);
        if (!fixture::writeFile(QString(f.path).replace(QLatin1Char('\\'), QLatin1Char('/')),
                                f.bytes))
            return 1;
    }
    // The catalogue's Quake 3 files for the request loop.
    for (int i = 1; i <= 5; ++i)
        fixture::writeFile(QStringLiteral("bmps/quake3_%1.jpg").arg(i), fixtures[0].bytes);

    fixture::WindowSet windows(fixture::WindowSet::Viewer);
    TApplication::ShowWindow(Form2);
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    // "--targets-only" leaves out Google Benchmark's runs and prints only the
    // figures against their targets.
    bool targetsOnly = false;
    for (int i = 1; i < argc; ++i)
        targetsOnly = targetsOnly || std::strcmp(argv[i], "--targets-only") == 0;
    if (!targetsOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTargets(21);
    return 0;
}
