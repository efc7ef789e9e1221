#include "engine/uniform_pass.h"

#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__)
#define VOREL_X86_64_VECTORS 1
#include <immintrin.h>
#endif

namespace vorel {

namespace {

#ifdef VOREL_X86_64_VECTORS

// The channel formula as one fused multiply-add whose addend is an exact integer:
// o + (255 - o) * d / 100 is 255 + (255 - o) * (d / 100 - 1) for d >= 0, and o + o * d / 100 is
// o * (1 + d / 100) below. Only the factor is rounded, by at most 2^-25 of the multiplied channel
// value, so the value stays within 2^-17 of the exact one. From +-100 on, every channel lands on
// the same end of the clamp: a zero factor gives that end exactly, without a clamp.
struct Coefficients {
    std::uint8_t flip;  // 255 takes 255 - o as the multiplied value, 0 takes o
    float factor;
    float addend;  // the integer part plus kSnap, exact
};

// Adding kSnap (in the addend) rounds the value onto a grid of 2^-15, the finest on which all
// 256 values fit in one binade; that puts every value within 2^-16 of a half exactly on the half.
// Adding kRound then rounds to the nearest integer, ties to even, as the double formula does, and
// leaves that integer n in the low mantissa bits: the float is 1.5 * 2^23 + n, its bits
// 0x4B400000 + n.
constexpr float kSnap = 256.0f;                // 2^8: floats in [256, 512) are 2^-15 apart
constexpr float kRound = 12582912.0f - kSnap;  // to 1.5 * 2^23, where floats are 1 apart

Coefficients coefficientsFor(float dev) {
    const double d = dev;
    if (d >= 100) return {0, 0.0f, 255 + kSnap};
    if (d <= -100) return {0, 0.0f, kSnap};
    if (d > 0) return {255, static_cast<float>(d / 100 - 1), 255 + kSnap};
    return {0, static_cast<float>(1 + d / 100), kSnap};
}

// The pixel from the original channels, where a vector path cannot start or end on whole vectors.
// The table agrees with the path (vectorPathMatches), so the mix is seamless.
inline std::uint32_t tablePixel(const std::uint8_t (&table)[256], std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
    return packRgb(table[r], table[g], table[b]);
}

// Output rows are written in whole vectors from this alignment on, so that no store straddles two
// cache lines. The stores go through the caches: stores that bypass them measured slower at both
// 1920x1080 and 3840x2160, and the front end reads the picture right after the pass.
constexpr std::size_t kAlign = 32;

// Without a fused multiply-add the product is rounded too, by at most 2^-17 below 256: the value
// stays less than 2^-16 from the exact one, still close enough for the grid.
inline __m128i channelSse2(__m128i m, __m128 factor, __m128 addend) {
    const __m128 snapped = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(m), factor), addend);
    return _mm_castps_si128(_mm_add_ps(snapped, _mm_set1_ps(kRound)));
}

// Four pixels from the channels' float bits: blue's low word takes green shifted into its high
// byte, red shifted into the high word; the exponent bits above are masked off.
inline __m128i pixelsSse2(__m128i r, __m128i g, __m128i b, __m128 factor, __m128 addend) {
    const __m128i red = _mm_slli_epi32(channelSse2(r, factor, addend), 16);
    const __m128i green = _mm_slli_epi32(channelSse2(g, factor, addend), 8);
    const __m128i blue = channelSse2(b, factor, addend);
    return _mm_or_si128(_mm_and_si128(_mm_or_si128(blue, green), _mm_set1_epi32(0xFFFF)), red);
}

// n pixels, a multiple of 16, to out aligned to kAlign.
void spanSse2(const Coefficients& k, const std::uint8_t* r, const std::uint8_t* g,
              const std::uint8_t* b, std::uint32_t* out, std::size_t n) {
    const __m128 factor = _mm_set1_ps(k.factor);
    const __m128 addend = _mm_set1_ps(k.addend);
    const __m128i flip = _mm_set1_epi8(static_cast<char>(k.flip));
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](const std::uint8_t* plane) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane)), flip);
    };
    for (std::size_t x = 0; x < n; x += 16) {
        const __m128i r8 = load(r + x), g8 = load(g + x), b8 = load(b + x);
        const __m128i r16[2] = {_mm_unpacklo_epi8(r8, zero), _mm_unpackhi_epi8(r8, zero)};
        const __m128i g16[2] = {_mm_unpacklo_epi8(g8, zero), _mm_unpackhi_epi8(g8, zero)};
        const __m128i b16[2] = {_mm_unpacklo_epi8(b8, zero), _mm_unpackhi_epi8(b8, zero)};
        __m128i* dst = reinterpret_cast<__m128i*>(out + x);
        for (int h = 0; h < 2; ++h) {
            _mm_store_si128(
                dst + 2 * h,
                pixelsSse2(_mm_unpacklo_epi16(r16[h], zero), _mm_unpacklo_epi16(g16[h], zero),
                           _mm_unpacklo_epi16(b16[h], zero), factor, addend));
            _mm_store_si128(
                dst + 2 * h + 1,
                pixelsSse2(_mm_unpackhi_epi16(r16[h], zero), _mm_unpackhi_epi16(g16[h], zero),
                           _mm_unpackhi_epi16(b16[h], zero), factor, addend));
        }
    }
}

// Darkening takes the channel as it is: the flip costs an operation a vector, and the pass is
// bound by the operations, so the darkening kernel goes without it.
template <bool Flip>
__attribute__((target("avx2,fma"))) inline __m256i channelAvx2(const std::uint8_t* o, __m256i flip,
                                                               __m256 factor, __m256 addend) {
    __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(o)));
    if (Flip) m = _mm256_xor_si256(m, flip);
    const __m256 snapped = _mm256_fmadd_ps(_mm256_cvtepi32_ps(m), factor, addend);
    return _mm256_castps_si256(_mm256_add_ps(snapped, _mm256_set1_ps(kRound)));
}

// n pixels, a multiple of 8, to out aligned to kAlign.
template <bool Flip>
__attribute__((target("avx2,fma"))) void spanAvx2(const Coefficients& k, const std::uint8_t* r,
                                                  const std::uint8_t* g, const std::uint8_t* b,
                                                  std::uint32_t* out, std::size_t n) {
    const __m256 factor = _mm256_set1_ps(k.factor);
    const __m256 addend = _mm256_set1_ps(k.addend);
    const __m256i flip = _mm256_set1_epi32(k.flip);
    for (std::size_t x = 0; x < n; x += 8) {
        const __m256i red = _mm256_slli_epi32(channelAvx2<Flip>(r + x, flip, factor, addend), 16);
        const __m256i green = _mm256_slli_epi32(channelAvx2<Flip>(g + x, flip, factor, addend), 8);
        const __m256i blue = channelAvx2<Flip>(b + x, flip, factor, addend);
        // Blue's low word with green in its high byte, then red's high word.
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + x),
                           _mm256_blend_epi16(_mm256_or_si256(blue, green), red, 0xAA));
    }
}

using Span = void (*)(const Coefficients&, const std::uint8_t*, const std::uint8_t*,
                      const std::uint8_t*, std::uint32_t*, std::size_t);

struct PathCode {
    Span span;
    std::size_t step;  // pixels a span takes at a time
};

PathCode codeOf(VectorPath path, const Coefficients& k) {
    switch (path) {
        case VectorPath::kSse2:
            return {spanSse2, 16};
        case VectorPath::kAvx2:
            return {k.flip ? spanAvx2<true> : spanAvx2<false>, 8};
        case VectorPath::kNone:
            break;
    }
    return {nullptr, 0};
}

bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#endif  // VOREL_X86_64_VECTORS

}  // namespace

bool canRun(VectorPath path) {
#ifdef VOREL_X86_64_VECTORS
    static const bool avx2 = processorHasAvx2();
    return path == VectorPath::kSse2 || (path == VectorPath::kAvx2 && avx2);
#else
    (void)path;
    return false;
#endif
}

VectorPath fastestVectorPath() {
    for (VectorPath path : {VectorPath::kAvx2, VectorPath::kSse2})
        if (canRun(path)) return path;
    return VectorPath::kNone;
}

bool vectorPathMatches(VectorPath path, float dev, const std::uint8_t (&table)[256]) {
    if (!canRun(path)) return false;
#ifdef VOREL_X86_64_VECTORS
    // The path's own code over every channel value, as the pass will run it.
    alignas(kAlign) std::uint8_t values[256];
    alignas(kAlign) std::uint32_t pixels[256];
    for (int o = 0; o < 256; ++o) values[o] = static_cast<std::uint8_t>(o);
    const Coefficients k = coefficientsFor(dev);
    codeOf(path, k).span(k, values, values, values, pixels, 256);
    for (int o = 0; o < 256; ++o)
        if (pixels[o] != packRgb(table[o], table[o], table[o])) return false;
    return true;
#else
    (void)dev;
    (void)table;
    return false;
#endif
}

void ageUniformVector(VectorPath path, float dev, const std::uint8_t (&table)[256],
                      const OriginalPlanes& planes, PixelSurface surface) {
#ifdef VOREL_X86_64_VECTORS
    const Coefficients k = coefficientsFor(dev);
    const PathCode code = codeOf(path, k);
    const std::size_t width = static_cast<std::size_t>(surface.width);
    for (int y = 0; y < surface.height; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * width;
        const std::uint8_t* r = planes.red + base;
        const std::uint8_t* g = planes.green + base;
        const std::uint8_t* b = planes.blue + base;
        std::uint32_t* out = surface.row(y);
        const std::size_t misalign = reinterpret_cast<std::uintptr_t>(out) % kAlign;
        std::size_t head = misalign == 0 ? 0 : (kAlign - misalign) / sizeof(std::uint32_t);
        if (head > width) head = width;
        const std::size_t body = (width - head) / code.step * code.step;
        for (std::size_t x = 0; x < head; ++x) out[x] = tablePixel(table, r[x], g[x], b[x]);
        code.span(k, r + head, g + head, b + head, out + head, body);
        for (std::size_t x = head + body; x < width; ++x)
            out[x] = tablePixel(table, r[x], g[x], b[x]);
    }
#else
    (void)path;
    (void)dev;
    (void)table;
    (void)planes;
    (void)surface;
#endif
}

}  // namespace vorel
