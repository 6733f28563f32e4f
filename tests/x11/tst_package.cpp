// The Debian package: built from this build, its control data and files as
// dpkg reads them, Debian's own checks (lintian), and the program unpacked
// into a scratch root, started in its SDK under X, showing a screenshot and
// starting a demo.
#include "core/rules.h"
#include "support/installed.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {
// Milliseconds for a window or its picture to appear. The demo's frame dump in runsInItsSdk has a
// longer limit of its own.
constexpr int Timeout = 30000;
constexpr char MainWindow[] = "Voxtra 3D Engine Tutorial";
constexpr char Viewer[] = "Tutorial - Internal Viewer";
} // namespace

// initTestCase makes the package once and fills m_package, m_control, m_files and m_root, and the
// tests after it work from these four, so they do not depend on one another. If it fails, Qt Test
// skips them. The _data slots supply the rows that the slot of the same name fetches.
class tst_package : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void control_data();
    void control();
    void files_data();
    void files();
    void onlyUnderUsr();
    void lintian();
    void sdkReachesTheDemos_data();
    void sdkReachesTheDemos();
    void versionShown_data();
    void versionShown();
    void terms();
    void runsInItsSdk();

private:
    QString unpacked(const QString &path) const { return m_root + QLatin1Char('/') + path; }
    // The text of one unpacked file, with a ".gz" file decompressed first. A plain file that
    // cannot be opened gives an empty array.
    QByteArray unpackedText(const QString &path) const;

    // QTemporaryDir replaces the six X's with random characters and removes the folder at the end.
    // The space in the name goes into the paths handed to the tools and the program, so a path
    // split at blanks fails here.
    QTemporaryDir m_tmp{QDir::tempPath() + QStringLiteral("/package test-XXXXXX")};
    QString m_package;
    // What "dpkg-deb -I" prints. The control fields stand in it indented by one blank, which the
    // pattern in control() relies on.
    QString m_control;
    // Paths as the archive lists them, such as "./usr/bin/voxtra-tutorial", without the target of
    // a link.
    QStringList m_files;
    QString m_root; // the package unpacked
};

QByteArray tst_package::unpackedText(const QString &path) const
{
    // With -c the decompressed text goes to standard output and the unpacked file stays as it is
    // for other tests.
    if (path.endsWith(QLatin1String(".gz"))) {
        QString output;
        installed::run(QStringLiteral("gzip"), {QStringLiteral("-dc"), unpacked(path)}, &output);
        return output.toUtf8();
    }
    QFile file(unpacked(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_package::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    const QString built = m_tmp.filePath(QStringLiteral("the package"));
    const QString build = qEnvironmentVariable("VOXTRA_BUILD_DIR");
    QString output;
    // It installs the whole build once more, which takes a while on a loaded machine.
    const int result =
        installed::run(QStringLiteral(CPACK_COMMAND),
                       {QStringLiteral("--config"), build + QStringLiteral("/CPackConfig.cmake"),
                        QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), built},
                       &output, build, 400000);
    QVERIFY2(result == 0, qPrintable(output));
    // The version in the file name is left open here and checked by control(). Exactly one match
    // is required: with none there is nothing to test, and with two it would be unclear which one
    // first() means.
    const QStringList packages = QDir(built).entryList({QStringLiteral("voxtra-tutorial_*.deb")});
    QVERIFY2(packages.size() == 1, qPrintable(output));
    m_package = built + QLatin1Char('/') + packages.first();

    QCOMPARE(
        installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), m_package}, &m_control),
        0);
    // Fields count from 0, so the path is field 5 and runs to the end of the line, blanks
    // included. From "lrwxrwxrwx root/root 0 DATE TIME ./usr/a -> ../b" the first cut leaves
    // "./usr/a -> ../b" and the second "./usr/a".
    QString listing;
    QCOMPARE(
        installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_package}, &listing), 0);
    // "mode owner size date time path"
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_files << line.section(QRegularExpression(QStringLiteral("\\s+")), 5)
                       .section(QStringLiteral(" -> "), 0, 0);

    // "dpkg-deb -x" only extracts the files: nothing is registered with the system, no package
    // script runs and no root rights are needed.
    m_root = m_tmp.filePath(QStringLiteral("scratch root"));
    QCOMPARE(installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root}),
             0);
}

void tst_package::control_data()
{
    // The field name goes into the line pattern of control() as it stands, while the value is
    // matched on its own against what follows the colon.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // a regular expression
    QTest::newRow("name") << "Package"
                          << "^voxtra-tutorial$";
    // Escaping keeps the dots of a version literal. Without it "1.2" would also accept "1x2".
    QTest::newRow("version") << "Version"
                             << "^" + QRegularExpression::escape(VOXTRA_VERSION) + "$";
    QTest::newRow("home page") << "Homepage"
                               << "^" + QRegularExpression::escape(VOXTRA_HOMEPAGE) + "$";
    // The groups on both sides bound the name to one whole entry of the comma separated list, so a
    // longer package name that merely contains it does not count.
    QTest::newRow("the desktop's opener") << "Depends"
                                          << "(^|, )xdg-utils(,|$)";
    // The minimum version is part of the pattern: the bare library name without "(>= ...)" fails,
    // as in the two Qt rows that follow.
    QTest::newRow("Qt widgets") << "Depends"
                                << "(^|, )libqt6widgets6 \\(>= [^)]+\\)";
    QTest::newRow("Qt GUI, with the X11 platform") << "Depends"
                                                   << "(^|, )libqt6gui6 \\(>= [^)]+\\)";
    QTest::newRow("Qt core") << "Depends"
                             << "(^|, )libqt6core6 \\(>= [^)]+\\)";
    // The version is optional in this row, so both "libjpeg62-turbo" and the same name with "(>=
    // ...)" pass if a comma or the end of the field follows.
    QTest::newRow("libjpeg") << "Depends"
                             << "(^|, )libjpeg62-turbo( \\(>= [^)]+\\))?(,|$)";
    // The three fonts must stand side by side, in this order and without versions between them.
    QTest::newRow("the fonts the pages use") << "Depends"
                                             << "fonts-liberation2, fonts-inter, fonts-lato";
}

void tst_package::control()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The multiline option lets ^ and $ match at each line of the dump. The leading blank is
    // dpkg-deb's indentation, and the capture takes the rest of the line: " Package:
    // voxtra-tutorial" yields "voxtra-tutorial".
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^ %1: (.*)$").arg(field),
                           QRegularExpression::MultilineOption)
            .match(m_control);
    QVERIFY2(line.hasMatch(), qPrintable(m_control));
    // Only the captured value is searched, so ^ and $ in a row's expression mean the start and end
    // of the field's value.
    QVERIFY2(QRegularExpression(value).match(line.captured(1)).hasMatch(),
             qPrintable(line.captured(1)));
}

void tst_package::files_data()
{
    // Paths are relative to the package's root without "./", which files() puts in front. The path
    // also serves as the name of its row.
    QTest::addColumn<QString>("path");
    for (const char *path :
         {"usr/bin/voxtra-tutorial", "usr/libexec/voxtra-tutorial/write",
          "usr/libexec/voxtra-tutorial/quake_step4", "usr/libexec/voxtra-tutorial/mirrorv",
          "usr/share/applications/voxtra-tutorial.desktop",
          "usr/share/metainfo/example.voxtra.tutorial.metainfo.xml",
          "usr/share/icons/hicolor/scalable/apps/voxtra-tutorial.svg",
          "usr/share/icons/hicolor/16x16/apps/voxtra-tutorial.png",
          "usr/share/icons/hicolor/256x256/apps/voxtra-tutorial.png",
          "usr/share/man/man1/voxtra-tutorial.1.gz", "usr/share/doc/voxtra-tutorial/copyright",
          "usr/share/doc/voxtra-tutorial/changelog.gz",
          "usr/share/voxtra-tutorial/sdk/book/book.doc",
          "usr/share/voxtra-tutorial/sdk/API/cvoxtraa.h",
          "usr/share/voxtra-tutorial/sdk/API/dvoxtraa.pas",
          "usr/share/voxtra-tutorial/sdk/bmps/quake3_1.jpg",
          "usr/share/voxtra-tutorial/sdk/bmps/mirror_5.jpg",
          "usr/share/voxtra-tutorial/sdk/demos/vquake3/exe/quake_step4",
          "usr/share/voxtra-tutorial/sdk/demos/mirror/mirrorv"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void tst_package::files()
{
    QFETCH(QString, path);
    // Whole entries are compared. The listing ends a folder's path with a slash, so a folder in
    // place of an expected file does not pass.
    QVERIFY2(m_files.contains(QStringLiteral("./") + path),
             qPrintable(m_files.join(QLatin1Char('\n'))));
}

void tst_package::onlyUnderUsr()
{
    // The entry "./" is the root of the archive itself. A path such as "./etc/x" would fail.
    for (const QString &file : m_files)
        QVERIFY2(file == QLatin1String("./") || file.startsWith(QLatin1String("./usr/")),
                 qPrintable(file));
}

// What Debian asks of a package it ships: no errors and no warnings. (Its
// notes, the "I:" lines, stand: the SDK is data under share/, its book and
// the demos' build files look like documentation outside share/doc.)
void tst_package::lintian()
{
    QString output;
    const int status = installed::run(QStringLiteral("lintian"), {m_package}, &output, {}, 300000);
    QVERIFY2(status == 0, qPrintable(output));
    // Warnings alone do not make lintian's exit status fail by default, so its output is searched
    // as well. A line starting with "E: " or "W: " counts, one starting with "I: " does not.
    const QRegularExpression complaint(QStringLiteral("^[EW]: "),
                                       QRegularExpression::MultilineOption);
    QVERIFY2(!complaint.match(output).hasMatch(), qPrintable(output));
}

void tst_package::sdkReachesTheDemos_data()
{
    // The link is relative to the SDK folder, the program to usr/libexec/voxtra-tutorial.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("program");
    QTest::newRow("Voxtra Quake 3") << "demos/vquake3/exe/quake_step4"
                                    << "quake_step4";
    QTest::newRow("Mirror") << "demos/mirror/mirrorv"
                            << "mirrorv";
}

// The demos' programs are kept with the system's other programs; each demo
// folder of the SDK reaches its program through a relative link, which holds
// wherever the package's tree is unpacked.
void tst_package::sdkReachesTheDemos()
{
    QFETCH(QString, link);
    QFETCH(QString, program);
    const QFileInfo info(unpacked(QStringLiteral("usr/share/voxtra-tutorial/sdk/") + link));
    // This has to come before read_symlink, which throws if the path is not a link.
    QVERIFY(info.isSymLink());
    // read_symlink returns the text stored in the link. QFileInfo's symLinkTarget would give an
    // absolute path even for a relative link and so could not tell the two apart.
    const std::filesystem::path target =
        std::filesystem::read_symlink(QFile::encodeName(info.filePath()).toStdString());
    QVERIFY2(target.is_relative(), target.c_str());
    QCOMPARE(info.canonicalFilePath(),
             QFileInfo(unpacked(QStringLiteral("usr/libexec/voxtra-tutorial/") + program))
                 .canonicalFilePath());
    // The check follows the link. It also catches a program missing from both places, where the
    // two canonical paths above would be empty and thus equal.
    QVERIFY(info.isExecutable());
}

void tst_package::versionShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown"); // a regular expression, %1 the version
    QTest::newRow("AppStream release") << "usr/share/metainfo/example.voxtra.tutorial.metainfo.xml"
                                       << "<release version=\"%1\" date=";
    QTest::newRow("manual page") << "usr/share/man/man1/voxtra-tutorial.1.gz"
                                 << "^\\.TH VOXTRA-TUTORIAL 1 \"[^\"]+\" \"voxtra-tutorial %1\"";
    QTest::newRow("changelog") << "usr/share/doc/voxtra-tutorial/changelog.gz"
                               << "^voxtra-tutorial \\(%1\\) ";
}

// The package's version, which the build takes from the project, is the one
// its metadata, manual page and changelog show.
void tst_package::versionShown()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    const QString text = QString::fromUtf8(unpackedText(path));
    QVERIFY(!text.isEmpty());
    // The version is escaped before it replaces %1, because the rows hold regular expressions: 1.2
    // goes in as "1\.2".
    const QRegularExpression expected(shown.arg(QRegularExpression::escape(VOXTRA_VERSION)),
                                      QRegularExpression::MultilineOption);
    QVERIFY2(expected.match(text).hasMatch(), qPrintable(text.left(400)));
}

// The copyright file states the terms of LICENSE under the licence name the
// AppStream metadata gives.
void tst_package::terms()
{
    const QString copyright =
        QString::fromUtf8(unpackedText(QStringLiteral("usr/share/doc/voxtra-tutorial/copyright")));
    const QString metainfo = QString::fromUtf8(
        unpackedText(QStringLiteral("usr/share/metainfo/example.voxtra.tutorial.metainfo.xml")));
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("<project_license>([^<]+)</project_license>"))
            .match(metainfo);
    QVERIFY(name.hasMatch());
    QVERIFY2(copyright.contains(QStringLiteral("\nFiles: *\nCopyright: ")), qPrintable(copyright));
    QVERIFY2(
        copyright.contains(QStringLiteral("\nLicense: ") + name.captured(1) + QLatin1Char('\n')),
        qPrintable(copyright));

    // The stand-alone licence paragraph, unfolded, is LICENSE past its heading.
    const int paragraph =
        copyright.lastIndexOf(QStringLiteral("\nLicense: ") + name.captured(1) + QLatin1Char('\n'));
    QStringList stated;
    // The last "License:" line with this name is the stand-alone one, as the "Files: *" paragraph
    // comes with its own. Adding 1 skips the newline that the search text starts with, so the
    // first element is the heading, which the loop passes over.
    const QStringList lines = copyright.mid(paragraph + 1).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(1)) {
        if (!line.startsWith(QLatin1Char(' ')))
            break;
        // In this format a continuation line starts with a blank, and " ." stands for an empty
        // line. " Some text" becomes "Some text"; further blanks stay as indentation.
        stated << (line == QLatin1String(" .") ? QString() : line.mid(1));
    }
    QFile license(QStringLiteral(VOXTRA_SOURCE_DIR "/LICENSE"));
    QVERIFY(license.open(QIODevice::ReadOnly));
    const QString terms = QString::fromUtf8(license.readAll()).trimmed();
    QVERIFY2(terms.endsWith(stated.join(QLatin1Char('\n')).trimmed()),
             qPrintable(stated.join(QLatin1Char('\n'))));
    // An empty text is the end of any string, so the comparison above would pass if no lines had
    // been collected. This rules that out.
    QVERIFY(stated.size() > 5);
}

// Runs the program from the scratch root with the SDK as its working folder. The desktop entry
// names the installed places, so it is checked as text and the test supplies the matching paths
// under the root itself.
void tst_package::runsInItsSdk()
{
    const QString root = m_root;
    QFile entry(root + QStringLiteral("/usr/share/applications/voxtra-tutorial.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY2(text.contains("\nExec=\"/usr/bin/voxtra-tutorial\"\n"), text.constData());
    QVERIFY2(text.contains("\nPath=/usr/share/voxtra-tutorial/sdk\n"), text.constData());

    // Click positions by component name. A name used below must be in this list, because a key
    // that is absent from a const QHash reads as the point (0, 0).
    const QHash<QString, QPoint> places =
        installed::placesOf({"TabSheet3", "TabSheet8", "ComboBox2", "Button12", "Button2"});
    const QString sdk = root + QStringLiteral("/usr/share/voxtra-tutorial/sdk");
    const QString dump = m_tmp.filePath(QStringLiteral("last frame.png"));
    installed::Tutorial tutorial(root + QStringLiteral("/usr/bin/voxtra-tutorial"), sdk,
                                 {{"VOXTRA_DEMO_FRAMES", "4"}, {"VOXTRA_DEMO_DUMP", dump}});
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(MainWindow), Timeout);
    // The canonical path is compared because the temporary folder may itself be reached through a
    // link.
    QCOMPARE(tutorial.workingFolder(), QDir(sdk).canonicalPath());

    // Clicks go to positions in the window, so the page and then its inner page must be opened
    // before a control on them can be hit.
    QVERIFY(tutorial.click(MainWindow, places["TabSheet3"]));
    QVERIFY(tutorial.click(MainWindow, places["TabSheet8"]));
    QVERIFY(tutorial.click(MainWindow, places["Button2"]));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dump), 60000);
    QVERIFY(!QImage(dump).isNull());

    // The viewer comes up over the tutorial window, so it comes last.
    QVERIFY(tutorial.click(MainWindow, places["ComboBox2"]));
    QVERIFY(tutorial.key(MainWindow, QStringLiteral("Down")));
    QVERIFY(tutorial.click(MainWindow, places["Button12"]));
    // "Quake3_1", decoded to its end and drawn, so no failure of it can come.
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.showsPicture(Viewer, QRect(8, 8, 700, 500),
                                                   sdk + QStringLiteral("/bmps/quake3_1.jpg")),
                             Timeout);
    // Asked only after the picture is on view. Asked sooner, it could pass before a failure had
    // time to show.
    QVERIFY(!tutorial.shows(applicationTitleFor(QStringLiteral("voxtra-tutorial"))));
}

// The class has Q_OBJECT in a .cpp file, so its moc output has to be included below the class.
QTEST_MAIN(tst_package)
#include "tst_package.moc"
