// Which picture pixel each screen pixel of a stretched draw takes: what lets
// a big picture be decoded straight to the size it is shown at.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QPainter;

namespace picture {

struct NearestMap {
    QSize device;             // the drawn area in device pixels
    std::vector<int> columns; // picture column of each device column
    std::vector<int> rows;    // picture row of each device row, never decreasing
};

// The device size of target as the raster engine draws a stretched picture
// into it; nothing when the painter is not a raster painter that only scales
// and translates, or the target's corners do not fall on whole device pixels,
// so that the engine's nearest-pixel draw is not the one the map can stand
// for.
std::optional<QSize> deviceSizeOf(const QPainter &painter, const QRect &target);

// The nearest-pixel map of a picture of size source drawn into target, taken
// from the raster engine itself by drawing numbered probe lines the same way,
// so that an image built through it is pixel for pixel what the engine would
// have drawn. Nothing when deviceSizeOf gives nothing or the engine leaves a
// device pixel undrawn.
std::optional<NearestMap> nearestMap(const QPainter &painter, const QRect &target, QSize source);

// Fills out (map.columns.size() pixels) with the pixels of one picture row
// that the map's columns take.
void gatherRow(const quint32 *pictureRow, const NearestMap &map, quint32 *out);

} // namespace picture
