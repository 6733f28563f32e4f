// What a frame of each sample demo costs while its window is shown: the
// software renderer drawing the world at the frame size the demo window uses
// (at most 640 x 480 pixels, stretched to the window), and the paint that
// stretches it onto a maximised window, at moments along the demo's run.
#include "common/demo.h"
#include "common/render.h"
#include "common/world.h"
#include "mirror/room.h"
#include "vquake3/level.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Demo {
    const char *name;
    const char *folder; // in the sample SDK
    scene::DemoInfo info;
    scene::World world;
};

Demo demos[] = {
    {"Voxtra Quake 3", "demos/vquake3/exe", {}, {}},
    {"Mirror", "demos/mirror", {}, {}},
};

// Renders the frames of one second of the demo, one each frameSeconds.
void BM_DemoFrame(benchmark::State &state)
{
    Demo &demo = demos[state.range(0)];
    QImage frame(640, 480, QImage::Format_RGB32);
    scene::Renderer renderer;
    std::vector<scene::Placement> placements(demo.world.groups.size());
    double seconds = 0;
    for (auto _ : state) {
        scene::Camera camera;
        demo.info.animation(seconds, camera, placements);
        renderer.render(demo.world, camera, frame, placements);
        benchmark::DoNotOptimize(frame.constBits());
        seconds += 1.0 / 60;
    }
    state.SetLabel(demo.name);
}

// The paint of a frame stretched, smoothed, onto a maximised window.
void BM_DemoPaint(benchmark::State &state)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::darkGray);
    QImage window(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(window.rect(), frame);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

} // namespace

BENCHMARK(BM_DemoFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    demos[0].info = vquake3::demo();
    demos[1].info = mirror::demo();
    for (Demo &demo : demos) {
        // Each demo reads its world from its own folder.
        if (!QDir::setCurrent(QStringLiteral(VOXTRA_SDK_DIR "/") + QLatin1String(demo.folder))) {
            std::fprintf(stderr, "no sample SDK folder %s; build the sample SDK first\n",
                         demo.folder);
            return 1;
        }
        demo.world = scene::loadWorld(demo.info.worldFile);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
