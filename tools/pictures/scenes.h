// The scenes of the built-in pictures and the program icon. Each returns the
// picture at its final size in full colour; the caller reduces the palette.
#pragma once

#include <QImage>

namespace picturegen {

QImage drawLogo();         // 168 x 185
QImage drawBookCover();    // 439 x 390
QImage drawQuakeArch();    // 134 x 118
QImage drawQuakeFrieze();  // 277 x 245
QImage drawMirrorRoom();   // 171 x 96
QImage drawMonsterTruck(); // 221 x 125
QImage drawIcon(int size); // size x size

} // namespace picturegen
