// Opening documents, starting demos and the platform calls beneath them, with
// real child processes: a recorder program stands in for whatever is started.
#include "core/failure.h"
#include "launch/launch.h"
#include "platform/system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>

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

// Zombies whose parent is this process: children it started and never reaped.
QList<qint64> ownZombies()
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
        if (fields.size() > 1 && fields.at(0) == "Z" && fields.at(1) == self)
            zombies.append(pid);
    }
    return zombies;
}

} // namespace

class tst_launch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowsDirectory_data();
    void windowsDirectory();
    void documents_data();
    void documents();
    void documentTwice();
    void documentStartsNothing_data();
    void documentStartsNothing();

    void demos_data();
    void demos();
    void demoFallbacks_data();
    void demoFallbacks();
    void demoFromRootDirectory();

    void startProgram_data();
    void startProgram();
    void showCommand_data();
    void showCommand();
    void onlyStandardDescriptors();
    void noZombies();
    void outlivesTheTutorial();

    void outOfMemory_data();
    void outOfMemory();

    void writeOpens_data();
    void writeOpens();
    void writeWithoutOpener();

private:
    void makeProgram(const QString &path);
    QList<Report> reports() const;
    Report onlyReport();
    void expectNothingStarted();
    bool pwned() const;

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

void tst_launch::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_root = QDir(m_tmp->path()).canonicalPath();
    m_sdk = m_root + QStringLiteral("/sdk");
    m_bin = m_root + QStringLiteral("/bin");
    m_reports = m_root + QStringLiteral("/reports");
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
    QFile::remove(m_reports + QStringLiteral("/linger"));
    for (const Report &report : reports()) {
        if (isRunning(report.pid))
            ::kill(pid_t(report.pid), SIGTERM);
    }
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
}

void tst_launch::makeProgram(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY2(QFile::link(QStringLiteral(LAUNCH_RECORDER), path), qPrintable(path));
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
    qputenv("WINDIR", QFile::encodeName(folder));

    opendocument(suffix);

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
    qputenv("WINDIR", QFile::encodeName(m_root + QStringLiteral("/win")));

    opendocument(QLatin1String(documents::ProgrammingBook));
    opendocument(QLatin1String(documents::ProgrammingBook));

    QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, Timeout);
    const QList<Report> found = reports();
    QVERIFY(found.at(0).pid != found.at(1).pid);
    for (const Report &report : found)
        QCOMPARE(report.args, QStringList{QStringLiteral("book\\book.doc")});
}

void tst_launch::documentStartsNothing_data()
{
    QTest::addColumn<QString>("windir");
    QTest::addColumn<QString>("write"); // where a write program is put, if anywhere
    QTest::addColumn<QString>("decoy"); // a program that must not run either
    QTest::newRow("no write in the folder") << "win"
                                            << ""
                                            << "";
    QTest::newRow("folder whose path has a blank, its first word a program") << "my win"
                                                                             << "my win/write"
                                                                             << "my";
}

void tst_launch::documentStartsNothing()
{
    QFETCH(QString, windir);
    QFETCH(QString, write);
    QFETCH(QString, decoy);
    QVERIFY(QDir().mkpath(m_root + QLatin1Char('/') + windir));
    if (!write.isEmpty())
        makeProgram(m_root + QLatin1Char('/') + write);
    if (!decoy.isEmpty())
        makeProgram(m_root + QLatin1Char('/') + decoy);
    qputenv("WINDIR", QFile::encodeName(m_root + QLatin1Char('/') + windir));

    opendocument(QLatin1String(documents::ProgrammingBook));

    expectNothingStarted();
    QCOMPARE(QDir::currentPath(), m_sdk);
}

void tst_launch::demos_data()
{
    QTest::addColumn<QString>("sdk"); // the SDK root's name in the temporary folder
    QTest::addColumn<QString>("folderSuffix");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Voxtra Quake 3") << "sdk"
                                    << "\\demos\\vquake3\\exe\\"
                                    << "quake_step4"
                                    << "demos/vquake3/exe";
    QTest::newRow("Mirror") << "sdk"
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
    QVERIFY(QDir().mkpath(root + QStringLiteral("/bmps")));
    QFile screenshot(root + QStringLiteral("/bmps/quake3_1.jpg"));
    QVERIFY(screenshot.open(QIODevice::WriteOnly));
    screenshot.close();
    QVERIFY(QDir::setCurrent(root));

    launchdemo(folderSuffix, program);

    QCOMPARE(QDir::currentPath(), root);
    QVERIFY(QFileInfo::exists(QStringLiteral("bmps/quake3_1.jpg")));
    const Report report = onlyReport();
    QCOMPARE(report.cwd, root + QLatin1Char('/') + folder);
    QCOMPARE(report.argv0, QStringLiteral("./") + program);
    QCOMPARE(report.args, QStringList());
    QCOMPARE(report.show, QStringLiteral("maximized"));
    QVERIFY(!pwned());
}

void tst_launch::demoFallbacks_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("onPath");      // a program of the demo's name in PATH
    QTest::addColumn<QString>("startsIn"); // empty: nothing starts
    QTest::newRow("missing folder starts nothing") << false << false << "";
    QTest::newRow("missing folder, program in PATH starts in the SDK root") << false << true << ".";
    QTest::newRow("missing program starts nothing") << true << false << "";
    QTest::newRow("missing program, program in PATH starts in the folder")
        << true << true << "demos/mirror";
}

void tst_launch::demoFallbacks()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, onPath);
    QFETCH(QString, startsIn);
    if (folderExists)
        QVERIFY(QDir().mkpath(m_sdk + QStringLiteral("/demos/mirror")));
    if (onPath) {
        makeProgram(m_bin + QStringLiteral("/mirrorv"));
        qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_savedPath);
    }

    launchdemo(QStringLiteral("\\demos\\mirror\\"), QStringLiteral("mirrorv"));

    QCOMPARE(QDir::currentPath(), m_sdk);
    if (startsIn.isEmpty()) {
        expectNothingStarted();
        return;
    }
    const Report report = onlyReport();
    QCOMPARE(report.argv0, m_bin + QStringLiteral("/mirrorv"));
    QCOMPARE(report.cwd, QDir::cleanPath(m_sdk + QLatin1Char('/') + startsIn));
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
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("argv0"); // "@bin" stands for the folder in PATH
    QTest::addColumn<QStringList>("arguments");

    const QString odd = QStringLiteral("p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|");
    const QString text = QStringLiteral("a  b\\c \"q\" 'x'; $(touch pwned) `touch pwned` | *");

    QTest::newRow("bare name: the current directory before PATH")
        << "prog" << true << "./prog" << QStringList();
    QTest::newRow("bare name not in the current directory: PATH")
        << "onpath" << true << "@bin/onpath" << QStringList();
    QTest::newRow("the rest of the line is one argument, unchanged")
        << "prog " + text << true << "./prog" << QStringList{text};
    QTest::newRow("\\ in the name separates folders, in the argument it stays")
        << "sub\\prog x\\y" << true << "sub/prog" << QStringList{"x\\y"};
    QTest::newRow("name with quotes, ; and $() is that file")
        << odd << true << "./" + odd << QStringList();
    QTest::newRow("blank at the end: no argument") << "prog " << true << "./prog" << QStringList();

    QTest::newRow("name with a folder is not looked up in PATH")
        << "sub\\onpath" << false << "" << QStringList();
    QTest::newRow("missing program") << "absent x" << false << "" << QStringList();
    QTest::newRow("empty command line") << "" << false << "" << QStringList();
    QTest::newRow("leading blank: no program") << " prog" << false << "" << QStringList();
    QTest::newRow("folder") << "folder" << false << "" << QStringList();
    QTest::newRow("file without execute permission") << "plain" << false << "" << QStringList();
    QTest::newRow("text without #! is not given to a shell")
        << "noshebang" << false << "" << QStringList();
}

void tst_launch::startProgram()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, started);
    QFETCH(QString, argv0);
    QFETCH(QStringList, arguments);

    makeProgram(m_sdk + QStringLiteral("/prog"));
    makeProgram(m_sdk + QStringLiteral("/sub/prog"));
    makeProgram(m_sdk + QStringLiteral("/p'q'\"d\";$(touch${IFS}pwned)`touch${IFS}pwned`&|"));
    makeProgram(m_bin + QStringLiteral("/prog"));
    makeProgram(m_bin + QStringLiteral("/onpath"));
    QVERIFY(QDir().mkpath(m_sdk + QStringLiteral("/folder")));
    QFile plain(m_sdk + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile noShebang(m_sdk + QStringLiteral("/noshebang"));
    QVERIFY(noShebang.open(QIODevice::WriteOnly));
    noShebang.write("touch pwned\n");
    noShebang.close();
    QVERIFY(noShebang.setPermissions(noShebang.permissions() | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_savedPath);

    QCOMPARE(platform::startProgram(commandLine, platform::ShowCommand::Maximized), started);

    if (!started) {
        expectNothingStarted();
        return;
    }
    const Report report = onlyReport();
    QCOMPARE(report.argv0, QString(argv0).replace(QStringLiteral("@bin"), m_bin));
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

    QVERIFY(platform::startProgram(QStringLiteral("prog"), show));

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

    QVERIFY(platform::startProgram(QStringLiteral("prog"), platform::ShowCommand::Maximized));

    const Report report = onlyReport();
    const int flagsAfter = ::fcntl(leaky, F_GETFD);
    ::close(leaky);
    QVERIFY(!report.fds.isEmpty());
    for (const QString &fd : report.fds)
        QVERIFY2(fd.toInt() <= 2, qPrintable(report.fds.join(QLatin1Char(' '))));
    QCOMPARE(flagsAfter & FD_CLOEXEC, 0); // the tutorial's own descriptor is as it was
}

void tst_launch::noZombies()
{
    makeProgram(m_sdk + QStringLiteral("/prog"));

    QVERIFY(platform::startProgram(QStringLiteral("prog"), platform::ShowCommand::Maximized));

    const qint64 pid = onlyReport().pid;
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pid), Timeout);
    QCOMPARE(ownZombies(), QList<qint64>());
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
    QVERIFY(write.exitCode() != 0);
    QCOMPARE(write.readAllStandardOutput(), QByteArray());
    QCOMPARE(write.readAllStandardError(), QByteArray());
    expectNothingStarted();
}

QTEST_GUILESS_MAIN(tst_launch)
#include "tst_launch.moc"
