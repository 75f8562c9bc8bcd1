// Row kernels: exact constant-alpha fills and alpha-map blends on 5-5-5 and 5-6-5 rows, SSE2 with a scalar tail.
#include "graphics/RowKernels.h"

#include "graphics/PixelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only for 64-bit x86 builds with SSE2 under GCC or Clang, where the target attribute and
// __builtin_cpu_supports exist, so AVX2 kernels can sit in an SSE2 build and be picked at run
// time.
#define ZK_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

using namespace pixel;

namespace rowk {

namespace {

// Blends pixels i to n - 1 one at a time through the format's PixelMath blend; every call in this
// file passes i = 0.
template <bool Is565> void FillAlphaScalar(uint8_t* p, int32_t i, int32_t n, uint32_t color, uint32_t alpha)
{
    for (; i < n; ++i) {
        const uint32_t d = Load16(p + 2 * i);
        Store16(p + 2 * i, Is565 ? Blend565(d, color, alpha) : Blend555(d, color, alpha));
    }
}

// Channel = (c × w + d × (32 - w)) >> 5, with w = a >> 3 in 0..31. Example: a = 128 gives w = 16,
// and a colour red of 31 over a page red of 1 gives (496 + 16) >> 5 = 16.
template <bool Is565> void AlphaMapScalar(uint8_t* p, const uint8_t* a, int32_t i, int32_t n, uint32_t color)
{
    // Red sits at bit 11 in 5-6-5 and bit 10 in 5-5-5. Green is 6 bits wide only in 5-6-5, so its
    // mask is 63 there and 31 otherwise.
    constexpr int RShift = Is565 ? 11 : 10;
    constexpr uint32_t GMask = Is565 ? 63 : 31;
    const uint32_t cr = color >> RShift & 31, cg = color >> 5 & GMask, cb = color & 31;
    for (; i < n; ++i) {
        const uint32_t w = a[i] >> 3;
        // Alpha below 8 gives w = 0, and the formula would return d unchanged anyway, so skipping
        // the pixel only saves the load and store.
        if (w == 0)
            continue;
        // The two weights add up to 32, so each result stays within its channel. The largest sum
        // is 63 × 32 = 2016.
        const uint32_t iw = 32 - w, d = Load16(p + 2 * i);
        Store16(p + 2 * i,
            ((cr * w + (d >> RShift & 31) * iw) >> 5) << RShift | ((cg * w + (d >> 5 & GMask) * iw) >> 5) << 5
                | ((cb * w + (d & 31) * iw) >> 5));
    }
}

#if defined(__SSE2__)

// Per 16-bit lane: (ch x ia + add) / 255, exact for every sum up to 65534.
inline __m128i Div255Lanes(__m128i ch, __m128i ia, __m128i add)
{
    // With alpha in 0..255, ch × ia + add is at most 63 × 255 = 16065 (the 6-bit green), so both
    // the 16-bit low multiply and the add stay exact.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(ch, ia), add);
    // mulhi keeps the top 16 bits of x × 0x8081, and the shift by 7 makes a total shift of 23.
    // Example: x = 16065 gives 63.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

template <bool Is565> void FillAlphaSse(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    constexpr int RShift = Is565 ? 11 : 10;
    constexpr uint32_t GMask = Is565 ? 63 : 31;
    const uint32_t cr = color >> RShift & 31, cg = color >> 5 & GMask, cb = color & 31;
    // Colour × alpha is the same for every pixel, so it is folded into the add vectors once. Each
    // lane then needs one multiply, one add and the divide.
    const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - alpha));
    const __m128i addR = _mm_set1_epi16(static_cast<short>(cr * alpha));
    const __m128i addG = _mm_set1_epi16(static_cast<short>(cg * alpha));
    const __m128i addB = _mm_set1_epi16(static_cast<short>(cb * alpha));
    const __m128i m5 = _mm_set1_epi16(31);
    const __m128i mg = _mm_set1_epi16(static_cast<short>(GMask));
    // Each channel is isolated, blended and shifted back into place. Blended values never exceed
    // their field width, so the ORs cannot spill into a neighbouring field.
    auto blend8 = [&](__m128i px) {
        const __m128i r = Div255Lanes(_mm_and_si128(_mm_srli_epi16(px, RShift), m5), ia, addR);
        const __m128i g = Div255Lanes(_mm_and_si128(_mm_srli_epi16(px, 5), mg), ia, addG);
        const __m128i b = Div255Lanes(_mm_and_si128(px, m5), ia, addB);
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, RShift), _mm_slli_epi16(g, 5)), b);
    };
    // A 16-byte load needs at least 8 pixels, so shorter rows go scalar; n of 0 or less does
    // nothing.
    if (n < 8) {
        FillAlphaScalar<Is565>(p, 0, n, color, alpha);
        return;
    }
    // The last 8 pixels are blended from their original values up front; stored after the main
    // loop they overwrite the overlap with the same results.
    uint8_t* lastAt = p + 2 * (n - 8);
    const __m128i last = blend8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lastAt)));
    // Example: n = 13 runs one iteration over pixels 0..7. The stored block `last` covers pixels
    // 5..12, so pixels 5..7 are written twice with equal values.
    for (int32_t i = 0; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i),
            blend8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i))));
    // This store must follow the loop. Stored first, it would let the loop reload pixels that are
    // already blended and blend them a second time.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lastAt), last);
}

// a must supply one alpha byte per pixel; each 8-pixel block reads exactly the 8 alpha bytes at
// the same index.
template <bool Is565> void AlphaMapSse(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    constexpr int RShift = Is565 ? 11 : 10;
    constexpr uint32_t GMask = Is565 ? 63 : 31;
    const __m128i cr = _mm_set1_epi16(static_cast<short>(color >> RShift & 31));
    const __m128i cg = _mm_set1_epi16(static_cast<short>(color >> 5 & GMask));
    const __m128i cb = _mm_set1_epi16(static_cast<short>(color & 31));
    const __m128i m5 = _mm_set1_epi16(31);
    const __m128i mg = _mm_set1_epi16(static_cast<short>(GMask));
    const __m128i k32 = _mm_set1_epi16(32);
    const __m128i zero = _mm_setzero_si128();
    // With w = 0 the formula gives the page pixel back, so no lane needs a branch.
    auto blend8 = [&](__m128i px, const uint8_t* alpha) {
        // Loads 8 alpha bytes, zero-extends them into 8 16-bit lanes by interleaving with zero,
        // then shifts by 3 to get w in 0..31.
        const __m128i w
            = _mm_srli_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)), zero), 3);
        const __m128i iw = _mm_sub_epi16(k32, w);
        // Each product stays within 63 × 32, so the 16-bit low multiply loses nothing, as in the
        // scalar kernel.
        const __m128i r = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(cr, w), _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(px, RShift), m5), iw)),
            5);
        const __m128i g = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(cg, w), _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(px, 5), mg), iw)), 5);
        const __m128i b
            = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(cb, w), _mm_mullo_epi16(_mm_and_si128(px, m5), iw)), 5);
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, RShift), _mm_slli_epi16(g, 5)), b);
    };
    // Fewer than 8 pixels cannot fill one vector load, so the scalar kernel handles the whole row.
    if (n < 8) {
        AlphaMapScalar<Is565>(p, a, 0, n, color);
        return;
    }
    // As in the fill: the last 8 pixels are computed from their original values first.
    uint8_t* lastAt = p + 2 * (n - 8);
    // The alpha pointer moves to n - 8 together with the pixel pointer, so the overlapping block
    // pairs each pixel with its own alpha.
    const __m128i last = blend8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lastAt)), a + n - 8);
    for (int32_t i = 0; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i),
            blend8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i)), a + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lastAt), last);
}

#endif

#if defined(ZK_HAVE_AVX2_PATH)
// The same kernels on 16 pixels at a time, compiled for AVX2 and chosen at run time.
#define ZK_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The AVX2 form of Div255Lanes on 16 lanes; it is always inlined into its avx2-targeted callers.
ZK_AVX2 __m256i Div255Lanes16(__m256i ch, __m256i ia, __m256i add)
{
    const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(ch, ia), add);
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Blends 16 pixels with the precomputed ia and add vectors, with the same channel handling as the
// SSE blend8.
template <bool Is565> ZK_AVX2 __m256i FillBlend16(__m256i px, __m256i ia, __m256i addR, __m256i addG, __m256i addB)
{
    constexpr int RShift = Is565 ? 11 : 10;
    const __m256i m5 = _mm256_set1_epi16(31);
    const __m256i mg = _mm256_set1_epi16(static_cast<short>(Is565 ? 63 : 31));
    const __m256i r = Div255Lanes16(_mm256_and_si256(_mm256_srli_epi16(px, RShift), m5), ia, addR);
    const __m256i g = Div255Lanes16(_mm256_and_si256(_mm256_srli_epi16(px, 5), mg), ia, addG);
    const __m256i b = Div255Lanes16(_mm256_and_si256(px, m5), ia, addB);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, RShift), _mm256_slli_epi16(g, 5)), b);
}

// No short-row guard: the block at n - 16 assumes n ≥ 16, which every caller checks before
// choosing this kernel.
template <bool Is565>
__attribute__((target("avx2"))) void FillAlphaAvx2(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    constexpr int RShift = Is565 ? 11 : 10;
    constexpr uint32_t GMask = Is565 ? 63 : 31;
    const uint32_t cr = color >> RShift & 31, cg = color >> 5 & GMask, cb = color & 31;
    const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    const __m256i addR = _mm256_set1_epi16(static_cast<short>(cr * alpha));
    const __m256i addG = _mm256_set1_epi16(static_cast<short>(cg * alpha));
    const __m256i addB = _mm256_set1_epi16(static_cast<short>(cb * alpha));
    // Same overlap rule as the SSE fill, with 16-pixel blocks; the last block is blended from
    // original pixels before the loop and stored after it.
    uint8_t* lastAt = p + 2 * (n - 16);
    const __m256i last
        = FillBlend16<Is565>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastAt)), ia, addR, addG, addB);
    for (int32_t i = 0; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * i),
            FillBlend16<Is565>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * i)), ia, addR, addG, addB));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lastAt), last);
}

// Loads 16 alpha bytes as one 128-bit vector and zero-extends them to 16 lanes before taking w = a
// >> 3.
template <bool Is565> ZK_AVX2 __m256i MapBlend16(__m256i px, const uint8_t* alpha, __m256i cr, __m256i cg, __m256i cb)
{
    constexpr int RShift = Is565 ? 11 : 10;
    const __m256i m5 = _mm256_set1_epi16(31);
    const __m256i mg = _mm256_set1_epi16(static_cast<short>(Is565 ? 63 : 31));
    const __m256i w
        = _mm256_srli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha))), 3);
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(32), w);
    const __m256i r
        = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(cr, w),
                                _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(px, RShift), m5), iw)),
            5);
    const __m256i g = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(cg, w),
                                            _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(px, 5), mg), iw)),
        5);
    const __m256i b = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(cb, w), _mm256_mullo_epi16(_mm256_and_si256(px, m5), iw)), 5);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, RShift), _mm256_slli_epi16(g, 5)), b);
}

// Like the fill, this needs n ≥ 16. Alpha is read at a + i and a + n - 16, in step with the pixel
// blocks.
template <bool Is565>
__attribute__((target("avx2"))) void AlphaMapAvx2(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    constexpr int RShift = Is565 ? 11 : 10;
    constexpr uint32_t GMask = Is565 ? 63 : 31;
    const __m256i cr = _mm256_set1_epi16(static_cast<short>(color >> RShift & 31));
    const __m256i cg = _mm256_set1_epi16(static_cast<short>(color >> 5 & GMask));
    const __m256i cb = _mm256_set1_epi16(static_cast<short>(color & 31));
    uint8_t* lastAt = p + 2 * (n - 16);
    const __m256i last
        = MapBlend16<Is565>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastAt)), a + n - 16, cr, cg, cb);
    for (int32_t i = 0; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * i),
            MapBlend16<Is565>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * i)), a + i, cr, cg, cb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lastAt), last);
}

// Turned off through UseWideKernels so tests can run the 8-pixel kernels on a processor that has
// AVX2.
bool g_wide = true;

// Wide kernels run only when the processor reports AVX2 and g_wide is set.
bool HasAvx2()
{
    // The processor query runs once, at the first call, and is cached; g_wide is read on every
    // call, so a change applies to the next row.
    static const bool has = __builtin_cpu_supports("avx2");
    return has && g_wide;
}
#undef ZK_AVX2
#endif

} // namespace

#if defined(__SSE2__)
#if defined(ZK_HAVE_AVX2_PATH)
// Rows of 16 pixels and more take the AVX2 kernels when the processor has them.
#define ZK_WIDE(call16, call8) (n >= 16 && HasAvx2() ? call16 : call8)
#else
// Without the AVX2 path only the 8-pixel call is expanded, so the AVX2 templates are never named.
#define ZK_WIDE(call16, call8) (call8)
#endif
// The choice is made per row: 16 pixels or more with AVX2 on take the wide kernel, everything else
// the SSE one.
void FillAlphaRow555(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    ZK_WIDE(FillAlphaAvx2<false>(p, n, color, alpha), FillAlphaSse<false>(p, n, color, alpha));
}
void FillAlphaRow565(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    ZK_WIDE(FillAlphaAvx2<true>(p, n, color, alpha), FillAlphaSse<true>(p, n, color, alpha));
}
void AlphaMapRow555(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    ZK_WIDE(AlphaMapAvx2<false>(p, a, n, color), AlphaMapSse<false>(p, a, n, color));
}
void AlphaMapRow565(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    ZK_WIDE(AlphaMapAvx2<true>(p, a, n, color), AlphaMapSse<true>(p, a, n, color));
}
// The choice is made once for the block, before any row. Rows shorter than 16 pixels use SSE
// throughout, and h ≤ 0 touches nothing.
void FillAlphaRect555(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t color, uint32_t alpha)
{
#if defined(ZK_HAVE_AVX2_PATH)
    if (n >= 16 && HasAvx2()) {
        for (int32_t i = 0; i < h; ++i, p += pitch)
            FillAlphaAvx2<false>(p, n, color, alpha);
        return;
    }
#endif
    for (int32_t i = 0; i < h; ++i, p += pitch)
        FillAlphaSse<false>(p, n, color, alpha);
}
void FillAlphaRect565(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t color, uint32_t alpha)
{
#if defined(ZK_HAVE_AVX2_PATH)
    if (n >= 16 && HasAvx2()) {
        for (int32_t i = 0; i < h; ++i, p += pitch)
            FillAlphaAvx2<true>(p, n, color, alpha);
        return;
    }
#endif
    for (int32_t i = 0; i < h; ++i, p += pitch)
        FillAlphaSse<true>(p, n, color, alpha);
}
#undef ZK_WIDE
#else
// Builds without SSE2 blend every pixel with the scalar kernels.
void FillAlphaRow555(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    FillAlphaScalar<false>(p, 0, n, color, alpha);
}
void FillAlphaRow565(uint8_t* p, int32_t n, uint32_t color, uint32_t alpha)
{
    FillAlphaScalar<true>(p, 0, n, color, alpha);
}
void AlphaMapRow555(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    AlphaMapScalar<false>(p, a, 0, n, color);
}
void AlphaMapRow565(uint8_t* p, const uint8_t* a, int32_t n, uint32_t color)
{
    AlphaMapScalar<true>(p, a, 0, n, color);
}

// p moves by pitch bytes after each row.
void FillAlphaRect555(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t color, uint32_t alpha)
{
    for (int32_t i = 0; i < h; ++i, p += pitch)
        FillAlphaRow555(p, n, color, alpha);
}
void FillAlphaRect565(uint8_t* p, ptrdiff_t pitch, int32_t n, int32_t h, uint32_t color, uint32_t alpha)
{
    for (int32_t i = 0; i < h; ++i, p += pitch)
        FillAlphaRow565(p, n, color, alpha);
}
#endif

// Returns true only when the AVX2 path is compiled in, the processor has AVX2 and on is true.
bool UseWideKernels(bool on)
{
#if defined(ZK_HAVE_AVX2_PATH)
    g_wide = on;
    return HasAvx2();
#else
    (void)on;
    // Without the AVX2 path, on has no effect.
    return false;
#endif
}

// Touches only the first three bytes of each pixel and steps by bpp, so a fourth byte keeps its
// value. c0 (the low colour byte) goes to p[0].
void AlphaMapRowBytes(uint8_t* p, const uint8_t* a, int32_t n, uint32_t rgb, uint32_t bpp)
{
    const uint32_t c0 = rgb & 0xFF, c1 = rgb >> 8 & 0xFF, c2 = rgb >> 16 & 0xFF;
    for (int32_t i = 0; i < n; ++i, p += bpp) {
        // Same weights as the 16-bit kernels. Example: a = 200 gives w = 25 and iw = 7, so a
        // channel of 255 over 0 gives 6375 >> 5 = 199.
        const uint32_t w = a[i] >> 3;
        if (w == 0)
            continue;
        const uint32_t iw = 32 - w;
        p[0] = static_cast<uint8_t>((c0 * w + p[0] * iw) >> 5);
        p[1] = static_cast<uint8_t>((c1 * w + p[1] * iw) >> 5);
        p[2] = static_cast<uint8_t>((c2 * w + p[2] * iw) >> 5);
    }
}

} // namespace rowk
