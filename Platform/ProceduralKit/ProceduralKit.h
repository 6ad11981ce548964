#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Our texture-synthesis kit: a package of node graphs (our assembly format),
// a linker that selects one graph, bakes constants, shuffles outputs and
// emits linked bytes, and handles that compute the linked graph's outputs
// synchronously into caller-allocated pixels. Plain C++; every call answers
// a result code and never throws. A context and its handles are used by one
// thread at a time.
namespace ProceduralKit
{
enum Result : int32_t
{
    kOk = 0,
    kErrorInvalidArgument = 1,
    kErrorUnsupportedVersion = 2,
    kErrorBadPackage = 3,
    kErrorNotFound = 4,
    kErrorUnsupportedFormat = 5,
    kErrorOutOfMemory = 6,
    kErrorImageInput = 7,
};

constexpr uint32_t kLinkerVersion = 0x10001;
constexpr uint32_t kLinkerTarget = 27;

// Pixel formats of outputs: raw RGBA8 and PVRTC at 4 bits per pixel with alpha.
enum PixelFormat : uint8_t
{
    kPixelPVRTC4 = 0,
    kPixelRGBA8 = 1,
};

// Value types of inputs (the same codes the engine stores).
enum ValueType : uint8_t
{
    kFloat1 = 0,
    kFloat2 = 1,
    kFloat3 = 2,
    kFloat4 = 3,
    kInteger1 = 4,
    kImage = 5,
    kInteger2 = 8,
    kInteger3 = 9,
    kInteger4 = 10,
};

// One computed output, 16 bytes: the whole level chain (level 0 first) from
// the context's allocator, level-0 size, format, and mip count.
struct Texture
{
    uint8_t* data;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t reserved;
    uint8_t mipCount;
    uint8_t unused;
};
static_assert(sizeof(Texture) == 16 || sizeof(void*) != 8, "the output description is 16 bytes");

// An image an image input receives: RGBA8 rows, top row first.
struct Image
{
    const uint8_t* rgba;
    uint16_t width;
    uint16_t height;
};

struct Callbacks
{
    void* (*allocate)(void* user, size_t size, size_t alignment);
    void (*release)(void* user, void* memory);
    // Called once per computed output; the receiver owns texture.data.
    void (*output)(void* user, void* handleUser, uint32_t outputUID, const Texture& texture);
    // Fills image for an image input; false when it has none (the input then reads as black).
    bool (*inputImage)(void* user, void* handleUser, uint32_t inputUID, Image& image);
    void* user;
};

struct Context;
struct Linker;
struct Handle;

Result CreateContext(const Callbacks& callbacks, Context** context);
void DestroyContext(Context* context);

// What the linker reports when it renumbers: kind 0 output, 1 input.
using UIDCallback = void (*)(void* user, int32_t kind, uint32_t before, uint32_t after);

// Only version 0x10001 with target code 27.
Result CreateLinker(uint32_t version, uint32_t target, Linker** linker);
void DestroyLinker(Linker* linker);
Result SetUIDCallback(Linker* linker, UIDCallback callback, void* user);
// Parses a package; its graphs replace any pushed before.
Result PushAssembly(Linker* linker, const uint8_t* bytes, size_t size);
Result SelectGraph(Linker* linker, const char* name);
uint32_t GetGraphCount(const Linker* linker);
// Null past the last graph.
const char* GetGraphName(const Linker* linker, uint32_t index);
// The input becomes a constant of the linked graph (no longer an input).
Result SetConstant(Linker* linker, uint32_t inputUID, const float value[4]);
// A new output: the colour of rgbSource with the alpha of alphaSource (its
// red channel when grayscale), inverted on request. Its UID is reported
// through the callback as (rgbSource, new UID).
Result ShuffleOutput(Linker* linker, uint32_t rgbSource, uint32_t alphaSource, bool grayscale, bool inverted);
Result Link(Linker* linker, std::vector<uint8_t>& linked);

struct InputDesc
{
    uint32_t uid;
    uint8_t type;
    const char* name;
};
struct OutputDesc
{
    uint32_t uid;
    uint8_t usage;
};

Result CreateHandle(Context* context, const uint8_t* linked, size_t size, void* handleUser, Handle** handle);
void DestroyHandle(Handle* handle);
uint32_t GetInputCount(const Handle* handle);
Result GetInputDesc(const Handle* handle, uint32_t index, InputDesc& desc);
uint32_t GetOutputCount(const Handle* handle);
Result GetOutputDesc(const Handle* handle, uint32_t index, OutputDesc& desc);
// value: four floats for float types, four int32 for integer types.
Result PushInputValue(Handle* handle, uint32_t index, const void* value);
Result PushInputHint(Handle* handle, uint32_t index);
// mipCount 0 is the full chain; formats other than the two above are refused.
Result SetOutputFormat(Handle* handle, uint32_t outputUID, uint8_t format, uint8_t mipCount);
Result PushOutputs(Handle* handle, const uint32_t* uids, uint32_t count);
// Computes every pushed output in push order, handing each to the output callback.
Result Compute(Handle* handle);
// Drops pushed outputs and hints.
Result Flush(Handle* handle);
// Recorded, not enforced.
Result SetMemoryBudget(Handle* handle, uint64_t bytes);
uint64_t GetMemoryBudget(const Handle* handle);
uint32_t GetHintCount(const Handle* handle);

// Bytes of a level chain as the kit lays it out (PVRTC levels at least 8 x 8).
uint64_t ChainSize(int32_t width, int32_t height, uint8_t format, int32_t mipCount);
int32_t FullMipCount(int32_t width, int32_t height);
// Flat-block PVRTC 4 bpp of one RGBA8 level: each 4 x 4 block its mean colour.
void EncodePVRTC4(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* destination);
} // namespace ProceduralKit
