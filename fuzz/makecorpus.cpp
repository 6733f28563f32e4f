// Writes the fuzzer's seed corpus: small files of each kind the decoder has
// a path for, and a few broken ones. Usage: voxtra-fuzz-corpus <folder>
#include "support/jpegfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <utility>
#include <vector>

using fixture::encodeJpeg;
using fixture::JpegColour;
using fixture::JpegOptions;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 2) {
        err << "usage: voxtra-fuzz-corpus <folder>\n";
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot make " << arguments[1] << "\n";
        return 1;
    }

    // Small enough that each seed decodes in well under a millisecond; the
    // odd size leaves partial blocks at the right and bottom edges.
    const QImage scene = fixture::scenePattern(48, 32);
    const QImage odd = fixture::scenePattern(37, 19);
    auto jpeg = [&scene](JpegOptions options) { return encodeJpeg(scene, options); };

    const QByteArray baseline = jpeg({});
    const QByteArray progressive = jpeg({.progressive = true});
    const qsizetype scanStart = fixture::scanDataOffset(baseline);
    const qsizetype progressiveScanStart = fixture::scanDataOffset(progressive);

    const std::vector<std::pair<const char *, QByteArray>> seeds{
        {"baseline.jpg", baseline},
        {"baseline-444.jpg", jpeg({.fullChroma = true})},
        {"odd-size.jpg", encodeJpeg(odd)},
        {"blocks.jpg", encodeJpeg(fixture::blockPattern(32, 32, 8), {.quality = 75})},
        {"progressive.jpg", progressive},
        {"grey.jpg", jpeg({.colour = JpegColour::Grey})},
        {"grey-progressive.jpg", jpeg({.colour = JpegColour::Grey, .progressive = true})},
        {"restart.jpg", jpeg({.restartRows = 1})},
        // A restart marker every two MCUs: the progressive and arithmetic
        // decoders' own restart handling, DC and AC scans alike.
        {"progressive-restart.jpg", jpeg({.progressive = true, .restartMcus = 2})},
        {"arithmetic.jpg", jpeg({.arithmetic = true})},
        {"arithmetic-restart.jpg", jpeg({.arithmetic = true, .restartMcus = 2})},
        {"arithmetic-progressive.jpg", jpeg({.progressive = true, .arithmetic = true})},
        {"arithmetic-progressive-restart.jpg",
         jpeg({.progressive = true, .arithmetic = true, .restartMcus = 2})},
        {"cmyk.jpg", jpeg({.colour = JpegColour::Cmyk})},
        {"ycck.jpg", jpeg({.colour = JpegColour::Ycck})},
        {"cut-in-scan.jpg", baseline.left(scanStart + (baseline.size() - scanStart) / 2)},
        {"cut-in-progressive-scans.jpg",
         progressive.left(progressiveScanStart + (progressive.size() - progressiveScanStart) / 2)},
        {"cut-in-header.jpg", baseline.left(scanStart / 2)},
        {"oversized.jpg", fixture::withFrameSize(baseline, 65500, 65500)},
        {"not-a-picture.jpg", QByteArrayLiteral("This is not a picture.\n")},
        // One scan repeated beyond the decoder's scan limit.
        {"many-scans.jpg", fixture::scanBomb(QSize(48, 32), 200)},
        // What the decoder's work bound counts: refinement scans up to the
        // scan limit, Huffman and arithmetic, in grey and in colour, and
        // arithmetic-coded coefficients that take the most decisions.
        {"refinement-scans.jpg", fixture::refinementBomb(QSize(48, 32), 100)},
        {"refinement-scans-arithmetic.jpg",
         fixture::refinementBomb(QSize(48, 32), 100, JpegColour::Grey, true)},
        {"refinement-scans-colour.jpg",
         fixture::refinementBomb(QSize(48, 32), 20, JpegColour::Rgb)},
        {"dense-arithmetic.jpg", fixture::denseCoefficients(QSize(32, 16), 16383, true)},
    };
    for (const auto &[name, bytes] : seeds) {
        if (bytes.isEmpty() || !fixture::writeFile(folder.filePath(QLatin1String(name)), bytes)) {
            err << "cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}
