// The Debian package: built from this build, its control data and files as
// dpkg reads them, and the program unpacked into a scratch root, started in
// its SDK under X, showing a screenshot and starting a demo.
#include "core/rules.h"
#include "support/installed.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int Timeout = 30000;
constexpr char MainWindow[] = "Voxtra 3D Engine Tutorial";
constexpr char Viewer[] = "Tutorial - Internal Viewer";
} // namespace

class tst_package : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void control_data();
    void control();
    void files_data();
    void files();
    void onlyUnderUsr();
    void runsInItsSdk();

private:
    QTemporaryDir m_tmp{QDir::tempPath() + QStringLiteral("/package test-XXXXXX")};
    QString m_package;
    QString m_control;
    QStringList m_files;
};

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
    const QStringList packages = QDir(built).entryList({QStringLiteral("voxtra-tutorial_*.deb")});
    QVERIFY2(packages.size() == 1, qPrintable(output));
    m_package = built + QLatin1Char('/') + packages.first();

    QCOMPARE(
        installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), m_package}, &m_control),
        0);
    QString listing;
    QCOMPARE(
        installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_package}, &listing), 0);
    // "mode owner size date time path"
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_files << line.section(QRegularExpression(QStringLiteral("\\s+")), 5);
}

void tst_package::control_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // a regular expression
    QTest::newRow("name") << "Package"
                          << "^voxtra-tutorial$";
    QTest::newRow("version") << "Version"
                             << "^1\\.0$";
    QTest::newRow("the desktop's opener") << "Depends"
                                          << "(^|, )xdg-utils(,|$)";
    QTest::newRow("Qt widgets") << "Depends"
                                << "(^|, )libqt6widgets6 \\(>= [^)]+\\)";
    QTest::newRow("Qt GUI, with the X11 platform") << "Depends"
                                                   << "(^|, )libqt6gui6 \\(>= [^)]+\\)";
    QTest::newRow("Qt core") << "Depends"
                             << "(^|, )libqt6core6 \\(>= [^)]+\\)";
    QTest::newRow("libjpeg") << "Depends"
                             << "(^|, )libjpeg62-turbo( \\(>= [^)]+\\))?(,|$)";
    QTest::newRow("the fonts the pages use") << "Depends"
                                             << "fonts-liberation2, fonts-inter, fonts-lato";
}

void tst_package::control()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^ %1: (.*)$").arg(field),
                           QRegularExpression::MultilineOption)
            .match(m_control);
    QVERIFY2(line.hasMatch(), qPrintable(m_control));
    QVERIFY2(QRegularExpression(value).match(line.captured(1)).hasMatch(),
             qPrintable(line.captured(1)));
}

void tst_package::files_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"usr/bin/voxtra-tutorial", "usr/libexec/voxtra-tutorial/write",
                             "usr/share/applications/voxtra-tutorial.desktop",
                             "usr/share/metainfo/example.voxtra.Tutorial.metainfo.xml",
                             "usr/share/icons/hicolor/16x16/apps/voxtra-tutorial.png",
                             "usr/share/icons/hicolor/256x256/apps/voxtra-tutorial.png",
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
    QVERIFY2(m_files.contains(QStringLiteral("./") + path),
             qPrintable(m_files.join(QLatin1Char('\n'))));
}

void tst_package::onlyUnderUsr()
{
    for (const QString &file : m_files)
        QVERIFY2(file == QLatin1String("./") || file.startsWith(QLatin1String("./usr/")),
                 qPrintable(file));
}

void tst_package::runsInItsSdk()
{
    const QString root = m_tmp.filePath(QStringLiteral("scratch root"));
    QCOMPARE(installed::run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, root}),
             0);
    QFile entry(root + QStringLiteral("/usr/share/applications/voxtra-tutorial.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY2(text.contains("\nExec=\"/usr/bin/voxtra-tutorial\"\n"), text.constData());
    QVERIFY2(text.contains("\nPath=/usr/share/voxtra-tutorial/sdk\n"), text.constData());

    const QHash<QString, QPoint> places =
        installed::placesOf({"TabSheet3", "TabSheet8", "ComboBox2", "Button12", "Button2"});
    const QString sdk = root + QStringLiteral("/usr/share/voxtra-tutorial/sdk");
    const QString dump = m_tmp.filePath(QStringLiteral("last frame.png"));
    installed::Tutorial tutorial(root + QStringLiteral("/usr/bin/voxtra-tutorial"), sdk,
                                 {{"VOXTRA_DEMO_FRAMES", "4"}, {"VOXTRA_DEMO_DUMP", dump}});
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(MainWindow), Timeout);
    QCOMPARE(tutorial.workingFolder(), QDir(sdk).canonicalPath());

    QVERIFY(tutorial.click(MainWindow, places["TabSheet3"]));
    QVERIFY(tutorial.click(MainWindow, places["TabSheet8"]));
    QVERIFY(tutorial.click(MainWindow, places["Button2"]));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dump), 60000);
    QVERIFY(!QImage(dump).isNull());

    // The viewer comes up over the tutorial window, so it comes last.
    QVERIFY(tutorial.click(MainWindow, places["ComboBox2"]));
    QVERIFY(tutorial.key(MainWindow, QStringLiteral("Down")));
    QVERIFY(tutorial.click(MainWindow, places["Button12"]));
    QTRY_VERIFY_WITH_TIMEOUT(tutorial.shows(Viewer), Timeout);
    QTest::qWait(500);
    QVERIFY(!tutorial.shows(applicationTitleFor(QStringLiteral("voxtra-tutorial"))));
}

QTEST_MAIN(tst_package)
#include "tst_package.moc"
