// The demos' bitmaps, drawn from seeded noise so that every run draws the
// same pixels. Every bitmap repeats seamlessly and has power-of-two sides.
#pragma once

#include <QColor>
#include <QImage>

namespace sdkgen {

// Courses of dressed stone blocks with mortar joints; `rows` courses per
// bitmap, `mortar` the joint colour.
QImage stoneBlocks(unsigned seed, QColor stone, QColor mortar, int rows, int size = 256);
// Large worn floor slabs.
QImage flagstones(unsigned seed);
// Iron plates joined by seams lined with rivets, streaked with rust.
QImage rivetedIron(unsigned seed);
// Amber glass panes in an iron cage; it glows.
QImage lanternGlass();
QImage bricks(unsigned seed);
// Boards running along the bitmap's width.
QImage planks(unsigned seed, QColor wood, int boards);
QImage plaster(unsigned seed);
QImage gilding();
QImage door();
QImage landscapePainting();
QImage windowView();
QImage rug();
QImage marble(unsigned seed);
// The engine's initial glowing orange on black.
QImage logoFace();
QImage lampGlow();

} // namespace sdkgen
