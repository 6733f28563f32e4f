// Opening documents, starting demos and the platform calls beneath them, with
// real child processes: a recorder program stands in for whatever is started.
#include "core/application.h"
#include "core/failure.h"
#include "launch/launch.h"
#include "platform/system.h"
#include "support/errorboxwatcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>

// Running out of memory on demand: while g_failFrom is set, every malloc or
// realloc of at least that many bytes fails, as it does when memory is
// exhausted. The memory still comes from the C library's own allocator.
#if !defined(__SANITIZE_ADDRESS__)
#define LAUNCH_CAN_FAIL_ALLOCATIONS 1
namespace {
std::size_t g_failFrom = 0;
}
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_realloc(void *block, std::size_t size);
extern "C" void *malloc(std::size_t size) noexcept
{
    if (g_failFrom && size >= g_failFrom) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
extern "C" void *realloc(void *block, std::size_t size) noexcept
{
    if (g_failFrom && size >= g_failFrom) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, size);
}
#endif

Q_DECLARE_METATYPE(platform::ShowCommand)

enum class Request { Document, DemoFolder, DemoProgram };
Q_DECLARE_METATYPE(Request)

namespace {

constexpr int Timeout = 10000;

// What a recorder wrote about how it was started.
struct Report {
    qint64 pid = 0;
    QString argv0;
    QString cwd;
    QStringList args;
    QStringList fds;
    QString show;
};

bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

// Processes whose parent is this process: all of them, or only the zombies
// (children it started and never reaped).
QList<qint64> ownChildren(bool zombiesOnly)
{
    QList<qint64> zombies;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && (!zombiesOnly || fields.at(0) == "Z") && fields.at(1) == self)
            zombies.append(pid);
    }
    return zombies;
}

QList<qint64> ownZombies()
{
    return ownChildren(true);
}

} // namespace

class tst_launch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowsDirectory_data();
    void windowsDirectory();
    void documents_data();
    void documents();
    void documentTwice();
    void documentFailures_data();
    void documentFailures();

    void demos_data();
    void demos();
    void demoFailures_data();
    void demoFailures();
    void demoFromRootDirectory();

    void startProgram_data();
    void startProgram();
    void showCommand_data();
    void showCommand();
    void onlyStandardDescriptors();
    void descriptorsOfOtherThreads();
    void earlyEnd_data();
    void earlyEnd();
    void noZombies_data();
    void noZombies();
    void outlivesTheTutorial();

    void outOfMemory_data();
    void outOfMemory();

    void writeOpens_data();
    void writeOpens();
    void writeWithoutOpener();

private:
    void makeProgram(const QString &path);
    void makeFile(const QString &path, const QByteArray &content = {});
    QList<Report> reports() const;
    Report onlyReport();
    void expectNothingStarted();
    bool pwned() const;

    std::unique_ptr<TApplication> m_app;
    std::unique_ptr<ErrorBoxWatcher> m_boxes;
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;    // the temporary folder, symbolic links resolved
    QString m_sdk;     // an SDK root, the current directory during each test
    QString m_bin;     // a folder for programs found through PATH
    QString m_reports; // where recorders write their reports
    QString m_savedCwd;
    QByteArray m_savedPath;
    QByteArray m_savedWindir;
    QByteArray m_savedShow;
};

void tst_launch::initTestCase()
{
    m_app = std::make_unique<TApplication>();
}

// Every folder of a test has a blank in its path.
void tst_launch::init()
{
    m_tmp =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/launch test-XXXXXX"));
    QVERIFY(m_tmp->isValid());
    m_root = QDir(m_tmp->path()).canonicalPath();
    m_sdk = m_root + QStringLiteral("/the sdk");
    m_bin = m_root + QStringLiteral("/on path");
    m_reports = m_root + QStringLiteral("/the reports");
    m_boxes = std::make_unique<ErrorBoxWatcher>();
    for (const QString &folder : {m_sdk, m_bin, m_reports})
        QVERIFY(QDir().mkpath(folder));

    m_savedCwd = QDir::currentPath();
    m_savedPath = qgetenv("PATH");
    m_savedWindir = qgetenv("WINDIR");
    m_savedShow = qgetenv("VOXTRA_SHOW_COMMAND");
    qputenv("LAUNCH_REPORT_DIR", QFile::encodeName(m_reports));
    qunsetenv("WINDIR");
    QVERIFY(QDir::setCurrent(m_sdk));
}

void tst_launch::cleanup()
{
    // The programs a test started end by themselves, and the watches over
    // them with them, so that every box they cause belongs to this test.
    QFile::remove(m_reports + QStringLiteral("/linger"));
    for (const Report &report : reports())
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(ownChildren(false), QList<qint64>(), Timeout);
    // A test that expects a box waits for it and clears it; none may come unasked.
    const QStringList unasked = m_boxes->texts();
    m_boxes.reset();
    QDir::setCurrent(m_savedCwd);
    qputenv("PATH", m_savedPath);
    if (m_savedWindir.isNull())
        qunsetenv("WINDIR");
    else
        qputenv("WINDIR", m_savedWindir);
    if (m_savedShow.isNull())
        qunsetenv("VOXTRA_SHOW_COMMAND");
    else
        qputenv("VOXTRA_SHOW_COMMAND", m_savedShow);
    qunsetenv("LAUNCH_REPORT_DIR");
    m_tmp.reset();
    QVERIFY2(unasked.isEmpty(), qPrintable(unasked.join(QStringLiteral(" | "))));
}

void tst_launch::makeProgram(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY2(QFile::link(QStringLiteral(LAUNCH_RECORDER), path), qPrintable(path));
}

void tst_launch::makeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

QList<Report> tst_launch::reports() const
{
    QList<Report> found;
    const QStringList names =
        QDir(m_reports).entryList({QStringLiteral("*.report")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(m_reports + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Report report;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString key = line.section(QLatin1Char(' '), 0, 0);
            const QString value = line.section(QLatin1Char(' '), 1);
            if (key == QLatin1String("pid"))
                report.pid = value.toLongLong();
            else if (key == QLatin1String("argv0"))
                report.argv0 = value;
            else if (key == QLatin1String("cwd"))
                report.cwd = value;
            else if (key == QLatin1String("arg"))
                report.args.append(value);
            else if (key == QLatin1String("fds"))
                report.fds = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            else if (key == QLatin1String("show"))
                report.show = value;
        }
        found.append(report);
    }
    return found;
}

Report tst_launch::onlyReport()
{
    [&] { QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 1, Timeout); }();
    const QList<Report> found = reports();
    return found.isEmpty() ? Report() : found.first();
}

// A start happens before the request returns, and a recorder reports within
// milliseconds of its start; this waits a good deal longer before concluding
// that nothing started.
void tst_launch::expectNothingStarted()
{
    QTest::qWait(300);
    QCOMPARE(reports().size(), 0);
    QVERIFY(!pwned());
}

// Folder and program names below carry $(touch pwned) and the like: a shell
// anywhere between the tutorial and the program would leave that file.
bool tst_launch::pwned() const
{
    QDirIterator it(m_root, {QStringLiteral("pwned")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

void tst_launch::windowsDirectory_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("windir");
    QTest::addColumn<QString>("expected"); // empty: the build's platform folder
    QTest::newRow("unset: the platform folder beside bin/") << false << ""
                                                            << "";
    QTest::newRow("empty: the platform folder beside bin/") << true << ""
                                                            << "";
    QTest::newRow("WINDIR names another") << true << "/opt/win"
                                          << "/opt/win";
    QTest::newRow("trailing slash dropped") << true << "/opt/win/"
                                            << "/opt/win";
    QTest::newRow("root stays root") << true << "/"
                                     << "/";
}

void tst_launch::windowsDirectory()
{
    QFETCH(bool, set);
    QFETCH(QString, windir);
    QFETCH(QString, expected);
    if (set)
        qputenv("WINDIR", QFile::encodeName(windir));

    const QString folder = platform::windowsDirectory();
    if (!expected.isEmpty()) {
        QCOMPARE(folder, expected);
        return;
    }
    QVERIFY(QDir::isAbsolutePath(folder));
    QCOMPARE(QFileInfo(folder).canonicalFilePath(),
             QFileInfo(QStringLiteral(VOXTRA_LIBEXEC_DIR)).canonicalFilePath());
    const QFileInfo write(folder + QStringLiteral("/write"));
    QVERIFY(write.isFile());
    QVERIFY(write.isExecutable());
}

void tst_launch::documents_data()
{
    QTest::addColumn<QString>("windir"); // relative to the temporary folder
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("argument");

    QTest::newRow("programming book") << "win" << documents::ProgrammingBook << "book\\book.doc";
    QTest::newRow("API header") << "win" << documents::ApiHeader << "API\\cvoxtraa.h";
    QTest::newRow("API unit") << "win" << documents::ApiUnit << "API\\dvoxtraa.pas";
    QTest::newRow("folder with blanks, its first word a program of its own")
        << "my win dows" << documents::ProgrammingBook << "book\\book.doc";

    // Longer than any fixed command-line buffer of 255 characters.
    const QString part = QStringLiteral("w").repeated(90);
    QTest::newRow("folder path of over 300 characters")
        << QStringList{part, part, part, part}.join(QLatin1Char('/')) << documents::ProgrammingBook
        << "book\\book.doc";
    QTest::newRow("folder name with quotes, ; and $()")
        << "win'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|" << documents::ApiHeader
        << "API\\cvoxtraa.h";
}

void tst_launch::documents()
{
    QFETCH(QString, windir);
    QFETCH(QString, suffix);
    QFETCH(QString, argument);
    const QString folder = m_root + QLatin1Char('/') + windir;
    makeProgram(folder + QStringLiteral("/write"));
    makeProgram(m_root + QStringLiteral("/my")); // what the folder's first word would name
    makeFile(m_sdk + QLatin1Char('/') +
             QString(argument).replace(QLatin1Char('\\'), QLatin1Char('/')));
    qputenv("WINDIR", QFile::encodeName(folder));

    guarded([&] { opendocument(suffix); });

    const Report report = onlyReport();
    QCOMPARE(report.argv0, folder + QStringLiteral("/write"));
    QCOMPARE(report.args, QStringList{argument});
    QCOMPARE(report.cwd, m_sdk);
    QCOMPARE(report.show, QStringLiteral("maximized"));
    QCOMPARE(QDir::currentPath(), m_sdk);
    QVERIFY(!pwned());
}

void tst_launch::documentTwice()
{
    makeProgram(m_root + QStringLiteral("/win/write"));
    makeFile(m_sdk + QStringLiteral("/book/book.doc"));
    qputenv("WINDIR", QFile::encodeName(m_root + QStringLiteral("/win")));

    opendocument(QLatin1String(documents::ProgrammingBook));
    opendocument(QLatin1String(documents::ProgrammingBook));

    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, Timeout);
    const QList<Report> found = reports();
    QVERIFY(found.at(0).pid != found.at(1).pid);
    for (const Report &report : found)
        QCOMPARE(report.args, QStringList{QStringLiteral("book\\book.doc")});
}

enum class Writer { Recorder, Missing, NotRunnable, RealWithOpener };
Q_DECLARE_METATYPE(Writer)

void tst_launch::documentFailures_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("documentExists");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<int>("openerStatus"); // how the desktop's opener ends; -1: no opener
    QTest::addColumn<QString>("text");     // "@win" stands for the word processor's folder
    QTest::addColumn<bool>("started");     // whether the word processor ran

    QTest::newRow("document missing")
        << documents::ProgrammingBook << false << Writer::Recorder << 0
        << "Cannot open book\\book.doc: the file does not exist." << false;
    QTest::newRow("no word processor")
        << documents::ApiHeader << true << Writer::Missing << 0
        << "Cannot start the word processor @win/write: the file does not exist." << false;
    QTest::newRow("word processor not allowed to run")
        << documents::ApiHeader << true << Writer::NotRunnable << 0
        << "Cannot start the word processor @win/write: this computer does not allow it to run "
           "(permission denied)."
        << false;
    QTest::newRow("the opener finds no program for the book")
        << documents::ProgrammingBook << true << Writer::RealWithOpener << 3
        << "No program on this computer opens book\\book.doc (RTF document)." << true;
    QTest::newRow("the opener finds no program for the header")
        << documents::ApiHeader << true << Writer::RealWithOpener << 3
        << "No program on this computer opens API\\cvoxtraa.h (C header)." << true;
    QTest::newRow("a desktop without any opener")
        << documents::ApiUnit << true << Writer::RealWithOpener << -1
        << "No program on this computer opens API\\dvoxtraa.pas (Pascal source code)." << false;
    QTest::newRow("the opener fails")
        << documents::ProgrammingBook << true << Writer::RealWithOpener << 4
        << "Cannot open book\\book.doc: the word processor stopped with exit status 4." << true;
    QTest::newRow("opened: no box")
        << documents::ProgrammingBook << true << Writer::RealWithOpener << 0 << "" << true;
}

// Each failure ends in the application's error box, as a handler's failure
// does; the word processor of the build tree stands where the opener's status
// matters, with a recorder as the desktop's opener.
void tst_launch::documentFailures()
{
    QFETCH(QString, suffix);
    QFETCH(bool, documentExists);
    QFETCH(Writer, writer);
    QFETCH(int, openerStatus);
    QFETCH(QString, text);
    QFETCH(bool, started);

    QString folder = m_root + QStringLiteral("/my win");
    QVERIFY(QDir().mkpath(folder));
    switch (writer) {
    case Writer::Recorder:
        makeProgram(folder + QStringLiteral("/write"));
        break;
    case Writer::Missing:
        break;
    case Writer::NotRunnable:
        makeFile(folder + QStringLiteral("/write"), "#!/bin/sh\n");
        break;
    case Writer::RealWithOpener:
        folder = QStringLiteral(VOXTRA_LIBEXEC_DIR);
        if (openerStatus >= 0)
            makeProgram(m_bin + QStringLiteral("/xdg-open"));
        qputenv("PATH", QFile::encodeName(m_bin));
        break;
    }
    if (openerStatus > 0)
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(openerStatus));
    const QString document = suffix.section(QLatin1Char(' '), 1);
    // The SDK's own documents, so that their kinds are the real ones.
    if (documentExists) {
        const QString relative = QString(document).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString copy = m_sdk + QLatin1Char('/') + relative;
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        QVERIFY(QFile::copy(QStringLiteral(VOXTRA_SDK_DIR "/") + relative, copy));
    }
    qputenv("WINDIR", QFile::encodeName(folder));

    guarded([&] { opendocument(suffix); });

    const QStringList expected =
        text.isEmpty() ? QStringList()
                       : QStringList{QString(text).replace(QStringLiteral("@win"), folder)};
    if (started)
        QCOMPARE(onlyReport().args.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), expected, Timeout);
    if (!started)
        expectNothingStarted();
    QCOMPARE(QDir::currentPath(), m_sdk);
    m_boxes->clear();
}

void tst_launch::demos_data()
{
    QTest::addColumn<QString>("sdk"); // the SDK root's name in the temporary folder
    QTest::addColumn<QString>("folderSuffix");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Voxtra Quake 3") << "the sdk"
                                    << "\\demos\\vquake3\\exe\\"
                                    << "quake_step4"
                                    << "demos/vquake3/exe";
    QTest::newRow("Mirror") << "the sdk"
                            << "\\demos\\mirror\\"
                            << "mirrorv"
                            << "demos/mirror";
    QTest::newRow("SDK root with blanks, quotes, ; and $()")
        << "sdk 'q' \"d\"; $(touch pwned) `touch pwned` & |"
        << "\\demos\\mirror\\"
        << "mirrorv"
        << "demos/mirror";
}

void tst_launch::demos()
{
    QFETCH(QString, sdk);
    QFETCH(QString, folderSuffix);
    QFETCH(QString, program);
    QFETCH(QString, folder);
    const QString root = m_root + QLatin1Char('/') + sdk;
    makeProgram(root + QStringLiteral("/demos/vquake3/exe/quake_step4"));
    makeProgram(root + QStringLiteral("/demos/mirror/mirrorv"));
    makeFile(root + QStringLiteral("/bmps/quake3_1.jpg"));
    QVERIFY(QDir::setCurrent(root));

    guarded([&] { launchdemo(folderSuffix, program); });

    QCOMPARE(QDir::currentPath(), root);
    QVERIFY(QFileInfo::exists(QStringLiteral("bmps/quake3_1.jpg")));
    const Report report = onlyReport();
    QCOMPARE(report.cwd, root + QLatin1Char('/') + folder);
    QCOMPARE(report.argv0, QStringLiteral("./") + program);
    QCOMPARE(report.args, QStringList());
    QCOMPARE(report.show, QStringLiteral("maximized"));
    QVERIFY(!pwned());
}

enum class Demo { Missing, Recorder, NotRunnable, NotAProgram, Folder };
Q_DECLARE_METATYPE(Demo)

void tst_launch::demoFailures_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<Demo>("demo");
    QTest::addColumn<int>("status"); // the recorder's exit status
    QTest::addColumn<QString>("text");
    QTest::newRow("missing folder")
        << false << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the folder demos\\vquake3\\exe does "
           "not exist.";
    QTest::newRow("missing program")
        << true << Demo::Missing << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the file does not exist.";
    QTest::newRow("program not allowed to run")
        << true << Demo::NotRunnable << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: this computer does not allow it to run "
           "(permission denied).";
    QTest::newRow("text without #! is not given to a shell")
        << true << Demo::NotAProgram << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: the file is not a program this "
           "computer can run.";
    QTest::newRow("a folder of the program's name")
        << true << Demo::Folder << 0
        << "Cannot start demos\\vquake3\\exe\\quake_step4: this computer does not allow it to run "
           "(permission denied).";
    QTest::newRow("program that stops at once, failing")
        << true << Demo::Recorder << 7
        << "Cannot start demos\\vquake3\\exe\\quake_step4: it stopped right after starting, with "
           "exit status 7.";
}

// A demo starts only as the program inside its folder: programs of its name
// in the SDK root and in PATH never run in its place.
void tst_launch::demoFailures()
{
    QFETCH(bool, folderExists);
    QFETCH(Demo, demo);
    QFETCH(int, status);
    QFETCH(QString, text);
    const QString folder = m_sdk + QStringLiteral("/demos/vquake3/exe");
    const QString program = folder + QStringLiteral("/quake_step4");
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    switch (demo) {
    case Demo::Missing:
        break;
    case Demo::Recorder:
        makeProgram(program);
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(status));
        break;
    case Demo::NotRunnable:
        makeFile(program, "#!/bin/sh\ntouch pwned\n");
        break;
    case Demo::NotAProgram:
        makeFile(program, "touch pwned\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Demo::Folder:
        QVERIFY(QDir().mkpath(program));
        break;
    }
    const bool starts = demo == Demo::Recorder;
    if (!starts) {
        makeProgram(m_bin + QStringLiteral("/quake_step4"));
        makeProgram(m_sdk + QStringLiteral("/quake_step4"));
        qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_savedPath);
    }

    guarded([] {
        launchdemo(QStringLiteral("\\demos\\vquake3\\exe\\"), QStringLiteral("quake_step4"));
    });

    QCOMPARE(QDir::currentPath(), m_sdk);
    if (starts)
        QCOMPARE(onlyReport().cwd, folder);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->texts(), QStringList{text}, Timeout);
    if (!starts)
        expectNothingStarted();
    m_boxes->clear();
}

// A directory at the root ends in "/", so the folder path holds "/\" and so two
// slashes in a row once mapped; the system takes them as one.
void tst_launch::demoFromRootDirectory()
{
    const QString folder = m_sdk + QStringLiteral("/demos/mirror");
    makeProgram(folder + QStringLiteral("/mirrorv"));
    QString suffix = folder.mid(1) + QLatin1Char('/');
    suffix.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));

    launchdemo(QLatin1Char('\\') + suffix, QStringLiteral("mirrorv"));

    QCOMPARE(QDir::currentPath(), QStringLiteral("/"));
    QCOMPARE(onlyReport().cwd, folder);
}

void tst_launch::startProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("error"); // 0: it started
    QTest::addColumn<QString>("argv0");

    const QString odd = QStringLiteral("p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|");
    const QStringList words{QStringLiteral("a  b\\c \"q\" 'x'; $(touch pwned) `touch pwned` | *"),
                            QString(), QStringLiteral(" "), QStringLiteral("--x=y z")};

    QTest::newRow("path in the current directory") << "./prog" << QStringList() << 0 << "./prog";
    QTest::newRow("arguments are words, unchanged") << "./prog" << words << 0 << "./prog";
    QTest::newRow("\\ in the path separates folders, in an argument it stays")
        << "sub dir\\prog" << QStringList{"x\\y"} << 0 << "sub dir/prog";
    QTest::newRow("whole path with blanks")
        << "@sdk/sub dir/prog" << QStringList() << 0 << "@sdk/sub dir/prog";
    QTest::newRow("name with quotes, ; and $() is that file")
        << "./" + odd << QStringList() << 0 << "./" + odd;

    QTest::newRow("a program only in PATH is not found")
        << "onpath" << QStringList() << ENOENT << "";
    QTest::newRow("missing program") << "./absent" << QStringList{"x"} << ENOENT << "";
    QTest::newRow("empty path") << "" << QStringList() << ENOENT << "";
    QTest::newRow("folder") << "./folder" << QStringList() << EACCES << "";
    QTest::newRow("file without execute permission") << "./plain" << QStringList() << EACCES << "";
    QTest::newRow("text without #! is not given to a shell")
        << "./noshebang" << QStringList() << ENOEXEC << "";
}

void tst_launch::startProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, error);
    QFETCH(QString, argv0);

    makeProgram(m_sdk + QStringLiteral("/prog"));
    makeProgram(m_sdk + QStringLiteral("/sub dir/prog"));
    makeProgram(m_sdk + QStringLiteral("/p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|"));
    makeProgram(m_bin + QStringLiteral("/onpath"));
    QVERIFY(QDir().mkpath(m_sdk + QStringLiteral("/folder")));
    makeFile(m_sdk + QStringLiteral("/plain"));
    makeFile(m_sdk + QStringLiteral("/noshebang"), "touch pwned\n");
    QVERIFY(QFile::setPermissions(m_sdk + QStringLiteral("/noshebang"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_savedPath);

    QCOMPARE(platform::startProgram(QString(program).replace(QStringLiteral("@sdk"), m_sdk),
                                    arguments, platform::ShowCommand::Maximized),
             error);

    if (error != 0) {
        expectNothingStarted();
        return;
    }
    const Report report = onlyReport();
    QCOMPARE(report.argv0, QString(argv0).replace(QStringLiteral("@sdk"), m_sdk));
    QCOMPARE(report.args, arguments);
    QCOMPARE(report.cwd, m_sdk);
    QVERIFY(!pwned());
}

void tst_launch::showCommand_data()
{
    QTest::addColumn<platform::ShowCommand>("show");
    QTest::addColumn<QString>("variable");
    QTest::newRow("maximized") << platform::ShowCommand::Maximized << "maximized";
    QTest::newRow("normal drops an inherited request") << platform::ShowCommand::Normal << "";
}

void tst_launch::showCommand()
{
    QFETCH(platform::ShowCommand, show);
    QFETCH(QString, variable);
    makeProgram(m_sdk + QStringLiteral("/prog"));
    qputenv("VOXTRA_SHOW_COMMAND", "maximized");

    QCOMPARE(platform::startProgram(QStringLiteral("prog"), {}, show), 0);

    QCOMPARE(onlyReport().show, variable);
}

void tst_launch::onlyStandardDescriptors()
{
    makeProgram(m_sdk + QStringLiteral("/prog"));
    // A descriptor without close-on-exec, as a library might leave one open.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(devNull >= 0);
    const int leaky = ::fcntl(devNull, F_DUPFD, 10);
    ::close(devNull);
    QVERIFY(leaky >= 10);
    QCOMPARE(::fcntl(leaky, F_GETFD) & FD_CLOEXEC, 0);

    QCOMPARE(platform::startProgram(QStringLiteral("prog"), {}, platform::ShowCommand::Maximized),
             0);

    const Report report = onlyReport();
    const int flagsAfter = ::fcntl(leaky, F_GETFD);
    ::close(leaky);
    QVERIFY(!report.fds.isEmpty());
    for (const QString &fd : report.fds)
        QVERIFY2(fd.toInt() <= 2, qPrintable(report.fds.join(QLatin1Char(' '))));
    QCOMPARE(flagsAfter & FD_CLOEXEC, 0); // the tutorial's own descriptor is as it was
}

// Another thread opens descriptors while programs start: those without
// close-on-exec never reach a program, and those with it keep it.
void tst_launch::descriptorsOfOtherThreads()
{
    constexpr int Starts = 40;
    makeProgram(m_sdk + QStringLiteral("/prog"));
    std::atomic<bool> stop = false;
    std::atomic<int> lostFlags = 0;
    std::atomic<int> opened = 0;
    std::thread other([&] {
        while (!stop) {
            const int plain = ::open("/dev/null", O_RDONLY);
            const int marked = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            std::this_thread::yield();
            if (marked >= 0 && !(::fcntl(marked, F_GETFD) & FD_CLOEXEC))
                ++lostFlags;
            if (plain >= 0)
                ::close(plain);
            if (marked >= 0)
                ::close(marked);
            ++opened;
        }
    });
    int failed = 0;
    for (int i = 0; i < Starts; ++i) {
        if (platform::startProgram(QStringLiteral("prog"), {}, platform::ShowCommand::Normal) != 0)
            ++failed;
    }
    stop = true;
    other.join();

    QCOMPARE(failed, 0);
    QVERIFY(opened > 0);
    QCOMPARE(lostFlags.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), Starts, Timeout);
    for (const Report &report : reports())
        QCOMPARE(report.fds, (QStringList{"0", "1", "2"}));
}

void tst_launch::earlyEnd_data()
{
    QTest::addColumn<int>("status"); // the recorder's exit status; -1: ends by SIGTERM
    QTest::addColumn<bool>("told");
    QTest::newRow("success is not told") << 0 << false;
    QTest::newRow("a failure status") << 5 << true;
    QTest::newRow("a signal") << -1 << true;
}

void tst_launch::earlyEnd()
{
    QFETCH(int, status);
    QFETCH(bool, told);
    makeProgram(m_sdk + QStringLiteral("/prog"));
    if (status > 0)
        makeFile(m_reports + QStringLiteral("/status"), QByteArray::number(status));
    if (status < 0)
        makeFile(m_reports + QStringLiteral("/linger"));
    QList<platform::EarlyEnd> ends;
    bool returned = false;

    QCOMPARE(platform::startProgram(QStringLiteral("prog"), {}, platform::ShowCommand::Normal,
                                    [&](const platform::EarlyEnd &end) {
                                        QVERIFY(returned); // only ever from the event loop
                                        ends.append(end);
                                    }),
             0);
    returned = true;

    const Report report = onlyReport();
    if (status < 0)
        QCOMPARE(::kill(pid_t(report.pid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
    if (told) {
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, Timeout);
        QCOMPARE(ends.first().exitStatus, qMax(status, 0));
        QCOMPARE(ends.first().signal, status < 0 ? SIGTERM : 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(ownZombies(), QList<qint64>(), Timeout); // the watch has ended
        QTest::qWait(100);
        QCOMPARE(ends.size(), 0);
    }
}

void tst_launch::noZombies_data()
{
    QTest::addColumn<bool>("watched");
    QTest::newRow("not watched") << false;
    QTest::newRow("watched") << true;
}

void tst_launch::noZombies()
{
    QFETCH(bool, watched);
    makeProgram(m_sdk + QStringLiteral("/prog"));

    QCOMPARE(platform::startProgram(QStringLiteral("prog"), {}, platform::ShowCommand::Maximized,
                                    watched ? platform::EarlyEndHandler([](auto &) {})
                                            : platform::EarlyEndHandler()),
             0);

    const qint64 pid = onlyReport().pid;
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(ownZombies(), QList<qint64>(), Timeout);
}

void tst_launch::outlivesTheTutorial()
{
    const QString folder = m_sdk + QStringLiteral("/demos/mirror");
    makeProgram(folder + QStringLiteral("/mirrorv"));
    QFile linger(m_reports + QStringLiteral("/linger"));
    QVERIFY(linger.open(QIODevice::WriteOnly));
    linger.close();

    QProcess tutorial;
    tutorial.setWorkingDirectory(m_sdk);
    tutorial.start(
        QStringLiteral(LAUNCH_TUTORIAL),
        {QStringLiteral("demo"), QStringLiteral("\\demos\\mirror\\"), QStringLiteral("mirrorv")});
    QVERIFY(tutorial.waitForFinished(Timeout));
    QCOMPARE(tutorial.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tutorial.exitCode(), 0);

    const Report report = onlyReport();
    QCOMPARE(report.cwd, folder);
    QVERIFY(isRunning(report.pid));
    QVERIFY(linger.remove());
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(report.pid), Timeout);
}

void tst_launch::outOfMemory_data()
{
    QTest::addColumn<Request>("request");
    QTest::newRow("document: the folder path") << Request::Document;
    QTest::newRow("demo: the folder path, before the directory changes") << Request::DemoFolder;
    QTest::newRow("demo: the start, after the directory changed") << Request::DemoProgram;
}

// Exhausted memory is the one failure the user sees: it leaves the request as
// std::bad_alloc, starts nothing and leaves the directory as it was.
void tst_launch::outOfMemory()
{
#ifndef LAUNCH_CAN_FAIL_ALLOCATIONS
    QSKIP("the sanitizer owns malloc");
#else
    QFETCH(Request, request);
    makeProgram(m_sdk + QStringLiteral("/mirrorv")); // would start if the folder were lost
    makeProgram(m_sdk + QStringLiteral("/demos/mirror/mirrorv"));
    constexpr std::size_t limit = 1 << 20;
    const QString huge(qsizetype(limit), QLatin1Char('x')); // twice the limit in bytes
    if (request == Request::Document)
        qputenv("WINDIR", QFile::encodeName(m_root + QLatin1Char('/') + huge));

    std::exception_ptr failure;
    g_failFrom = limit;
    try {
        switch (request) {
        case Request::Document:
            opendocument(QLatin1String(documents::ProgrammingBook));
            break;
        case Request::DemoFolder:
            launchdemo(QStringLiteral("\\demos\\mirror\\") + huge, QStringLiteral("mirrorv"));
            break;
        case Request::DemoProgram:
            launchdemo(QStringLiteral("\\demos\\mirror\\"), huge);
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    g_failFrom = 0;
    qunsetenv("WINDIR");

    QVERIFY(failure);
    QCOMPARE(failureMessage(failure), QStringLiteral("Out of memory"));
    QCOMPARE(QDir::currentPath(), m_sdk);
    expectNothingStarted();
#endif
}

void tst_launch::writeOpens_data()
{
    QTest::addColumn<QStringList>("openers"); // programs in the opener's PATH
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("expected"); // "@sdk" stands for the current directory

    const QStringList all{"xdg-open", "gio", "libreoffice", "soffice", "abiword"};
    QTest::newRow("the desktop's opener first")
        << all << "book\\book.doc" << QStringList{"@sdk/book/book.doc"};
    QTest::newRow("gio without xdg-open")
        << all.mid(1) << "API\\cvoxtraa.h" << QStringList{"open", "@sdk/API/cvoxtraa.h"};
    QTest::newRow("libreoffice without a desktop opener")
        << all.mid(2) << "API\\dvoxtraa.pas" << QStringList{"--writer", "@sdk/API/dvoxtraa.pas"};
    QTest::newRow("soffice") << all.mid(3) << "book\\book.doc"
                             << QStringList{"--writer", "@sdk/book/book.doc"};
    QTest::newRow("abiword") << all.mid(4) << "book\\book.doc" << QStringList{"@sdk/book/book.doc"};
    QTest::newRow("characters a shell would act on stay as they are")
        << all << "my book\\b 'q' \"d\"; $(touch pwned) `touch pwned` * \\n.doc"
        << QStringList{"@sdk/my book/b 'q' \"d\"; $(touch pwned) `touch pwned` * /n.doc"};
}

// The word processor of the build tree, started the way the tutorial starts it.
void tst_launch::writeOpens()
{
    QFETCH(QStringList, openers);
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    for (const QString &opener : openers)
        makeProgram(m_bin + QLatin1Char('/') + opener);

    QProcess write;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_bin);
    write.setProcessEnvironment(environment);
    write.setWorkingDirectory(m_sdk);
    write.start(QStringLiteral(VOXTRA_LIBEXEC_DIR "/write"), {document});
    QVERIFY(write.waitForFinished(Timeout));
    QCOMPARE(write.exitCode(), 0);
    QCOMPARE(write.readAllStandardError(), QByteArray());

    const Report report = onlyReport();
    QCOMPARE(report.args, expected.replaceInStrings(QStringLiteral("@sdk"), m_sdk));
    QCOMPARE(report.cwd, m_sdk);
    QVERIFY(!pwned());
}

void tst_launch::writeWithoutOpener()
{
    QProcess write;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_bin);
    write.setProcessEnvironment(environment);
    write.setWorkingDirectory(m_sdk);
    write.start(QStringLiteral(VOXTRA_LIBEXEC_DIR "/write"), {QStringLiteral("book\\book.doc")});
    QVERIFY(write.waitForFinished(Timeout));

    QCOMPARE(write.exitStatus(), QProcess::NormalExit);
    QCOMPARE(write.exitCode(), 3); // nothing on this computer opens it
    QCOMPARE(write.readAllStandardOutput(), QByteArray());
    QCOMPARE(write.readAllStandardError(), QByteArray());
    expectNothingStarted();
}

QTEST_MAIN(tst_launch)
#include "tst_launch.moc"
