// The program installed under a prefix with blanks, as a user installs it:
// the desktop entry as the desktop's parsers read it, the icons, the software
// centre's metadata, and the tutorial started from a folder outside any SDK,
// driven through the X server.
#include "core/rules.h"
#include "support/installed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int Timeout = 30000;
constexpr char MainWindow[] = "Voxtra 3D Engine Tutorial";
constexpr char Viewer[] = "Tutorial - Internal Viewer";

// What a recorder standing in for the desktop's opener wrote, one line each.
QStringList recorded(const QString &reports)
{
    QStringList lines;
    const QDir dir(reports);
    for (const QString &name : dir.entryList({QStringLiteral("*.report")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines << QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}
} // namespace

class tst_install : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void desktopEntry();
    void desktopEntryStartsTheTutorial();
    void icons_data();
    void icons();
    void metainfo();
    void manifest();
    void commandsFromOutsideTheSdk();
    void startedInAnSdkStaysThere_data();
    void startedInAnSdkStaysThere();
    void failuresAreTold_data();
    void failuresAreTold();

private:
    QString entry() const
    {
        return m_prefix + QStringLiteral("/share/applications/voxtra-tutorial.desktop");
    }
    QString sdk() const { return m_prefix + QStringLiteral("/share/voxtra-tutorial/sdk"); }
    QString program() const { return m_prefix + QStringLiteral("/bin/voxtra-tutorial"); }

    QTemporaryDir m_tmp{QDir::tempPath() + QStringLiteral("/install test-XXXXXX")};
    QString m_prefix;
    QString m_home;    // a folder outside any SDK
    QString m_openers; // the desktop's opener, a recorder
    QString m_reports;
    QString m_errorBox; // the error box's title: the application title
    QHash<QString, QPoint> m_places;
};

void tst_install::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    const QString root = QDir(m_tmp.path()).canonicalPath();
    m_prefix = root + QStringLiteral("/opt/with blank");
    m_home = root + QStringLiteral("/home with blank");
    m_openers = root + QStringLiteral("/the openers");
    m_reports = root + QStringLiteral("/the reports");
    for (const QString &folder : {m_home, m_openers, m_reports})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(QStringLiteral(LAUNCH_RECORDER), m_openers + QStringLiteral("/xdg-open")));

    QString output;
    const int result =
        installed::run(QStringLiteral(CMAKE_COMMAND),
                       {QStringLiteral("--install"), qEnvironmentVariable("VOXTRA_BUILD_DIR"),
                        QStringLiteral("--prefix"), m_prefix},
                       &output, {}, 400000);
    QVERIFY2(result == 0, qPrintable(output));
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(output));
    m_errorBox = applicationTitleFor(program());
    m_places = installed::placesOf({"TabSheet2", "Button4", "TabSheet3", "TabSheet14", "TabSheet8",
                                    "Button2", "ComboBox2", "Button12", "TabSheet13", "Button3"});
    QCOMPARE(m_places.size(), 10);
}

void tst_install::desktopEntry()
{
    QFile file(entry());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1\"\n").arg(program())), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\nPath=%1\n").arg(sdk())), qPrintable(text));

    QString output;
    QCOMPARE(installed::run(QStringLiteral("desktop-file-validate"), {entry()}, &output), 0);
    QVERIFY2(!output.contains(QStringLiteral("error")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("warning")), qPrintable(output));
}

// GLib's parser, which GNOME's menus use, splits Exec= as a shell would and
// refuses an entry whose program it cannot find; launched through it, the
// tutorial runs in the installed SDK.
void tst_install::desktopEntryStartsTheTutorial()
{
    const QString script = QStringLiteral(R"(
import os, sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
# The tutorial's output goes nowhere: the test's pipe closes when this script
# ends, and a message the tutorial wrote after that would end it by SIGPIPE.
out = os.fdopen(os.dup(1), "w")
nowhere = os.open(os.devnull, os.O_WRONLY)
os.dup2(nowhere, 1)
os.dup2(nowhere, 2)
info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    print("refused", file=out, flush=True)
    sys.exit(1)
print("argv0", GLib.shell_parse_argv(info.get_commandline())[1][0], file=out, flush=True)
def started(info, pid, data):
    print("pid", pid, file=out, flush=True)
info.launch_uris_as_manager([], None, GLib.SpawnFlags.DEFAULT, None, None, started, None)
)");
    QString output;
    QCOMPARE(installed::run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), script, entry()}, &output),
             0);
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(QStringLiteral("argv0 ") + program()), qPrintable(output));
    const QStringList pids = lines.filter(QRegularExpression(QStringLiteral("^pid \\d+$")));
    QCOMPARE(pids.size(), 1);
    const qint64 pid = pids.first().mid(4).toLongLong();
    QVERIFY(pid > 0);
    const QString cwd = QStringLiteral("/proc/%1/cwd").arg(pid);
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(cwd).canonicalFilePath(), QDir(sdk()).canonicalPath(),
                              Timeout);
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(),
             QFileInfo(program()).canonicalFilePath());
    ::kill(pid_t(pid), SIGTERM);
}

void tst_install::icons_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        QTest::addRow("%dx%d", size, size) << size;
}

// Each size is the scalable icon drawn at that size: a glowing orange initial
// on a dark disc, with nothing around the disc.
void tst_install::icons()
{
    QFETCH(int, size);
    const QString hicolor = m_prefix + QStringLiteral("/share/icons/hicolor");
    const QImage icon =
        QImage(hicolor + QStringLiteral("/%1x%1/apps/voxtra-tutorial.png").arg(size))
            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);
    const QColor middle = icon.pixelColor(size / 2, size * 3 / 5);
    QVERIFY2(middle.red() > 180 && middle.red() - middle.blue() > 80, qPrintable(middle.name()));
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 8)), 255); // the disc

    // Drawn from the scalable icon: every pixel within a few steps of it.
    const QString drawn = m_tmp.filePath(QStringLiteral("drawn.png"));
    QCOMPARE(installed::run(QStringLiteral("rsvg-convert"),
                            {QStringLiteral("--width"), QString::number(size),
                             QStringLiteral("--height"), QString::number(size),
                             QStringLiteral("--output"), drawn,
                             hicolor + QStringLiteral("/scalable/apps/voxtra-tutorial.svg")}),
             0);
    const QImage expected = QImage(drawn).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(expected.size(), icon.size());
    int most = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = icon.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    QVERIFY2(most <= 8, qPrintable(QString::number(most)));
}

void tst_install::metainfo()
{
    QString output;
    QCOMPARE(
        installed::run(
            QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"),
             m_prefix + QStringLiteral("/share/metainfo/example.voxtra.tutorial.metainfo.xml")},
            &output),
        0);
    QVERIFY2(!QRegularExpression(QStringLiteral("^[EW]:"), QRegularExpression::MultilineOption)
                  .match(output)
                  .hasMatch(),
             qPrintable(output));
}

// A packager's install under a staging root (DESTDIR): the manifest lists
// each file and link once, where it is installed, without the staging root.
void tst_install::manifest()
{
    const QString stage = m_tmp.filePath(QStringLiteral("stage"));
    const QString build = qEnvironmentVariable("VOXTRA_BUILD_DIR");
    QString output;
    QCOMPARE(installed::run(QStringLiteral("env"),
                            {QStringLiteral("DESTDIR=") + stage, QStringLiteral(CMAKE_COMMAND),
                             QStringLiteral("--install"), build, QStringLiteral("--prefix"),
                             QStringLiteral("/usr")},
                            &output, {}, 400000),
             0);
    QFile file(build + QStringLiteral("/install_manifest.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList listed =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    listed.sort();
    QStringList present;
    QDirIterator it(stage, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        present << it.next().mid(stage.size());
    present.sort();
    QVERIFY(present.contains(QStringLiteral("/usr/share/applications/voxtra-tutorial.desktop")));
    QVERIFY(
        present.contains(QStringLiteral("/usr/share/voxtra-tutorial/sdk/demos/mirror/mirrorv")));
    QCOMPARE(listed, present);
}

// Started in a folder outside any SDK, the tutorial works in the installed
// one: See Content opens the book there, both Launch Demo buttons start their
// demos, See Image shows a screenshot, and no error box comes.
void tst_install::commandsFromOutsideTheSdk()
{
    const QString dump = m_home + QStringLiteral("/last frame.png");
    installed::Tutorial tutorial(
        program(), m_home,
        {{"PATH", m_openers + QLatin1Char(':') + qEnvironmentVariable("PATH")},
         {"LAUNCH_REPORT_DIR", m_reports},
         {"VOXTRA_DEMO_FRAMES", "4"},
         {"VOXTRA_DEMO_DUMP", dump}});
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(MainWindow), Timeout);
    QCOMPARE(tutorial.workingFolder(), QDir(sdk()).canonicalPath());

    QVERIFY(tutorial.click(MainWindow, m_places["TabSheet2"]));
    QVERIFY(tutorial.click(MainWindow, m_places["Button4"]));
    QTRY_VERIFY_WITH_TIMEOUT(!recorded(m_reports).isEmpty(), Timeout);
    const QStringList report = recorded(m_reports);
    QVERIFY2(report.contains(QStringLiteral("arg ") + sdk() + QStringLiteral("/book/book.doc")),
             qPrintable(report.join(QLatin1Char('\n'))));
    QVERIFY2(report.contains(QStringLiteral("cwd ") + QDir(sdk()).canonicalPath()),
             qPrintable(report.join(QLatin1Char('\n'))));

    QVERIFY(tutorial.click(MainWindow, m_places["TabSheet3"]));
    QVERIFY(tutorial.click(MainWindow, m_places["TabSheet14"]));
    const struct {
        const char *sheet;
        const char *button;
    } demos[] = {{"TabSheet8", "Button2"}, {"TabSheet13", "Button3"}};
    for (const auto &demo : demos) {
        QFile::remove(dump);
        QVERIFY(tutorial.click(MainWindow, m_places[demo.sheet]));
        QVERIFY(tutorial.click(MainWindow, m_places[demo.button]));
        // The demo saves its last frame under that name when it ends.
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(dump), demo.button, 60000);
        QVERIFY(!QImage(dump).isNull());
    }

    QVERIFY(tutorial.click(MainWindow, m_places["TabSheet8"]));
    QVERIFY(tutorial.click(MainWindow, m_places["ComboBox2"]));
    QVERIFY(tutorial.key(MainWindow, QStringLiteral("Down")));
    QVERIFY(tutorial.click(MainWindow, m_places["Button12"]));
    // "Quake3_1", decoded to its end and drawn, so no failure of it can come.
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.showsPicture(Viewer, QRect(8, 8, 700, 500),
                                                   sdk() + QStringLiteral("/bmps/quake3_1.jpg")),
                             Timeout);
    QVERIFY(!tutorial.shows(m_errorBox));
}

void tst_install::startedInAnSdkStaysThere_data()
{
    QTest::addColumn<QString>("made"); // a trailing "/" makes a folder, else a file
    QTest::addColumn<bool>("stays");
    QTest::newRow("the programming book") << "book/book.doc" << true;
    QTest::newRow("a screenshot") << "bmps/quake3_2.jpg" << true;
    QTest::newRow("a demo program") << "demos/mirror/mirrorv" << true;
    QTest::newRow("a home folder's own demos folder") << "demos/" << false;
    QTest::newRow("a home folder's own book folder") << "book/" << false;
}

// A folder that holds any of the SDK's own files is taken for one, and the
// tutorial works where it was started; folders of the same names are not
// enough, and then it works in its installed SDK.
void tst_install::startedInAnSdkStaysThere()
{
    QFETCH(QString, made);
    QFETCH(bool, stays);
    QTemporaryDir other(QDir::tempPath() + QStringLiteral("/an sdk-XXXXXX"));
    QVERIFY(other.isValid());
    const QString whole = other.filePath(made);
    if (made.endsWith(QLatin1Char('/'))) {
        QVERIFY(QDir().mkpath(whole));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(whole).path()));
        QFile file(whole);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    installed::Tutorial tutorial(program(), other.path());
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(MainWindow), Timeout);
    QCOMPARE(tutorial.workingFolder(), QDir(stays ? other.path() : sdk()).canonicalPath());
}

void tst_install::failuresAreTold_data()
{
    QTest::addColumn<QString>("sheets"); // tabs clicked first, then the button
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("openerStatus");
    QTest::addColumn<QString>("removed"); // a file of the installed SDK taken away
    QTest::newRow("nothing opens the book") << "TabSheet2"
                                            << "Button4" << 3 << "";
    QTest::newRow("the Mirror demo is missing") << "TabSheet3 TabSheet14 TabSheet13"
                                                << "Button3" << 0 << "demos/mirror/mirrorv";
}

// Each failure ends in the application's error box (its texts are checked
// where the requests are made).
void tst_install::failuresAreTold()
{
    QFETCH(QString, sheets);
    QFETCH(QString, button);
    QFETCH(int, openerStatus);
    QFETCH(QString, removed);
    QFile::remove(m_reports + QStringLiteral("/status"));
    if (openerStatus) {
        QFile status(m_reports + QStringLiteral("/status"));
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.write(QByteArray::number(openerStatus));
    }
    if (!removed.isEmpty())
        QVERIFY(
            QFile::rename(sdk() + QLatin1Char('/') + removed, m_home + QStringLiteral("/removed")));
    installed::Tutorial tutorial(
        program(), m_home,
        {{"PATH", m_openers + QLatin1Char(':') + qEnvironmentVariable("PATH")},
         {"LAUNCH_REPORT_DIR", m_reports}});
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(MainWindow), Timeout);

    for (const QString &sheet : sheets.split(QLatin1Char(' ')))
        QVERIFY(tutorial.click(MainWindow, m_places[sheet]));
    QVERIFY(!tutorial.shows(m_errorBox));
    QVERIFY(tutorial.click(MainWindow, m_places[button]));
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(m_errorBox), Timeout);

    if (!removed.isEmpty())
        QVERIFY(
            QFile::rename(m_home + QStringLiteral("/removed"), sdk() + QLatin1Char('/') + removed));
    QFile::remove(m_reports + QStringLiteral("/status"));
}

QTEST_MAIN(tst_install)
#include "tst_install.moc"
