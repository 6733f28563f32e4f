#include "picture/blockidct.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOXTRA_BLOCK_IDCT 1
#endif

namespace picture {

namespace {

using InverseDct = void (*)(j_decompress_ptr, jpeg_component_info *, JCOEFPTR, JSAMPARRAY,
                            JDIMENSION);

// The library's inverse DCT of each component, as its jpegint.h lays the
// table out (unchanged since libjpeg 6b): a start-of-pass function, then one
// method for each component, which its coefficient controller calls for
// every block.
struct InverseDcts {
    void (*startPass)(j_decompress_ptr);
    InverseDct method[MAX_COMPONENTS];
};

#ifdef VOXTRA_BLOCK_IDCT

#define VOXTRA_AVX2 __attribute__((target("avx2")))
#define VOXTRA_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// The factors of the AA&N butterfly as libjpeg's vector code has them, and
// 1.5 x 2^26: added to a sample eight times too large (the library's table
// leaves out the 1/8), a float keeps that sample divided by 8 and rounded to
// the nearest integer, halves to even, in its low 16 bits.
constexpr float Factor1414 = 1.414213562373095048801689f;
constexpr float Factor1847 = 1.847759065022573512256366f;
constexpr float Factor1082 = 1.082392200292393968799446f;
constexpr float FactorM2613 = -2.613125929752753055713286f;
constexpr float RoundingMagic = 100663296.0f;

VOXTRA_AVX2_INLINE __m256 add(__m256 a, __m256 b)
{
    return _mm256_add_ps(a, b);
}
VOXTRA_AVX2_INLINE __m256 sub(__m256 a, __m256 b)
{
    return _mm256_sub_ps(a, b);
}
VOXTRA_AVX2_INLINE __m256 mul(__m256 a, float k)
{
    return _mm256_mul_ps(a, _mm256_set1_ps(k));
}

// One eight-point pass on eight lanes, each lane computed as the library's
// vector code computes its lanes: the same sums and products in the same
// order (a float sum's operands may swap, never regroup).
VOXTRA_AVX2_INLINE void butterfly(const __m256 *in, __m256 *out)
{
    // Even part
    const __m256 tmp10 = add(in[0], in[4]);
    const __m256 tmp11 = sub(in[0], in[4]);
    const __m256 tmp13 = add(in[2], in[6]);
    const __m256 tmp12 = sub(mul(sub(in[2], in[6]), Factor1414), tmp13);
    const __m256 tmp0 = add(tmp10, tmp13);
    const __m256 tmp3 = sub(tmp10, tmp13);
    const __m256 tmp1 = add(tmp11, tmp12);
    const __m256 tmp2 = sub(tmp11, tmp12);
    // Odd part
    const __m256 z11 = add(in[1], in[7]);
    const __m256 z13 = add(in[5], in[3]);
    const __m256 z12 = sub(in[1], in[7]);
    const __m256 z10 = sub(in[5], in[3]);
    const __m256 tmp7 = add(z11, z13);
    const __m256 oddTmp11 = mul(sub(z11, z13), Factor1414);
    const __m256 z5 = mul(add(z10, z12), Factor1847);
    const __m256 oddTmp12 = add(mul(z10, FactorM2613), z5);
    const __m256 oddTmp10 = sub(mul(z12, Factor1082), z5);
    const __m256 tmp6 = sub(oddTmp12, tmp7);
    const __m256 tmp5 = sub(oddTmp11, tmp6);
    const __m256 tmp4 = add(oddTmp10, tmp5);
    out[0] = add(tmp0, tmp7);
    out[7] = sub(tmp0, tmp7);
    out[1] = add(tmp1, tmp6);
    out[6] = sub(tmp1, tmp6);
    out[2] = add(tmp2, tmp5);
    out[5] = sub(tmp2, tmp5);
    out[4] = add(tmp3, tmp4);
    out[3] = sub(tmp3, tmp4);
}

VOXTRA_AVX2_INLINE void transpose(const __m256 *r, __m256 *c)
{
    __m256 t[8], s[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        s[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
        s[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
        s[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
        s[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
    }
    for (int i = 0; i < 4; ++i) {
        c[i] = _mm256_permute2f128_ps(s[i], s[i + 4], 0x20);
        c[i + 4] = _mm256_permute2f128_ps(s[i], s[i + 4], 0x31);
    }
}

// The sample of a rounded sum: its low 16 bits as a signed number, held to
// -128..127 and moved up by 128, as the library's vector code packs it.
inline JSAMPLE sampleOf(float value)
{
    std::uint32_t bits;
    const float rounded = value + RoundingMagic;
    std::memcpy(&bits, &rounded, sizeof bits);
    const int sample = std::int16_t(bits & 0xffff);
    return JSAMPLE((sample < -128 ? -128 : sample > 127 ? 127 : sample) + 128);
}

VOXTRA_AVX2 void blockIdct(j_decompress_ptr, jpeg_component_info *component, JCOEFPTR block,
                           JSAMPARRAY output, JDIMENSION column)
{
    const auto *table = static_cast<const float *>(component->dct_table);
    const auto *words = reinterpret_cast<const __m256i *>(block);
    // Every term but the DC one (the first word of the first load).
    const __m256i acMask =
        _mm256_set_epi16(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
    const __m256i ac = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(words), acMask),
                        _mm256_loadu_si256(words + 1)),
        _mm256_or_si256(_mm256_loadu_si256(words + 2), _mm256_loadu_si256(words + 3)));
    if (_mm256_testz_si256(ac, ac)) {
        // Only a DC term: every sum of both passes is the DC term plus zeros.
        const JSAMPLE sample = sampleOf(float(block[0]) * table[0]);
        for (int row = 0; row < DCTSIZE; ++row)
            std::memset(output[row] + column, sample, DCTSIZE);
        return;
    }

    // Pass 1 on the columns, a lane each: in[r] is coefficient row r.
    __m256 in[8], out[8];
    for (int r = 0; r < 8; ++r) {
        const __m128i coefficients =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + r * DCTSIZE));
        in[r] = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(coefficients)),
                              _mm256_loadu_ps(table + r * DCTSIZE));
    }
    butterfly(in, out);
    // Pass 2 on the rows, a lane each: in[c] is the work array's column c.
    transpose(out, in);
    butterfly(in, out);

    // out[c] holds output column c of each row; rounded, packed to bytes
    // and put back in rows as the library's vector code does it, a 128-bit
    // half at a time (the upper halves hold rows 4 to 7).
    const __m256 magic = _mm256_set1_ps(RoundingMagic);
    const __m256i low = _mm256_set1_epi32(0xffff);
    __m256i pairs[4];
    for (int i = 0; i < 4; ++i) {
        const __m256i even = _mm256_castps_si256(_mm256_add_ps(out[2 * i], magic));
        const __m256i odd = _mm256_castps_si256(_mm256_add_ps(out[2 * i + 1], magic));
        pairs[i] = _mm256_or_si256(_mm256_and_si256(even, low), _mm256_slli_epi32(odd, 16));
    }
    const __m256i centre = _mm256_set1_epi8(char(CENTERJSAMPLE));
    const __m256i a = _mm256_add_epi8(_mm256_packs_epi16(pairs[0], pairs[2]), centre);
    const __m256i b = _mm256_add_epi8(_mm256_packs_epi16(pairs[1], pairs[3]), centre);
    const __m256i lo = _mm256_unpacklo_epi16(a, b);
    const __m256i hi = _mm256_unpackhi_epi16(a, b);
    const __m256i rows0145 = _mm256_unpacklo_epi32(lo, hi);
    const __m256i rows2367 = _mm256_unpackhi_epi32(lo, hi);
    const __m128i halves[4] = {_mm256_castsi256_si128(rows0145), _mm256_castsi256_si128(rows2367),
                               _mm256_extracti128_si256(rows0145, 1),
                               _mm256_extracti128_si256(rows2367, 1)};
    for (int i = 0; i < 4; ++i) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(output[2 * i] + column), halves[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(output[2 * i + 1] + column),
                         _mm_unpackhi_epi64(halves[i], halves[i]));
    }
}

bool available()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

#endif

// A small generator of the blocks tried, the same ones every time.
struct Blocks {
    std::uint32_t state = 0x9e3779b9u;
    int next(int range)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(2 * range + 1)) - range;
    }
};

} // namespace

bool blockIdctMatches(j_decompress_ptr cinfo, int component)
{
#ifdef VOXTRA_BLOCK_IDCT
    if (!available() || cinfo->idct == nullptr || component < 0 ||
        component >= cinfo->num_components)
        return false;
    jpeg_component_info *info = &cinfo->comp_info[component];
    const InverseDct own = reinterpret_cast<InverseDcts *>(cinfo->idct)->method[component];
    if (own == nullptr || info->dct_table == nullptr || info->DCT_scaled_size != DCTSIZE ||
        cinfo->dct_method != JDCT_FLOAT)
        return false;
    // Both write into rows of three blocks, the middle one theirs: the
    // blocks each side must stay as they were.
    constexpr int Width = 3 * DCTSIZE;
    JSAMPLE theirs[DCTSIZE][Width], ours[DCTSIZE][Width];
    JSAMPROW theirRows[DCTSIZE], ourRows[DCTSIZE];
    for (int row = 0; row < DCTSIZE; ++row) {
        theirRows[row] = theirs[row];
        ourRows[row] = ours[row];
    }
    std::memset(theirs, 0x5a, sizeof theirs);
    std::memset(ours, 0x5a, sizeof ours);
    Blocks random;
    alignas(32) JCOEF block[DCTSIZE2];
    // Flat blocks over the whole range of DC terms, blocks of one AC term
    // beside the DC one in each place, then blocks of every size of terms
    // (the largest far beyond what a sample can hold), full and sparse.
    constexpr int Flat = 24, Single = DCTSIZE2 - 1, Mixed = 48;
    for (int kind = 0; kind < Flat + Single + Mixed; ++kind) {
        std::memset(block, 0, sizeof block);
        if (kind < Flat) {
            block[0] = JCOEF(kind < Flat / 2 ? random.next(64) : random.next(32767));
        } else if (kind < Flat + Single) {
            block[0] = JCOEF(random.next(64));
            block[kind - Flat + 1] = JCOEF(random.next(2) | 1);
        } else {
            const int range = 1 << (kind % 16);
            const bool sparse = kind % 3 == 0;
            for (int i = 0; i < DCTSIZE2; ++i) {
                if (!sparse || random.next(8) == 0)
                    block[i] = JCOEF(random.next(range > 32767 ? 32767 : range));
            }
        }
        own(cinfo, info, block, theirRows, DCTSIZE);
        blockIdct(cinfo, info, block, ourRows, DCTSIZE);
        if (std::memcmp(theirs, ours, sizeof theirs) != 0)
            return false;
    }
    return true;
#else
    (void)cinfo;
    (void)component;
    return false;
#endif
}

bool hasBlockIdct()
{
#ifdef VOXTRA_BLOCK_IDCT
    return available();
#else
    return false;
#endif
}

int installBlockIdct(j_decompress_ptr cinfo)
{
    int installed = 0;
#ifdef VOXTRA_BLOCK_IDCT
    for (int component = 0; component < cinfo->num_components; ++component) {
        if (blockIdctMatches(cinfo, component)) {
            reinterpret_cast<InverseDcts *>(cinfo->idct)->method[component] = blockIdct;
            ++installed;
        }
    }
#else
    (void)cinfo;
#endif
    return installed;
}

} // namespace picture
