// Long runs of the two requests that reach outside the program: screenshot
// requests must not make the program grow, demo starts must leave no zombie,
// no descriptor and no changed working directory behind.
#include "core/application.h"
#include "launch/launch.h"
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
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
// From the sanitizers' allocator interface, whose header GCC does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int ScreenshotRequests = 1000;
constexpr int DemoStarts = 200;

// The bytes the program holds in blocks from the heap, by the allocator's own
// count: exact to the byte, unlike resident memory, which moves by whole pages
// and keeps what the allocator has not given back. AddressSanitizer has an
// allocator of its own, which counts for itself.
qint64 heldBytes()
{
#ifdef SOAK_UNDER_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd); // in the arenas, and mapped alone
#endif
}

QStringList openDescriptors()
{
    QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System);
    fds.sort();
    return fds;
}

// Children of this process that ended and were never reaped.
QStringList zombieChildren()
{
    QStringList zombies;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...: comm may hold blanks, so read after ")".
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1] == self.toLatin1())
            zombies.append(pid);
    }
    return zombies;
}

int lineCount(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

} // namespace

class tst_soak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void screenshotRequests();
    void demoStarts();

private:
    std::optional<fixture::WindowSet> m_windows;
    std::unique_ptr<TApplication> m_app;
    QString m_startDir;
};

void tst_soak::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    picture::setScreenDepth(24);
    m_startDir = QDir::currentPath();
    m_windows.emplace(fixture::WindowSet::Viewer);
}

void tst_soak::cleanupTestCase()
{
    m_windows.reset();
    QDir::setCurrent(m_startDir);
}

// 1,000 requests alternating between two screenshots of different sizes and
// kinds, each decoded by the viewer's paint. The program holds one picture at
// a time, so after the same screenshot it holds the same: from the tenth
// request on, what it holds after each request of the first screenshot may
// move by a small part of one picture only. A picture kept beyond its time or
// a leak of a few hundred bytes a request is more.
void tst_soak::screenshotRequests()
{
    QTemporaryDir sdk;
    QVERIFY(sdk.isValid());
    QVERIFY(QDir(sdk.path()).mkdir(QStringLiteral("bmps")));
    // The sizes of the sample SDK's screenshots and a smaller one.
    const QSize sizes[] = {QSize(640, 480), QSize(480, 360)};
    QVERIFY(fixture::writeFile(sdk.filePath(QStringLiteral("bmps/quake3_1.jpg")),
                               fixture::encodeJpeg(fixture::scenePattern(640, 480))));
    QVERIFY(fixture::writeFile(
        sdk.filePath(QStringLiteral("bmps/quake3_2.jpg")),
        fixture::encodeJpeg(fixture::scenePattern(480, 360), {.progressive = true})));
    QVERIFY(QDir::setCurrent(sdk.path()));

    // The smaller picture's bitmap, RGB32 as the viewer decodes it for a deep
    // screen; an eighth of it is 84 KiB, against 500 KB for a leak of 512
    // bytes a request.
    const qint64 onePicture = qint64(sizes[1].width()) * sizes[1].height() * 4;
    const qint64 tolerance = onePicture / 8;
    constexpr int WarmUp = 10; // Qt's caches of fonts, glyphs and paint engines fill first
    qint64 atStart = 0;
    qint64 last = 0;
    qint64 lowest = std::numeric_limits<qint64>::max();
    qint64 highest = 0;
    for (int i = 0; i < ScreenshotRequests; ++i) {
        const int index = i % 2;
        if (Form2->isVisible()) // the offscreen platform cannot raise the shown viewer
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        requestScreenshot(Quake3Screenshots, index);
        QCoreApplication::processEvents(); // the viewer's paint, which decodes
        auto *shown = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
        QVERIFY(shown);
        QCOMPARE(shown->size(), sizes[index]);
        QVERIFY2(shown->isDecoded() && shown->decodedRows() == sizes[index].height(),
                 qPrintable(QStringLiteral("request %1 was not painted").arg(i)));
        if (index != 0 || i < WarmUp)
            continue;
        const qint64 held = heldBytes();
        if (atStart == 0)
            atStart = held;
        last = held;
        lowest = std::min(lowest, held);
        highest = std::max(highest, held);
    }
    QDir::setCurrent(m_startDir);

    qInfo("held after the first screenshot, request %d: %lld bytes; at the last: %lld bytes "
          "(%+lld); range %lld bytes; tolerance %lld bytes",
          WarmUp, atStart, last, last - atStart, highest - lowest, tolerance);
    QVERIFY(atStart > 0);
    QVERIFY2(highest - lowest <= tolerance,
             "what the program holds after one screenshot grew or shrank by more than the "
             "tolerance");
}

// 200 starts of a demo that exits at once. Each start is waited for through
// the demo's own record, then nothing of them may be left in this process.
void tst_soak::demoStarts()
{
    QTemporaryDir sdk;
    QVERIFY(sdk.isValid());
    const QString folder = sdk.filePath(QStringLiteral("demos/vquake3/exe"));
    QVERIFY(QDir().mkpath(folder));
    const QString record = sdk.filePath(QStringLiteral("started.log"));
    const QString demo = folder + QStringLiteral("/quake_step4");
    QVERIFY(fixture::writeFile(demo,
                               QStringLiteral("#!/bin/sh\npwd -P >> '%1'\n").arg(record).toUtf8()));
    QVERIFY(QFile::setPermissions(demo, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir::setCurrent(sdk.path()));
    const QString startDir = QDir::currentPath();
    const QStringList descriptorsBefore = openDescriptors();

    for (int i = 0; i < DemoStarts; ++i) {
        launchdemo(QStringLiteral("\\demos\\vquake3\\exe\\"), QStringLiteral("quake_step4"));
        QCOMPARE(QDir::currentPath(), startDir);
    }
    QTRY_COMPARE_WITH_TIMEOUT(lineCount(record), DemoStarts, 20000);
    QFile log(record);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Every demo ran in its own folder.
    const QStringList folders = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(QSet<QString>(folders.cbegin(), folders.cend()),
             QSet<QString>{QDir(folder).canonicalPath()});

    QCOMPARE(QDir::currentPath(), startDir);
    // Each start is watched from the event loop until its demo has ended.
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), descriptorsBefore, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), QStringList(), 20000);
    QDir::setCurrent(m_startDir);
}

QTEST_MAIN(tst_soak)
#include "tst_soak.moc"
