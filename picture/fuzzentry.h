// One screenshot request and the viewer's first paint, from bytes in memory and
// without a window: what the fuzzer and the replay of its findings run.
#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

namespace picture {

// The size of the viewer's picture area, into which the first paint draws.
inline constexpr int PaintWidth = 700;
inline constexpr int PaintHeight = 500;

// Treats bytes as the content of the file at path and takes the steps of a
// request: the kind chosen by the path's extension, that kind's reader (for a
// JPEG file the header parse), and one draw stretched into a 700 x 500 image,
// the draw that decodes, with the decoder following screenDepth (bits per
// pixel; grey files take their own path at any depth). The start-up kinds are
// registered on the first call. Throws what the loader and the draw throw:
// Failure for a file the program refuses, with the user's message. A picture
// whose header claims more than maxPixels is loaded but not drawn.
void loadAndPaint(const QString &path, const QByteArray &bytes, int screenDepth,
                  qint64 maxPixels = std::numeric_limits<qint64>::max());

// The same request with the first draw into a single pixel: the decode is
// the same, the stretch into the picture area is left out, so nearly all the
// time goes to the loader and libjpeg.
void loadAndDecode(const QString &path, const QByteArray &bytes, int screenDepth,
                   qint64 maxPixels = std::numeric_limits<qint64>::max());

} // namespace picture
