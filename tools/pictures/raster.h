// Pixel work of the picture generator: noise, blur, scaling, the reduction to
// a 256-colour palette and the writers of the finished files.
#pragma once

#include <QImage>
#include <QString>

namespace picturegen {

// Pseudo-random value in [0, 1) for a lattice point; the same inputs always
// give the same value, so every run draws the same pictures.
double hash01(int x, int y, unsigned seed);

// Smooth value noise in [0, 1] and its fractal sum (octaves halving in size).
double valueNoise(double x, double y, unsigned seed);
double fbm(double x, double y, int octaves, unsigned seed);

// An empty canvas for a scene drawn at `scale` times the final size.
QImage canvas(QSize finalSize, int scale, QColor fill = Qt::black);

// A soft copy of image: three box passes, close to a Gaussian of the radius.
QImage blurred(const QImage &image, int radius);

// The picture at its final size, each pixel the average of the area it covers.
QImage downscaled(const QImage &image, QSize size);

// The image with a palette of 256 colours chosen for it (median cut refined by
// a few k-means rounds), its pixels mapped by serpentine Floyd-Steinberg error
// diffusion weakened by `dither` (0 none, 1 full).
QImage toIndexed8(const QImage &image, double dither);

// Writers; each throws std::runtime_error naming the file when it fails.
// An uncompressed BMP of 8 bits per pixel with its 256-entry palette.
void writeBmp8(const QImage &indexed, const QString &path);
// A single-image 256-colour icon (8 bits per pixel, opaque).
void writeIco8(const QImage &indexed, const QString &path);
// A baseline (sequential) JPEG with three YCbCr components.
void writeJpeg(const QImage &image, const QString &path, int quality);
void writePng(const QImage &image, const QString &path);

} // namespace picturegen
