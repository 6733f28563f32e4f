// The JPEG picture: the file's bytes and header at load, decoded by libjpeg
// on its first draw.
#pragma once

#include "picture/picture.h"

#include <QByteArray>
#include <QImage>

namespace picture {

// The largest decoded bitmap the program allocates, in bytes; a header that
// asks for more ends in "Out of memory" before anything is allocated. The same
// figure caps libjpeg's own whole-image buffers. Qt's image readers use the
// same default limit.
inline constexpr qint64 MaxDecodedBytes = qint64(256) * 1024 * 1024;

// The most scans a file may have before its decode ends in "JPEG error #%d"
// with libjpeg's code for a bad progression (JERR_BAD_PROGRESSION). A repeated
// scan costs a pass over every block, about 10 ms at 8000 x 8000.
inline constexpr int MaxScans = 100;

class JpegPicture final : public Picture {
public:
    // Keeps the bytes; parses the header when there is at least one byte.
    // Throws Failure "JPEG error #%d" when libjpeg rejects the header.
    explicit JpegPicture(QByteArray bytes);

    QSize size() const override { return m_size; }
    // The first draw decodes, exactly once, also when decoding fails; every
    // draw then shows the decoded rows.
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
    // How many rows of the bitmap were decoded before the end or a failure.
    int decodedRows() const { return m_rows; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void decode();
    // Decodes into m_view and draws it; false, with nothing drawn, when the
    // picture, the painter or the data calls for the whole bitmap instead.
    bool decodeIntoView(QPainter &painter, const QRect &target);
    void drawDecoded(QPainter &painter, const QRect &target) const;

    QByteArray m_bytes;
    QSize m_size;
    bool m_grey = false;
    bool m_progressive = false;
    bool m_decodeTried = false;
    QImage m_bitmap;
    QImage m_view;
    int m_rows = 0;
};

// Draws source (all of it, or its top rows) stretched into target, each
// target pixel taking the nearest source pixel.
void drawNearest(QPainter &painter, const QRectF &target, const QImage &image,
                 const QRectF &source);

} // namespace picture
