// The screenshot viewer: the window, the catalogue and the "See Image"
// requests, with what each kind of file shows and says.
#include "core/application.h"
#include "core/rules.h"
#include "picture/jpegpicture.h"
#include "picture/picture.h"
#include "support/controls.h"
#include "support/errorboxwatcher.h"
#include "support/events.h"
#include "support/jpegfixture.h"
#include "support/windowset.h"
#include "ui/controls/image.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/catalogue.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <optional>

using fixture::control;

namespace {

// In viewer coordinates the picture covers columns 8 to 707 and rows 8 to 507 of the 719 x 514
// client area. Points such as (7, 300), (712, 100) and (400, 510) therefore lie just outside it
// and must show the background.
const QRect PictureArea(8, 8, 700, 500);

QColor background()
{
    return style::systemColour(style::SystemColour::InfoText);
}

// grab() paints the widget even while it is hidden, so calling this can be the paint that makes
// the current picture decode. The conversion to RGB32 gives the same format as decodedBitmap(), so
// pixels from the two can be compared as plain QRgb values.
QImage grabViewer()
{
    return Form2->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One "See Image" request for any path, through the request steps.
void request(const QString &path)
{
    // The table row keeps only a char pointer into this array, so the array needs a name and must
    // outlive the request. A temporary would be gone before the next statement ran.
    const QByteArray file = path.toLatin1();
    const layout::Screenshot items[] = {{"", file.constData()}};
    // The one-row table is asked for its index 0, so any path can be tried without being in the
    // catalogue. A failing request ends up as an error box, which the tests read from m_boxes, and
    // not as an exception in the test.
    guarded([&] { requestScreenshot(ScreenshotTable{items}, 0); });
}

// The decoded bitmap of the viewer's current picture, 32-bit. A big picture
// is held at the size of the view only, so its whole bitmap comes from
// decoding its bytes again at its own size.
QImage decodedBitmap()
{
    // The cast gives null both for no picture and for a picture of another kind. The caller then
    // gets a null image, which has no pixels to read.
    auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
    if (!jpeg)
        return QImage();
    // With no view-sized image, the bitmap already has the picture's own size and can be used
    // directly.
    if (jpeg->viewImage().isNull())
        return jpeg->bitmap().convertToFormat(QImage::Format_RGB32);
    picture::JpegPicture whole(jpeg->bytes());
    // Drawing into a target of exactly the picture's own size makes the second copy decode without
    // being reduced. The painted image itself is thrown away; only the bitmap that the drawing
    // leaves in the copy is wanted.
    QImage own(whole.size(), QImage::Format_RGB32);
    QPainter painter(&own);
    whole.draw(painter, own.rect());
    return whole.bitmap().convertToFormat(QImage::Format_RGB32);
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Each channel is compared on its own and the limit is inclusive: with a tolerance of 8, red 247
// matches 255 but 246 does not. Alpha is ignored. The slack is there because JPEG coding does not
// give a solid colour back exactly.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The size includes the window frame, so the result must be compared with
// frameGeometry().topLeft(). The screen's own top left is added because a primary screen need not
// start at (0, 0).
QPoint centredPosition()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = Form2->frameGeometry().size();
    return screen.topLeft() + QPoint(centredStart(screen.width(), outer.width()),
                                     centredStart(screen.height(), outer.height()));
}

// The ten catalogue files, each a solid colour of its own.
const QList<QPair<QString, QColor>> &catalogueColours()
{
    // Any two of these colours differ by at least 127 in some channel, far more than the tolerance
    // of 8 used with near(). Showing the wrong file can therefore not pass as showing the right
    // one. Keep that distance when changing a colour.
    static const QList<QPair<QString, QColor>> colours{
        {"quake3_1.jpg", QColor(255, 0, 0)},     {"quake3_2.jpg", QColor(0, 255, 0)},
        {"quake3_3.jpg", QColor(0, 0, 255)},     {"quake3_4.jpg", QColor(255, 255, 0)},
        {"quake3_5.jpg", QColor(0, 255, 255)},   {"mirror_1.jpg", QColor(255, 0, 255)},
        {"mirror_2.jpg", QColor(255, 255, 255)}, {"mirror_3.jpg", QColor(0, 0, 0)},
        {"mirror_4.jpg", QColor(128, 0, 0)},     {"mirror_5.jpg", QColor(0, 128, 0)},
    };
    return colours;
}

// What the picture area must show, checked on every pixel.
enum class Check {
    None,      // not shown, or shown without a picture to compare
    Doubled,   // every picture pixel as a 2 x 2 block
    Identity,  // pixel for pixel
    Squeezed,  // 1024 x 768 into 700 x 500, nearest source pixel
    Background // nothing drawn: the background shows through
};

} // namespace

// The windows Form2 and Form3 are created once and shared by all tests, so init() must undo
// whatever state a test can leave in them. Each test gets its own temporary folder as the current
// directory, because the requested paths are relative. Error boxes are collected by a watcher that
// is also new for each test.
class tst_viewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void window();
    void catalogue_data();
    void catalogue();
    void seeImage_data();
    void seeImage();
    void noItemChosen_data();
    void noItemChosen();
    void files_data();
    void files();
    void hiddenRequest();
    void visibleRequestKeepsPlace();
    void failedRequestChangesNothing_data();
    void failedRequestChangesNothing();
    void minimisedStaysMinimised();
    void closeHidesAndKeepsPicture();
    void newContentOnEachRequest();

private:
    // Optional, so that the windows can be created after the application object and destroyed
    // before it. As the first member declared it would otherwise be destroyed last, after m_app.
    std::optional<fixture::WindowSet> m_windows;
    void makeSdk();
    void writeJpeg(const QString &name, const QByteArray &bytes);

    std::unique_ptr<TApplication> m_app;
    // Deletes the folder and its files when reset, so it must not be the current directory at that
    // moment.
    std::unique_ptr<QTemporaryDir> m_sdk;
    // Replaced for each test, so the lists of boxes and texts start empty and a count of 1 means
    // one box in this test.
    std::unique_ptr<ErrorBoxWatcher> m_boxes;
    QString m_startDir;
};

void tst_viewer::initTestCase()
{
    // The tests hide and close windows over and over. Without this, closing the last visible one
    // could make Qt quit the application in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    m_app = std::make_unique<TApplication>();
    picture::registerStartupKinds();
    // Taken before init() first changes the directory; cleanup() returns here after each test.
    m_startDir = QDir::currentPath();
    m_windows.emplace(fixture::WindowSet::Viewer | fixture::WindowSet::Tutorial);
}

void tst_viewer::cleanupTestCase()
{
    // Done here explicitly, while m_app still exists, and not left to the member destructors.
    m_windows.reset();
}

// Qt Test runs this before every test function and again before each data row. A failed check here
// skips the test itself.
void tst_viewer::init()
{
    picture::setScreenDepth(24);
    m_sdk = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sdk->isValid());
    // Requests name files as bmps\..., so the current directory decides which files they find.
    QVERIFY(QDir::setCurrent(m_sdk->path()));
    QVERIFY(QDir().mkdir("bmps"));
    Form2->hide();
    // Clears the minimised state that minimisedStaysMinimised() leaves behind, which hiding alone
    // does not do.
    Form2->setWindowState(Qt::WindowNoState);
    // Drops the picture of the previous test; window() relies on starting without one.
    Form2->Image1->setPicture(nullptr);
    // An index of -1 means nothing is chosen, which is the starting point noItemChosen() depends
    // on.
    for (QComboBox *box :
         {control<QComboBox>(Form3, "ComboBox1"), control<QComboBox>(Form3, "ComboBox2"),
          control<QComboBox>(Form3, "ComboBox3")})
        box->setCurrentIndex(-1);
    m_boxes = std::make_unique<ErrorBoxWatcher>();
}

// Runs after failed tests as well, so the next test does not inherit an open window or a deleted
// current directory.
void tst_viewer::cleanup()
{
    m_boxes.reset();
    Form2->hide();
    Form3->hide();
    // Must come before the folder is removed, since some platforms refuse to delete the current
    // directory of a running process.
    QDir::setCurrent(m_startDir);
    m_sdk.reset();
}

// Writes any bytes under the given name, so tests also use it for text, empty and cut files. A
// failed QVERIFY returns only from this helper: the test is marked as failed, but its caller
// carries on.
void tst_viewer::writeJpeg(const QString &name, const QByteArray &bytes)
{
    QVERIFY(fixture::writeFile(QStringLiteral("bmps/") + name, bytes));
}

// A small solid image is enough, because it is stretched over the picture area and one pixel near
// the middle identifies the file.
void tst_viewer::makeSdk()
{
    for (const auto &[name, colour] : catalogueColours())
        writeJpeg(name, fixture::encodeJpeg(solid(QSize(64, 48), colour)));
}

void tst_viewer::window()
{
    QCOMPARE(Form2->objectName(), "Form2");
    QCOMPARE(Form2->windowTitle(), "Tutorial - Internal Viewer");
    QCOMPARE(Form2->size(), QSize(719, 514));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
    QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!Form2->isVisible());

    QCOMPARE(Form2->Image1->objectName(), "Image1");
    QCOMPARE(Form2->Image1->geometry(), PictureArea);
    QCOMPARE(Form2->Image1->focusPolicy(), Qt::NoFocus);
    QVERIFY(Form2->Image1->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(Form2->findChildren<QWidget *>(), QList<QWidget *>{Form2->Image1});
    QVERIFY(!Form2->Image1->picture());

    // Without a picture the whole client area is the background.
    const QImage image = grabViewer();
    // The grid of every seventh pixel runs from 0 to 714 across and from 0 to 511 down. It crosses
    // the frame as well as the empty picture area.
    QCOMPARE(image.size(), QSize(719, 514));
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(image.pixelColor(x, y), background());
    }
}

void tst_viewer::catalogue_data()
{
    // A position in the array of tables in catalogue(): 0 for intro, 1 for quake and 2 for mirror.
    // The two must be kept in step.
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::newRow("intro, first") << 0 << 0 << "bmps\\quake3_1.jpg";
    QTest::newRow("intro, second") << 0 << 1 << "bmps\\mirror_1.jpg";
    // An index outside the table, whether negative, one past the end or far off, gives a single
    // space and not an empty string.
    QTest::newRow("intro, past the end") << 0 << 2 << " ";
    QTest::newRow("quake, Quake4_5 is quake3_5") << 1 << 4 << "bmps\\quake3_5.jpg";
    QTest::newRow("quake, past the end") << 1 << 5 << " ";
    QTest::newRow("mirror, third") << 2 << 2 << "bmps\\mirror_3.jpg";
    QTest::newRow("mirror, nothing chosen") << 2 << -1 << " ";
    QTest::newRow("mirror, far off") << 2 << 1000 << " ";
}

void tst_viewer::catalogue()
{
    QFETCH(int, table);
    QFETCH(int, index);
    QFETCH(QString, path);
    const ScreenshotTable *tables[] = {&IntroScreenshots, &Quake3Screenshots, &MirrorScreenshots};
    QCOMPARE(screenshotPath(*tables[table], index), path);
}

void tst_viewer::seeImage_data()
{
    QTest::addColumn<int>("chooser"); // 1, 2 or 3: ComboBox1/Button1 and so on
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::newRow("Voxtra Quake3") << 1 << 0 << "quake3_1.jpg";
    QTest::newRow("Mirror Demo") << 1 << 1 << "mirror_1.jpg";
    const char *quake[] = {"quake3_1.jpg", "quake3_2.jpg", "quake3_3.jpg", "quake3_4.jpg",
                           "quake3_5.jpg"};
    const char *mirror[] = {"mirror_1.jpg", "mirror_2.jpg", "mirror_3.jpg", "mirror_4.jpg",
                            "mirror_5.jpg"};
    // Both choosers have five items, which with the two rows above makes 12 rows.
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("ComboBox2 item %d", i) << 2 << i << quake[i];
        QTest::addRow("ComboBox3 item %d", i) << 3 << i << mirror[i];
    }
}

void tst_viewer::seeImage()
{
    QFETCH(int, chooser);
    QFETCH(int, index);
    QFETCH(QString, file);
    makeSdk();
    QComboBox *boxes[] = {control<QComboBox>(Form3, "ComboBox1"),
                          control<QComboBox>(Form3, "ComboBox2"),
                          control<QComboBox>(Form3, "ComboBox3")};
    QPushButton *buttons[] = {control<QPushButton>(Form3, "Button1"),
                              control<QPushButton>(Form3, "Button12"),
                              control<QPushButton>(Form3, "Button13")};
    // The other choosers hold a choice too: each button reads only its own.
    for (QComboBox *box : boxes)
        box->setCurrentIndex(box->count() - 1);
    // Comes after the loop, which has just put every chooser on its last item. The chooser number
    // starts at 1, so chooser 3 is position 2 in both arrays.
    boxes[chooser - 1]->setCurrentIndex(index);
    buttons[chooser - 1]->click();

    QVERIFY(Form2->isVisible());
    QVERIFY(m_boxes->boxes().isEmpty());
    QColor expected;
    for (const auto &[name, colour] : catalogueColours()) {
        if (name == file)
            expected = colour;
    }
    // Pixel (360, 260) of the window is (352, 252) within the picture area, close to its centre at
    // (350, 250).
    QVERIFY(near(grabViewer().pixel(360, 260), expected.rgb(), 8));
}

void tst_viewer::noItemChosen_data()
{
    QTest::addColumn<int>("chooser");
    QTest::addColumn<bool>("viewerOpen");
    // Three buttons, each with the viewer hidden and open, give six rows.
    for (int chooser = 1; chooser <= 3; ++chooser) {
        QTest::addRow("Button%d, viewer hidden", chooser) << chooser << false;
        QTest::addRow("Button%d, viewer open", chooser) << chooser << true;
    }
}

void tst_viewer::noItemChosen()
{
    QFETCH(int, chooser);
    QFETCH(bool, viewerOpen);
    // Not even a missing folder is noticed: nothing is looked for.
    QDir("bmps").removeRecursively();
    // Stays null when the viewer is hidden, so the comparison below then checks that still no
    // picture is set.
    std::shared_ptr<picture::Picture> before;
    if (viewerOpen) {
        QDir().mkdir("bmps");
        writeJpeg("x.jpg", fixture::encodeJpeg(solid(QSize(8, 8), Qt::red)));
        request("bmps\\x.jpg");
        QVERIFY(Form2->isVisible());
        before = Form2->Image1->picture();
        QVERIFY(before);
        // Removed again once the picture is loaded, so a click that looked for a file would fail
        // and bring up an error box.
        QDir("bmps").removeRecursively();
    }
    const QPoint position = Form2->pos();
    QPushButton *buttons[] = {control<QPushButton>(Form3, "Button1"),
                              control<QPushButton>(Form3, "Button12"),
                              control<QPushButton>(Form3, "Button13")};
    buttons[chooser - 1]->click();
    // Queued events are let through first; otherwise a late box or show could slip past the checks
    // that nothing happened.
    QVERIFY(fixture::eventsHandled());
    QCOMPARE(Form2->isVisible(), viewerOpen);
    QCOMPARE(Form2->Image1->picture(), before);
    QCOMPARE(Form2->pos(), position);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_viewer::files_data()
{
    QTest::addColumn<QString>("name"); // under bmps/, empty for none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("box"); // the one error box, or empty for none
    QTest::addColumn<int>("check");

    const QImage scene700 = fixture::scenePattern(700, 500);
    const QByteArray scene = fixture::encodeJpeg(scene700);
    // The expected texts are built from libjpeg's own constants, so they follow the numbering of
    // the library in use.
    const QString noSoi = QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
    const QString empty = QStringLiteral("JPEG error #%1.").arg(JERR_INPUT_EMPTY);

    // The rows fall into two groups. Errors found while loading leave the viewer hidden, while
    // errors found on the first paint come after it is shown, so "shown" is true and a box is
    // still expected.
    QTest::newRow("missing file") << "" << QByteArray() << "bmps\\quake3_1.jpg" << false
                                  << "Cannot open file bmps\\quake3_1.jpg." << int(Check::None);
    QTest::newRow("text file") << "quake3_1.jpg" << QByteArray("Screenshots follow.\n")
                               << "bmps\\quake3_1.jpg" << false << noSoi << int(Check::None);
    // Unlike the text file, an empty file loads and the viewer opens. The error appears only on
    // painting, and nothing is drawn.
    QTest::newRow("empty file") << "quake3_1.jpg" << QByteArray() << "bmps\\quake3_1.jpg" << true
                                << empty << int(Check::Background);
    const qsizetype scan = fixture::scanDataOffset(scene);
    // Keeps all headers and half of the scan data. With a scan starting at 600 in a file of 40600
    // bytes, 600 + 20000 = 20600 bytes remain. Such a picture is still shown, and without a box.
    QTest::newRow("cut inside its scan data")
        << "quake3_2.jpg" << scene.left(scan + (scene.size() - scan) / 2) << "bmps\\quake3_2.jpg"
        << true << "" << int(Check::Identity);
    QTest::newRow("progressive") << "quake3_3.jpg"
                                 << fixture::encodeJpeg(scene700, {.progressive = true})
                                 << "bmps\\quake3_3.jpg" << true << "" << int(Check::Identity);
    QTest::newRow("grey") << "quake3_4.jpg"
                          << fixture::encodeJpeg(scene700, {.colour = fixture::JpegColour::Grey})
                          << "bmps\\quake3_4.jpg" << true << "" << int(Check::Identity);
    QTest::newRow("350 x 250 doubled")
        << "mirror_1.jpg" << fixture::encodeJpeg(fixture::scenePattern(350, 250))
        << "bmps\\mirror_1.jpg" << true << "" << int(Check::Doubled);
    // The picture is scaled by 700/1024 across and 500/768 down, so its proportions are not kept.
    QTest::newRow("1024 x 768 squeezed")
        << "mirror_2.jpg" << fixture::encodeJpeg(fixture::scenePattern(1024, 768))
        << "bmps\\mirror_2.jpg" << true << "" << int(Check::Squeezed);
    QTest::newRow("700 x 500 pixel for pixel")
        << "mirror_3.jpg" << scene << "bmps\\mirror_3.jpg" << true << "" << int(Check::Identity);
    // The bytes are a valid JPEG, so only the extension can cause the refusal. The message has no
    // full stop at its end, unlike the others.
    QTest::newRow("png is unknown, no stop added")
        << "mirror_4.png" << scene << "bmps\\mirror_4.png" << false
        << "Unknown picture file extension (.png)" << int(Check::None);
    QTest::newRow("JPG in upper case")
        << "MIRROR_5.JPG" << scene << "bmps\\MIRROR_5.JPG" << true << "" << int(Check::Identity);
    // The last dot belongs to the folder name, and the extension is reported as a bare dot. No
    // such file exists, yet the message is about the extension, so that is checked before the file
    // is opened.
    QTest::newRow("last dot followed by a backslash")
        << "" << QByteArray() << "bmps.old\\quake3_1" << false
        << "Unknown picture file extension (.)" << int(Check::None);
    // Only the frame header claims this size; the scan data is still that of an 8 x 8 picture.
    // 65500 x 65500 is 4,290,250,000 pixels, more than a signed 32-bit integer can hold. The
    // viewer opens and the error comes on painting.
    QTest::newRow("65500 x 65500 header")
        << "quake3_5.jpg"
        << fixture::withFrameSize(fixture::encodeJpeg(solid(QSize(8, 8), Qt::red)), 65500, 65500)
        << "bmps\\quake3_5.jpg" << true << QStringLiteral("JPEG error #%1.").arg(JERR_IMAGE_TOO_BIG)
        << int(Check::Background);
}

void tst_viewer::files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, path);
    QFETCH(bool, shown);
    QFETCH(QString, box);
    QFETCH(int, check);
    if (!name.isEmpty())
        writeJpeg(name, bytes);

    request(path);
    // Checked before anything is painted, so it shows what loading alone decided.
    QCOMPARE(Form2->isVisible(), shown);
    const QImage image = grabViewer(); // the first paint
    // Waits, because a box raised by the paint may only be recorded once events have run.
    QTRY_COMPARE(m_boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box});
    // Decoded once: later paints bring no second box, and show the same.
    Form2->repaint();
    QCOMPARE(grabViewer(), image);
    QVERIFY(fixture::eventsHandled());
    // Counted again after the repaint, the second grab and the event run, to catch a box that
    // would arrive late.
    QCOMPARE(m_boxes->texts().size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        const ShownBox &shownBox = m_boxes->boxes().first();
        QCOMPARE(shownBox.title, m_app->Title());
        QCOMPARE(shownBox.icon, QMessageBox::Critical);
        QCOMPARE(shownBox.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The frame around the picture area is the background in every case.
    for (QPoint p :
         {QPoint(3, 3), QPoint(7, 300), QPoint(712, 100), QPoint(718, 513), QPoint(400, 510)})
        QCOMPARE(image.pixelColor(p), background());

    const QImage decoded = decodedBitmap();
    const QRgb back = background().rgb();
    // The condition on Check::None skips the whole comparison, including for rows without a
    // picture, where decoded is a null image.
    for (int y = 0; y < PictureArea.height() && Check(check) != Check::None; ++y) {
        for (int x = 0; x < PictureArea.width(); ++x) {
            const QRgb got = image.pixel(PictureArea.topLeft() + QPoint(x, y));
            bool ok = false;
            // The match is exact, without a tolerance, since both sides come from decoding the
            // same bytes and loss in the JPEG coding affects them equally.
            switch (Check(check)) {
            case Check::None:
                break;
            case Check::Background:
                ok = got == back;
                break;
            case Check::Identity:
                ok = got == decoded.pixel(x, y);
                break;
            case Check::Doubled:
                // Integer division maps two columns to one: x = 4 and x = 5 both read source
                // column 2, and x = 699 reads 349, the last of 350.
                ok = got == decoded.pixel(x / 2, y / 2);
                break;
            case Check::Squeezed: {
                // Nearest source pixel, allowing Qt's rounding to land on a
                // neighbour; a blend of pixels matches none of them.
                const int sx = int((x + 0.5) * 1024 / 700), sy = int((y + 0.5) * 768 / 500);
                // Tries the 3 x 3 block around that pixel and stops at the first match. qBound
                // keeps the neighbours inside the source at its edges.
                for (int dy = -1; dy <= 1 && !ok; ++dy) {
                    for (int dx = -1; dx <= 1 && !ok; ++dx)
                        ok =
                            got == decoded.pixel(qBound(0, sx + dx, 1023), qBound(0, sy + dy, 767));
                }
                break;
            }
            }
            // Stops at the first wrong pixel and reports its position within the picture area, not
            // within the window.
            if (!ok)
                QFAIL(qPrintable(QStringLiteral("picture pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void tst_viewer::hiddenRequest()
{
    makeSdk();
    // Starts away from the centre, so the later position check can only pass if the request itself
    // moved the window.
    Form2->move(3, 4);
    Form3->show();
    request("bmps\\quake3_2.jpg");
    QVERIFY(Form2->isVisible());
    auto *jpeg = dynamic_cast<picture::JpegPicture *>(Form2->Image1->picture().get());
    QVERIFY(jpeg);
    // Must stay ahead of the waiting checks below: they run the event loop, which may paint the
    // window and decode the picture.
    QVERIFY(!jpeg->isDecoded());
    QCOMPARE(Form2->frameGeometry().topLeft(), centredPosition());
    // The window system activates windows asynchronously, so this has to wait.
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
    QVERIFY(m_boxes->boxes().isEmpty());
    // Decoded on the first paint after the show, not at load.
    QTRY_VERIFY(jpeg->isDecoded());
}

void tst_viewer::visibleRequestKeepsPlace()
{
    makeSdk();
    Form3->show();
    request("bmps\\quake3_1.jpg");
    QVERIFY(Form2->isVisible());
    // The user drags the viewer away and goes back to the main window.
    Form2->move(centredPosition() + QPoint(-30, 25));
    // The position is off centre by (-30, 25), so a request that centred the viewer again would be
    // noticed.
    const QPoint dragged = Form2->pos();
    // With Form3 active first, the later check proves that the request brought the viewer forward.
    Form3->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form3);

    request("bmps\\mirror_1.jpg");
    QCOMPARE(Form2->pos(), dragged);
    QTRY_COMPARE(QApplication::activeWindow(), Form2);
    QVERIFY(near(grabViewer().pixel(360, 260), qRgb(255, 0, 255), 8));
}

void tst_viewer::failedRequestChangesNothing_data()
{
    QTest::addColumn<bool>("viewerOpen");
    QTest::newRow("viewer hidden") << false;
    QTest::newRow("viewer open") << true;
}

void tst_viewer::failedRequestChangesNothing()
{
    QFETCH(bool, viewerOpen);
    makeSdk();
    Form3->show();
    if (viewerOpen)
        request("bmps\\quake3_1.jpg");
    // Null in the hidden case. In the open case the copy also keeps the old picture alive, so a
    // new one cannot turn up at the same address and compare equal.
    const std::shared_ptr<picture::Picture> before = Form2->Image1->picture();
    const QPoint position = Form2->pos();
    Form3->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form3);

    // Overwrites the valid file from makeSdk() with text, which fails on loading and so before the
    // viewer is touched.
    writeJpeg("mirror_4.jpg", "not a picture");
    request("bmps\\mirror_4.jpg");
    // Compared without waiting: the box has already been recorded when the request returns.
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI)});
    QCOMPARE(Form2->isVisible(), viewerOpen);
    QCOMPARE(Form2->Image1->picture(), before);
    QCOMPARE(Form2->pos(), position);
    QTRY_COMPARE(QApplication::activeWindow(), Form3); // not brought forward
    // The earlier picture must still be painted, not merely still be set.
    if (viewerOpen)
        QVERIFY(near(grabViewer().pixel(360, 260), qRgb(255, 0, 0), 8));
}

void tst_viewer::minimisedStaysMinimised()
{
    makeSdk();
    request("bmps\\quake3_1.jpg");
    const std::shared_ptr<picture::Picture> before = Form2->Image1->picture();
    Form2->showMinimized();
    QVERIFY(Form2->isMinimized());
    // The new picture replaces the old one, but the request does not restore the window.
    request("bmps\\quake3_3.jpg");
    QVERIFY(Form2->isMinimized());
    QVERIFY(Form2->Image1->picture() != before);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_viewer::closeHidesAndKeepsPicture()
{
    makeSdk();
    request("bmps\\mirror_5.jpg");
    const std::shared_ptr<picture::Picture> shown = Form2->Image1->picture();
    // Moves the window off centre before closing, so that the centring by the next request can be
    // seen.
    Form2->move(Form2->pos() + QPoint(40, -20));
    QVERIFY(Form2->close());
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form2->Image1->picture(), shown);
    // Closing the viewer only hides it; the application must not take it as a request to end.
    QVERIFY(!m_app->Terminated());

    // The next request centres it again.
    request("bmps\\mirror_5.jpg");
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->frameGeometry().topLeft(), centredPosition());
}

void tst_viewer::newContentOnEachRequest()
{
    writeJpeg("quake3_1.jpg", fixture::encodeJpeg(solid(QSize(40, 30), Qt::red)));
    control<QComboBox>(Form3, "ComboBox1")->setCurrentIndex(0);
    control<QPushButton>(Form3, "Button1")->click();
    QVERIFY(near(grabViewer().pixel(360, 260), qRgb(255, 0, 0), 8));
    // Held so that the second picture is a different object at a different address, which the
    // comparison below depends on.
    const std::shared_ptr<picture::Picture> first = Form2->Image1->picture();

    // The file is replaced on disk: the same choice shows the new content.
    writeJpeg("quake3_1.jpg", fixture::encodeJpeg(solid(QSize(40, 30), Qt::blue)));
    // The chooser is not touched again, so the click alone must read the file anew; a picture
    // cached by path would still be red.
    control<QPushButton>(Form3, "Button1")->click();
    QVERIFY(Form2->Image1->picture() != first);
    QVERIFY(near(grabViewer().pixel(360, 260), qRgb(0, 0, 255), 8));
}

// QTEST_MAIN creates the QApplication before the test object, so initTestCase() can build widgets.
// The moc output is included here because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_viewer)
#include "tst_viewer.moc"
