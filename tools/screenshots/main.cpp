// Builds the sample SDK's demo data and its screenshots:
//   voxtra-screenshots SDK_DIR
// writes the demos' worlds and bitmaps under SDK_DIR/demos, then reads the
// worlds back as the demos do and renders five moments of each demo into
// SDK_DIR/bmps as baseline JPEG files.
#include "mirror/room.h"
#include "vquake3/level.h"
#include "worlds.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr QSize ShotSize(640, 480);
constexpr int Supersampling = 2;

struct Demo {
    QString worldFile;  // relative to the SDK root
    QString shotPrefix; // bmps/<prefix>_N.jpg
    scene::Animation animation;
    std::array<double, 5> moments;
};

void writeShot(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false); // the viewer expects baseline files
    writer.setOptimizedWrite(false);
    if (!writer.write(image))
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, writer.errorString()).toStdString());
}

void renderShots(const QDir &sdk, const Demo &demo)
{
    const scene::World world = scene::loadWorld(sdk.filePath(demo.worldFile));
    scene::Renderer renderer;
    QImage frame(ShotSize * Supersampling, QImage::Format_RGB32);
    for (std::size_t i = 0; i < demo.moments.size(); ++i) {
        scene::Camera camera;
        std::vector<scene::Placement> placements(world.groups.size());
        demo.animation(demo.moments[i], camera, placements);
        renderer.render(world, camera, frame, placements);
        const QImage shot = frame.scaled(ShotSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB888);
        writeShot(shot,
                  sdk.filePath(QStringLiteral("bmps/%1_%2.jpg").arg(demo.shotPrefix).arg(i + 1)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // for the image writer plugins; no screen needed
    if (argc != 2) {
        std::fprintf(stderr, "usage: voxtra-screenshots SDK_DIR\n");
        return 2;
    }
    const QDir sdk(QString::fromLocal8Bit(argv[1]));
    try {
        const Demo quake{QStringLiteral("demos/vquake3/models/corridor.wld"),
                         QStringLiteral("quake3"), vquake3::animate, vquake3::screenshotMoments()};
        const Demo mirror{QStringLiteral("demos/mirror/mirror.wld"), QStringLiteral("mirror"),
                          mirror::animate, mirror::screenshotMoments()};
        scene::saveWorld(sdkgen::buildQuakeWorld(), sdk.filePath(quake.worldFile));
        scene::saveWorld(sdkgen::buildMirrorWorld(), sdk.filePath(mirror.worldFile));
        if (!sdk.mkpath(QStringLiteral("bmps")))
            throw std::runtime_error("Cannot create the bmps folder");
        renderShots(sdk, quake);
        renderShots(sdk, mirror);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "voxtra-screenshots: %s\n", e.what());
        return 1;
    }
    return 0;
}
