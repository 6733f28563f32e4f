// The JPEG picture: the file's bytes and header at load, decoded by libjpeg
// on its first draw.
#pragma once

#include "picture/picture.h"

#include <QByteArray>
#include <QImage>

namespace picture {

// The most memory one decode holds, in bytes: the file's bytes, libjpeg's
// whole-picture buffers (a progressive file's coefficients, the two-pass
// quantiser's samples) and the decoded bitmap or view image together. A
// bitmap that does not fit beside the file ends in "Out of memory" before
// anything is allocated; libjpeg's buffers get what is left, and a file that
// needs more ends in "JPEG error #%d" with libjpeg's code for it
// (JERR_NO_BACKING_STORE). With the program itself and the previous picture,
// which is held until the next one has loaded, the process stays under 300 MiB.
inline constexpr qint64 MaxDecodedBytes = qint64(192) * 1024 * 1024;

// The most work one decode may take, in units of about a nanosecond of the
// machine the decoder's costs were measured on (libjpeg-turbo's SIMD build):
// what the picture's output, its compressed data and each of its scans cost
// at the most. The output, the data and the first scan are charged before
// anything is decoded, each later scan before its data is taken in, so that
// no file keeps the viewer busy for much more than this. Past it the decode
// ends in "JPEG error #%d", with libjpeg's code for too big a picture
// (JERR_IMAGE_TOO_BIG) when it is past before decoding, and for a bad
// progression (JERR_BAD_PROGRESSION) when a later scan takes it there.
inline constexpr qint64 MaxDecodeWork = 800'000'000;

// The most scans a file may have before its decode ends in "JPEG error #%d"
// with libjpeg's code for a bad progression (JERR_BAD_PROGRESSION).
inline constexpr int MaxScans = 100;

class JpegPicture final : public Picture {
public:
    // Keeps the bytes; parses the header when there is at least one byte.
    // Throws Failure "JPEG error #%d" when libjpeg rejects the header.
    explicit JpegPicture(QByteArray bytes);

    QSize size() const override { return m_size; }
    // The first draw decodes, exactly once, also when decoding fails; every
    // draw then shows the decoded picture. libjpeg fails before the first row
    // or after the last, and a picture whose rows did not all come is not
    // drawn.
    void draw(QPainter &painter, const QRect &target) override;

    bool isGrey() const { return m_grey; }
    bool isProgressive() const { return m_progressive; }
    bool isDecoded() const { return m_decodeTried; }
    // The decoded bitmap: RGB32 (24-bit colour), or Indexed8 with the
    // quantiser's palette. Null while the picture is held at its view's size.
    const QImage &bitmap() const { return m_bitmap; }
    // A full-colour picture with more rows than the device rows it is drawn
    // into is decoded straight to that size: only the rows and columns the
    // nearest-pixel stretch takes, exactly what drawing the whole bitmap
    // would show. This is that image, or null.
    const QImage &viewImage() const { return m_view; }
    // How many rows of the picture were decoded before the end or a failure.
    int decodedRows() const { return m_rows; }
    // The work the last decode was allowed, in the units of MaxDecodeWork: at
    // most that bound; what a refused charge would have added is not in it.
    qint64 decodeWork() const { return m_work; }
    // The compressed bytes, held only while a draw may have to decode them:
    // until the first decode, and after it only for a picture held at its
    // view's size, whose view at another size is decoded from them again
    // (then without what follows the end-of-image marker). Empty once the
    // whole bitmap is decoded, and once a decode has failed.
    const QByteArray &bytes() const { return m_bytes; }

private:
    // Decodes the whole bitmap. Throws the decode's failure; the bitmap stays
    // when all its rows came before it.
    void decode();
    // Decodes into m_view; false, with nothing decoded, when the picture or
    // the painter calls for the whole bitmap instead. Throws the decode's
    // failure; m_view holds the view when all its rows came before it.
    bool decodeIntoView(QPainter &painter, const QRect &target);
    void drawDecoded(QPainter &painter, const QRect &target) const;

    QByteArray m_bytes;
    QSize m_size;
    bool m_grey = false;
    bool m_progressive = false;
    bool m_decodeTried = false;
    bool m_failed = false;
    QImage m_bitmap;
    QImage m_view;
    int m_rows = 0;
    qint64 m_work = 0;
};

// Draws source (all of it, or its top rows) stretched into target, each
// target pixel taking the nearest source pixel.
void drawNearest(QPainter &painter, const QRectF &target, const QImage &image,
                 const QRectF &source);

} // namespace picture
