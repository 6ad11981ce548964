/*
 * Records command lists through a client, plays them back and checks what reaches the back end:
 * the logged calls, the bound shader values and the lists' reference counts. Expected logs come
 * from making the same calls straight on a second recording device, so both sides are encoded
 * alike. Ending a recording already plays it once, so tests that look only at later plays clear
 * the log after recording. With a threaded client the worker fills the log and the captured binds,
 * so a flush comes before the test thread reads them. The tests release the lists they are handed.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ScriptedFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A client and the worker it made over a recording back end: threaded (a
// worker thread executes the main stream) or not (lists play in place).
struct ListClient
{
    explicit ListClient(bool threaded)
        : client(std::make_unique<GfxDeviceClient>(threaded, threaded ? uint32_t(kGfxCreateThreaded) : 0u))
    {
        // The factory must be in place before CreateWorker, which makes the back end through it;
        // the cast below relies on getting this device type.
        SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
        EXPECT_TRUE(client->CreateWorker(kGfxRendererMetal, threaded, 0));
        backend = static_cast<RecordingGfxDevice*>(client->GetBackend());
        // Attach the log only once the worker has finished its start-up work, so that none of it
        // is recorded and the log pointer does not change under a running worker.
        client->Flush();
        backend->SetLog(&log);
    }
    ~ListClient()
    {
        // Destroy the client by hand: members go in reverse order, so the log would otherwise die
        // before the back end that writes to it.
        client.reset();
        SetGfxDeviceFactory(nullptr, nullptr);
    }

    std::unique_ptr<GfxDeviceClient> client;
    RecordingGfxDevice* backend = nullptr;
    // Filled by the back end through a plain pointer, so this object must not move while the
    // client lives.
    GfxLogWriter log;
};

// The recorded work: each level clears with its own colour and moves the world.
void LevelCalls(GfxDevice& device, int32_t level)
{
    // The level shows up in both calls, so a log tells which list played and in what order: level
    // 3 clears with red 0.3 and moves the world by x = 3.
    device.Clear(kGfxClearColor, ColorRGBAf(0.1f * float(level), 0, 0, 1), 1.0f, 0);
    device.SetWorldMatrix(Translation(float(level), 0, 0));
}

// The calls of `plays` plays, made straight on a back end, then a flush when asked.
GfxLogWriter DirectLog(const std::vector<int32_t>& plays, bool flush = false)
{
    GfxLogWriter log;
    // The same options as the client's back end, so that a difference in the logs can come only
    // from the calls.
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    direct.SetLog(&log);
    for (int32_t level : plays)
        LevelCalls(direct, level);
    // A client's flush reaches the back end as a call of its own, so a test that flushes after
    // clearing its log needs one here too.
    if (flush)
        direct.Flush();
    return log;
}

void ExpectSameLog(const GfxLogWriter& expected, const GfxLogWriter& actual)
{
    // Two empty logs would compare equal and prove nothing, so the expected one must hold at least
    // one record.
    ASSERT_GT(expected.GetRecordCount(), 0u);
    const GfxLogDifference difference = CompareGfxLogs(expected.GetBytes(), actual.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}

// Lists nested `count` deep: list k calls list k-1 and then adds its own level.
std::vector<ThreadedDisplayList*> RecordNested(GfxDeviceClient& client, int32_t count)
{
    // With count 2, the first list holds level 1 and the second holds a call of the first followed
    // by level 2, so playing the second gives 1, 2. The caller owns one reference to each list
    // returned. Every list has also been played once by the time this returns.
    std::vector<ThreadedDisplayList*> lists;
    for (int32_t level = 1; level <= count; ++level)
    {
        EXPECT_TRUE(client.BeginRecording());
        // The first list has nothing to call; each later one calls its predecessor before its own
        // level, which makes the innermost level play first.
        if (!lists.empty())
            client.CallDisplayList(*lists.back(), nullptr);
        LevelCalls(client, level);
        lists.push_back(client.EndRecording());
        EXPECT_NE(lists.back(), nullptr);
    }
    return lists;
}

// The levels a play of nested list `top` produces when every level plays.
std::vector<int32_t> NestedLevels(int32_t top)
{
    std::vector<int32_t> levels;
    for (int32_t level = 1; level <= top; ++level)
        levels.push_back(level);
    return levels;
}

// Takes the first vector by value and appends to that copy, so the caller's vector stays as it
// was.
std::vector<int32_t> Concat(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Three plays are expected: one from EndRecording and two from the calls. Stencil reference 1 is
// set between the first and the second, so it must appear exactly once.
TEST(ThreadedDisplayList, ARecordingPlaysOnceAtItsEndAndAgainPerCallOnBothClients)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        ListClient fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        DeviceStencilState* stencil = client.CreateStencilState(GfxStencilState());
        // Making the stencil state must be finished before the log is cleared, or a threaded
        // worker could still log it afterwards.
        client.Flush();
        fixture.log.Clear();
        ASSERT_TRUE(client.BeginRecording());
        // A second begin is refused and must leave the open recording intact, since the calls
        // below still go into it.
        EXPECT_FALSE(client.BeginRecording());
        LevelCalls(client, 3);
        client.SetStencilState(stencil, 7);
        ThreadedDisplayList* list = client.EndRecording();
        ASSERT_NE(list, nullptr);
        // With no recording open there is nothing to end, so the result is null.
        EXPECT_EQ(client.EndRecording(), nullptr);
        // The list is played twice more; its owner lets go right after the last call.
        client.SetStencilState(stencil, 1);
        client.CallDisplayList(*list, nullptr);
        client.CallDisplayList(*list, nullptr);
        // On the threaded client both plays may still be queued here, so they must hold the list
        // alive without the owner's reference.
        list->Release();
        client.Flush();
        EXPECT_FALSE(client.GetWorker()->HasFailed());

        GfxLogWriter expected;
        RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
        DeviceStencilState* directStencil = direct.CreateStencilState(GfxStencilState());
        // Attached after the stencil state is made, to match the log cleared above.
        direct.SetLog(&expected);
        for (int32_t play = 0; play < 3; ++play)
        {
            LevelCalls(direct, 3);
            direct.SetStencilState(directStencil, 7);
            // Gives level 3, stencil 7, stencil 1 for the first play, then level 3, stencil 7
            // twice.
            if (play == 0)
                direct.SetStencilState(directStencil, 1);
        }
        direct.Flush();
        ExpectSameLog(expected, fixture.log);
    }
}

// Playing the fourth list uses exactly four levels and gives 1, 2, 3, 4. Playing the fifth puts
// list 1 at depth five, where it is skipped, leaving 2, 3, 4, 5.
TEST(ThreadedDisplayList, ListsNestFourDeepAndADeeperLevelIsSkippedWithAnError)
{
    ListClient fixture(false);
    GfxDeviceClient& client = *fixture.client;
    std::vector<ThreadedDisplayList*> lists = RecordNested(client, 5);
    fixture.log.Clear();
    // Capture starts after the recording, because ending the fifth list has already played it once
    // and only the error of the play below should count.
    ScopedErrorCapture errors;
    client.CallDisplayList(*lists[3], nullptr);
    client.CallDisplayList(*lists[4], nullptr);
    // The skipped level must not leave the depth raised, or later lists would reach the limit too
    // early.
    EXPECT_EQ(client.GetWorker()->GetDisplayListDepth(), 0);
    EXPECT_EQ(errors.Count("lists nest at most 4 deep"), 1u);
    // The fifth level's innermost list is the one dropped; the rest plays.
    ExpectSameLog(DirectLog(Concat(NestedLevels(4), {2, 3, 4, 5})), fixture.log);
    for (ThreadedDisplayList* list : lists)
        list->Release();
}

// A client destroyed in the middle of a recording gives back the references
// the recording took, and still shuts its worker down.
TEST(ThreadedDisplayListThreaded, AClientDestroyedWhileRecordingLeavesCalledListsToTheirOwners)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        auto fixture = std::make_unique<ListClient>(threaded);
        GfxDeviceClient& client = *fixture->client;
        std::vector<ThreadedDisplayList*> lists = RecordNested(client, 1);
        ASSERT_TRUE(client.BeginRecording());
        // Calling the same list twice makes sure that repeated references are all returned, not
        // just one for each distinct list.
        client.CallDisplayList(*lists[0], nullptr);
        client.CallDisplayList(*lists[0], nullptr);
        LevelCalls(client, 2);
        // The recording is still open here. The client reference dangles from now on; only the
        // list, which outlives its client, may be used.
        fixture.reset();
        // The one reference left is the test's own: a higher count would be a leak, a lower one a
        // release too many.
        EXPECT_EQ(lists[0]->GetRefCount(), 1);
        lists[0]->Release();
    }
}

// An outer list ends its inner list at every play: each play must hold its
// own reference, or the second play reads a freed inner list.
TEST(ThreadedDisplayListThreaded, AnInnerListLivesAsLongAsTheOuterListThatCallsIt)
{
    ListClient fixture(true);
    GfxDeviceClient& client = *fixture.client;
    std::vector<ThreadedDisplayList*> lists = RecordNested(client, 2);
    // The plays made by EndRecording must be over before the counts are read, since a queued play
    // can hold references of its own.
    client.Flush();
    lists[0]->Release();
    // Only the outer list holds the inner one now.
    EXPECT_EQ(lists[0]->GetRefCount(), 1);
    fixture.log.Clear();
    for (int32_t play = 0; play < 3; ++play)
        client.CallDisplayList(*lists[1], nullptr);
    client.Flush();
    // Both counts are back at one after three plays, so what each play took it also gave back.
    EXPECT_EQ(lists[0]->GetRefCount(), 1);
    EXPECT_EQ(lists[1]->GetRefCount(), 1);
    EXPECT_FALSE(client.GetWorker()->HasFailed());
    // Each play of the outer list gives 1 from the inner list and 2 from itself; the flush above
    // is the last record.
    ExpectSameLog(DirectLog({1, 2, 1, 2, 1, 2}, true), fixture.log);
    // Dropping the outer list also drops the last reference to the inner one, so the inner list
    // must not be released again here.
    lists[1]->Release();
}

TEST(ThreadedDisplayList, ARecordingThatUploadsPlaysOnceAndGivesNoList)
{
    ListClient fixture(false);
    GfxDeviceClient& client = *fixture.client;
    // Four by four pixels of four bytes each: 64 bytes.
    std::vector<uint8_t> pixels(4 * 4 * 4, 9);
    fixture.log.Clear();
    ASSERT_TRUE(client.BeginRecording());
    client.UploadTexture2D(TextureID(5), 2, pixels.data(), int32_t(pixels.size()), 4, 4, kTexFormatRGBA32, 1,
                           0, 0, 0);
    // Null means that the recording cannot be replayed, not that its work was lost: the single
    // record below is the upload, played once.
    EXPECT_EQ(client.EndRecording(), nullptr);
    EXPECT_EQ(fixture.log.GetRecordCount(), 1u);
}

// A command the worker cannot follow ends the list; the stream that called it plays on.
TEST(ThreadedDisplayList, ABrokenListStopsThereAndPlayReturnsToTheCaller)
{
    ListClient fixture(false);
    GfxDeviceClient& client = *fixture.client;
    ASSERT_TRUE(client.BeginRecording());
    LevelCalls(client, 1);
    ThreadedDisplayList* good = client.EndRecording();
    ASSERT_NE(good, nullptr);
    // Six 32-bit values, 24 bytes in all. The call command is at byte 0, the list pointer fills
    // bytes 8 to 15, the unknown identifier 1 is at byte 16 and the end command at byte 20. Play
    // stops at byte 16 and so does not get to the end command.
    const int32_t bytes[] = {kGfxCmdCallDisplayList, 0, 0, 0, 1, kGfxCmdEndDisplayList};
    std::vector<uint8_t> broken(reinterpret_cast<const uint8_t*>(bytes),
                                reinterpret_cast<const uint8_t*>(bytes) + sizeof(bytes));
    // The outer list calls the good list, then meets identifier 1.
    std::memcpy(broken.data() + 8, &good, sizeof(good));
    const uint8_t stages[kShaderStageCount] = {};
    // This reference belongs to the outer list, which is given the good list as one it calls; the
    // test gives up its own separately below.
    good->AddRef();
    auto* outer = new ThreadedDisplayList(broken.data(), uint32_t(broken.size()), stages, 0, 0, {good},
                                          ValuePatchLists());
    fixture.log.Clear();
    ScopedErrorCapture errors;
    client.CallDisplayList(*outer, nullptr);
    LevelCalls(client, 2);
    EXPECT_EQ(errors.Count("Gfx command not handled: 1"), 1u);
    // Leaving a list through the error path must lower the depth just as a normal end does.
    EXPECT_EQ(client.GetWorker()->GetDisplayListDepth(), 0);
    // An unknown command inside a list costs only the rest of that list; the worker itself goes
    // on.
    EXPECT_FALSE(client.GetWorker()->HasFailed());
    // Level 1 comes from the good list, played before the bad command, and level 2 from the calls
    // made after the broken list returned.
    ExpectSameLog(DirectLog({1, 2}), fixture.log);
    outer->Release();
    good->Release();
}
} // namespace

namespace
{
// The recorded values of one bind and, per slot, the patch that refreshes it.
constexpr uint32_t kFloatByName = 0, kFloatByOffset = 16, kBuiltinVector = 32, kBuiltinMatrix = 48,
                   kMatrixByName = 112, kCubeTexture = 176, kLocal = 188, kBufferByName = 204,
                   kValuesSize = 208;
constexpr int32_t kBuiltinVectorIndex = 3, kBuiltinMatrixIndex = 2, kCubeDimension = 4;

// A recording back end that keeps the values of every bind it is given.
class ValueCapturingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    // Copies the first stage's values during the call, so that a later play which patches them
    // again cannot change an earlier capture. Every bind must therefore supply at least
    // kValuesSize bytes for stage 0.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, params, values);
        binds.emplace_back(values[0], values[0] + kValuesSize);
    }
    std::vector<std::vector<uint8_t>> binds;
};

GfxDevice* CreateCapturingDevice(int32_t, int32_t, void*)
{
    return OrvelNew<ValueCapturingDevice>(kMemGfxDevice, ClientOverRecording::BackendOptions());
}

// Copies the bytes out instead of casting the pointer, which would break the aliasing rules. T
// must be trivially copyable, and offset plus its size must stay within the vector.
template <typename T> T ValueAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::vector<float> MatrixAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    std::vector<float> matrix(16);
    std::memcpy(matrix.data(), bytes.data() + offset, 64);
    return matrix;
}

// Both matrix helpers return plain vectors, so that EXPECT_EQ compares all 16 elements and prints
// them when they differ.
std::vector<float> Floats(const Matrix4x4f& matrix)
{
    return std::vector<float>(matrix.m_Data, matrix.m_Data + 16);
}

// A client over the capturing back end, plus a property sheet that serves twice: its layout
// supplies the offsets stored in the patches, and with new values it is the sheet passed to later
// calls.
struct PatchFixture
{
    explicit PatchFixture(bool threaded)
        : client(std::make_unique<GfxDeviceClient>(threaded, threaded ? uint32_t(kGfxCreateThreaded) : 0u))
    {
        ExecuteInitializations(); // the property-name registry
        SetGfxDeviceFactory(&CreateCapturingDevice, nullptr);
        EXPECT_TRUE(client->CreateWorker(kGfxRendererMetal, threaded, 0));
        backend = static_cast<ValueCapturingDevice*>(client->GetBackend());
        // A recognisable identifier: finding 77 in a bind shows that the default for this
        // dimension was used.
        SetBuiltinDefaultTexture(kCubeDimension, TextureID(77));
        recordSheet.SetFloat(FastPropertyName{PropertyNameToID("_ListGlobal")}, 7.0f, false);
        // The entry exists but holds no texture, which is a different case from having no sheet at
        // all; the refresh test checks both.
        recordSheet.SetTextureID(FastPropertyName{PropertyNameToID("_ListCube")}, TextureID(0),
                                 kCubeDimension);
        // Found by name at play time; the sheet of a call keeps the recording's layout.
        recordSheet.SetFloat(FastPropertyName{PropertyNameToID("_ListFloat")}, 0.0f, false);
        recordSheet.SetMatrix(FastPropertyName{PropertyNameToID("_ListMatrix")}, Matrix4x4f());
    }
    ~PatchFixture()
    {
        // The client goes first, so that no play can still look up the default texture while it is
        // being reset.
        client.reset();
        SetBuiltinDefaultTexture(kCubeDimension, TextureID());
        SetGfxDeviceFactory(nullptr, nullptr);
    }

    // Records one bind whose every slot but the local one is patched.
    ThreadedDisplayList* Record()
    {
        ShaderValuePatches patches;
        ValuePatchLists& lists = patches.stages[0];
        const FastPropertyName global{PropertyNameToID("_ListGlobal")};
        const FastPropertyName cube{PropertyNameToID("_ListCube")};
        // The first number says where the value lies in the sheet, or is -1 to search by the name
        // that follows; the third is the byte offset it is written to. The second entry takes its
        // place from recordSheet, so it holds only for a sheet with that layout.
        lists.floats = {{-1, PropertyNameToID("_ListFloat"), kFloatByName, -1, -1},
                        {recordSheet.FindFloat(global), global.index, kFloatByOffset, -1, -1}};
        lists.vectors = {{kBuiltinVectorIndex,
                          int32_t(FastPropertyName::kBuiltinVectorTag | kBuiltinVectorIndex), kBuiltinVector,
                          -1, -1}};
        // The built-in matrix has source 0 although its index is 2, so a correct result shows that
        // the tagged name decides and not the source.
        lists.matrices = {
            {0, int32_t(FastPropertyName::kBuiltinMatrixTag | kBuiltinMatrixIndex), kBuiltinMatrix, -1, -1},
            {-1, PropertyNameToID("_ListMatrix"), kMatrixByName, -1, -1}};
        // The last two numbers, 3 and 5, must come back as the texture unit and the sampler of the
        // refreshed binding.
        lists.textures = {{recordSheet.FindTexture(cube), cube.index, kCubeTexture, 3, 5}};
        lists.buffers = {{-1, PropertyNameToID("_ListBuffer"), kBufferByName, -1, -1}};
        // The fill marks every byte that no patch has written: a slot still reading 0xAB was left
        // alone.
        std::vector<uint8_t> values(kValuesSize, 0xAB);
        // A made-up address that only has to be non-null; nothing on this path may read through
        // it.
        GpuProgram* programs[kShaderStageCount] = {reinterpret_cast<GpuProgram*>(uintptr_t(0x1000))};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {values.data()};
        const uint32_t sizes[kShaderStageCount] = {kValuesSize};
        EXPECT_TRUE(client->BeginRecording());
        EXPECT_TRUE(client->WantsShaderValuePatches());
        client->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        client->SetShadersPrepared(programs, params, stageValues, sizes, &patches);
        ThreadedDisplayList* list = client->EndRecording();
        EXPECT_FALSE(client->WantsShaderValuePatches());
        return list;
    }
    // Flushes so that queued plays have reached the back end, then gives the newest bind. The
    // reference points into a growing vector, so copy the values before playing anything else.
    const std::vector<uint8_t>& LastBind()
    {
        client->Flush();
        EXPECT_FALSE(backend->binds.empty());
        return backend->binds.back();
    }

    std::unique_ptr<GfxDeviceClient> client;
    ValueCapturingDevice* backend = nullptr;
    ShaderPropertySheet recordSheet{kMemGfxDevice};
};

TEST(ThreadedDisplayList, EveryPlayRefreshesPatchedValuesAndKeepsTheDrawsOwn)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        PatchFixture fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        ThreadedDisplayList* list = fixture.Record();
        ASSERT_NE(list, nullptr);
        // The first play applies no patches: the fill is still in every slot, although the sheet
        // already holds 7 for the global.
        EXPECT_EQ(fixture.LastBind(), std::vector<uint8_t>(kValuesSize, 0xAB))
            << "the first play as recorded";

        // The sheet of the call is the recording's with new values.
        ShaderPropertySheet& sheet = fixture.recordSheet;
        // Setting properties the sheet already has keeps their places, so the offset stored at
        // recording time now finds 9 instead of 7.
        sheet.SetFloat(FastPropertyName{PropertyNameToID("_ListGlobal")}, 9.0f, false);
        sheet.SetFloat(FastPropertyName{PropertyNameToID("_ListFloat")}, 2.5f, false);
        sheet.SetMatrix(FastPropertyName{PropertyNameToID("_ListMatrix")}, Translation(4, 5, 6));
        // Built-in values live in the client, not in the sheet, and are picked up when the list is
        // called.
        client.GetBuiltinParamValues().GetVector(kBuiltinVectorIndex) = Vector4f(1, 2, 3, 4);
        client.GetBuiltinParamValues().GetMatrix(kBuiltinMatrixIndex) = Translation(7, 8, 9);
        client.CallDisplayList(*list, &sheet);
        std::vector<uint8_t> bind = fixture.LastBind();
        EXPECT_EQ(ValueAt<float>(bind, kFloatByName), 2.5f);
        EXPECT_EQ(ValueAt<float>(bind, kFloatByOffset), 9.0f);
        EXPECT_EQ(ValueAt<Vector4f>(bind, kBuiltinVector), Vector4f(1, 2, 3, 4));
        EXPECT_EQ(MatrixAt(bind, kBuiltinMatrix), Floats(Translation(7, 8, 9)))
            << "a built-in name wins over its source";
        EXPECT_EQ(MatrixAt(bind, kMatrixByName), Floats(Translation(4, 5, 6)));
        const auto texture = ValueAt<GfxTextureBinding>(bind, kCubeTexture);
        EXPECT_EQ(texture.textureUnit, 3);
        EXPECT_EQ(texture.samplerBinding, 5);
        EXPECT_EQ(texture.texture, TextureID(77)) << "no texture in the entry: the default cube";
        // The 16 bytes from 188 to 204 have no patch, so they keep what the draw itself recorded.
        EXPECT_EQ(std::vector<uint8_t>(bind.begin() + kLocal, bind.begin() + kBufferByName),
                  std::vector<uint8_t>(16, 0xAB));
        // The sheet has no property of this name, so the buffer slot is written with zero and does
        // not keep its fill.
        EXPECT_EQ(ValueAt<int32_t>(bind, kBufferByName), 0);

        // Without a sheet every value found by offset or name falls back to its default.
        client.CallDisplayList(*list, nullptr);
        bind = fixture.LastBind();
        EXPECT_EQ(ValueAt<float>(bind, kFloatByName), 0.0f);
        EXPECT_EQ(ValueAt<float>(bind, kFloatByOffset), 0.0f);
        // Built-in values need no sheet and so stay as they were set above.
        EXPECT_EQ(ValueAt<Vector4f>(bind, kBuiltinVector), Vector4f(1, 2, 3, 4));
        EXPECT_EQ(MatrixAt(bind, kMatrixByName), Floats(Matrix4x4f()));
        // With no sheet the whole 12-byte binding is cleared, unit and sampler included; the
        // default cube is not used here.
        EXPECT_EQ(std::vector<uint8_t>(bind.begin() + kCubeTexture, bind.begin() + kLocal),
                  std::vector<uint8_t>(12, 0));
        EXPECT_TRUE(client.IsShaderStageActive(0)) << "the list bound a program";
        list->Release();
    }
}

// A list called while another is recorded keeps the values of that moment;
// the outer list's own patches are refreshed at each of its plays.
TEST(ThreadedDisplayList, ANestedCallKeepsItsValuesOfRecordingTime)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        PatchFixture fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        ThreadedDisplayList* inner = fixture.Record();
        ASSERT_NE(inner, nullptr);
        // A reference into the client's own values, so the assignments below change what the next
        // call picks up.
        Vector4f& builtin = client.GetBuiltinParamValues().GetVector(kBuiltinVectorIndex);
        builtin = Vector4f(1, 1, 1, 1);
        ASSERT_TRUE(client.BeginRecording());
        // The inner list's values are settled here, while the built-in vector is still all ones.
        client.CallDisplayList(*inner, nullptr);
        ThreadedDisplayList* outer = client.EndRecording();
        ASSERT_NE(outer, nullptr);
        builtin = Vector4f(2, 2, 2, 2);
        client.CallDisplayList(*outer, nullptr);
        EXPECT_EQ(ValueAt<Vector4f>(fixture.LastBind(), kBuiltinVector), Vector4f(1, 1, 1, 1));
        // Called directly, the inner list is refreshed again and shows the twos: being recorded
        // into another list did not use up its patches.
        client.CallDisplayList(*inner, nullptr);
        EXPECT_EQ(ValueAt<Vector4f>(fixture.LastBind(), kBuiltinVector), Vector4f(2, 2, 2, 2));
        outer->Release();
        inner->Release();
    }
}

TEST(ThreadedDisplayList, ARecordingWithATextureFoundNowhereGivesNoList)
{
    PatchFixture fixture(false);
    GfxDeviceClient& client = *fixture.client;
    ShaderValuePatches patches;
    // Says that a texture could be found nowhere, which makes the bind impossible to refresh and
    // so rules out a list.
    patches.missingTexture = true;
    std::vector<uint8_t> values(kValuesSize, 0);
    GpuProgram* programs[kShaderStageCount] = {reinterpret_cast<GpuProgram*>(uintptr_t(0x1000))};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* stageValues[kShaderStageCount] = {values.data()};
    const uint32_t sizes[kShaderStageCount] = {kValuesSize};
    ASSERT_TRUE(client.BeginRecording());
    client.SetShadersPrepared(programs, params, stageValues, sizes, &patches);
    EXPECT_EQ(client.EndRecording(), nullptr);
    // The bind was still played once. No flush is needed before reading it, since an unthreaded
    // client plays in place.
    EXPECT_EQ(fixture.backend->binds.size(), 1u);
}
} // namespace
