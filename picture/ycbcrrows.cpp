#include "picture/ycbcrrows.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The passes over a row are plain loops over arrays that the compiler turns
// into vector code; on x86-64 with GCC they are built twice, for AVX2 and for
// the baseline, and the processor picks at load time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VOXTRA_ROW_PASS __attribute__((target_clones("avx2", "default")))
#else
#define VOXTRA_ROW_PASS
#endif

namespace picture {

namespace {

// libjpeg's fancy upsampling of 2:1 chroma is a triangle filter: each output
// sample takes 3/4 of the input sample it lies nearer to and 1/4 of the next
// one out, in each direction. The vertical step keeps its sum whole (four
// times the sample, 0 to 1020); the horizontal step weighs two such sums 3 to 1
// and divides by 16, rounding with 8 for the left sample of each pair and 7
// for the right, as libjpeg does to spread its rounding. At the picture's
// edges the next sample out is the edge sample itself.
VOXTRA_ROW_PASS void verticalSums(const quint8 *nearer, const quint8 *farther, qint16 *sums,
                                  int count)
{
    for (int i = 0; i < count; ++i)
        sums[i] = qint16(3 * nearer[i] + farther[i]);
}

// sums has a margin sample at -1 and at count, copies of the edge samples.
VOXTRA_ROW_PASS void horizontalUpsample(const qint16 *sums, int count, quint8 *out)
{
    for (int i = 0; i < count; ++i) {
        const int centre = 3 * sums[i];
        out[2 * i] = quint8((centre + sums[i - 1] + 8) >> 4);
        out[2 * i + 1] = quint8((centre + sums[i + 1] + 7) >> 4);
    }
}

VOXTRA_ROW_PASS void pack(const quint8 *y, const quint8 *cb, const quint8 *cr, int count,
                          quint32 *out)
{
    for (int i = 0; i < count; ++i)
        out[i] = quint32(y[i]) | quint32(cb[i]) << 8 | quint32(cr[i]) << 16;
}

VOXTRA_ROW_PASS void gather(const quint32 *packed, const quint16 *columns, int count, quint32 *out)
{
    for (int i = 0; i < count; ++i)
        out[i] = packed[columns[i]];
}

// libjpeg's integer YCbCr to RGB (after CCIR 601, as JFIF uses it), with Cb
// and Cr centred on 128:
//   R = Y + 1.40200 Cr,  G = Y - 0.34414 Cb - 0.71414 Cr,  B = Y + 1.77200 Cb.
// Each factor is scaled by 2^16 and rounded to the nearest integer; the R and
// B terms are each rounded to an integer (adding 2^15 before the shift), the
// two G terms are added before that rounding. Shifts round toward minus
// infinity, and the sums are clamped to 0..255.
constexpr int ScaleBits = 16;
constexpr int Half = 1 << (ScaleBits - 1);
constexpr int fixed(double factor)
{
    return int(factor * (1 << ScaleBits) + 0.5);
}
constexpr int CrToR = fixed(1.40200);
constexpr int CbToB = fixed(1.77200);
constexpr int CrToG = fixed(0.71414);
constexpr int CbToG = fixed(0.34414);

inline int clampSample(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

void convertPlain(quint32 *pixels, int count)
{
    for (int i = 0; i < count; ++i) {
        const quint32 p = pixels[i];
        const int y = int(p & 0xff);
        const int cb = int((p >> 8) & 0xff) - 128;
        const int cr = int((p >> 16) & 0xff) - 128;
        const int r = clampSample(y + ((CrToR * cr + Half) >> ScaleBits));
        const int g = clampSample(y + ((-CbToG * cb - CrToG * cr + Half) >> ScaleBits));
        const int b = clampSample(y + ((CbToB * cb + Half) >> ScaleBits));
        pixels[i] = 0xff000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VOXTRA_VECTOR_CONVERSION 1

// The same sums in 16-bit lanes. A factor of 1.402 or 1.772 does not fit a
// 16-bit multiplier, so its whole part is added apart: 1.402 x is x plus
// 0.402 x, 1.772 x is 2 x less 0.228 x, and G's -0.71414 x is 0.28586 x less
// x. A 16-bit multiply keeps the high half of the product, which rounds down;
// taking it of the doubled sample and then halving it with one added gives
// the product rounded to nearest with halves up, as (k x + 2^15) >> 16 does:
// floor((floor(k 2x / 2^16) + 1) / 2) = floor((k x + 2^15) / 2^16). G's two
// products are added in 32 bits (a multiply-add of sample pairs) before the
// same rounding.
constexpr short FractionOfCrToR = short(CrToR - (1 << ScaleBits)); // 0.40200
constexpr short FractionOfCbToB = short(CbToB - (2 << ScaleBits)); // -0.22800
constexpr short FractionOfCrToG = short((1 << ScaleBits) - CrToG); // 0.28586
constexpr short CbToGNegative = short(-CbToG);                     // -0.34414

// In both, a block of pixels goes from two registers of packed samples to
// two of RGB32. (16-bit packs and unpacks work on each 128-bit half apart; a
// pack followed by the matching unpacks keeps the pixels' order.)
#define VOXTRA_AVX2 __attribute__((target("avx2"), always_inline)) inline

VOXTRA_AVX2 __m256i sampleAvx2(__m256i a, __m256i b, int shift)
{
    const __m256i mask = _mm256_set1_epi32(0xff);
    return _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(a, shift), mask),
                              _mm256_and_si256(_mm256_srli_epi32(b, shift), mask));
}

// factor x, x a centred sample, rounded as (k x + 2^15) >> 16
VOXTRA_AVX2 __m256i roundedAvx2(__m256i x, short factor)
{
    const __m256i product = _mm256_mulhi_epi16(_mm256_add_epi16(x, x), _mm256_set1_epi16(factor));
    return _mm256_srai_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(1)), 1);
}

// Cb's and Cr's G terms added, then rounded, for the pairs of one unpack
VOXTRA_AVX2 __m256i greenAvx2(__m256i pairs)
{
    const __m256i factors =
        _mm256_set1_epi32(int(quint16(CbToGNegative)) | int(FractionOfCrToG) << 16);
    return _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(pairs, factors), _mm256_set1_epi32(Half)), ScaleBits);
}

VOXTRA_AVX2 __m256i clampAvx2(__m256i v)
{
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

VOXTRA_AVX2 void convertAvx2Block(__m256i a, __m256i b, quint32 *out)
{
    const __m256i centre = _mm256_set1_epi16(128);
    const __m256i y = sampleAvx2(a, b, 0);
    const __m256i cb = _mm256_sub_epi16(sampleAvx2(a, b, 8), centre);
    const __m256i cr = _mm256_sub_epi16(sampleAvx2(a, b, 16), centre);
    const __m256i r = _mm256_add_epi16(_mm256_add_epi16(y, cr), roundedAvx2(cr, FractionOfCrToR));
    const __m256i blue = _mm256_add_epi16(_mm256_add_epi16(y, _mm256_add_epi16(cb, cb)),
                                          roundedAvx2(cb, FractionOfCbToB));
    const __m256i green = _mm256_packs_epi32(greenAvx2(_mm256_unpacklo_epi16(cb, cr)),
                                             greenAvx2(_mm256_unpackhi_epi16(cb, cr)));
    const __m256i g = _mm256_add_epi16(_mm256_sub_epi16(green, cr), y);
    const __m256i blueGreen = _mm256_or_si256(clampAvx2(blue), _mm256_slli_epi16(clampAvx2(g), 8));
    const __m256i redAlpha = _mm256_or_si256(clampAvx2(r), _mm256_set1_epi16(short(0xff00)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                        _mm256_unpacklo_epi16(blueGreen, redAlpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8),
                        _mm256_unpackhi_epi16(blueGreen, redAlpha));
}

// Code without AVX (libjpeg's SSE inverse DCT among it) runs slowly while the
// upper halves of the vector registers are in use, and the compiler leaves
// them so before a call it makes last: they are cleared before the tail.
__attribute__((target("avx2"))) void convertAvx2(quint32 *pixels, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16)
        convertAvx2Block(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i + 8)),
                         pixels + i);
    _mm256_zeroupper();
    convertPlain(pixels + i, count - i);
}

inline __m128i sampleSse2(__m128i a, __m128i b, int shift)
{
    const __m128i mask = _mm_set1_epi32(0xff);
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, shift), mask),
                           _mm_and_si128(_mm_srli_epi32(b, shift), mask));
}

inline __m128i roundedSse2(__m128i x, short factor)
{
    const __m128i product = _mm_mulhi_epi16(_mm_add_epi16(x, x), _mm_set1_epi16(factor));
    return _mm_srai_epi16(_mm_add_epi16(product, _mm_set1_epi16(1)), 1);
}

inline __m128i greenSse2(__m128i pairs)
{
    const __m128i factors =
        _mm_set1_epi32(int(quint16(CbToGNegative)) | int(FractionOfCrToG) << 16);
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, factors), _mm_set1_epi32(Half)),
                          ScaleBits);
}

inline __m128i clampSse2(__m128i v)
{
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

void convertSse2(quint32 *pixels, int count)
{
    const __m128i centre = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i + 4));
        const __m128i y = sampleSse2(a, b, 0);
        const __m128i cb = _mm_sub_epi16(sampleSse2(a, b, 8), centre);
        const __m128i cr = _mm_sub_epi16(sampleSse2(a, b, 16), centre);
        const __m128i r = _mm_add_epi16(_mm_add_epi16(y, cr), roundedSse2(cr, FractionOfCrToR));
        const __m128i blue = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(cb, cb)),
                                           roundedSse2(cb, FractionOfCbToB));
        const __m128i green = _mm_packs_epi32(greenSse2(_mm_unpacklo_epi16(cb, cr)),
                                              greenSse2(_mm_unpackhi_epi16(cb, cr)));
        const __m128i g = _mm_add_epi16(_mm_sub_epi16(green, cr), y);
        const __m128i blueGreen = _mm_or_si128(clampSse2(blue), _mm_slli_epi16(clampSse2(g), 8));
        const __m128i redAlpha = _mm_or_si128(clampSse2(r), _mm_set1_epi16(short(0xff00)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i),
                         _mm_unpacklo_epi16(blueGreen, redAlpha));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i + 4),
                         _mm_unpackhi_epi16(blueGreen, redAlpha));
    }
    convertPlain(pixels + i, count - i);
}
#endif

} // namespace

bool hasConversion(Conversion conversion)
{
    switch (conversion) {
    case Conversion::Plain:
        return true;
#ifdef VOXTRA_VECTOR_CONVERSION
    case Conversion::Sse2:
        return true;
    case Conversion::Avx2:
        return __builtin_cpu_supports("avx2");
#else
    case Conversion::Sse2:
    case Conversion::Avx2:
        return false;
#endif
    }
    return false;
}

void convertPacked(quint32 *pixels, int count, Conversion conversion)
{
    switch (conversion) {
#ifdef VOXTRA_VECTOR_CONVERSION
    case Conversion::Avx2:
        convertAvx2(pixels, count);
        return;
    case Conversion::Sse2:
        convertSse2(pixels, count);
        return;
#endif
    default:
        convertPlain(pixels, count);
        return;
    }
}

Conversion fastestConversion()
{
    static const Conversion fastest = hasConversion(Conversion::Avx2)   ? Conversion::Avx2
                                      : hasConversion(Conversion::Sse2) ? Conversion::Sse2
                                                                        : Conversion::Plain;
    return fastest;
}

YCbCrRows::YCbCrRows(const std::vector<int> &columns, int pictureWidth, int chromaWidth)
    : m_columns(columns.begin(), columns.end())
    , m_pictureWidth(pictureWidth)
    , m_chromaWidth(chromaWidth)
    , m_cbSums(std::size_t(chromaWidth) + 2)
    , m_crSums(std::size_t(chromaWidth) + 2)
    , m_cb(std::size_t(chromaWidth) * 2)
    , m_cr(std::size_t(chromaWidth) * 2)
    , m_packed(std::size_t(pictureWidth))
{
}

void YCbCrRows::row(const quint8 *luma, const quint8 *cbNearer, const quint8 *cbFarther,
                    const quint8 *crNearer, const quint8 *crFarther, quint32 *out)
{
    const int n = m_chromaWidth;
    const auto upsample = [n](const quint8 *nearer, const quint8 *farther, qint16 *sums,
                              quint8 *upsampled) {
        verticalSums(nearer, farther, sums + 1, n);
        sums[0] = sums[1];
        sums[n + 1] = sums[n];
        horizontalUpsample(sums + 1, n, upsampled);
    };
    upsample(cbNearer, cbFarther, m_cbSums.data(), m_cb.data());
    upsample(crNearer, crFarther, m_crSums.data(), m_cr.data());
    pack(luma, m_cb.data(), m_cr.data(), m_pictureWidth, m_packed.data());
    const int count = int(m_columns.size());
    gather(m_packed.data(), m_columns.data(), count, out);
    convertPacked(out, count, fastestConversion());
}

qsizetype YCbCrRows::scratchBytes() const
{
    return qsizetype(m_columns.size() * sizeof(quint16) +
                     (m_cbSums.size() + m_crSums.size()) * sizeof(qint16) + m_cb.size() +
                     m_cr.size() + m_packed.size() * sizeof(quint32));
}

} // namespace picture
