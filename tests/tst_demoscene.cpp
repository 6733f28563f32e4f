// The demos' scene code: what the renderer draws where (hidden surfaces, back
// faces, the near plane, mirrors), the world files the demos read, and the
// demo window.
#include "common/demowindow.h"
#include "common/render.h"
#include "common/world.h"

#include <QFile>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using scene::Point;
using scene::Polygon;
using scene::Vec3;

// Lets a test table hold a list of polygons in a column and QFETCH take it out again. It has to
// stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(std::vector<scene::Polygon>)

namespace {

constexpr QSize FrameSize(64, 48);

// A square of untextured points of one brightness, its centre at `centre`,
// lying in the plane z = centre.z and showing toward -z or +z.
Polygon square(Vec3 centre, float half, bool facesCamera, Vec3 colour)
{
    // The order of the corners decides which side shows. For half 1 they run (-1,-1), (-1,1),
    // (1,1), (1,-1), which gives a normal along -z, toward a camera at the origin looking along
    // +z.
    const float x = centre.x, y = centre.y, z = centre.z;
    std::vector<Point> points = {{{x - half, y - half, z}, 0, 0, colour},
                                 {{x - half, y + half, z}, 0, 0, colour},
                                 {{x + half, y + half, z}, 0, 0, colour},
                                 {{x + half, y - half, z}, 0, 0, colour}};
    // Reversing the corners turns the square round. It must happen before polygonNormal() is
    // called, so that normal and corner order agree.
    if (!facesCamera)
        std::reverse(points.begin(), points.end());
    Polygon polygon;
    polygon.points = points;
    polygon.normal = scene::polygonNormal(points);
    return polygon;
}

// The glass has a dim brightness of its own, which shows where nothing is reflected: 0.1, 0.12 and
// 0.14 of 255 come to about 25, 30 and 35. It faces -z.
Polygon mirrorSquare(Vec3 centre, float half)
{
    Polygon polygon = square(centre, half, true, {0.1f, 0.12f, 0.14f});
    polygon.mirror = true;
    return polygon;
}

// The camera at the origin, looking along +z.
QImage rendered(const std::vector<Polygon> &polygons)
{
    scene::World world;
    world.background = {0, 0, 0};
    world.polygons = polygons;
    // The frame isn't cleared here, so the tests that expect black rely on render() to paint the
    // background.
    QImage frame(FrameSize, QImage::Format_RGB32);
    scene::Renderer renderer;
    renderer.render(world, scene::Camera::lookingAt({0, 0, 0}, {0, 0, 1}), frame);
    return frame;
}

QColor colourAt(const QImage &image, QPoint p)
{
    return QColor(image.pixel(p));
}

// Allows 2 steps per channel, so that it doesn't matter whether a brightness is rounded or cut
// off: 0.1 * 255 = 25.5 may be drawn as 25 or 26.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// Pixel (32, 24), straight ahead of the camera, where the squares centred on the z axis are drawn.
const QPoint Middle(FrameSize.width() / 2, FrameSize.height() / 2);
const Vec3 Red{1, 0, 0}, Green{0, 1, 0}, Blue{0, 0, 1};

} // namespace

// The drawing and mirror tests render a list of polygons and look at one pixel. The world file
// tests go through saveWorld() and loadWorld(), and the window test shows a real DemoWindow. The
// tests share no state, so they can run in any order or singly.
class tst_demoscene : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawing_data();
    void drawing();
    void mirror_data();
    void mirror();
    void worldFileRoundTrip();
    void brokenWorldFile_data();
    void brokenWorldFile();
    void window_data();
    void window();
};

void tst_demoscene::drawing_data()
{
    QTest::addColumn<std::vector<Polygon>>("polygons");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    // Both squares cover the middle, and the blue one reaches past the green on each side (3 / 8
    // against 1 / 4 of the distance). The first two rows differ only in list order, so the result
    // must come from depth, not from the order of drawing.
    const Polygon nearGreen = square({0, 0, 4}, 1, true, Green);
    const Polygon farBlue = square({0, 0, 8}, 3, true, Blue);
    QTest::newRow("nearer hides farther, drawn first")
        << std::vector{nearGreen, farBlue} << Middle << QColor(0, 255, 0);
    QTest::newRow("nearer hides farther, drawn last")
        << std::vector{farBlue, nearGreen} << Middle << QColor(0, 255, 0);
    QTest::newRow("back face is not drawn")
        << std::vector{square({0, 0, 4}, 1, false, Green)} << Middle << QColor(0, 0, 0);
    // This square shows toward +z, that is toward the camera, so it can't be dropped as a back
    // face: only its place behind the camera keeps it out of the picture.
    QTest::newRow("polygon behind the camera is not drawn")
        << std::vector{square({0, 0, -4}, 1, false, Green)} << Middle << QColor(0, 0, 0);
    // A floor under the camera, reaching from behind it into the distance:
    // cut at the near plane, it fills the lower half of the picture.
    Polygon floor;
    // Wound like square(): the first edge runs along +z and the second along +x, so the normal
    // points up and the camera, 1 above the floor, sees its upper side.
    floor.points = {{{-20, -1, -20}, 0, 0, Red},
                    {{-20, -1, 20}, 0, 0, Red},
                    {{20, -1, 20}, 0, 0, Red},
                    {{20, -1, -20}, 0, 0, Red}};
    floor.normal = scene::polygonNormal(floor.points);
    // The horizon lies at row 24 of 48. Row 46 is close to the bottom edge, where the floor is
    // seen just ahead of the camera, so a floor dropped whole for its corners behind the camera
    // would fail here.
    QTest::newRow("floor crossing the camera, below")
        << std::vector{floor} << QPoint(32, 46) << QColor(255, 0, 0);
    QTest::newRow("floor crossing the camera, above the horizon")
        << std::vector{floor} << QPoint(32, 10) << QColor(0, 0, 0);
}

void tst_demoscene::drawing()
{
    QFETCH(std::vector<Polygon>, polygons);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    const QColor seen = colourAt(rendered(polygons), pixel);
    QVERIFY2(near(seen, colour), qPrintable(seen.name()));
}

void tst_demoscene::mirror_data()
{
    // The camera looks at a mirror 5 ahead; a red wall stands 3 behind the
    // camera, facing the mirror, so only its reflection can be seen.
    QTest::addColumn<std::vector<Polygon>>("polygons");
    QTest::addColumn<QColor>("middle");
    // A point at z is reflected to 2 * 5 - z. The red wall at -3 appears at 13, which is 8 behind
    // the glass, while the blue surface at 7 would appear at 3, between camera and glass.
    const Polygon glass = mirrorSquare({0, 0, 5}, 2);
    // With a half width of 12 its reflection, 13 away, is wider than the glass seen from the
    // camera (12 / 13 against 2 / 5), so red covers the middle of the mirror.
    const Polygon redBehindCamera = square({0, 0, -3}, 12, false, Red);
    // About 84 percent of full red, with no green or blue: the reflection takes the place of the
    // glass's own 25, 30, 35 and isn't added to it.
    const QColor reflectedRed(214, 0, 0); // red through the mirror's tint
    QTest::newRow("shows what stands behind the camera")
        << std::vector{glass, redBehindCamera} << reflectedRed;
    QTest::newRow("shows its own glass with nothing to reflect")
        << std::vector{glass} << QColor(25, 30, 35);
    // Beyond the wall that the mirror hangs on, a surface facing away: its
    // reflection would land in front of the mirror, and must not be drawn.
    QTest::newRow("reflects nothing from behind its plane")
        << std::vector{glass, redBehindCamera, square({0, 0, 7}, 12, false, Blue)} << reflectedRed;
    // The green square covers only the centre of the glass (0.3 / 2 against 2 / 5), which is where
    // the pixel is read. Its back is turned to the mirror.
    QTest::newRow("is hidden by what stands in front of it")
        << std::vector{glass, redBehindCamera, square({0, 0, 2}, 0.3f, true, Green)}
        << QColor(0, 255, 0);
    QTest::newRow("mirror drawn after the scene")
        << std::vector{redBehindCamera, glass} << reflectedRed;
}

void tst_demoscene::mirror()
{
    QFETCH(std::vector<Polygon>, polygons);
    QFETCH(QColor, middle);
    const QColor seen = colourAt(rendered(polygons), Middle);
    QVERIFY2(near(seen, middle), qPrintable(seen.name()));
}

void tst_demoscene::worldFileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neighbouring pixels differ and the colours have unequal channels, so swapped rows, columns
    // or channels would show in the comparison.
    QImage checker(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(200, 30, 10) : qRgb(10, 40, 220));

    // The fields get different values, so that one read into another's place would be noticed.
    scene::World world;
    world.background = {0.1f, 0.2f, 0.3f};
    world.fogColour = {0.05f, 0.04f, 0.03f};
    world.fogStart = 7;
    world.fogEnd = 42;
    world.bitmaps.push_back(scene::makeBitmap("tiles", "bitmaps/tiles.bmp", checker));
    world.groups.push_back("cube");
    Polygon tiled = square({1.5f, -2.25f, 3}, 0.5f, true, {0.8f, 0.9f, 1.25f});
    tiled.bitmap = 0;
    // The index counts on a new World already holding one group: only then is "cube", added after
    // it, number 1.
    tiled.group = 1;
    // Texture coordinates below 0 and above 1 are allowed and must come back as they were, not
    // wrapped or clamped.
    tiled.points[2].u = -1.375f;
    tiled.points[2].v = 2.5f;
    world.polygons = {tiled, mirrorSquare({0, 1, 5}, 2)};
    // The folder "demo" doesn't exist yet, so saveWorld() has to create it.
    const QString path = dir.filePath("demo/world.wld");
    scene::saveWorld(world, path);

    const scene::World read = scene::loadWorld(path);
    QCOMPARE(read.groups, world.groups);
    QCOMPARE(read.bitmaps.size(), std::size_t(1));
    QCOMPARE(read.bitmaps[0].name, QStringLiteral("tiles"));
    // Images are compared without tolerance, so the bitmap must be stored without loss. The floats
    // below are compared by QCOMPARE with a small relative tolerance.
    QCOMPARE(read.bitmaps[0].levels.front(), checker);
    QCOMPARE(read.bitmaps[0].levels.size(), std::size_t(3)); // 4 x 2, 2 x 1, 1 x 1
    QCOMPARE(read.fogStart, 7.0f);
    QCOMPARE(read.fogEnd, 42.0f);
    QCOMPARE(read.background.y, 0.2f);
    QCOMPARE(read.polygons.size(), std::size_t(2));
    const Polygon &p = read.polygons[0];
    QCOMPARE(p.bitmap, 0);
    QCOMPARE(p.group, 1);
    QVERIFY(!p.mirror);
    QVERIFY(read.polygons[1].mirror);
    // Stands for no bitmap. mirrorSquare() never sets the field, so this is also the value a new
    // Polygon starts with.
    QCOMPARE(read.polygons[1].bitmap, -1);
    QCOMPARE(p.points.size(), std::size_t(4));
    // Compared by index, since the order of the corners carries the side that shows.
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const Point &a = p.points[i], &b = tiled.points[i];
        QCOMPARE(a.location.x, b.location.x);
        QCOMPARE(a.location.y, b.location.y);
        QCOMPARE(a.u, b.u);
        QCOMPARE(a.v, b.v);
        QCOMPARE(a.brightness.z, b.brightness.z);
    }
    QCOMPARE(p.normal.z, -1.0f);
}

void tst_demoscene::brokenWorldFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "not a world file";
    QTest::newRow("another kind of file") << QByteArray("GIF89a\n") << "line 1: not a world file";
    QTest::newRow("bitmap missing")
        << QByteArray("VOXTRA_WORLD 1\nbitmap stone gone.bmp\n") << "Cannot read the bitmap";
    // No bitmap record declares "stone", so the name can't be resolved. The rows with "-" use no
    // bitmap and get past this check.
    QTest::newRow("unknown bitmap")
        << QByteArray("VOXTRA_WORLD 1\npolygon stone plain world 3\n") << "line 2: unknown bitmap";
    // "cube" is never declared, while the other rows use "world" without declaring it, so that
    // group has to be known from the start.
    QTest::newRow("unknown group")
        << QByteArray("VOXTRA_WORLD 1\npolygon - plain cube 3\n") << "line 2: unknown group";
    QTest::newRow("two points") << QByteArray("VOXTRA_WORLD 1\npolygon - plain world 2\n")
                                << "line 2: a polygon has 3";
    // A point takes eight numbers: three for the place, two for the texture and three for the
    // brightness. This one has seven.
    QTest::newRow("point cut short")
        << QByteArray("VOXTRA_WORLD 1\npolygon - plain world 3\np 1 2 3 0 0 1 1\n")
        << "line 3: expected a point";
    // Three points are announced and one follows. That point is complete, so the error comes from
    // the end of the file.
    QTest::newRow("file ends inside a polygon")
        << QByteArray("VOXTRA_WORLD 1\npolygon - mirror world 3\np 1 2 3 0 0 1 1 1\n")
        << "ends inside a polygon";
    QTest::newRow("unknown record")
        << QByteArray("VOXTRA_WORLD 1\nsky blue\n") << "line 2: unknown record";
}

void tst_demoscene::brokenWorldFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.wld");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before loading, so that the bytes are on disk and not still in QFile's buffer.
    file.close();
    try {
        // The next line is reached only when the load succeeds, which is the failure here. An
        // exception of a type other than runtime_error isn't caught and fails the test as well.
        scene::loadWorld(path);
        QFAIL("the file was read");
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(message), qPrintable(text));
        // The message must also name the file to blame: the world file, or the bitmap when that is
        // the one that can't be read.
        QVERIFY2(text.contains(QLatin1String("broken.wld")) || text.contains("gone.bmp"),
                 qPrintable(text));
    }
}

void tst_demoscene::window_data()
{
    QTest::addColumn<QByteArray>("showCommand");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("maximised when the launcher asks") << QByteArray("maximized") << true;
    QTest::newRow("normal when started by hand") << QByteArray() << false;
    QTest::newRow("normal for another request") << QByteArray("minimized") << false;
}

void tst_demoscene::window()
{
    QFETCH(QByteArray, showCommand);
    QFETCH(bool, maximised);
    // Started by hand means that the variable is absent, not empty. Removing it also keeps a value
    // inherited from the test's own environment out of the row.
    if (showCommand.isEmpty())
        qunsetenv("VOXTRA_SHOW_COMMAND");
    else
        qputenv("VOXTRA_SHOW_COMMAND", showCommand);

    scene::World world;
    world.polygons = {square({0, 0, 4}, 1, true, Green)};
    // The callback ignores the time and sets the same camera on each call, so the picture stands
    // still.
    const scene::DemoInfo info{"A demo", "world.wld", "demos/a",
                               [](double, scene::Camera &camera, std::vector<scene::Placement> &) {
                                   camera = scene::Camera::lookingAt({0, 0, 0}, {0, 0, 1});
                               }};
    scene::DemoWindow demo(info, world);
    // The variable must be set before this call and can go right after it. Removing it ahead of
    // the checks means a failing one can't leave it behind for a later test.
    scene::showAsRequested(demo);
    qunsetenv("VOXTRA_SHOW_COMMAND");
    QVERIFY(QTest::qWaitForWindowExposed(&demo));
    QCOMPARE(demo.isMaximized(), maximised);
    QCOMPARE(demo.windowTitle(), QStringLiteral("A demo"));

    // keyClick() delivers the key before it returns, so the window has to be hidden by the next
    // line without any waiting.
    QTest::keyClick(&demo, Qt::Key_Escape);
    QVERIFY(!demo.isVisible());
}

QTEST_MAIN(tst_demoscene)
#include "tst_demoscene.moc"
