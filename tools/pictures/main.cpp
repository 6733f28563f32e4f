// voxtra-picturegen: draws the built-in pictures of the tutorial pages and the
// program icon, and writes them where the program's resources are taken from.
//
// Regenerate (from the repository root, any build folder):
//   cmake --build build-dev --target voxtra-picturegen && build-dev/bin/voxtra-picturegen
// It writes into content/ by default, or into the folder given as argument;
// --preview <dir> also writes a PNG copy of every finished picture there.

#include "raster.h"
#include "scenes.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <functional>

using namespace picturegen;

namespace {

struct Output {
    const char *path;             // relative to the content folder
    std::function<QImage()> draw; // the picture at its final size
    enum Kind { Bmp8, Jpeg, Ico8 } kind;
    double dither; // error diffusion for the palette pictures
};

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the built-in pictures and the program icon.");
    parser.addHelpOption();
    parser.addOption({"preview", "Also write PNG copies into <dir>.", "dir"});
    parser.addPositionalArgument("content", "The content folder (default: the repository's).");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QDir content(
        QDir::cleanPath(args.isEmpty() ? QStringLiteral(VOXTRA_CONTENT_DIR) : args.first()));
    const QString preview = parser.value("preview");

    const Output outputs[] = {
        {"pictures/logo.bmp", drawLogo, Output::Bmp8, 0.6},
        {"pictures/bookcover.jpg", drawBookCover, Output::Jpeg, 0},
        {"pictures/quake3_view1.bmp", drawQuakeArch, Output::Bmp8, 0.75},
        {"pictures/quake3_view2.bmp", drawQuakeFrieze, Output::Bmp8, 0.75},
        {"pictures/mirror_view1.bmp", drawMirrorRoom, Output::Bmp8, 0.75},
        {"pictures/mirror_view2.bmp", drawMonsterTruck, Output::Bmp8, 0.75},
        {"MAINICON.ico", [] { return drawIcon(32); }, Output::Ico8, 0.3},
    };
    try {
        content.mkpath("pictures");
        for (const Output &o : outputs) {
            const QString path = content.filePath(o.path);
            const QImage full = o.draw();
            QImage written = full;
            switch (o.kind) {
            case Output::Bmp8:
                written = toIndexed8(full, o.dither);
                writeBmp8(written, path);
                break;
            case Output::Ico8:
                written = toIndexed8(full, o.dither);
                writeIco8(written, path);
                break;
            case Output::Jpeg:
                writeJpeg(full, path, 92);
                break;
            }
            if (!preview.isEmpty())
                writePng(written,
                         QDir(preview).filePath(QFileInfo(path).completeBaseName() + ".png"));
            std::printf("%s\n", qPrintable(path));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "voxtra-picturegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
