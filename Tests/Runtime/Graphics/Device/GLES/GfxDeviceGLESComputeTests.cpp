/*
 * Runs compute work on a level-4 GLES device and checks both the results and the GL calls that
 * order them. A test typically builds a program from shader text, binds buffers with flags saying
 * whether the pass reads or writes them, dispatches, and reads the output back through
 * ComputeScene. Those flags drive the device's later choices: which memory barrier to issue, and
 * whether an upload may reuse a buffer's storage. CountingGL and BarrierBits hook the device's GL
 * entry table to see these choices, so they must be nested and undone in reverse order.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ComputeResourceRecords.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Writes u_Value + (index, 0, 0, 0) into each vec4 of the buffer at binding 0.
const char* const kWriteValues = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) buffer Output { vec4 values[]; };
uniform vec4 u_Value;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    values[i] = u_Value + vec4(float(i), 0.0, 0.0, 0.0);
}
)";

// Copies the two uniform blocks into the buffer at binding 0.
const char* const kCopyBlocks = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Output { vec4 values[]; };
layout(std140, binding = 1) uniform First { vec4 first; };
layout(std140, binding = 3) uniform Second { vec4 second[2]; };
void main()
{
    values[0] = first;
    values[1] = second[0];
    values[2] = second[1];
}
)";

// Copies the buffer at binding 1 into the one at binding 0 and its first value into the image at unit 2.
const char* const kCopyBuffer = R"(#version 310 es
layout(local_size_x = 4) in;
layout(std430, binding = 0) writeonly buffer Output { vec4 values[]; };
layout(std430, binding = 1) readonly buffer Input { vec4 inputs[]; };
layout(rgba8, binding = 2) writeonly uniform highp image2D picture;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    values[i] = inputs[i];
    if (i == 0u)
        imageStore(picture, ivec2(0), inputs[0]);
}
)";

// Compiles, but a compute shader without a work-group size cannot link.
const char* const kNoWorkGroupSize = R"(#version 310 es
layout(std430, binding = 0) buffer Output { float values[]; };
void main() { values[0] = 1.0; }
)";

// The undeclared name stops the build at the compile step, before any link is tried.
const char* const kDoesNotCompile = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { nope; }\n";

using Float4 = std::array<float, 4>;

// A level-4 device current for the whole test.
struct ComputeScene
{
    GLTestScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;

    bool Start()
    {
        ExecuteInitializations();
        if (!screen.Start(3, 8, 8))
            return false;
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        if (!device->Init(4) || !caps.hasComputeShaders)
        {
            ADD_FAILURE() << "no compute device at level 4";
            return false;
        }
        SetGfxDevice(device);
        screen.Show(*device);
        device->BeginFrame();
        return true;
    }
    ~ComputeScene()
    {
        if (device != nullptr)
            DestroyGfxDevice();
    }

    // The length passed leaves out the terminating zero. Returns null when the program does not
    // build, so callers check before use.
    ComputeProgramHandle* Build(const char* text)
    {
        return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    }
    // Frames in which no draw or dispatch touches any buffer.
    void PassFrames(int32_t count)
    {
        // Only the data buffer pool is told that a frame ended. That is enough to age its buffers,
        // since the pool is what counts the frames since a buffer was last used.
        for (int32_t i = 0; i < count; ++i)
            GetDataBufferPool().OnFrameEnd();
    }
    // The id must belong to a buffer that was created, as the lookup result is dereferenced
    // unchecked. The pointer is useful for identity: it changes when the device swaps in a fresh
    // data buffer.
    const DataBufferGLES* DataOf(ComputeBufferID id) const { return device->FindComputeBuffer(id)->buffer; }
    // The read goes through the device, so it also issues the barrier a pending write needs; a
    // second read with no write between issues none. The values start as zeros, which is what a
    // read that copies nothing leaves.
    std::vector<Float4> Read(ComputeBufferID id, size_t count)
    {
        std::vector<Float4> values(count);
        device->GetComputeBufferData(id, values.data(), count * sizeof(Float4));
        return values;
    }
};

// Records the bits of every glMemoryBarrier, passing the call on. One at a
// time, made after any CountingGL it is used with.
struct BarrierBits
{
    // The GL entry is a plain function pointer with no room for an instance, so the record and the
    // next function are static. This is why two of these must not be alive together.
    static inline std::vector<GLbitfield> bits;
    static inline decltype(GLEntryPoints::MemoryBarrier) next = nullptr;
    static void Record(GLbitfield barriers)
    {
        bits.push_back(barriers);
        next(barriers);
    }
    GLEntryPoints& gl;
    explicit BarrierBits(GLEntryPoints& entries) : gl(entries)
    {
        // Saves whatever the table holds now. When a CountingGL was made first, that is its hook,
        // and each barrier is then seen by both. The destructor puts the saved entry back, so this
        // object has to go before the CountingGL does.
        next = gl.MemoryBarrier;
        gl.MemoryBarrier = &Record;
        bits.clear();
    }
    ~BarrierBits() { gl.MemoryBarrier = next; }
    // Empties the record as it returns it, so each call reports just the barriers issued since the
    // last one.
    std::vector<GLbitfield> Take() { return std::exchange(bits, {}); }
};

// Returns the position of the first call with that name, or calls.size() when there is none. A
// barrier that was not issued therefore ranks behind every recorded call, and the "comes before"
// checks fail.
size_t IndexOf(const std::vector<std::string>& calls, const char* name)
{
    return size_t(std::find(calls.begin(), calls.end(), name) - calls.begin());
}

// Describes u_Value by hand: kind 0 for float, its location, an array size of 1, then 4 components
// in 1 column. The opaque handle is really a pointer to the GLES program record, which the cast
// relies on.
ComputeUniformGLES Float4Uniform(GfxDeviceGLES& device, ComputeProgramHandle* handle)
{
    const uint32_t program = reinterpret_cast<ComputeProgramGLES*>(handle)->program;
    return ComputeUniformGLES{0, device.GetWrapper().gl.GetUniformLocation(program, "u_Value"), 1, 4, 1};
}

TEST(GfxDeviceGLESCompute, ADispatchWritesABufferThatIsReadBackAfterTheBufferUpdateBarrier)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kWriteValues);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 8, sizeof(Float4), 0);
    EXPECT_EQ(scene.Read(id, 8), std::vector<Float4>(8, Float4{})) << "a new buffer is zeroed";
    const ComputeBufferID huge = device.CreateComputeBufferID();
    // 2^32 times 2^32 is 2^64, which wraps to 0 in 64 bits, so checking the product alone would
    // let it through. 2^31 times 1 does not wrap but is one more than a signed 32-bit size can
    // hold. Both must be refused and leave no buffer behind the id.
    for (auto [count, stride] : {std::pair<uint64_t, uint64_t>{1ull << 32, 1ull << 32}, {1ull << 31, 1}})
    {
        ConsoleCapture capture;
        device.CreateComputeBuffer(huge, count, stride, 0);
        EXPECT_EQ(device.FindComputeBuffer(huge), nullptr) << count << " x " << stride;
        EXPECT_NE(capture.Text().find("too large"), std::string::npos);
    }

    const Float4 value{10.0f, 2.0f, 3.0f, 4.0f};
    const ComputeUniformGLES param = Float4Uniform(device, program);
    device.SetComputeUniform(program, &param, sizeof(value), value.data());
    // After the id and binding 0, the two -1 values mean no atomic counter. The last three flags
    // are counter reset, read by the pass and written by the pass; the written flag is what makes
    // the later read wait.
    device.BindComputeBuffer(id, 0, -1, -1, false, false, true);
    // Two groups of four invocations give indices 0 to 7, one for each of the eight elements.
    device.DispatchComputeProgram(program, 2, 1, 1);

    std::vector<std::string> calls;
    std::vector<GLbitfield> bits;
    std::vector<Float4> values;
    {
        // The order matters: the counter hooks the table first and the barrier recorder wraps it.
        // The enclosing scope removes both before another BarrierBits is made below.
        CountingGL counting(device.GetWrapper().gl);
        BarrierBits barriers(device.GetWrapper().gl);
        values = scene.Read(id, 8);
        calls = counting.Take();
        bits = barriers.Take();
    }
    EXPECT_EQ(bits, std::vector<GLbitfield>{GL_BUFFER_UPDATE_BARRIER_BIT});
    EXPECT_LT(IndexOf(calls, "glMemoryBarrier"), IndexOf(calls, "glMapBufferRange")) << "before the mapping";
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], (Float4{10.0f + float(i), 2.0f, 3.0f, 4.0f})) << "element " << i;

    BarrierBits again(device.GetWrapper().gl);
    scene.Read(id, 8);
    EXPECT_TRUE(again.Take().empty()) << "that write is covered already";
    device.DestroyComputeBuffer(id);
    device.DestroyComputeProgram(program);
    // The handle is taken by reference and cleared, so it cannot be used again by accident.
    EXPECT_EQ(program, nullptr);
}

TEST(GfxDeviceGLESCompute, ProgramsThatFailToBuildAnswerNull)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    struct Case
    {
        const char* name;
        const char* text;
        bool linkMessage;
    } const cases[] = {
        {"link failure", kNoWorkGroupSize, true},
        {"compile failure", kDoesNotCompile, false},
    };
    // Only the program that compiles gets as far as linking, so only it may log the link message.
    // Both answers are null.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture capture;
        EXPECT_EQ(scene.Build(c.text), nullptr);
        const bool logged = capture.Text().find("ERROR: Unable to link compute shader!") != std::string::npos;
        EXPECT_EQ(logged, c.linkMessage) << capture.Text();
    }
}

TEST(GfxDeviceGLESCompute, SetComputeUniformChecksTheElementCount)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kWriteValues);
    ASSERT_NE(program, nullptr);
    const ComputeUniformGLES param = Float4Uniform(device, program);
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, sizeof(Float4), 0);

    // Set before each case, so a refused call shows up as these negative numbers and cannot be
    // confused with values left by the case before.
    const float initial[4] = {-1.0f, -2.0f, -3.0f, -4.0f};
    const float data[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // Sizes are in bytes and four floats are expected. 20 bytes are five floats: the first four
    // are used and the fifth dropped with a message. 12 bytes are three: nothing is set and the
    // initial values stay. 16 bytes fit and log nothing.
    struct Case
    {
        uint64_t bytes;
        const char* logged;
        Float4 element0;
    } const cases[] = {
        {20, "whereas only 4 were expected. The excess data is being discarded.", {1.0f, 2.0f, 3.0f, 4.0f}},
        {12, "with 3 elements whereas 4 were expected. Could not set uniform.", {-1.0f, -2.0f, -3.0f, -4.0f}},
        {16, nullptr, {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        device.SetComputeUniform(program, &param, sizeof(initial), initial);
        ConsoleCapture capture;
        device.SetComputeUniform(program, &param, c.bytes, data);
        if (c.logged != nullptr)
            EXPECT_NE(capture.Text().find(c.logged), std::string::npos) << capture.Text();
        else
            EXPECT_EQ(capture.Text(), "");
        // The read at the end of the previous round already covered that round's write. Binding
        // the buffer as written again marks the new one, so the next read waits for it.
        device.BindComputeBuffer(id, 0, -1, -1, false, false, true);
        device.DispatchComputeProgram(program, 1, 1, 1);
        // The shader adds the index to x, so element 0 is the one that shows the uniform
        // unchanged.
        EXPECT_EQ(scene.Read(id, 1)[0], c.element0);
    }
    device.DestroyComputeProgram(program);
}

TEST(GfxDeviceGLESCompute, EachUniformTypeAndShapeReachesTheProgram)
{
    const char* const kShapes = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Output { vec4 values[]; };
uniform mat2x3 u_Matrix;
uniform ivec2 u_Int;
uniform uvec3 u_Uint;
uniform float u_Floats[2];
void main()
{
    values[0] = vec4(u_Matrix[0], 0.0);
    values[1] = vec4(u_Matrix[1], 0.0);
    values[2] = vec4(vec2(u_Int), 0.0, 0.0);
    values[3] = vec4(vec3(u_Uint), 0.0);
    values[4] = vec4(u_Floats[0], u_Floats[1], 0.0, 0.0);
}
)";
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kShapes);
    ASSERT_NE(program, nullptr);
    const uint32_t name = reinterpret_cast<ComputeProgramGLES*>(program)->program;
    const auto location = [&](const char* uniform)
    { return device.GetWrapper().gl.GetUniformLocation(name, uniform); };
    // Two columns of three floats, packed without padding: 1, 2, 3 is the first column and 4, 5, 6
    // the second, as the expected values show.
    const float matrix[6] = {1, 2, 3, 4, 5, 6};
    const int32_t ints[2] = {-7, 8};
    const uint32_t uints[3] = {9, 10, 11};
    const float floats[2] = {12, 13};
    struct Case
    {
        // The fields are kind (0 float, 1 int, 2 unsigned), location, array size, components and
        // columns. The mat2x3 is thus 3 components by 2 columns, and the float array has size 2
        // with 1 component.
        ComputeUniformGLES param;
        const void* data;
        uint64_t bytes;
    } const cases[] = {
        {{0, location("u_Matrix"), 1, 3, 2}, matrix, sizeof(matrix)},
        {{1, location("u_Int"), 1, 2, 1}, ints, sizeof(ints)},
        {{2, location("u_Uint"), 1, 3, 1}, uints, sizeof(uints)},
        {{0, location("u_Floats"), 2, 1, 1}, floats, sizeof(floats)},
    };
    // All four are set before the single dispatch, so a uniform that overwrote another would show
    // in the result.
    for (const Case& c : cases)
        device.SetComputeUniform(program, &c.param, c.bytes, c.data);
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 5, sizeof(Float4), 0);
    device.BindComputeBuffer(id, 0, -1, -1, false, false, true);
    device.DispatchComputeProgram(program, 1, 1, 1);
    const std::vector<Float4> expected{
        {1, 2, 3, 0}, {4, 5, 6, 0}, {-7, 8, 0, 0}, {9, 10, 11, 0}, {12, 13, 0, 0}};
    EXPECT_EQ(scene.Read(id, 5), expected);
    device.DestroyComputeProgram(program);
}

TEST(GfxDeviceGLESCompute, RandomWriteTargetsKeepOneKindPerSlot)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    // A reference, so the checks below see the state as it is after each call.
    const DeviceStateGLES& state = device.GetState();
    // 8 is past the last slot and -1 is before the first. Both setters must refuse them without
    // marking a slot as used.
    for (int32_t index : {8, -1})
    {
        SCOPED_TRACE(index);
        ConsoleCapture capture;
        device.SetRandomWriteTargetTexture(index, TextureID{5});
        device.SetRandomWriteTargetBuffer(index, 7);
        EXPECT_NE(capture.Text().find("Random write target index out of bounds"), std::string::npos);
        EXPECT_FALSE(device.HasRandomWriteTargets());
    }

    device.SetRandomWriteTargetTexture(3, TextureID{5});
    EXPECT_TRUE(device.HasRandomWriteTargets());
    // A slot holds a texture or a buffer but not both, so setting the buffer has to drop the
    // texture put there just before.
    device.SetRandomWriteTargetBuffer(3, 7);
    EXPECT_EQ(state.randomWriteTextures[3], TextureID{});
    EXPECT_EQ(state.randomWriteBuffers[3], 7u);
    // Slot 1 lies below slot 3, and setting it must not lower the recorded maximum, or slot 3
    // would fall outside the used range.
    device.SetRandomWriteTargetTexture(1, TextureID{6});
    EXPECT_EQ(state.randomWriteHighest, 3) << "the highest slot set stays";
    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasRandomWriteTargets());
    EXPECT_EQ(state.randomWriteBuffers[3], 0u);
    EXPECT_EQ(state.randomWriteTextures[1], TextureID{});
}

TEST(GfxDeviceGLESCompute, UploadsGoInPlaceUnlessTheGPUMayStillReadTheBuffer)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 2, sizeof(Float4), 0);
    // Lets the new buffer age until the pool no longer counts it as possibly in use, so that the
    // first uploads below can go in place.
    scene.PassFrames(4);
    const std::vector<Float4> first{{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<Float4> second{{9, 9, 9, 9}, {8, 8, 8, 8}};
    using Bits = std::vector<GLbitfield>;

    // An upload counts as a write: the next in-place upload is ordered after it.
    const DataBufferGLES* original = scene.DataOf(id);
    {
        BarrierBits barriers(device.GetWrapper().gl);
        device.SetComputeBufferData(id, first.data(), 32);
        EXPECT_EQ(barriers.Take(), Bits{}) << "nothing has written the buffer yet";
        // The upload just above is a write the GPU may not have finished, so this one needs a
        // barrier where the first needed none.
        device.SetComputeBufferData(id, second.data(), 32);
        EXPECT_EQ(barriers.Take(), Bits{GL_BUFFER_UPDATE_BARRIER_BIT});
    }
    EXPECT_EQ(scene.DataOf(id), original) << "uploads alone do not mark the buffer used";
    EXPECT_EQ(scene.Read(id, 2), second);

    // Written by a pass, then left for four frames: in place, after the barrier.
    device.BindComputeBuffer(id, 0, -1, -1, false, false, true);
    // No dispatch is needed here: binding with the written flag is enough to mark the buffer both
    // written and used. Four frames later the use has aged out, but the write still has no
    // barrier.
    scene.PassFrames(4);
    {
        CountingGL counting(device.GetWrapper().gl);
        BarrierBits inner(device.GetWrapper().gl);
        device.SetComputeBufferData(id, first.data(), 32);
        const std::vector<std::string> calls = counting.Take();
        EXPECT_EQ(inner.Take(), Bits{GL_BUFFER_UPDATE_BARRIER_BIT});
        EXPECT_LT(IndexOf(calls, "glMemoryBarrier"), IndexOf(calls, "glBufferSubData"));
    }
    EXPECT_EQ(scene.DataOf(id), original);
    EXPECT_EQ(scene.Read(id, 2), first);

    // Read by a pass this frame: a fresh data buffer, the old one left to the GPU.
    device.BindComputeBuffer(id, 0, -1, -1, false, true, false);
    // No frame has passed since the bind, so the pass may still be reading the old bytes. Writing
    // in place could change what it sees, hence the new data buffer.
    device.SetComputeBufferData(id, second.data(), 32);
    EXPECT_NE(scene.DataOf(id), original);
    // The old data buffer waits in the pool and is not freed at once, as GPU work may still refer
    // to it.
    EXPECT_TRUE(GetDataBufferPool().IsPending(original));
    EXPECT_EQ(scene.Read(id, 2), second);

    // Larger than the buffer: a fresh one that holds it all.
    const std::vector<Float4> larger(3, Float4{4, 4, 4, 4});
    // With the frames passed, use by the GPU is no longer a reason for a new data buffer. What
    // remains is the size: 48 bytes do not fit in the 32 the buffer was created with.
    scene.PassFrames(4);
    device.SetComputeBufferData(id, larger.data(), 48);
    EXPECT_EQ(scene.Read(id, 3), larger);
    device.DestroyComputeBuffer(id);
}

TEST(GfxDeviceGLESCompute, AtomicCountersAreCopiedIntoAnotherBuffer)
{
    const char* const kCount = R"(#version 310 es
layout(local_size_x = 8) in;
layout(binding = 2, offset = 4) uniform atomic_uint counter;
layout(std430, binding = 0) buffer Output { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = atomicCounterIncrement(counter); }
)";
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kCount);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID source = device.CreateComputeBufferID();
    const ComputeBufferID destination = device.CreateComputeBufferID();
    device.CreateComputeBuffer(source, 16, 4, 0);
    device.CreateComputeBuffer(destination, 4, 4, 0);
    // Each pass runs 2 groups of 8, so the counter goes up by 16. The first pass starts from the
    // initial zero and only the second asks for a reset; without that reset the count would end at
    // 32.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // Binding 2 and byte offset 4 repeat the layout of the shader's atomic counter, and the
        // two have to agree.
        device.BindComputeBuffer(source, 0, 2, 4, pass == 1, false, true);
        device.DispatchComputeProgram(program, 2, 1, 1);
    }
    // The last argument is a byte offset: 8 bytes into a buffer of 4-byte values is element 2.
    // Element 0 is checked too, to show that the copy touched nothing before it.
    device.CopyComputeBufferCount(source, destination, 8);
    uint32_t copied[4] = {};
    device.GetComputeBufferData(destination, copied, sizeof(copied));
    EXPECT_EQ(copied[2], 16u) << "the second pass reset the counter, then counted 16";
    EXPECT_EQ(copied[0], 0u);
    device.DestroyComputeProgram(program);
}

TEST(GfxDeviceGLESCompute, WithoutComputeShadersNothingIsCreated)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    // Cleared after the device has started. The device holds on to these caps, so the create calls
    // below already see the change, while handing out an id still works.
    scene.caps.hasComputeShaders = false;
    const ComputeBufferID id = device.CreateComputeBufferID();
    device.CreateComputeBuffer(id, 4, 4, 0);
    EXPECT_EQ(device.FindComputeBuffer(id), nullptr);
    EXPECT_EQ(scene.Build(kWriteValues), nullptr);
    const uint32_t sizes[2] = {16, 32};
    // Any non-null pointer will do here. The entries must be overwritten with null, so that a
    // caller does not take leftovers for real buffers; they are not dereferenced.
    void* buffers[2] = {&scene, &scene};
    device.CreateComputeConstantBuffers(2, sizes, buffers);
    EXPECT_EQ(buffers[0], nullptr);
    EXPECT_EQ(buffers[1], nullptr);
    // Filled with ones so that a read which writes anything, even zeros, is noticed.
    uint32_t out[4] = {1, 1, 1, 1};
    device.GetComputeBufferData(id, out, sizeof(out));
    EXPECT_EQ(out[0], 1u) << "an id never created reads nothing";
}
TEST(GfxDeviceGLESCompute, ConstantBuffersTakeTheirChangedBytesAndBindWhereTheProgramReadsThem)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kCopyBlocks);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID output = device.CreateComputeBufferID();
    device.CreateComputeBuffer(output, 3, sizeof(Float4), 0);

    const uint32_t sizes[3] = {16, 32, 16};
    void* buffers[3] = {};
    device.CreateComputeConstantBuffers(3, sizes, buffers);
    // The data holds the second buffer's bytes first, then the first's; the third buffer is not used.
    const float data[12] = {5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4};
    // 1 and 3 are the bindings declared in the shader's two uniform blocks; -1 marks a buffer the
    // program does not read.
    const int32_t bindings[3] = {1, 3, -1};
    // Byte offsets into the shared data. The first buffer starts at byte 32, which is data[8], and
    // takes 1, 2, 3, 4; the second starts at 0 and takes the 32 bytes from 5 to 12.
    const uint32_t offsets[3] = {32, 0, 0};
    // Bit i of the mask marks buffer i as changed: 0x3 uploads the first two, 0x1 only the first.
    // The output is bound as written on every run, so the read at the end waits for that dispatch.
    const auto dispatch = [&](uint32_t dirtyMask, const float* bytes)
    {
        const ComputeConstantBufferUpdate update{dirtyMask, bindings, sizes, offsets};
        device.UpdateComputeConstantBuffers(3, buffers, &update, bytes);
        device.BindComputeBuffer(output, 0, -1, -1, false, false, true);
        device.DispatchComputeProgram(program, 1, 1, 1);
        return scene.Read(output, 3);
    };
    using Values = std::vector<Float4>;
    EXPECT_EQ(dispatch(0x3, data), (Values{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));

    // Only the dirty buffer takes new bytes; the one the dispatch read is swapped for a fresh one.
    void* const previous = buffers[0];
    // The zeros lie where the second buffer's bytes would come from. That buffer is not in the
    // mask, so its old values 5 to 12 must survive.
    const float changed[12] = {0, 0, 0, 0, 0, 0, 0, 0, 40, 30, 20, 10};
    EXPECT_EQ(dispatch(0x1, changed), (Values{{40, 30, 20, 10}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
    // Writing into the old buffer could disturb the dispatch that read it, so the device replaces
    // the entry in the caller's array. Callers must read the array again after an update and not
    // keep a copy of the pointer.
    EXPECT_NE(buffers[0], previous);

    // More bytes than the buffer holds: refused, the old bytes stay bound.
    const uint32_t tooLarge[3] = {64, 32, 16};
    {
        ConsoleCapture capture;
        const ComputeConstantBufferUpdate update{0x1, bindings, tooLarge, offsets};
        device.UpdateComputeConstantBuffers(3, buffers, &update, changed);
        EXPECT_NE(capture.Text().find("larger than its buffer"), std::string::npos) << capture.Text();
    }
    device.DestroyComputeConstantBuffers(3, buffers);
    device.DestroyComputeBuffer(output);
    device.DestroyComputeProgram(program);
}
TEST(GfxDeviceGLESCompute, ResourcesOfADispatchAreBoundAndAnImageItWroteIsWaitedForWhenSampled)
{
    // Render textures read the process-wide capabilities; the scene's device fills its own.
    ScopedRenderTextureCaps renderTextureCaps;
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* program = scene.Build(kCopyBuffer);
    ASSERT_NE(program, nullptr);
    const ComputeBufferID input = device.CreateComputeBufferID(), output = device.CreateComputeBufferID();
    device.CreateComputeBuffer(input, 4, sizeof(Float4), 0);
    device.CreateComputeBuffer(output, 4, sizeof(Float4), 0);
    const std::vector<Float4> values{{1, 2, 3, 4}, {0.5f, 0, 0, 1}, {7, 8, 9, 10}, {0, 0, 0, 0}};
    device.SetComputeBufferData(input, values.data(), values.size() * sizeof(Float4));
    // Declared after the scene, so they are destroyed first, while the device still exists.
    RenderTexture sampled(kMemBaseObject, kCreationModeNormal), written(kMemBaseObject, kCreationModeNormal);
    for (RenderTexture* texture : {&sampled, &written})
        ASSERT_TRUE(texture->SetWidth(4) && texture->SetHeight(4) && texture->SetColorFormat(0) &&
                    texture->Create());

    // Samples the texture on unit 5. The program has no sampler there, so this checks the binding
    // alone.
    const ComputeTextureBinding texture{sampled.GetTextureID(), 5, 2, 0};
    const ComputeBufferBinding read{input, 1, -1, -1};
    // Each entry is a buffer or an image. The first is the output buffer at binding 0 with an
    // empty texture id; the second has no buffer id, and the flag joined to its index 2 marks that
    // index as an image unit.
    const ComputeWrittenResource writes[2] = {
        {{output, 0, -1, -1}, TextureID()}, {{0, 2 | kComputeImageBinding, -1, -1}, written.GetTextureID()}};
    const ComputeResourceList<ComputeTextureBinding> textures{&texture, 1};
    const ComputeResourceList<ComputeBufferBinding> reads{&read, 1};
    const ComputeResourceList<ComputeWrittenResource> writtenList{writes, 2};
    device.UpdateComputeResources(&textures, nullptr, &reads, &writtenList);
    device.DispatchComputeProgram(program, 1, 1, 1);
    // One group of four invocations copies all four elements, so both buffers must have been bound
    // where the shader declares them.
    EXPECT_EQ(scene.Read(output, 4), values);
    GLWrapperGLES& wrapper = device.GetWrapper();
    EXPECT_EQ(wrapper.GetTextureOnUnit(5), GLTextureForID(sampled.GetTextureID()));
    GLint image = 0;
    // Asks GL itself which texture is on image unit 2, whereas the check above asks the wrapper
    // for its own record.
    glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &image);
    EXPECT_EQ(GLuint(image), GLTextureForID(written.GetTextureID()));

    // The image the dispatch wrote, sampled by the next one: the texture-fetch barrier comes first.
    const ComputeTextureBinding again{written.GetTextureID(), 5, 2, 0};
    const ComputeResourceList<ComputeTextureBinding> sampleWritten{&again, 1};
    // Made after the read of the output buffer, so the barrier for that read is not in the record.
    BarrierBits barriers(wrapper.gl);
    device.UpdateComputeResources(&sampleWritten, nullptr, nullptr, nullptr);
    device.DispatchComputeProgram(program, 1, 1, 1);
    const std::vector<GLbitfield> issued = barriers.Take();
    // One barrier has to cover everything the dispatch waits for. It may carry other bits as well,
    // so only the texture-fetch bit is tested.
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_NE(issued[0] & GL_TEXTURE_FETCH_BARRIER_BIT, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (RenderTexture* texture : {&sampled, &written})
        texture->Release();
    device.DestroyComputeBuffer(input);
    device.DestroyComputeBuffer(output);
    device.DestroyComputeProgram(program);
}
// Two kernels of one shader: the second binds its buffer and image elsewhere and samples nothing.
const char* const kKernelWithEverything = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 3) buffer Output { vec4 values[]; };
layout(std140) uniform Block { vec4 offset; };
layout(rgba8, binding = 1) writeonly uniform highp image2D picture;
uniform highp sampler2D source;
uniform vec4 u_Scale;
void main()
{
    vec4 value = texture(source, vec2(0.5)) * u_Scale + offset;
    values[0] = value;
    imageStore(picture, ivec2(0), value);
}
)";
// Compared with the first kernel, the buffer goes from binding 3 to 5 and the image from 1 to 4,
// while the names stay the same. Block is kept, but the sampler and u_Scale are gone.
const char* const kKernelMoved = R"(#version 310 es
layout(local_size_x = 1) in;
layout(std430, binding = 5) buffer Output { vec4 values[]; };
layout(std140) uniform Block { vec4 offset; };
layout(rgba8, binding = 4) writeonly uniform highp image2D picture;
void main()
{
    values[0] = offset;
    imageStore(picture, ivec2(0), offset);
}
)";

TEST(GfxDeviceGLESCompute, ProgramResourcesFillAKernelAndAReResolveKeepsItsEntriesWithTheirNewBindings)
{
    ComputeScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ComputeProgramHandle* first = scene.Build(kKernelWithEverything);
    ComputeProgramHandle* moved = scene.Build(kKernelMoved);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(moved, nullptr);
    ComputeKernelResources kernel;
    std::vector<ComputeKernelConstantBuffer> shared;
    std::vector<ComputeKernelUniform> uniforms;
    // The last argument is false for a first fill of empty lists and true to resolve again over
    // entries that exist already.
    device.ResolveComputeProgramResources(first, &kernel, &shared, &uniforms, false);

    // Entries are matched by property id and not by text, so the expected names are turned into
    // ids the same way.
    const int32_t output = PropertyNameToID("Output"), picture = PropertyNameToID("picture");
    const int32_t block = PropertyNameToID("Block");
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].nameID, output);
    EXPECT_EQ(kernel.buffers[0].binding, 3);
    ASSERT_EQ(kernel.images.size(), 1u);
    EXPECT_EQ(kernel.images[0].nameID, picture);
    EXPECT_EQ(kernel.images[0].binding, 1);
    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].nameID, PropertyNameToID("source"));
    ASSERT_EQ(kernel.samplers.size(), 1u);
    EXPECT_EQ(kernel.samplers[0].kind, 4);
    ASSERT_EQ(kernel.constantBufferBindings.size(), 1u);
    EXPECT_EQ(kernel.constantBufferBindings[0].nameID, block);
    // The shader gives Block no binding of its own, and the expected binding is 0.
    EXPECT_EQ(kernel.constantBufferBindings[0].binding, 0);
    ASSERT_EQ(shared.size(), 1u);
    // The block holds a single vec4, which is 16 bytes and one parameter.
    EXPECT_EQ(shared[0].size, 16);
    EXPECT_EQ(shared[0].params.size(), 1u);
    // Only u_Scale counts as a loose uniform. The sampler is listed with the textures, and the
    // block's member with the shared constant buffer.
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0].nameID, PropertyNameToID("u_Scale"));
    // GL answers -1 for a uniform it cannot find.
    EXPECT_NE(uniforms[0].location, -1);
    EXPECT_EQ(uniforms[0].columns, 4);

    // The same lists are passed in again, with their entries from the first kernel. Entries the
    // new program still has take its bindings, and those it lacks are removed, so the counts below
    // would show both duplicates and leftovers.
    device.ResolveComputeProgramResources(moved, &kernel, &shared, &uniforms, true);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].binding, 5);
    ASSERT_EQ(kernel.images.size(), 1u);
    EXPECT_EQ(kernel.images[0].binding, 4);
    EXPECT_TRUE(kernel.textures.empty()) << "the texture the program no longer samples leaves";
    EXPECT_TRUE(kernel.samplers.empty()) << "with its sampler";
    EXPECT_EQ(kernel.constantBufferBindings.size(), 1u) << "bindings are made again, not added";
    EXPECT_EQ(shared.size(), 1u) << "the shared buffer is found by name";

    // Passed with false, the mode that fills the lists, to show that even then the entries of the
    // last resolve stay as they are.
    device.ResolveComputeProgramResources(nullptr, &kernel, &shared, &uniforms, false);
    EXPECT_EQ(kernel.buffers.size(), 1u) << "a null program changes nothing";
    device.DestroyComputeProgram(first);
    device.DestroyComputeProgram(moved);
}
} // namespace
