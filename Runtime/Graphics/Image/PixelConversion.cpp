/*
 * Supplies functions that convert or sample one row of pixels, chosen by format and blit mode.
 * Formats fall into an integer family and a float family, and each family has a table with a
 * converter for every pair, indexed by the formats' positions in its list. Crossings between the
 * families, and integer pairs without a direct converter, run through ARGB32. MakePixelConverter
 * picks one or two such stages, and PixelConverter::Convert runs them, keeping the ARGB32 row
 * between the stages in a buffer it reuses. The samplers keep the source's format and leave any
 * conversion to a separate step.
 */
#include "Runtime/Graphics/Image/PixelConversion.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/HalfConversion.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

static_assert(std::endian::native == std::endian::little, "pixel words are read as little-endian");

// The integer row loops are plain shifts and masks over whole rows: let GCC
// vectorise them although their counts are only known at run time. Each
// also has an AVX2 copy, chosen once when the processor has it (a plain
// test, no load-time resolver, which sanitizer runtimes cannot take).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

namespace
{
// ---- Integer family -------------------------------------------------------

constexpr int32_t kIntegerFormats[] = {
    kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,    kTexFormatRGBA32, kTexFormatARGB32,
    kTexFormatRGB565, kTexFormatBGR24,    kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatABGR32};
// Must equal the number of entries in kIntegerFormats: it is both the search limit and the row
// length of the converter tables.
constexpr int32_t kIntegerCount = 10;

// The position in the list is the table coordinate, so the order of the list and the tables belong
// together; -1 means the format is not in this family.
int32_t IntegerIndex(int32_t format)
{
    for (int32_t i = 0; i < kIntegerCount; ++i)
        if (kIntegerFormats[i] == format)
            return i;
    return -1;
}

// Valid for the integer family only: its four 32-bit formats take the default. Being constexpr, it
// can serve as a template argument.
constexpr int32_t PixelSize(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatRGBA4444:
        return 2;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return 3;
    default:
        return 4;
    }
}

// Goes through memcpy because a pixel address need not be aligned to two bytes.
uint16_t Load16(const uint8_t* p)
{
    uint16_t word;
    std::memcpy(&word, p, 2);
    return word;
}

void Store16(uint8_t* p, uint32_t word)
{
    const uint16_t narrow = uint16_t(word);
    std::memcpy(p, &narrow, 2);
}

// Channels of one pixel, 8 bits each in the low bits of 32-bit values, so
// that a converter's decode and encode fold into shifts and masks the
// compiler vectorises.
struct Channels
{
    uint32_t a, r, g, b;
};

// Repeats the nibble, so 0xA becomes 0xAA, 0 stays 0 and 15 becomes 255. Higher bits are masked
// off, which lets callers pass a shifted word as it is.
[[gnu::always_inline]] inline uint32_t Widen4(uint32_t v)
{
    return (v & 15u) << 4 | (v & 15u);
}

// Three-byte pixels are put together byte by byte; a four-byte load would read past the end of the
// row at the last pixel.
template <int32_t Bytes> [[gnu::always_inline]] inline uint32_t LoadWord(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        std::conditional_t<Bytes == 2, uint16_t, uint32_t> word;
        std::memcpy(&word, p, Bytes);
        return word;
    }
}

template <int32_t Bytes> [[gnu::always_inline]] inline void StoreWord(uint8_t* p, uint32_t word)
{
    if constexpr (Bytes == 1)
        p[0] = uint8_t(word);
    else if constexpr (Bytes == 3)
        p[0] = uint8_t(word), p[1] = uint8_t(word >> 8), p[2] = uint8_t(word >> 16);
    else
    {
        const std::conditional_t<Bytes == 2, uint16_t, uint32_t> narrow = decltype(narrow)(word);
        std::memcpy(p, &narrow, Bytes);
    }
}

// The byte of a little-endian word at `index`.
[[gnu::always_inline]] inline uint32_t Byte(uint32_t word, int32_t index)
{
    return word >> (8 * index) & 255u;
}

// Fills in channels the format lacks: Alpha8 gets black colour, formats without alpha get 255. The
// word must come from LoadWord with the format's own size.
template <int32_t F> [[gnu::always_inline]] inline Channels Decode(uint32_t w)
{
    if constexpr (F == kTexFormatAlpha8)
        return {w, 0, 0, 0};
    else if constexpr (F == kTexFormatARGB4444)
        return {Widen4(w >> 12), Widen4(w >> 8), Widen4(w >> 4), Widen4(w)};
    else if constexpr (F == kTexFormatRGBA4444)
        return {Widen4(w), Widen4(w >> 12), Widen4(w >> 8), Widen4(w >> 4)};
    else if constexpr (F == kTexFormatRGB565)
    {
        // The top bits are repeated below the field so that the full range is reached: red 31
        // becomes 248 | 7 = 255, and red 16 becomes 128 | 4 = 132.
        const uint32_t r = w >> 11 & 31u, g = w >> 5 & 63u, b = w & 31u;
        return {255, r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    }
    else if constexpr (F == kTexFormatRGB24)
        return {255, Byte(w, 0), Byte(w, 1), Byte(w, 2)};
    else if constexpr (F == kTexFormatBGR24)
        return {255, Byte(w, 2), Byte(w, 1), Byte(w, 0)};
    else if constexpr (F == kTexFormatRGBA32)
        return {Byte(w, 3), Byte(w, 0), Byte(w, 1), Byte(w, 2)};
    else if constexpr (F == kTexFormatARGB32)
        return {Byte(w, 0), Byte(w, 1), Byte(w, 2), Byte(w, 3)};
    else if constexpr (F == kTexFormatBGRA32)
        return {Byte(w, 3), Byte(w, 2), Byte(w, 1), Byte(w, 0)};
    else
        return {Byte(w, 0), Byte(w, 3), Byte(w, 2), Byte(w, 1)}; // ABGR32
}

// Narrow fields keep the top bits without rounding, so a widened value returns to the field it
// came from. Channels must not exceed 255, since a larger value would spill into the neighbouring
// field.
template <int32_t F> [[gnu::always_inline]] inline uint32_t Encode(Channels c)
{
    if constexpr (F == kTexFormatAlpha8)
        return c.a;
    else if constexpr (F == kTexFormatARGB4444)
        return (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4;
    else if constexpr (F == kTexFormatRGBA4444)
        return (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4;
    else if constexpr (F == kTexFormatRGB565)
        return (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
    else if constexpr (F == kTexFormatRGB24)
        return c.r | c.g << 8 | c.b << 16;
    else if constexpr (F == kTexFormatBGR24)
        return c.b | c.g << 8 | c.r << 16;
    else if constexpr (F == kTexFormatRGBA32)
        return c.r | c.g << 8 | c.b << 16 | c.a << 24;
    else if constexpr (F == kTexFormatARGB32)
        return c.a | c.r << 8 | c.g << 16 | c.b << 24;
    else if constexpr (F == kTexFormatBGRA32)
        return c.b | c.g << 8 | c.r << 16 | c.a << 24;
    else
        return c.a | c.b << 8 | c.g << 16 | c.r << 24; // ABGR32
}

// Input and output must not overlap, as __restrict promises the compiler. Forced inlining makes
// the loop part of its caller, so the AVX2 variant is compiled with that instruction set.
template <int32_t S, int32_t D> [[gnu::always_inline]] inline void IntegerRow(const PixelRowArgs& args)
{
    constexpr int32_t in = PixelSize(S), out = PixelSize(D);
    const uint8_t* __restrict source = args.input0;
    uint8_t* __restrict destination = args.output;
    const int32_t count = args.count;
    for (int32_t i = 0; i < count; ++i)
        StoreWord<out>(destination + i * out, Encode<D>(Decode<S>(LoadWord<in>(source + i * in))));
}

// The two 16-bit pairs in 16-bit arithmetic (the same pixels as the channel
// rule: ARGB4444 -> RGB565 widens each nibble and keeps its top bits, RGB565
// -> ARGB4444 keeps the top bits under an opaque alpha). Each field moves
// into place with the top bits that widen it below it.
struct ARGB4444ToRGB565
{
    // 0xF8A3 has red 8, green 10 and blue 3. Red gives 0x8000 | 0x0800, green 0x0500 | 0x0040 and
    // blue 0x0006, together 0x8D46; the source alpha is dropped.
    static uint16_t Convert(uint16_t w)
    {
        return uint16_t((w & 0x0F00u) << 4 | (w & 0x0800u) | (w & 0x00F0u) << 3 | (w & 0x00C0u) >> 1 |
                        (w & 0x000Fu) << 1 | (w & 0x0008u) >> 3);
    }
};
struct RGB565ToARGB4444
{
    // 0x8D46 gives 0xF000 | 0x0800 | 0x00A0 | 0x0003 = 0xF8A3. The low bit of red and blue and the
    // two low bits of green are lost.
    static uint16_t Convert(uint16_t w)
    {
        return uint16_t(0xF000u | (w & 0xF000u) >> 4 | (w & 0x0780u) >> 3 | (w & 0x001Eu) >> 1);
    }
};

template <typename Pair> [[gnu::always_inline]] inline void WordRow(const PixelRowArgs& args)
{
    const uint8_t* __restrict source = args.input0;
    uint8_t* __restrict destination = args.output;
    const int32_t count = args.count;
    for (int32_t i = 0; i < count; ++i)
    {
        uint16_t w;
        std::memcpy(&w, source + i * 2, 2);
        const uint16_t converted = Pair::Convert(w);
        std::memcpy(destination + i * 2, &converted, 2);
    }
}

// Sends the two pairs that have a 16-bit shortcut to it and the rest to the channel loop. The AVX2
// twin below must keep the same choice, or results would depend on the processor.
template <int32_t S, int32_t D> void ConvertIntegerRow(const PixelRowArgs& args)
{
    if constexpr (S == kTexFormatARGB4444 && D == kTexFormatRGB565)
        WordRow<ARGB4444ToRGB565>(args);
    else if constexpr (S == kTexFormatRGB565 && D == kTexFormatARGB4444)
        WordRow<RGB565ToARGB4444>(args);
    else
        IntegerRow<S, D>(args);
}

#if defined(__x86_64__)
template <int32_t S, int32_t D> [[gnu::target("avx2")]] void ConvertIntegerRowAvx2(const PixelRowArgs& args)
{
    if constexpr (S == kTexFormatARGB4444 && D == kTexFormatRGB565)
        WordRow<ARGB4444ToRGB565>(args);
    else if constexpr (S == kTexFormatRGB565 && D == kTexFormatARGB4444)
        WordRow<RGB565ToARGB4444>(args);
    else
        IntegerRow<S, D>(args);
}
#endif

template <bool Avx2, size_t... I> constexpr auto MakeIntegerTable(std::index_sequence<I...>)
{
    constexpr auto S = [](size_t i) { return kIntegerFormats[i / kIntegerCount]; };
    constexpr auto D = [](size_t i) { return kIntegerFormats[i % kIntegerCount]; };
#if defined(__x86_64__)
    // On other processors this branch is absent and both tables hold the plain converters.
    if constexpr (Avx2)
        return std::array<PixelRowFunction, sizeof...(I)>{&ConvertIntegerRowAvx2<S(I), D(I)>...};
#endif
    return std::array<PixelRowFunction, sizeof...(I)>{&ConvertIntegerRow<S(I), D(I)>...};
}
constexpr auto kIntegerConverters =
    MakeIntegerTable<false>(std::make_index_sequence<kIntegerCount * kIntegerCount>());
constexpr auto kIntegerConvertersAvx2 =
    MakeIntegerTable<true>(std::make_index_sequence<kIntegerCount * kIntegerCount>());

bool HasAvx2()
{
#if defined(__x86_64__)
    // The static local is initialised once, in a thread-safe way, so later calls only read the
    // result.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Both formats must belong to the integer family, because the -1 of an unknown one would address a
// wrong entry. Callers establish this beforehand.
PixelRowFunction IntegerConverter(int32_t source, int32_t destination)
{
    const size_t index = size_t(IntegerIndex(source) * kIntegerCount + IntegerIndex(destination));
    return HasAvx2() ? kIntegerConvertersAvx2[index] : kIntegerConverters[index];
}

// The pairs with a direct converter; all other pairs run through ARGB32.
bool HasDirectConverter(int32_t source, int32_t destination)
{
    auto among = [destination](std::initializer_list<int32_t> formats)
    {
        for (int32_t format : formats)
            if (format == destination)
                return true;
        return false;
    };
    switch (source)
    {
    case kTexFormatAlpha8:
    case kTexFormatBGR24:
    case kTexFormatABGR32:
        return destination == kTexFormatARGB32;
    case kTexFormatRGB565:
        return among({kTexFormatRGB24, kTexFormatARGB4444, kTexFormatARGB32, kTexFormatBGR24});
    case kTexFormatRGB24:
        return among({kTexFormatRGB565, kTexFormatARGB4444, kTexFormatARGB32});
    case kTexFormatARGB4444:
        return among({kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB32, kTexFormatABGR32});
    case kTexFormatARGB32:
        // ARGB32 reaches every other integer format, and every other integer source names ARGB32
        // in its list. That makes the two-stage route available for each remaining pair.
        return destination != kTexFormatARGB32 && IntegerIndex(destination) >= 0;
    case kTexFormatRGBA4444:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32:
        return among({kTexFormatARGB32, kTexFormatABGR32});
    default:
        return false;
    }
}

// ---- Float family ---------------------------------------------------------

constexpr int32_t kFloatFormats[] = {kTexFormatRFloat,    kTexFormatRGFloat,   kTexFormatRGBFloat,
                                     kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                     kTexFormatRGHalf,    kTexFormatRGBAHalf};
// Must match the length of kFloatFormats, as it also sets the row length of the float table.
constexpr int32_t kFloatCount = 8;

int32_t FloatIndex(int32_t format)
{
    for (int32_t i = 0; i < kFloatCount; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

// Component index of R, G, B and A in a pixel (-1 absent), components per pixel and their kind.
struct FloatLayout
{
    // For ARGBFloat this is {1, 2, 3, 0}: red is the second component in memory and alpha the
    // first.
    int32_t place[4];
    int32_t components;
    bool half;
};

constexpr FloatLayout Layout(int32_t format)
{
    switch (format)
    {
    case kTexFormatRFloat:
        return {{0, -1, -1, -1}, 1, false};
    case kTexFormatRGFloat:
        return {{0, 1, -1, -1}, 2, false};
    case kTexFormatRGBFloat:
        return {{0, 1, 2, -1}, 3, false};
    case kTexFormatRGBAFloat:
        return {{0, 1, 2, 3}, 4, false};
    case kTexFormatARGBFloat:
        return {{1, 2, 3, 0}, 4, false};
    case kTexFormatRHalf:
        return {{0, -1, -1, -1}, 1, true};
    case kTexFormatRGHalf:
        return {{0, 1, -1, -1}, 2, true};
    // Any format not named above is treated as RGBAHalf, so only formats from kFloatFormats may be
    // passed in.
    default:
        return {{0, 1, 2, 3}, 4, true}; // RGBAHalf
    }
}

constexpr int32_t ComponentBytes(const FloatLayout& layout)
{
    return layout.half ? 2 : 4;
}

// Channel c (R, G, B, A) of a float-family pixel as a float; a missing one is 1.
template <int32_t F> float ReadChannel(const uint8_t* pixel, int32_t c, const float* halves)
{
    // A missing colour channel reads as 1 just as a missing alpha does. The table is indexed by
    // the raw 16 bits of the half.
    constexpr FloatLayout layout = Layout(F);
    const int32_t place = layout.place[c];
    if (place < 0)
        return 1.0f;
    if constexpr (layout.half)
        return halves[Load16(pixel + place * 2)];
    float value;
    std::memcpy(&value, pixel + place * 4, 4);
    return value;
}

// Walks the destination's channels and fetches each from the source by meaning, not by position.
// RFloat to RGBAFloat thus gives (r, 1, 1, 1), and channels the destination lacks are skipped.
template <int32_t S, int32_t D> void ConvertFloatRow(const PixelRowArgs& args)
{
    constexpr FloatLayout source = Layout(S), destination = Layout(D);
    constexpr int32_t inBytes = source.components * ComponentBytes(source);
    constexpr int32_t outBytes = destination.components * ComponentBytes(destination);
    const float* halves = GetHalfToFloatTable();
    const uint8_t* in = args.input0;
    uint8_t* out = args.output;
    for (int32_t i = 0; i < args.count; ++i, in += inBytes, out += outBytes)
        for (int32_t c = 0; c < 4; ++c)
        {
            const int32_t to = destination.place[c], from = source.place[c];
            if (to < 0)
                continue;
            if constexpr (source.half == destination.half)
            {
                // Same kind: the bits move as they are.
                constexpr uint32_t one = source.half ? 0x3C00u : 0x3F800000u;
                // Copying the bits keeps NaN payloads and avoids a round trip through another
                // type; a channel the source lacks is written as the constant one.
                if (from >= 0)
                    std::memcpy(out + to * ComponentBytes(destination), in + from * ComponentBytes(source),
                                size_t(ComponentBytes(source)));
                else if constexpr (destination.half)
                    Store16(out + to * 2, one);
                else
                    std::memcpy(out + to * 4, &one, 4);
            }
            else if constexpr (destination.half)
                Store16(out + to * 2, FloatToHalf(ReadChannel<S>(in, c, halves)));
            else
            {
                const float value = ReadChannel<S>(in, c, halves);
                std::memcpy(out + to * 4, &value, 4);
            }
        }
}

// The same layout as the integer table, source times count plus destination. The entries on the
// diagonal exist but GetFloatPixelConverter does not hand them out.
template <size_t... I> constexpr auto MakeFloatTable(std::index_sequence<I...>)
{
    return std::array<PixelRowFunction, sizeof...(I)>{
        &ConvertFloatRow<kFloatFormats[I / kFloatCount], kFloatFormats[I % kFloatCount]>...};
}
constexpr auto kFloatConverters = MakeFloatTable(std::make_index_sequence<kFloatCount * kFloatCount>());

// ---- Crossings through ARGB32 --------------------------------------------

template <int32_t D> void ArgbToFloatRow(const PixelRowArgs& args)
{
    constexpr FloatLayout destination = Layout(D);
    constexpr int32_t outBytes = destination.components * ComponentBytes(destination);
    // 255 times this constant rounds to exactly 1.0 in single precision, so opaque and
    // full-intensity channels stay exact.
    const float scale = std::bit_cast<float>(0x3B808081u); // 1 / 255
    const uint8_t* in = args.input0;
    uint8_t* out = args.output;
    for (int32_t i = 0; i < args.count; ++i, in += 4, out += outBytes)
    {
        // Reorders the A, R, G, B bytes into the channel order that FloatLayout::place is indexed
        // by.
        const uint8_t channels[4] = {in[1], in[2], in[3], in[0]}; // R, G, B, A
        for (int32_t c = 0; c < 4; ++c)
        {
            const int32_t to = destination.place[c];
            if (to < 0)
                continue;
            const float value = float(channels[c]) * scale;
            if constexpr (destination.half)
                Store16(out + to * 2, FloatToHalf(value));
            else
                std::memcpy(out + to * 4, &value, 4);
        }
    }
}

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which truncates to 255. NaN
// needs its own test because it passes both range comparisons and has no defined conversion to an
// integer.
uint8_t FloatToByte(float value)
{
    if (std::isnan(value) || value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

// Channels outside 0 to 1 are clamped here, so range and precision beyond 8 bits are lost. Missing
// channels become 255, which makes an RFloat pixel (r, 255, 255) with opaque alpha.
template <int32_t S> void FloatToArgbRow(const PixelRowArgs& args)
{
    constexpr FloatLayout source = Layout(S);
    constexpr int32_t inBytes = source.components * ComponentBytes(source);
    const float* halves = GetHalfToFloatTable();
    const uint8_t* in = args.input0;
    uint8_t* out = args.output;
    for (int32_t i = 0; i < args.count; ++i, in += inBytes, out += 4)
    {
        uint8_t channels[4];
        for (int32_t c = 0; c < 4; ++c)
            channels[c] = source.place[c] < 0 ? uint8_t(255) : FloatToByte(ReadChannel<S>(in, c, halves));
        out[0] = channels[3], out[1] = channels[0], out[2] = channels[1], out[3] = channels[2];
    }
}

template <size_t... I> constexpr auto MakeArgbToFloatTable(std::index_sequence<I...>)
{
    return std::array<PixelRowFunction, sizeof...(I)>{&ArgbToFloatRow<kFloatFormats[I]>...};
}
template <size_t... I> constexpr auto MakeFloatToArgbTable(std::index_sequence<I...>)
{
    return std::array<PixelRowFunction, sizeof...(I)>{&FloatToArgbRow<kFloatFormats[I]>...};
}
// Both crossing tables are indexed by FloatIndex alone, because the other side is fixed to ARGB32.
constexpr auto kArgbToFloat = MakeArgbToFloatTable(std::make_index_sequence<kFloatCount>());
constexpr auto kFloatToArgb = MakeFloatToArgbTable(std::make_index_sequence<kFloatCount>());

// ---- Samplers -------------------------------------------------------------

// The right neighbour only when it has weight: a zero weight reads the pixel
// itself, so no sampler reads past the last pixel of a row.
int64_t RightNeighbour(int64_t x0, uint32_t weight)
{
    return weight != 0 ? x0 + 1 : x0;
}

// Positions are 16.16 fixed point. With start 0x8000 and step 0x18000 the first three outputs take
// source pixels 0, 2 and 3. Nothing is clamped, so the caller must choose a start and step that
// stay inside the row.
template <int32_t Bytes> void NearestRow(const PixelRowArgs& args)
{
    for (int32_t j = 0; j < args.count; ++j)
    {
        const int64_t x = (args.xStart + int64_t(j) * args.xStep) >> 16;
        std::memcpy(args.output + size_t(j) * Bytes, args.input0 + size_t(x) * Bytes, Bytes);
    }
}

// The weight must be below 1 << bits, and the result is truncated: 10 and 20 with weight 64 of 256
// give 3200 >> 8 = 12. Equal inputs come back unchanged, so flat areas keep their value.
uint32_t Lerp(uint32_t a, uint32_t b, uint32_t weight, uint32_t bits)
{
    return (a * ((1u << bits) - weight) + b * weight) >> bits;
}

// Blends horizontally in both input rows, then vertically between the two results. A position of
// 0x28000 means pixel 2 with weight 128. yFraction must be below 65536 so that its weight stays
// under 256.
template <int32_t Channels> void BilinearBytesRow(const PixelRowArgs& args)
{
    const uint32_t wy = args.yFraction >> 8;
    for (int32_t j = 0; j < args.count; ++j)
    {
        const int64_t x = args.xStart + int64_t(j) * args.xStep;
        const uint32_t wx = uint32_t(x >> 8) & 255u;
        const int64_t x0 = x >> 16, x1 = RightNeighbour(x0, wx);
        for (int32_t c = 0; c < Channels; ++c)
        {
            const uint32_t h0 = Lerp(args.input0[x0 * Channels + c], args.input0[x1 * Channels + c], wx, 8);
            const uint32_t h1 = Lerp(args.input1[x0 * Channels + c], args.input1[x1 * Channels + c], wx, 8);
            args.output[size_t(j) * Channels + c] = uint8_t(Lerp(h0, h1, wy, 8));
        }
    }
}

// 16-bit pixels: each field of `fields` (shift, width) is filtered with `bits` weight bits.
template <int32_t Bits, int32_t... Fields> void BilinearWordRow(const PixelRowArgs& args)
{
    // The pairs are read as shift, then width, so the list must have an even length.
    constexpr int32_t fields[] = {Fields...};
    // Takes the top Bits bits of the fraction; the horizontal weight below is cut to the same
    // precision, as both go into the same Lerp.
    const uint32_t wy = args.yFraction >> (16 - Bits);
    for (int32_t j = 0; j < args.count; ++j)
    {
        const int64_t x = args.xStart + int64_t(j) * args.xStep;
        const uint32_t wx = uint32_t(x >> (16 - Bits)) & ((1u << Bits) - 1);
        const int64_t x0 = x >> 16, x1 = RightNeighbour(x0, wx);
        const uint32_t p00 = Load16(args.input0 + x0 * 2), p10 = Load16(args.input0 + x1 * 2);
        const uint32_t p01 = Load16(args.input1 + x0 * 2), p11 = Load16(args.input1 + x1 * 2);
        uint32_t result = 0;
        for (size_t f = 0; f < sizeof(fields) / sizeof(fields[0]); f += 2)
        {
            const int32_t shift = fields[f];
            const uint32_t mask = (1u << fields[f + 1]) - 1;
            // Fields are blended at their own width without widening. A blend never exceeds the
            // larger input, so the shifted result stays inside its field and can be combined with
            // OR.
            const uint32_t h0 = Lerp((p00 >> shift) & mask, (p10 >> shift) & mask, wx, Bits);
            const uint32_t h1 = Lerp((p01 >> shift) & mask, (p11 >> shift) & mask, wx, Bits);
            result |= Lerp(h0, h1, wy, Bits) << shift;
        }
        Store16(args.output + size_t(j) * 2, result);
    }
}

// Bytes are filtered independently, so formats that differ only in channel order share a function.
// Float and half formats have no bilinear sampler here and yield null.
PixelRowFunction BilinearSampler(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return &BilinearBytesRow<1>;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return &BilinearBytesRow<3>;
    case kTexFormatARGB32:
    case kTexFormatABGR32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32:
        return &BilinearBytesRow<4>;
    case kTexFormatRGB565:
        // Five weight bits, then red at shift 11 with 5 bits, green at 5 with 6 and blue at 0 with
        // 5.
        return &BilinearWordRow<5, 11, 5, 5, 6, 0, 5>;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return &BilinearWordRow<4, 12, 4, 8, 4, 4, 4, 0, 4>;
    default:
        return nullptr;
    }
}

// Nearest sampling moves whole pixels, so only their size matters; pixels larger than four bytes
// yield null.
PixelRowFunction NearestSampler(int32_t bytesPerPixel)
{
    switch (bytesPerPixel)
    {
    case 1:
        return &NearestRow<1>;
    case 2:
        return &NearestRow<2>;
    case 3:
        return &NearestRow<3>;
    case 4:
        return &NearestRow<4>;
    default:
        return nullptr;
    }
}
} // namespace

bool IsIntegerPixelFormat(int32_t format)
{
    return IntegerIndex(format) >= 0;
}

bool IsFloatFamilyPixelFormat(int32_t format)
{
    return FloatIndex(format) >= 0;
}

// The sampling modes ignore destinationFormat, since a sampled row stays in the source format. In
// convert mode null also stands for equal formats and for pairs that need the ARGB32 step, so a
// caller must handle null.
PixelRowFunction GetPixelRowFunction(int32_t sourceFormat, int32_t destinationFormat, int32_t mode)
{
    switch (mode)
    {
    case kPixelBlitConvert:
        return sourceFormat != destinationFormat && HasDirectConverter(sourceFormat, destinationFormat)
                   ? IntegerConverter(sourceFormat, destinationFormat)
                   : nullptr;
    case kPixelBlitNearest:
        return NearestSampler(GetBytesPerPixel(sourceFormat));
    case kPixelBlitBilinear:
        return BilinearSampler(sourceFormat);
    default:
        return nullptr;
    }
}

// Float pairs convert in one stage and never pass through 8-bit channels.
PixelRowFunction GetFloatPixelConverter(int32_t sourceFormat, int32_t destinationFormat)
{
    const int32_t from = FloatIndex(sourceFormat), to = FloatIndex(destinationFormat);
    if (from < 0 || to < 0 || from == to)
        return nullptr;
    return kFloatConverters[size_t(from * kFloatCount + to)];
}

PixelConverter::PixelConverter(PixelConverter&& other) noexcept
{
    *this = std::move(other);
}

// Releases this object's own buffer before taking over the other's. The emptied source has no
// stages left, so its Convert returns false.
PixelConverter& PixelConverter::operator=(PixelConverter&& other) noexcept
{
    if (this != &other)
    {
        if (m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, kMemTempAlloc);
        m_First = std::exchange(other.m_First, nullptr);
        m_Second = std::exchange(other.m_Second, nullptr);
        m_Buffer = std::exchange(other.m_Buffer, nullptr);
        m_BufferPixels = std::exchange(other.m_BufferPixels, 0);
        m_IntermediateBytes = std::exchange(other.m_IntermediateBytes, 0);
    }
    return *this;
}

PixelConverter::~PixelConverter()
{
    if (m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemTempAlloc);
}

// False means there is no conversion for the pair, including equal formats, or that the buffer
// could not be allocated. A count of zero or less writes nothing and only reports whether a
// conversion exists. The call may replace the buffer, so two threads must not share one converter.
bool PixelConverter::Convert(uint8_t* output, const uint8_t* input, int32_t count)
{
    if (m_First == nullptr || count <= 0)
        return m_First != nullptr;
    if (m_Second == nullptr)
    {
        m_First({output, input, nullptr, count, 0, 0, 0});
        return true;
    }
    // The buffer only grows, so rows of equal length allocate once. Its old contents are not
    // needed and it is freed before the larger one is requested.
    if (count > m_BufferPixels)
    {
        if (m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, kMemTempAlloc);
        m_Buffer = static_cast<uint8_t*>(
            ORVEL_MALLOC(kMemTempAlloc, (size_t(count) + 1) * size_t(m_IntermediateBytes)));
        // After a failed allocation the size returns to 0, so the next call tries again instead of
        // using a null buffer.
        m_BufferPixels = m_Buffer != nullptr ? count : 0;
        if (m_Buffer == nullptr)
            return false;
    }
    m_First({m_Buffer, input, nullptr, count, 0, 0, 0});
    m_Second({output, m_Buffer, nullptr, count, 0, 0, 0});
    return true;
}

// Equal formats, or a format in neither family, give a converter without stages. The caller sees
// this as false from Convert and has to deal with the row itself.
PixelConverter MakePixelConverter(int32_t sourceFormat, int32_t destinationFormat)
{
    PixelConverter converter;
    if (sourceFormat == destinationFormat)
        return converter;
    const int32_t integerFrom = IntegerIndex(sourceFormat), integerTo = IntegerIndex(destinationFormat);
    const int32_t floatFrom = FloatIndex(sourceFormat), floatTo = FloatIndex(destinationFormat);
    auto stages = [&converter](PixelRowFunction first, PixelRowFunction second)
    {
        converter.m_First = first;
        converter.m_Second = second;
        // The row between two stages is ARGB32 in every case, hence four bytes per pixel; a single
        // stage needs no buffer.
        converter.m_IntermediateBytes = second != nullptr ? 4 : 0;
    };
    if (integerFrom >= 0 && integerTo >= 0)
    {
        if (HasDirectConverter(sourceFormat, destinationFormat))
            stages(IntegerConverter(sourceFormat, destinationFormat), nullptr);
        else
            stages(IntegerConverter(sourceFormat, kTexFormatARGB32),
                   IntegerConverter(kTexFormatARGB32, destinationFormat));
    }
    else if (floatFrom >= 0 && floatTo >= 0)
        stages(GetFloatPixelConverter(sourceFormat, destinationFormat), nullptr);
    else if (integerFrom >= 0 && floatTo >= 0)
    {
        // ARGB32 is already the crossing format, so one stage is enough. RGB565 to RGHalf takes
        // two: RGB565 to ARGB32, then ARGB32 to RGHalf, which drops blue and alpha.
        if (sourceFormat == kTexFormatARGB32)
            stages(kArgbToFloat[size_t(floatTo)], nullptr);
        else
            stages(IntegerConverter(sourceFormat, kTexFormatARGB32), kArgbToFloat[size_t(floatTo)]);
    }
    else if (floatFrom >= 0 && integerTo >= 0)
    {
        // The reverse crossing: the float stage comes first and fixes the values at 8 bits, then
        // the integer stage packs them into the destination.
        if (destinationFormat == kTexFormatARGB32)
            stages(kFloatToArgb[size_t(floatFrom)], nullptr);
        else
            stages(kFloatToArgb[size_t(floatFrom)], IntegerConverter(kTexFormatARGB32, destinationFormat));
    }
    return converter;
}
