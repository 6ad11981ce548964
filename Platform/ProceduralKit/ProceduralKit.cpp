/*
 * Turns packages of node graphs into finished textures in two stages. A Linker parses a package,
 * keeps an editable copy of the selected graph, bakes constants and adds shuffled outputs in that
 * copy, and serialises it to linked bytes. A Handle is built from those bytes, takes input values,
 * output formats and a queue of output UIDs, and Compute then renders the queue pixel by pixel,
 * builds the mip chain and gives it to the output callback. A graph must be selected before it is
 * edited or linked, and outputs must be pushed before Compute.
 */
#include "Platform/ProceduralKit/ProceduralKit.h"

#include "Platform/ProceduralKit/ProceduralKitGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace ProceduralKit
{
using namespace ProceduralKitFormat;

// A float input taken as a seed: NaN as 0, clamped to the int range, so that
// any value a package or a caller gives converts without overflow.
uint32_t SeedOf(float v)
{
    // 2147483520 is the largest float below 2^31, so the cast to int32_t stays in range. The
    // fraction is cut off and negatives wrap: 2.9 gives 2, -1 gives 0xFFFFFFFF.
    return std::isnan(v) ? 0u : uint32_t(int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f)));
}

// Handles keep a plain pointer to their context and reach the callbacks through it, so the context
// has to outlive any Compute on them.
struct Context
{
    Callbacks callbacks;
};

struct Linker
{
    // The graphs as parsed. Edits go to working instead, so selecting a graph again starts from
    // its unedited state.
    std::vector<Graph> graphs;
    // Index into graphs, or -1 while nothing is selected; the editing calls and Link refuse to run
    // at -1.
    int32_t selected = -1;
    Graph working;
    UIDCallback uidCallback = nullptr;
    void* uidUser = nullptr;
};

struct Handle
{
    // Not owned: destroying the handle leaves the context alone.
    Context* context = nullptr;
    void* user = nullptr;
    Graph graph;
    // Current input values, parallel to graph.inputs: values[i] belongs to inputs[i]. They start
    // as the defaults and are what the evaluator reads, so the two vectors must keep the same
    // length and order.
    std::vector<std::array<float, 4>> values;
    struct Format
    {
        uint32_t uid;
        uint8_t format;
        uint8_t mipCount;
    };
    // At most one entry per output UID, since SetOutputFormat overwrites an existing one. An
    // output without an entry is computed as PVRTC with a full mip chain.
    std::vector<Format> formats;
    // Output UIDs waiting for Compute, in push order. A UID pushed twice is computed and delivered
    // twice.
    std::vector<uint32_t> pushed;
    uint32_t hints = 0;
    uint64_t budget = 0;
};

namespace
{
// Top bit set on the UIDs of shuffled outputs; the hash fills the 31 bits below it.
constexpr uint32_t kShuffledUIDBase = 0x80000000u;

// Mixes three words into one with wrapping unsigned arithmetic, so equal arguments give equal
// results on every run. Both the noise pattern and the UIDs of shuffled outputs depend on it:
// changing a constant changes rendered images and the UIDs reported to callers.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

uint8_t ToByte(float value)
{
    // Written as a negated comparison so that NaN also ends here and becomes 0 instead of reaching
    // the integer cast.
    if (!(value > 0.0f))
        return 0;
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return value >= 1.0f ? 255 : uint8_t(value * 255.0f + 0.5f);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Evaluates the graph at one pixel of a width x height image into rgba (floats 0..1).
class Evaluator
{
public:
    // The caches are sized once from the graph's inputs and live as long as the evaluator.
    // ComputeOutput makes a new evaluator per output, so an image input is requested again for the
    // next output that reads it.
    Evaluator(Handle& handle, int32_t width, int32_t height)
        : m_Handle(handle), m_Width(width), m_Height(height)
    {
        m_Images.resize(handle.graph.inputs.size());
        m_Fetched.resize(handle.graph.inputs.size(), false);
    }
    bool ImageFailed() const { return m_ImageFailed; }

    // Writes four floats for one node by recursing into the nodes it mixes. Nothing is cached
    // between nodes, so a node reached by two paths is evaluated twice per pixel, and the
    // recursion ends only if the graph has no cycles.
    void Evaluate(uint16_t index, int32_t x, int32_t y, float* rgba)
    {
        const Node& node = m_Handle.graph.nodes[index];
        // node.input is one-based with 0 for no input, so input 3 reads values[2].
        const float* inputValue = node.input != 0 ? m_Handle.values[node.input - 1].data() : nullptr;
        switch (node.kind)
        {
        case kConstant:
            std::memcpy(rgba, inputValue != nullptr ? inputValue : node.colorA, sizeof(float) * 4);
            return;
        case kGradient:
            // The last column reaches t = 1, for example 255 / 255 at width 256. A one-pixel-wide
            // image has no span to divide by and takes colorA.
            Blend(node.colorA, node.colorB, m_Width > 1 ? float(x) / float(m_Width - 1) : 0.0f, rgba);
            return;
        case kChecker:
        {
            // A cell size below 1 is raised to 1, which keeps the divisions below defined. With
            // cell 8, pixel (8, 0) sums to 1 and takes colorB, while (8, 8) sums to 2 and takes
            // colorA.
            const int32_t cell = std::max<int32_t>(1, node.a);
            std::memcpy(rgba, ((x / cell + y / cell) & 1) == 0 ? node.colorA : node.colorB,
                        sizeof(float) * 4);
            return;
        }
        case kNoise:
            Blend(node.colorA, node.colorB, Noise(node, inputValue, x, y), rgba);
            return;
        case kImageInput:
            Sample(node.input - 1, x, y, rgba);
            return;
        default:
        {
            // Remaining kinds mix two nodes. The weight is the first component of the input or,
            // without one, colorA[0], which is where Link stores a baked weight.
            float a[4], b[4];
            Evaluate(node.a, x, y, a);
            Evaluate(node.b, x, y, b);
            Blend(a, b, inputValue != nullptr ? inputValue[0] : node.colorA[0], rgba);
            return;
        }
        }
    }

private:
    // The weight is not clamped, so a t outside 0..1 extrapolates past the two colours; ToByte
    // brings the result into range when the pixel is stored.
    static void Blend(const float* a, const float* b, float t, float* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = Lerp(a[i], b[i], t);
    }
    // Pseudo-random value in 0..1, both ends included, that depends only on the seed and the
    // lattice point. Neighbouring cells therefore get the same value at a shared corner, and the
    // noise has no seams.
    static float Corner(uint32_t seed, int32_t x, int32_t y)
    {
        return float(Hash(seed, uint32_t(x), uint32_t(y)) & 0xFFFFu) / 65535.0f;
    }
    float Noise(const Node& node, const float* inputValue, int32_t x, int32_t y) const
    {
        // The input's seed is added to the node's own with unsigned wrap-around. Link does the
        // same addition when it bakes the input, so a baked and a live seed of equal value give
        // the same pattern.
        const uint32_t seed = node.seed + (inputValue != nullptr ? SeedOf(inputValue[0]) : 0u);
        const int32_t cell = std::max<int32_t>(1, node.a);
        const int32_t cx = x / cell, cy = y / cell;
        // Position inside the cell, from 0 up to but not including 1. With cell 8, x = 10 lies in
        // cell 1 at 2 / 8 = 0.25.
        const float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
        const float top = Lerp(Corner(seed, cx, cy), Corner(seed, cx + 1, cy), fx);
        const float bottom = Lerp(Corner(seed, cx, cy + 1), Corner(seed, cx + 1, cy + 1), fx);
        return Lerp(top, bottom, fy);
    }
    // Reads an image input at the nearest lower texel, scaled to the output size. The image is
    // requested at the first pixel that needs it, and its pointer is kept for later pixels, so the
    // callback's memory must stay valid until the output has been rendered.
    void Sample(size_t input, int32_t x, int32_t y, float* rgba)
    {
        if (!m_Fetched[input])
        {
            // Set before the request so that a failed image is not asked for again at the
            // following pixels.
            m_Fetched[input] = true;
            const Callbacks& callbacks = m_Handle.context->callbacks;
            Image image{nullptr, 0, 0};
            if (callbacks.inputImage == nullptr ||
                !callbacks.inputImage(callbacks.user, m_Handle.user, m_Handle.graph.inputs[input].uid,
                                      image) ||
                image.rgba == nullptr || image.width == 0 || image.height == 0)
                m_ImageFailed = true;
            else
                m_Images[input] = image;
        }
        const Image& image = m_Images[input];
        if (image.rgba == nullptr)
        {
            // Opaque black stands in for an image that could not be had; rendering goes on and the
            // failure is reported through ImageFailed.
            const float black[4] = {0, 0, 0, 1};
            std::memcpy(rgba, black, sizeof(black));
            return;
        }
        // Since x is below m_Width, the result stays below the image width. A 512-wide image read
        // for a 256-wide output maps x = 10 to column 20.
        const int32_t sx = int32_t(int64_t(x) * image.width / m_Width);
        const int32_t sy = int32_t(int64_t(y) * image.height / m_Height);
        const uint8_t* p = image.rgba + (size_t(sy) * image.width + size_t(sx)) * 4;
        for (int i = 0; i < 4; ++i)
            rgba[i] = float(p[i]) / 255.0f;
    }

    Handle& m_Handle;
    int32_t m_Width;
    int32_t m_Height;
    std::vector<Image> m_Images;
    std::vector<bool> m_Fetched;
    bool m_ImageFailed = false;
};

// Fills width x height RGBA8 texels, row 0 first. Colour comes from output.node; a separate alpha
// node, if present, replaces its alpha.
void RenderLevel0(Evaluator& evaluator, const Output& output, int32_t width, int32_t height, uint8_t* rgba)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            float color[4];
            evaluator.Evaluate(output.node, x, y, color);
            if (output.alphaNode != 0)
            {
                float alpha[4];
                // alphaNode is one-based because 0 means no separate alpha. Flag bit 0 takes the
                // node's red channel instead of its alpha, and bit 1 inverts the result, matching
                // what ShuffleOutput writes.
                evaluator.Evaluate(uint16_t(output.alphaNode - 1), x, y, alpha);
                color[3] = (output.flags & 1) != 0 ? alpha[0] : alpha[3];
                if ((output.flags & 2) != 0)
                    color[3] = 1.0f - color[3];
            }
            uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int i = 0; i < 4; ++i)
                p[i] = ToByte(color[i]);
        }
}

// The next level by 2 x 2 averaging (edges repeat on odd sides).
void Downsample(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination)
{
    const int32_t w = std::max(1, width / 2), h = std::max(1, height / 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
            {
                uint32_t sum = 0;
                for (int32_t dy = 0; dy < 2; ++dy)
                    for (int32_t dx = 0; dx < 2; ++dx)
                    {
                        // With the power-of-two sides used here the clamp acts once a side is down
                        // to 1: a 4 x 1 level averages its single row with itself.
                        const int32_t sx = std::min(width - 1, x * 2 + dx),
                                      sy = std::min(height - 1, y * 2 + dy);
                        sum += source[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
                    }
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 10 gives 3, not 2.
                destination[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
}

int32_t Side(int32_t side, int32_t level)
{
    return std::max(1, side >> level);
}

// Bytes of one level. PVRTC takes half a byte per pixel with sides raised to 8, so a 1 x 1 level
// still takes 8 * 8 / 2 = 32 bytes. EncodePVRTC4 must write exactly this much, as ComputeOutput
// advances by it.
uint64_t LevelSize(int32_t width, int32_t height, uint8_t format)
{
    if (format == kPixelPVRTC4)
        return uint64_t(std::max(8, width)) * uint64_t(std::max(8, height)) / 2;
    return uint64_t(width) * uint64_t(height) * 4;
}

// Morton address with the shorter axis interleaved, the rest appended.
uint32_t BlockAddress(uint32_t xBlocks, uint32_t yBlocks, uint32_t x, uint32_t y)
{
    // Both counts must be powers of two for the addresses to be unique and gap-free. With 4 x 2
    // blocks, block (3, 1) interleaves y's bit 0 and x's bit 0 to 3, then adds the rest 3 / 2 = 1
    // shifted by 2, giving 7, the last of the eight.
    const uint32_t shorter = std::min(xBlocks, yBlocks);
    uint32_t address = 0, bit = 0;
    for (uint32_t mask = 1; mask < shorter; mask <<= 1)
    {
        address |= ((y & mask) != 0 ? 1u : 0u) << bit++;
        address |= ((x & mask) != 0 ? 1u : 0u) << bit++;
    }
    const uint32_t rest = xBlocks > yBlocks ? x / shorter : y / shorter;
    return address | (rest << bit);
}

// Packs a mean colour into the low half of the colour word. An opaque colour sets bit 15 and keeps
// 5, 5 and 4 bits; others keep 3 bits of alpha and 4, 4 and 3 of colour. Bit 0 stays clear in both
// layouts, since PVRTC uses it as a mode flag. Opaque white gives 0xFFFE.
uint32_t EncodeColorA(const uint32_t* c)
{
    if (c[3] == 255)
        return 0x8000u | ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | ((c[2] >> 4) << 1);
    return ((c[3] >> 5) << 12) | ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | ((c[2] >> 5) << 1);
}

// The high half of the colour word. It has no flag bit, so blue gets one bit more than in
// EncodeColorA: opaque white gives 0xFFFF.
uint32_t EncodeColorB(const uint32_t* c)
{
    if (c[3] == 255)
        return 0x8000u | ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3);
    return ((c[3] >> 5) << 12) | ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | (c[2] >> 4);
}

void* Allocate(Context& context, uint64_t size)
{
    const Callbacks& callbacks = context.callbacks;
    // The size check matters where size_t is narrower than 64 bits; there the cast below would cut
    // the size short.
    if (callbacks.allocate == nullptr || size > SIZE_MAX)
        return nullptr;
    return callbacks.allocate(callbacks.user, size_t(size), 16);
}

void Release(Context& context, void* memory)
{
    if (memory != nullptr && context.callbacks.release != nullptr)
        context.callbacks.release(context.callbacks.user, memory);
}

const Handle::Format* FindFormat(const Handle& handle, uint32_t uid)
{
    for (const Handle::Format& format : handle.formats)
        if (format.uid == uid)
            return &format;
    return nullptr;
}

const Output* FindOutput(const Graph& graph, uint32_t uid)
{
    for (const Output& output : graph.outputs)
        if (output.uid == uid)
            return &output;
    return nullptr;
}

// Output size from "$outputsize" (base-2 logarithms, 0..12), 256 x 256 without it.
void OutputSize(const Handle& handle, int32_t& width, int32_t& height)
{
    width = height = 256;
    // Reads the current values rather than the defaults, so a pushed size takes effect at the next
    // Compute. Fractions are cut off: 9.7 gives 1 << 9 = 512. A NaN falls back to 8, that is 256.
    for (size_t i = 0; i < handle.graph.inputs.size(); ++i)
        if (handle.graph.inputs[i].name == "$outputsize")
        {
            const auto clampLog = [](float v)
            { return std::isnan(v) ? 8 : int32_t(std::clamp(v, 0.0f, 12.0f)); };
            width = 1 << clampLog(handle.values[i][0]);
            height = 1 << clampLog(handle.values[i][1]);
        }
}

// Renders one output, builds its mip levels in a single allocation and hands that over. Each
// smaller level is averaged from the uncompressed pixels of the level before, not from encoded
// data.
Result ComputeOutput(Handle& handle, const Output& output)
{
    const Handle::Format* chosen = FindFormat(handle, output.uid);
    const uint8_t format = chosen != nullptr ? chosen->format : uint8_t(kPixelPVRTC4);
    int32_t width = 0, height = 0;
    OutputSize(handle, width, height);
    const int32_t full = FullMipCount(width, height);
    // A requested count of 0 or one beyond the full chain becomes the full chain, so 20 levels
    // asked of a 256 x 256 output yield 9.
    const int32_t mips =
        chosen == nullptr || chosen->mipCount == 0 ? full : std::min<int32_t>(chosen->mipCount, full);

    Context& context = *handle.context;
    std::vector<uint8_t> level(size_t(width) * size_t(height) * 4), next;
    auto* chain = static_cast<uint8_t*>(Allocate(context, ChainSize(width, height, format, mips)));
    if (chain == nullptr)
        return kErrorOutOfMemory;
    Evaluator evaluator(handle, width, height);
    RenderLevel0(evaluator, output, width, height, level.data());
    uint8_t* at = chain;
    for (int32_t l = 0; l < mips; ++l)
    {
        const int32_t w = Side(width, l), h = Side(height, l);
        if (format == kPixelPVRTC4)
            EncodePVRTC4(level.data(), w, h, at);
        else
            std::memcpy(at, level.data(), level.size());
        at += LevelSize(w, h, format);
        if (l + 1 < mips)
        {
            next.assign(size_t(Side(w, 1)) * size_t(Side(h, 1)) * 4, 0);
            Downsample(level.data(), w, h, next.data());
            level.swap(next);
        }
    }
    const Texture texture{chain, uint16_t(width), uint16_t(height), format, 0, uint8_t(mips), 0};
    // The output callback takes ownership of the chain. Without a callback nobody would receive
    // it, so it goes back to the allocator.
    if (context.callbacks.output != nullptr)
        context.callbacks.output(context.callbacks.user, handle.user, output.uid, texture);
    else
        Release(context, chain);
    // An output with a missing image is still delivered, with black in its place; the error only
    // tells the caller about it.
    return evaluator.ImageFailed() ? kErrorImageInput : kOk;
}
} // namespace

// Sums the same sides and level sizes that ComputeOutput steps through, so the allocation and the
// writes agree. An 8 x 8 chain of 4 levels takes 256 + 64 + 16 + 4 = 340 bytes as RGBA8 and 4 * 32
// = 128 as PVRTC.
uint64_t ChainSize(int32_t width, int32_t height, uint8_t format, int32_t mipCount)
{
    uint64_t size = 0;
    for (int32_t l = 0; l < mipCount; ++l)
        size += LevelSize(Side(width, l), Side(height, l), format);
    return size;
}

int32_t FullMipCount(int32_t width, int32_t height)
{
    int32_t count = 1;
    // Counts halvings of the longer side down to 1: 256 x 16 gives 9.
    for (int32_t side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

void EncodePVRTC4(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* destination)
{
    // At least 2 x 2 blocks, the same 8 x 8 minimum that LevelSize reserves.
    const uint32_t xBlocks = uint32_t(std::max(2, width / 4)), yBlocks = uint32_t(std::max(2, height / 4));
    for (uint32_t by = 0; by < yBlocks; ++by)
        for (uint32_t bx = 0; bx < xBlocks; ++bx)
        {
            uint32_t sum[4] = {0, 0, 0, 0}, count = 0;
            for (int32_t y = int32_t(by) * 4; y < int32_t(by) * 4 + 4 && y < height; ++y)
                for (int32_t x = int32_t(bx) * 4; x < int32_t(bx) * 4 + 4 && x < width; ++x, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
            // Blocks past a side under 8 repeat the image's wrapped texels.
            if (count == 0)
            {
                // For a 4-wide level, block column 1 starts at x = 4, outside the image, and wraps
                // to 4 % 4 = 0. Taking one texel also keeps count from being 0 in the division
                // below.
                const int32_t x = int32_t(bx * 4) % width, y = int32_t(by * 4) % height;
                for (int c = 0; c < 4; ++c)
                    sum[c] = rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
                count = 1;
            }
            uint32_t mean[4];
            // Half the count is added so that the mean rounds to nearest.
            for (int c = 0; c < 4; ++c)
                mean[c] = (sum[c] + count / 2) / count;
            const uint32_t colour = EncodeColorA(mean) | (EncodeColorB(mean) << 16);
            // Zero modulation selects colour A for the block's texels in PVRTC. A block is eight
            // bytes, the modulation word first and the colour word after it.
            const uint32_t modulation = 0;
            uint8_t* block = destination + size_t(BlockAddress(xBlocks, yBlocks, bx, by)) * 8;
            std::memcpy(block, &modulation, 4);
            std::memcpy(block + 4, &colour, 4);
        }
}

Result CreateContext(const Callbacks& callbacks, Context** context)
{
    // Allocation and release are required up front; the output and image callbacks may be null and
    // are checked where they are used.
    if (context == nullptr || callbacks.allocate == nullptr || callbacks.release == nullptr)
        return kErrorInvalidArgument;
    *context = new (std::nothrow) Context{callbacks};
    return *context != nullptr ? kOk : kErrorOutOfMemory;
}

void DestroyContext(Context* context)
{
    delete context;
}

Result CreateLinker(uint32_t version, uint32_t target, Linker** linker)
{
    if (linker == nullptr)
        return kErrorInvalidArgument;
    *linker = nullptr;
    if (version != kLinkerVersion || target != kLinkerTarget)
        return kErrorUnsupportedVersion;
    *linker = new (std::nothrow) Linker();
    return *linker != nullptr ? kOk : kErrorOutOfMemory;
}

void DestroyLinker(Linker* linker)
{
    delete linker;
}

Result SetUIDCallback(Linker* linker, UIDCallback callback, void* user)
{
    if (linker == nullptr)
        return kErrorInvalidArgument;
    linker->uidCallback = callback;
    linker->uidUser = user;
    return kOk;
}

Result PushAssembly(Linker* linker, const uint8_t* bytes, size_t size)
{
    if (linker == nullptr)
        return kErrorInvalidArgument;
    // Parsing goes into a local vector, so a bad package leaves the earlier graphs and selection
    // as they were. On success the selection is dropped, as its index belonged to the replaced
    // graphs.
    std::vector<Graph> graphs;
    if (!ReadPackage(bytes, size, graphs))
        return kErrorBadPackage;
    linker->graphs = std::move(graphs);
    linker->selected = -1;
    return kOk;
}

Result SelectGraph(Linker* linker, const char* name)
{
    if (linker == nullptr || name == nullptr)
        return kErrorInvalidArgument;
    for (size_t i = 0; i < linker->graphs.size(); ++i)
        if (linker->graphs[i].name == name)
        {
            linker->selected = int32_t(i);
            // Copying discards constants and shuffles applied to an earlier selection. An unknown
            // name leaves that selection in place.
            linker->working = linker->graphs[i];
            return kOk;
        }
    return kErrorNotFound;
}

uint32_t GetGraphCount(const Linker* linker)
{
    return linker != nullptr ? uint32_t(linker->graphs.size()) : 0;
}

const char* GetGraphName(const Linker* linker, uint32_t index)
{
    // The pointer refers to the linker's own string and is valid until the next successful
    // PushAssembly or DestroyLinker.
    return linker != nullptr && index < linker->graphs.size() ? linker->graphs[index].name.c_str() : nullptr;
}

Result SetConstant(Linker* linker, uint32_t inputUID, const float value[4])
{
    if (linker == nullptr || linker->selected < 0 || value == nullptr)
        return kErrorInvalidArgument;
    std::vector<Input>& inputs = linker->working.inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (inputs[i].uid != inputUID)
            continue;
        if (inputs[i].type == kImage)
            return kErrorInvalidArgument;
        // A node reading the input keeps the value; only the name "$outputsize" stays an input.
        std::memcpy(inputs[i].defaults, value, sizeof(float) * 4);
        // UID 0 marks the input as baked for Link. A second SetConstant with the old UID therefore
        // no longer finds it and returns kErrorNotFound.
        inputs[i].uid = 0;
        return kOk;
    }
    return kErrorNotFound;
}

Result ShuffleOutput(Linker* linker, uint32_t rgbSource, uint32_t alphaSource, bool grayscale, bool inverted)
{
    if (linker == nullptr || linker->selected < 0)
        return kErrorInvalidArgument;
    Graph& graph = linker->working;
    const Output* rgb = FindOutput(graph, rgbSource);
    const Output* alpha = FindOutput(graph, alphaSource);
    // alphaNode is a byte holding the node index plus 1, so index 255 would wrap to 0 and read as
    // no alpha node.
    if (rgb == nullptr || alpha == nullptr || alpha->node >= 255)
        return kErrorNotFound;
    // Copied before the push_back below, which may reallocate the outputs and leave rgb and alpha
    // dangling. The copy keeps the source's other fields; only the alpha node, flags and UID are
    // replaced.
    Output shuffled = *rgb;
    shuffled.alphaNode = uint8_t(alpha->node + 1);
    shuffled.flags = uint8_t((grayscale ? 1 : 0) | (inverted ? 2 : 0));
    // The shift binds before the OR, so the hash gives the low 31 bits. The same sources and flags
    // produce the same UID again.
    shuffled.uid = kShuffledUIDBase | Hash(rgbSource, alphaSource, shuffled.flags) >> 1;
    graph.outputs.push_back(shuffled);
    if (linker->uidCallback != nullptr)
        linker->uidCallback(linker->uidUser, 0, rgbSource, shuffled.uid);
    return kOk;
}

Result Link(Linker* linker, std::vector<uint8_t>& linked)
{
    if (linker == nullptr || linker->selected < 0)
        return kErrorInvalidArgument;
    // Works on a copy, so linking twice does not add a baked seed twice and the working graph can
    // still be edited.
    Graph graph = linker->working;
    // Inputs turned constant leave the linked graph: their nodes carry the value.
    std::vector<uint8_t> remap(graph.inputs.size() + 1, 0);
    std::vector<Input> kept;
    for (size_t i = 0; i < graph.inputs.size(); ++i)
        if (graph.inputs[i].uid != 0 || graph.inputs[i].name == "$outputsize")
        {
            kept.push_back(graph.inputs[i]);
            // Maps old one-based input numbers to new ones, with 0 for a removed input. If the
            // first of three inputs is baked, 1, 2, 3 become 0, 1, 2.
            remap[i + 1] = uint8_t(kept.size());
        }
    for (Node& node : graph.nodes)
        if (node.input != 0 && remap[node.input] == 0)
        {
            const Input& constant = graph.inputs[node.input - 1];
            // The value goes where Evaluate looks when a node has no input: the whole colour for a
            // constant, colorA[0] for a mix, the seed for noise.
            if (node.kind == kConstant)
                std::memcpy(node.colorA, constant.defaults, sizeof(node.colorA));
            else if (node.kind == kMix)
                node.colorA[0] = constant.defaults[0];
            else if (node.kind == kNoise)
                node.seed += SeedOf(constant.defaults[0]);
            node.input = 0;
        }
        else
            node.input = remap[node.input];
    graph.inputs = std::move(kept);
    linked.clear();
    WriteLinked(graph, linked);
    return kOk;
}

Result CreateHandle(Context* context, const uint8_t* linked, size_t size, void* handleUser, Handle** handle)
{
    if (context == nullptr || handle == nullptr)
        return kErrorInvalidArgument;
    *handle = nullptr;
    auto* made = new (std::nothrow) Handle();
    if (made == nullptr)
        return kErrorOutOfMemory;
    // The handle is published through the out parameter only after parsing succeeds; on failure it
    // is deleted and the caller sees null.
    if (!ReadLinked(linked, size, made->graph))
    {
        delete made;
        return kErrorBadPackage;
    }
    made->context = context;
    made->user = handleUser;
    for (const Input& input : made->graph.inputs)
        made->values.push_back({input.defaults[0], input.defaults[1], input.defaults[2], input.defaults[3]});
    *handle = made;
    return kOk;
}

void DestroyHandle(Handle* handle)
{
    delete handle;
}

uint32_t GetInputCount(const Handle* handle)
{
    return handle != nullptr ? uint32_t(handle->graph.inputs.size()) : 0;
}

Result GetInputDesc(const Handle* handle, uint32_t index, InputDesc& desc)
{
    if (handle == nullptr || index >= handle->graph.inputs.size())
        return kErrorInvalidArgument;
    const Input& input = handle->graph.inputs[index];
    // The name points into the handle's graph and is valid as long as the handle.
    desc = {input.uid, input.type, input.name.c_str()};
    return kOk;
}

uint32_t GetOutputCount(const Handle* handle)
{
    return handle != nullptr ? uint32_t(handle->graph.outputs.size()) : 0;
}

Result GetOutputDesc(const Handle* handle, uint32_t index, OutputDesc& desc)
{
    if (handle == nullptr || index >= handle->graph.outputs.size())
        return kErrorInvalidArgument;
    desc = {handle->graph.outputs[index].uid, handle->graph.outputs[index].usage};
    return kOk;
}

Result PushInputValue(Handle* handle, uint32_t index, const void* value)
{
    if (handle == nullptr || value == nullptr || index >= handle->graph.inputs.size())
        return kErrorInvalidArgument;
    const uint8_t type = handle->graph.inputs[index].type;
    std::array<float, 4>& stored = handle->values[index];
    // Accepted without storing anything: image pixels come from the inputImage callback during
    // Compute.
    if (type == kImage)
        return kOk;
    if (type == kInteger1 || (type >= kInteger2 && type <= kInteger4))
    {
        int32_t integers[4];
        // Four components are read whatever the type, so value must cover 16 bytes even for a
        // single integer or float. Integers are stored as floats, which are exact up to 2^24.
        std::memcpy(integers, value, sizeof(integers));
        for (int i = 0; i < 4; ++i)
            stored[size_t(i)] = float(integers[i]);
    }
    else if (type <= kFloat4)
        std::memcpy(stored.data(), value, sizeof(float) * 4);
    else
        return kErrorInvalidArgument;
    return kOk;
}

Result PushInputHint(Handle* handle, uint32_t index)
{
    if (handle == nullptr || index >= handle->graph.inputs.size())
        return kErrorInvalidArgument;
    ++handle->hints;
    return kOk;
}

Result SetOutputFormat(Handle* handle, uint32_t outputUID, uint8_t format, uint8_t mipCount)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    if (format != kPixelPVRTC4 && format != kPixelRGBA8)
        return kErrorUnsupportedFormat;
    if (FindOutput(handle->graph, outputUID) == nullptr)
        return kErrorNotFound;
    for (Handle::Format& existing : handle->formats)
        if (existing.uid == outputUID)
        {
            existing = {outputUID, format, mipCount};
            return kOk;
        }
    handle->formats.push_back({outputUID, format, mipCount});
    return kOk;
}

Result PushOutputs(Handle* handle, const uint32_t* uids, uint32_t count)
{
    if (handle == nullptr || (uids == nullptr && count != 0))
        return kErrorInvalidArgument;
    // All UIDs are checked before any is queued, so an unknown one leaves the queue unchanged.
    // Compute relies on this when it dereferences FindOutput without a check.
    for (uint32_t i = 0; i < count; ++i)
        if (FindOutput(handle->graph, uids[i]) == nullptr)
            return kErrorNotFound;
    handle->pushed.insert(handle->pushed.end(), uids, uids + count);
    return kOk;
}

Result Compute(Handle* handle)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    Result result = kOk;
    // A failing output does not stop the later ones; the first error is what the caller gets. The
    // output callback runs inside this loop and must not push to or flush the same handle, as that
    // would change the vector being walked.
    for (uint32_t uid : handle->pushed)
    {
        const Result one = ComputeOutput(*handle, *FindOutput(handle->graph, uid));
        if (result == kOk)
            result = one;
    }
    // The queue is emptied even after an error, so a retry has to push again. Values, formats and
    // the hint count stay.
    handle->pushed.clear();
    return result;
}

Result Flush(Handle* handle)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    handle->pushed.clear();
    handle->hints = 0;
    return kOk;
}

Result SetMemoryBudget(Handle* handle, uint64_t bytes)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    handle->budget = bytes;
    return kOk;
}

uint64_t GetMemoryBudget(const Handle* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

uint32_t GetHintCount(const Handle* handle)
{
    return handle != nullptr ? handle->hints : 0;
}
} // namespace ProceduralKit
