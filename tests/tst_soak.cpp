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

#include <unistd.h>

#include <memory>

#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int ScreenshotRequests = 1000;
constexpr int DemoStarts = 200;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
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
// kinds, each decoded by the viewer's paint. Once both have been shown, the
// program holds one picture at a time: what it holds at the end may differ from
// what it held after the first round by at most one picture.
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

    qint64 afterFirstRound = 0;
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
        if (i == 1)
            afterFirstRound = residentBytes();
    }
    const qint64 atEnd = residentBytes();
    QDir::setCurrent(m_startDir);

    const qint64 onePicture = qint64(sizes[0].width()) * sizes[0].height() * 3;
    qInfo("resident after the first round %.1f MiB, after %d requests %.1f MiB (%+.2f MiB; "
          "one picture %.2f MiB)",
          afterFirstRound / 1048576.0, ScreenshotRequests, atEnd / 1048576.0,
          (atEnd - afterFirstRound) / 1048576.0, onePicture / 1048576.0);
#ifdef SOAK_UNDER_ASAN
    QSKIP("AddressSanitizer holds freed memory back, so resident memory says nothing here; its "
          "leak check at exit covers this build");
#endif
    QVERIFY(afterFirstRound > 0 && atEnd > 0);
    QVERIFY2(qAbs(atEnd - afterFirstRound) <= onePicture,
             "resident memory moved by more than one picture");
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
