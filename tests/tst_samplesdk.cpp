// The sample SDK that the build lays out under build/sdk, as the tutorial
// sees it from there: every screenshot of the catalogue decodes through the
// viewer's loader, the documents are in place, and both demos start in their
// folders, draw their scenes and end.
#include "launch/launch.h"
#include "picture/picture.h"
#include "ui/viewer/catalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// How much a picture varies: its distinct colours (at 5 bits a channel) and
// the spread of its brightness. A blank or single-colour frame has neither.
struct Spread {
    int colours = 0;
    double deviation = 0;
};

Spread spreadOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    double sum = 0, squares = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            colours.insert(line[x] & 0xf8f8f8);
            const double grey = qGray(line[x]);
            sum += grey;
            squares += grey * grey;
        }
    }
    const double n = double(rgb.width()) * rgb.height();
    const double mean = sum / n;
    return {int(colours.size()), std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

// The mean difference of brightness between two pictures of one size.
double differenceOf(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (double(a.width()) * a.height());
}

void verifyDrawnScene(const QImage &image)
{
    const Spread spread = spreadOf(image);
    QVERIFY2(spread.colours >= 200, qPrintable(QStringLiteral("%1 colours").arg(spread.colours)));
    QVERIFY2(spread.deviation >= 12,
             qPrintable(QStringLiteral("brightness deviation %1").arg(spread.deviation)));
}

QString onDisk(QString tutorialPath)
{
    return tutorialPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The document's path as the word processor receives it: the command
// suffix's argument, after its first blank.
QString documentOf(const char *suffix)
{
    const QString s = QString::fromLatin1(suffix);
    return s.mid(s.indexOf(QLatin1Char(' ')) + 1);
}

// The catalogue's distinct files; the Introduction's two are shared with the
// demo pages.
QStringList catalogueFiles()
{
    QStringList files;
    for (const ScreenshotTable *table : {&IntroScreenshots, &Quake3Screenshots, &MirrorScreenshots})
        for (const layout::Screenshot &item : table->items)
            if (!files.contains(QString::fromLatin1(item.file)))
                files << QString::fromLatin1(item.file);
    return files;
}

QImage drawnInViewer(const QString &path)
{
    const auto loaded = picture::loadPicture(path);
    QImage target(700, 500, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    loaded->draw(painter, target.rect());
    return target;
}

} // namespace

class tst_samplesdk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void screenshots_data();
    void screenshots();
    void screenshotsShowFiveViews_data();
    void screenshotsShowFiveViews();
    void documents_data();
    void documents();
    void bookContents_data();
    void bookContents();
    void apiNames_data();
    void apiNames();
    void demoNeedsItsFolder_data();
    void demoNeedsItsFolder();
    void demoMoves_data();
    void demoMoves();
    void launchedDemos_data();
    void launchedDemos();

private:
    // Runs the demo at folderSuffix + program for `frames` frames, in
    // workingFolder (relative to the SDK root); returns what it showed last,
    // or a null image when it drew nothing, and its exit status (-1: it hung
    // or crashed).
    QImage runDemo(const QString &folderSuffix, const QString &program,
                   const QString &workingFolder, int frames, int *status);

    QString m_sdk;
    QTemporaryDir m_scratch;
};

void tst_samplesdk::initTestCase()
{
    const QString build = qEnvironmentVariable("VOXTRA_BUILD_DIR");
    QVERIFY2(!build.isEmpty(), "VOXTRA_BUILD_DIR names the build tree");
    m_sdk = QDir(build).filePath(QStringLiteral("sdk"));
    QVERIFY2(QDir(m_sdk).exists(), qPrintable(m_sdk));
    QVERIFY(m_scratch.isValid());
    // The tutorial runs in the SDK root and names every file relative to it.
    QVERIFY(QDir::setCurrent(m_sdk));
    picture::registerStartupKinds();
}

void tst_samplesdk::cleanup()
{
    qunsetenv("VOXTRA_DEMO_FRAMES");
    qunsetenv("VOXTRA_DEMO_DUMP");
    QCOMPARE(QDir::currentPath(), QDir(m_sdk).absolutePath());
}

void tst_samplesdk::screenshots_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = catalogueFiles();
    QCOMPARE(files.size(), 10);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void tst_samplesdk::screenshots()
{
    QFETCH(QString, path);
    const auto loaded = picture::loadPicture(path);
    const QSize size = loaded->size();
    QVERIFY2(size == QSize(640, 480) || size == QSize(800, 600),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));

    // Baseline: a start-of-frame marker for sequential DCT, none for progressive.
    QFile file(onDisk(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xff\xd8"));
    QVERIFY(bytes.contains("\xff\xc0"));
    QVERIFY(!bytes.contains("\xff\xc2"));

    verifyDrawnScene(drawnInViewer(path));
}

void tst_samplesdk::screenshotsShowFiveViews_data()
{
    QTest::addColumn<const ScreenshotTable *>("table");
    QTest::newRow("Voxtra Quake 3") << &Quake3Screenshots;
    QTest::newRow("Mirror") << &MirrorScreenshots;
}

void tst_samplesdk::screenshotsShowFiveViews()
{
    QFETCH(const ScreenshotTable *, table);
    QList<QImage> shots;
    for (const layout::Screenshot &item : table->items)
        shots << drawnInViewer(QString::fromLatin1(item.file));
    QCOMPARE(shots.size(), 5);
    for (int i = 0; i < shots.size(); ++i)
        for (int j = i + 1; j < shots.size(); ++j) {
            const double d = differenceOf(shots[i], shots[j]);
            QVERIFY2(d > 8, qPrintable(QStringLiteral("shots %1 and %2 differ by %3 only")
                                           .arg(i + 1)
                                           .arg(j + 1)
                                           .arg(d)));
        }
}

void tst_samplesdk::documents_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QByteArray>("opening");
    QTest::newRow("programming book is RTF")
        << documentOf(documents::ProgrammingBook) << QByteArray("{\\rtf1");
    QTest::newRow("C++ header") << documentOf(documents::ApiHeader) << QByteArray("/*");
    QTest::newRow("Delphi unit") << documentOf(documents::ApiUnit) << QByteArray("{");
}

void tst_samplesdk::documents()
{
    QFETCH(QString, document);
    QFETCH(QByteArray, opening);
    QFile file(onDisk(document));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(document));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith(opening));
    if (opening == "{\\rtf1") {
        // One whole RTF group: it closes with the document's last brace, not
        // before, so a word processor reads the document to its end.
        const QByteArray body = text.trimmed();
        int depth = 0;
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] == '\\')
                ++i; // an escaped brace or backslash
            else if (body[i] == '{')
                ++depth;
            else if (body[i] == '}' && --depth == 0)
                QCOMPARE(i, body.size() - 1);
        }
        QCOMPARE(depth, 0);
    }
}

void tst_samplesdk::bookContents_data()
{
    // The chapters that the page texts send the reader to.
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("title");
    QTest::newRow("coordinate system") << 2 << "The 3D Coordinate System";
    QTest::newRow("objects") << 3 << "Objects";
    QTest::newRow("cameras") << 4 << "Working With Cameras";
    QTest::newRow("groups") << 6 << "Groups";
    QTest::newRow("engine") << 7 << "The Engine API";
    QTest::newRow("bitmaps") << 8 << "Bitmaps and Animations";
    QTest::newRow("polygons") << 9 << "The Polygon API";
}

void tst_samplesdk::bookContents()
{
    QFETCH(int, chapter);
    QFETCH(QString, title);
    QFile file(onDisk(documentOf(documents::ProgrammingBook)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString book = QString::fromLatin1(file.readAll());
    // A contents line: "Chapter N", a tab, the title, a tab, the page.
    const QString line = QStringLiteral("Chapter %1\\tab %2\\tab ").arg(chapter).arg(title);
    QVERIFY2(book.contains(line), qPrintable(line));
}

void tst_samplesdk::apiNames_data()
{
    // What the page texts name: the groups' prefixes, a few functions and
    // the profiler's two macros. Each must be declared in both API files.
    QTest::addColumn<QString>("name");
    for (const char *prefix :
         {"Voxtra_engine_", "Voxtra_camera_", "Voxtra_object_", "Voxtra_group_", "Voxtra_polygon_",
          "Voxtra_point_", "Voxtra_track_", "Voxtra_bitmap_", "Voxtra_math_", "Voxtra_utilities_",
          "Voxtra_animation_", "Voxtra_3D_card_", "Voxtra_profiler_", "Voxtra_background_"})
        QTest::newRow(prefix) << QString::fromLatin1(prefix);
    QTest::newRow("render") << "Voxtra_engine_render";
    QTest::newRow("camera location") << "Voxtra_camera_set_location";
    QTest::newRow("atmosphere") << "Voxtra_engine_increase_atmospheric_effect";
    QTest::newRow("start timing") << "VOXTRA_START_TAKING_TIME";
    QTest::newRow("stop timing") << "VOXTRA_STOP_TAKING_TIME";
}

void tst_samplesdk::apiNames()
{
    QFETCH(QString, name);
    // A declaration: the name begins a function, procedure or macro.
    const QRegularExpression c(
        QStringLiteral("^(VOXTRA_API [\\w ]+\\*?|#define )%1\\w*[ (]").arg(name),
        QRegularExpression::MultilineOption);
    const QRegularExpression pascal(QStringLiteral("^(function|procedure) %1\\w*[ (:;]").arg(name),
                                    QRegularExpression::MultilineOption);
    for (const auto &[suffix, declaration] :
         {std::pair{documents::ApiHeader, c}, std::pair{documents::ApiUnit, pascal}}) {
        QFile file(onDisk(documentOf(suffix)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        QVERIFY2(declaration.match(text).hasMatch(),
                 qPrintable(QStringLiteral("%1 in %2").arg(name, documentOf(suffix))));
    }
    // Every function of the page texts' render call takes the two handles.
    if (name == QLatin1String("Voxtra_engine_render")) {
        QFile header(onDisk(documentOf(documents::ApiHeader)));
        QVERIFY(header.open(QIODevice::ReadOnly));
        QVERIFY(header.readAll().contains(
            "Voxtra_engine_render(HWND window_handle, DWORD camera_handle)"));
    }
}

QImage tst_samplesdk::runDemo(const QString &folderSuffix, const QString &program,
                              const QString &workingFolder, int frames, int *status)
{
    const QString dump = m_scratch.filePath(QStringLiteral("%1-%2.png").arg(program).arg(frames));
    QFile::remove(dump);
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VOXTRA_DEMO_FRAMES"), QString::number(frames));
    environment.insert(QStringLiteral("VOXTRA_DEMO_DUMP"), dump);
    demo.setProcessEnvironment(environment);
    demo.setWorkingDirectory(QDir(m_sdk).filePath(workingFolder));
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(m_sdk + onDisk(folderSuffix) + program, {});
    if (!demo.waitForFinished(60000)) {
        demo.kill();
        demo.waitForFinished();
        *status = -1;
        return {};
    }
    *status = demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
    return QFile::exists(dump) ? QImage(dump) : QImage();
}

namespace {
// The two demos as the tutorial's launch commands name them.
void addDemoColumns()
{
    QTest::addColumn<QString>("folderSuffix");
    QTest::addColumn<QString>("program");
}
void addDemoRows()
{
    QTest::newRow("Voxtra Quake 3") << "\\demos\\vquake3\\exe\\"
                                    << "quake_step4";
    QTest::newRow("Mirror") << "\\demos\\mirror\\"
                            << "mirrorv";
}
} // namespace

void tst_samplesdk::demoNeedsItsFolder_data()
{
    addDemoColumns();
    QTest::addColumn<bool>("inItsFolder");
    QTest::newRow("Voxtra Quake 3 in its folder") << "\\demos\\vquake3\\exe\\"
                                                  << "quake_step4" << true;
    QTest::newRow("Voxtra Quake 3 in the SDK root") << "\\demos\\vquake3\\exe\\"
                                                    << "quake_step4" << false;
    QTest::newRow("Mirror in its folder") << "\\demos\\mirror\\"
                                          << "mirrorv" << true;
    QTest::newRow("Mirror in the SDK root") << "\\demos\\mirror\\"
                                            << "mirrorv" << false;
}

void tst_samplesdk::demoNeedsItsFolder()
{
    // A demo finds its world and bitmaps relative to its working directory:
    // started anywhere else it stops with an error instead of drawing.
    QFETCH(QString, folderSuffix);
    QFETCH(QString, program);
    QFETCH(bool, inItsFolder);
    int status = 0;
    const QImage shown = runDemo(folderSuffix, program,
                                 inItsFolder ? onDisk(folderSuffix.mid(1)) : QString(), 4, &status);
    if (inItsFolder) {
        QCOMPARE(status, 0);
        QVERIFY(!shown.isNull());
        verifyDrawnScene(shown);
    } else {
        QVERIFY(status != 0 && status != -1);
        QVERIFY(shown.isNull());
    }
}

void tst_samplesdk::demoMoves_data()
{
    addDemoColumns();
    addDemoRows();
}

void tst_samplesdk::demoMoves()
{
    // The camera travels: the 1st and the 20th frame show different views.
    QFETCH(QString, folderSuffix);
    QFETCH(QString, program);
    const QString folder = onDisk(folderSuffix.mid(1));
    int status = 0;
    const QImage first = runDemo(folderSuffix, program, folder, 1, &status);
    QCOMPARE(status, 0);
    const QImage later = runDemo(folderSuffix, program, folder, 20, &status);
    QCOMPARE(status, 0);
    QVERIFY(!first.isNull() && !later.isNull());
    QCOMPARE(first.size(), later.size());
    const double d = differenceOf(first, later);
    QVERIFY2(d > 8, qPrintable(QStringLiteral("the frames differ by %1 only").arg(d)));
}

void tst_samplesdk::launchedDemos_data()
{
    addDemoColumns();
    addDemoRows();
}

void tst_samplesdk::launchedDemos()
{
    // What the "Launch Demo" buttons do: one start request while the working
    // directory is the demo's folder. The demo, left to run detached, draws
    // a few frames, saves the last and ends.
    QFETCH(QString, folderSuffix);
    QFETCH(QString, program);
    const QString dump = m_scratch.filePath(program + QStringLiteral("-launched.png"));
    QFile::remove(dump);
    qputenv("VOXTRA_DEMO_FRAMES", "6");
    qputenv("VOXTRA_DEMO_DUMP", QFile::encodeName(dump));

    launchdemo(folderSuffix, program);
    QCOMPARE(QDir::currentPath(), QDir(m_sdk).absolutePath());

    // The file appears under its name only once the demo has ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dump), 60000);
    verifyDrawnScene(QImage(dump));
}

QTEST_MAIN(tst_samplesdk)
#include "tst_samplesdk.moc"
