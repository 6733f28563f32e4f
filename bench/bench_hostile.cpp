// What a "See Image" request costs for files made to hurt and for big real
// pictures: time from the click to the picture or the error box, the longest
// time the window leaves an event unanswered, the process's peak memory, and
// the work the decoder allowed itself by its own measure (picture::
// MaxDecodeWork), which the times should stay under. Each file runs in a
// fresh process of its own, so that each peak is its own.
// Usage: voxtra-bench-hostile [--targets-only]   (prints one row a file)
//        voxtra-bench-hostile --one FILE          (one request, one result line)
#include "core/application.h"
#include "picture/jpegpicture.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "support/jpegfixture.h"
#include "support/windowset.h"
#include "ui/controls/image.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the program may take for any file.
constexpr double TargetSeconds = 1.0;
constexpr double TargetPeakMiB = 300.0;

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Sends an event to the GUI thread every 20 ms and waits for it to be
// handled, as a screen reader's call would; remembers the longest wait.
class ResponsivenessProbe {
public:
    explicit ResponsivenessProbe(QObject *guiObject)
        : m_thread([this, guiObject] { run(guiObject); })
    {
    }
    ~ResponsivenessProbe()
    {
        m_stop = true;
        m_thread.join();
    }
    double longestMs() const { return m_longestUs / 1000.0; }

private:
    void run(QObject *guiObject)
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Shared with the call, which may still be queued when the probe ends.
            auto answered = std::make_shared<std::atomic<bool>>(false);
            const auto sent = Clock::now();
            QMetaObject::invokeMethod(
                guiObject, [answered] { *answered = true; }, Qt::QueuedConnection);
            while (!*answered && !m_stop)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const long long waited =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
            if (waited > m_longestUs)
                m_longestUs = waited;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_longestUs{0};
    std::thread m_thread;
};

// One request of the file as "Quake3_2" through the tutorial window's button,
// then the viewer's first paint; prints "ms unansweredMs peakKiB baseKiB
// workMs outcome", the work in the decoder's own measure.
int runOne(const QString &file)
{
    QApplication::setQuitOnLastWindowClosed(false);
    TApplication application;
    picture::registerStartupKinds();
    QTemporaryDir sdk;
    if (!sdk.isValid() || !QDir::setCurrent(sdk.path()) || !QDir().mkdir(QStringLiteral("bmps")))
        return 1;
    if (!QFile::link(QFileInfo(file).absoluteFilePath(), QStringLiteral("bmps/quake3_2.jpg")))
        return 1;
    fixture::WindowSet windows(fixture::WindowSet::Viewer | fixture::WindowSet::Tutorial);
    QCoreApplication::processEvents();
    ErrorBoxWatcher boxes;
    QObject gui;
    const long baseKiB = statusKiB("VmRSS:");

    double ms = 0;
    double unansweredMs = 0;
    QString outcome;
    {
        ResponsivenessProbe probe(&gui);
        QElapsedTimer timer;
        timer.start();
        fixture::control<QComboBox>(Form3, QStringLiteral("ComboBox2"))->setCurrentIndex(1);
        fixture::control<QPushButton>(Form3, QStringLiteral("Button12"))->click();
        // The viewer's first paint decodes; a failure opens its box right after.
        auto decoded = [] {
            auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
            return jpeg && jpeg->isDecoded();
        };
        while (boxes.texts().isEmpty() && Form2->isVisible() && !decoded() &&
               timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ms = double(timer.nsecsElapsed()) / 1e6;
        QElapsedTimer after;
        after.start();
        while (boxes.texts().isEmpty() && after.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        unansweredMs = probe.longestMs();
    }
    if (!boxes.texts().isEmpty())
        outcome = QStringLiteral("box \"%1\"").arg(boxes.texts().join(QStringLiteral(" / ")));
    else if (Form2->Image1->picture())
        outcome = QStringLiteral("picture %1x%2")
                      .arg(Form2->Image1->picture()->size().width())
                      .arg(Form2->Image1->picture()->size().height());
    else
        outcome = QStringLiteral("nothing");
    auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
    const double workMs = jpeg ? double(jpeg->decodeWork()) / 1e6 : 0;
    std::printf("%.1f %.1f %ld %ld %.1f %s\n", ms, unansweredMs, statusKiB("VmHWM:"), baseKiB,
                workMs, qPrintable(outcome));
    return 0;
}

struct Case {
    QString name;
    QString file;
};

// A fixture that cannot be made prints why and is left out.
bool written(const QString &path, const QByteArray &bytes, qint64 hole = 0)
{
    return !bytes.isEmpty() && (hole > 0 ? fixture::writeFileWithHole(path, bytes, hole)
                                         : fixture::writeFile(path, bytes));
}

// The file with its Huffman tables repeated before the first scan until it
// has grown by about bytes.
QByteArray tablesBefore(const QByteArray &jpeg, qint64 bytes)
{
    const qsizetype at = jpeg.indexOf("\xFF\xC4");
    if (at < 0)
        return {};
    const qsizetype length = 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    const QByteArray tables = jpeg.mid(at, length);
    return jpeg.left(at) + tables.repeated(int(bytes / length)) + jpeg.mid(at);
}

// A photograph-like picture: smooth shading and noise, as cjpeg writes it
// (quality 75, 4:2:0), or made progressive with jpegtran's default script.
QByteArray photo(QSize size, bool progressive)
{
    return fixture::encodeJpeg(fixture::scenePattern(size.width(), size.height()),
                               {.progressive = progressive, .quality = 75});
}

int runAll(const QString &program, bool targetsOnly)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    std::vector<Case> cases;
    auto add = [&](const QString &name, const QByteArray &bytes, qint64 hole = 0) {
        const QString path = folder.filePath(QStringLiteral("%1.jpg").arg(cases.size()));
        if (!written(path, bytes, hole)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return;
        }
        cases.push_back({name, path});
    };
    using fixture::JpegColour;
    const QByteArray greyBomb = fixture::refinementBomb(QSize(11520, 11296), 100);
    add(QStringLiteral("grey progressive 11520x11296, 1 DC + 99 refinement scans"), greyBomb);
    add(QStringLiteral("the same, arithmetic-coded"),
        fixture::refinementBomb(QSize(11520, 11296), 100, JpegColour::Grey, true));
    add(QStringLiteral("the same after 255 MiB of padding"), greyBomb, qint64(255) * 1024 * 1024);
    add(QStringLiteral("colour 8192x8192 4:2:0 progressive, 100 scans"),
        fixture::refinementBomb(QSize(8192, 8192), 100, JpegColour::Rgb));
    add(QStringLiteral("grey baseline 16384x16384, no scan data"),
        fixture::withoutScanData(
            fixture::withFrameSize(fixture::encodeJpeg(QImage(8, 8, QImage::Format_Grayscale8),
                                                       {.colour = JpegColour::Grey}),
                                   16384, 16384)));
    // Within the memory bound, so that the work bound stops them.
    add(QStringLiteral("grey progressive 8000x6000, 1 DC + 99 refinement scans"),
        fixture::refinementBomb(QSize(8000, 6000), 100));
    add(QStringLiteral("the same, arithmetic-coded"),
        fixture::refinementBomb(QSize(8000, 6000), 100, JpegColour::Grey, true));
    add(QStringLiteral("colour 6000x6000 4:2:0 progressive, 100 scans"),
        fixture::refinementBomb(QSize(6000, 6000), 100, JpegColour::Rgb));
    add(QStringLiteral("the same, arithmetic-coded"),
        fixture::refinementBomb(QSize(6000, 6000), 100, JpegColour::Rgb, true));
    // One scan past the scan limit: once decoded into the view and then,
    // before the decoder decoded a failing file once, again whole.
    add(QStringLiteral("colour 6000x6000 4:2:0 progressive, 101 scans"),
        fixture::refinementBomb(QSize(6000, 6000), 101, JpegColour::Rgb));
    add(QStringLiteral("grey 2048x2048 arithmetic, every coefficient 16383"),
        fixture::denseCoefficients(QSize(2048, 2048), 16383, true));
    add(QStringLiteral("the same, progressive"),
        fixture::denseCoefficients(QSize(2048, 2048), 16383, true, true));
    add(QStringLiteral("grey 2048x2048 Huffman, every coefficient 1"),
        fixture::denseCoefficients(QSize(2048, 2048), 1, false));
    add(QStringLiteral("the same, progressive"),
        fixture::denseCoefficients(QSize(2048, 2048), 1, false, true));
    add(QStringLiteral("grey 2048x2048 progressive, every coefficient 3"),
        fixture::denseCoefficients(QSize(2048, 2048), 3, false, true));
    add(QStringLiteral("63 MiB of Huffman tables before a small picture"),
        tablesBefore(fixture::encodeJpeg(fixture::scenePattern(64, 64)), qint64(63) << 20));
    add(QStringLiteral("photo 4000x3000 progressive, a restart every MCU"),
        fixture::encodeJpeg(fixture::scenePattern(4000, 3000),
                            {.progressive = true, .restartMcus = 1, .quality = 75}));
    add(QStringLiteral("grey 4096x4096 baseline, no scan data"),
        fixture::withoutScanData(
            fixture::withFrameSize(fixture::encodeJpeg(QImage(8, 8, QImage::Format_Grayscale8),
                                                       {.colour = JpegColour::Grey}),
                                   4096, 4096)));
    add(QStringLiteral("photo 8000x6000 baseline (cjpeg)"), photo(QSize(8000, 6000), false));
    add(QStringLiteral("photo 8000x6000 progressive (jpegtran)"), photo(QSize(8000, 6000), true));
    // The project's own pictures: the sample SDK's screenshots, the built-in
    // book cover, the fuzzer's seeds and findings.
    const QStringList folders{QStringLiteral(VOXTRA_SDK_DIR "/bmps"),
                              QStringLiteral(VOXTRA_SOURCE_DIR "/content/pictures"),
                              QStringLiteral(VOXTRA_SOURCE_DIR "/fuzz/corpus"),
                              QStringLiteral(VOXTRA_SOURCE_DIR "/fuzz/regressions")};
    for (const QString &f : folders) {
        QDirIterator it(f, {QStringLiteral("*.jpg")}, QDir::Files);
        QStringList found;
        while (it.hasNext())
            found << it.next();
        found.sort();
        for (const QString &path : found)
            cases.push_back({QDir(QStringLiteral(VOXTRA_SOURCE_DIR)).relativeFilePath(path), path});
    }

    bool met = true;
    std::printf("%-58s %10s %9s %11s %9s %8s  %s\n", "file", "bytes", "to end ms", "unanswered",
                "peak MiB", "work ms", "outcome");
    for (const Case &c : cases) {
        QProcess child;
        child.start(program, {QStringLiteral("--one"), c.file});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::printf("%-58s failed to run\n", qPrintable(c.name));
            met = false;
            continue;
        }
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 6) {
            std::printf("%-58s no result: %s\n", qPrintable(c.name), qPrintable(line));
            met = false;
            continue;
        }
        const double ms = parts[0].toDouble();
        const double unanswered = parts[1].toDouble();
        const double peakMiB = parts[2].toDouble() / 1024;
        const bool ok = ms <= TargetSeconds * 1000 && unanswered <= TargetSeconds * 1000 &&
                        peakMiB <= TargetPeakMiB;
        met = met && ok;
        if (!targetsOnly || !ok)
            std::printf("%-58s %10lld %9.0f %11.0f %9.1f %8.0f  %s%s\n", qPrintable(c.name),
                        QFileInfo(c.file).size(), ms, unanswered, peakMiB, parts[4].toDouble(),
                        qPrintable(parts.mid(5).join(QLatin1Char(' '))), ok ? "" : "  MISSED");
    }
    std::printf("every file within %.0f s to its picture or box, %.0f s unanswered, %.0f MiB peak:"
                " %s\n",
                TargetSeconds, TargetSeconds, TargetPeakMiB, met ? "met" : "MISSED");
    return 0;
}

// The offscreen platform cannot raise windows and says so on every show.
QtMessageHandler g_standardHandler = nullptr;

void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("does not support raise()")) && g_standardHandler)
        g_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(quietRaise);
    QApplication qtApp(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--one"))
        return runOne(arguments[2]);
    return runAll(QCoreApplication::applicationFilePath(),
                  arguments.contains(QStringLiteral("--targets-only")));
}
