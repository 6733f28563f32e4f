// Rows of a view made from a 4:2:0 YCbCr picture as libjpeg hands it out
// raw (its planes after the inverse DCT): libjpeg's fancy upsampling and its
// integer YCbCr to RGB conversion, done only at the columns the view takes,
// with the same integer arithmetic, so that every pixel equals the one
// libjpeg's own RGB output has there.
#pragma once

#include <QtGlobal>

#include <vector>

namespace picture {

// The ways of the conversion, all with the same result: the plain one, and
// the vector ones of processors that have them.
enum class Conversion { Plain, Sse2, Avx2 };
bool hasConversion(Conversion conversion);
// Converts pixels packed as Y | Cb << 8 | Cr << 16 to RGB32, in place.
void convertPacked(quint32 *pixels, int count, Conversion conversion);
// The fastest way this processor has; what YCbCrRows takes.
Conversion fastestConversion();

class YCbCrRows {
public:
    // columns: the picture column of each view column, each below
    // pictureWidth; chromaWidth: the picture's chroma samples a row
    // (libjpeg's downsampled width of its chroma components).
    YCbCrRows(const std::vector<int> &columns, int pictureWidth, int chromaWidth);

    // The RGB32 pixels of one picture row at the view's columns. luma is the
    // row's luma samples; the chroma rows are those of the row's own chroma
    // row (nearer) and of the one above or below it that the upsampling takes
    // a quarter from (farther), the nearer one again at the top and bottom.
    void row(const quint8 *luma, const quint8 *cbNearer, const quint8 *cbFarther,
             const quint8 *crNearer, const quint8 *crFarther, quint32 *out);

    // The bytes this object holds for its work.
    qsizetype scratchBytes() const;

private:
    std::vector<quint16> m_columns;
    int m_pictureWidth;
    int m_chromaWidth;
    std::vector<qint16> m_cbSums, m_crSums; // with one sample of margin each side
    std::vector<quint8> m_cb, m_cr;         // upsampled to the picture's width
    std::vector<quint32> m_packed;          // Y, Cb, Cr of each picture column
};

} // namespace picture
