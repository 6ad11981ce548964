#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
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
        SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
        EXPECT_TRUE(client->CreateWorker(kGfxRendererMetal, threaded, 0));
        backend = static_cast<RecordingGfxDevice*>(client->GetBackend());
        client->Flush();
        backend->SetLog(&log);
    }
    ~ListClient()
    {
        client.reset();
        SetGfxDeviceFactory(nullptr, nullptr);
    }

    std::unique_ptr<GfxDeviceClient> client;
    RecordingGfxDevice* backend = nullptr;
    GfxLogWriter log;
};

// The recorded work: each level clears with its own colour and moves the world.
void LevelCalls(GfxDevice& device, int32_t level)
{
    device.Clear(kGfxClearColor, ColorRGBAf(0.1f * float(level), 0, 0, 1), 1.0f, 0);
    device.SetWorldMatrix(Translation(float(level), 0, 0));
}

// The calls of `plays` plays, made straight on a back end, then a flush when asked.
GfxLogWriter DirectLog(const std::vector<int32_t>& plays, bool flush = false)
{
    GfxLogWriter log;
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    direct.SetLog(&log);
    for (int32_t level : plays)
        LevelCalls(direct, level);
    if (flush)
        direct.Flush();
    return log;
}

void ExpectSameLog(const GfxLogWriter& expected, const GfxLogWriter& actual)
{
    ASSERT_GT(expected.GetRecordCount(), 0u);
    const GfxLogDifference difference = CompareGfxLogs(expected.GetBytes(), actual.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}

// Lists nested `count` deep: list k calls list k-1 and then adds its own level.
std::vector<ThreadedDisplayList*> RecordNested(GfxDeviceClient& client, int32_t count)
{
    std::vector<ThreadedDisplayList*> lists;
    for (int32_t level = 1; level <= count; ++level)
    {
        EXPECT_TRUE(client.BeginRecording());
        if (!lists.empty())
            client.CallDisplayList(*lists.back());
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

std::vector<int32_t> Concat(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ThreadedDisplayList, ARecordingPlaysOnceAtItsEndAndAgainPerCallOnBothClients)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        ListClient fixture(threaded);
        GfxDeviceClient& client = *fixture.client;
        DeviceStencilState* stencil = client.CreateStencilState(GfxStencilState());
        client.Flush();
        fixture.log.Clear();
        ASSERT_TRUE(client.BeginRecording());
        EXPECT_FALSE(client.BeginRecording());
        LevelCalls(client, 3);
        client.SetStencilState(stencil, 7);
        ThreadedDisplayList* list = client.EndRecording();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(client.EndRecording(), nullptr);
        // The list is played twice more; its owner lets go right after the last call.
        client.SetStencilState(stencil, 1);
        client.CallDisplayList(*list);
        client.CallDisplayList(*list);
        list->Release();
        client.Flush();
        EXPECT_FALSE(client.GetWorker()->HasFailed());

        GfxLogWriter expected;
        RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
        DeviceStencilState* directStencil = direct.CreateStencilState(GfxStencilState());
        direct.SetLog(&expected);
        for (int32_t play = 0; play < 3; ++play)
        {
            LevelCalls(direct, 3);
            direct.SetStencilState(directStencil, 7);
            if (play == 0)
                direct.SetStencilState(directStencil, 1);
        }
        direct.Flush();
        ExpectSameLog(expected, fixture.log);
    }
}

TEST(ThreadedDisplayList, ListsNestFourDeepAndADeeperLevelIsSkippedWithAnError)
{
    ListClient fixture(false);
    GfxDeviceClient& client = *fixture.client;
    std::vector<ThreadedDisplayList*> lists = RecordNested(client, 5);
    fixture.log.Clear();
    ScopedErrorCapture errors;
    client.CallDisplayList(*lists[3]);
    client.CallDisplayList(*lists[4]);
    EXPECT_EQ(client.GetWorker()->GetDisplayListDepth(), 0);
    EXPECT_EQ(errors.Count("lists nest at most 4 deep"), 1u);
    // The fifth level's innermost list is the one dropped; the rest plays.
    ExpectSameLog(DirectLog(Concat(NestedLevels(4), {2, 3, 4, 5})), fixture.log);
    for (ThreadedDisplayList* list : lists)
        list->Release();
}

// An outer list ends its inner list at every play: each play must hold its
// own reference, or the second play reads a freed inner list.
TEST(ThreadedDisplayListThreaded, AnInnerListLivesAsLongAsTheOuterListThatCallsIt)
{
    ListClient fixture(true);
    GfxDeviceClient& client = *fixture.client;
    std::vector<ThreadedDisplayList*> lists = RecordNested(client, 2);
    client.Flush();
    lists[0]->Release();
    // Only the outer list holds the inner one now.
    EXPECT_EQ(lists[0]->GetRefCount(), 1);
    fixture.log.Clear();
    for (int32_t play = 0; play < 3; ++play)
        client.CallDisplayList(*lists[1]);
    client.Flush();
    EXPECT_EQ(lists[0]->GetRefCount(), 1);
    EXPECT_EQ(lists[1]->GetRefCount(), 1);
    EXPECT_FALSE(client.GetWorker()->HasFailed());
    ExpectSameLog(DirectLog({1, 2, 1, 2, 1, 2}, true), fixture.log);
    lists[1]->Release();
}

TEST(ThreadedDisplayList, ARecordingThatUploadsPlaysOnceAndGivesNoList)
{
    ListClient fixture(false);
    GfxDeviceClient& client = *fixture.client;
    std::vector<uint8_t> pixels(4 * 4 * 4, 9);
    fixture.log.Clear();
    ASSERT_TRUE(client.BeginRecording());
    client.UploadTexture2D(TextureID(5), 2, pixels.data(), int32_t(pixels.size()), 4, 4, kTexFormatRGBA32, 1,
                           0, 0, 0);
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
    const int32_t bytes[] = {kGfxCmdCallDisplayList, 0, 0, 0, 1, kGfxCmdEndDisplayList};
    std::vector<uint8_t> broken(reinterpret_cast<const uint8_t*>(bytes),
                                reinterpret_cast<const uint8_t*>(bytes) + sizeof(bytes));
    // The outer list calls the good list, then meets identifier 1.
    std::memcpy(broken.data() + 8, &good, sizeof(good));
    const uint8_t stages[kShaderStageCount] = {};
    good->AddRef();
    auto* outer = new ThreadedDisplayList(broken.data(), uint32_t(broken.size()), stages, 0, 0, {good});
    fixture.log.Clear();
    ScopedErrorCapture errors;
    client.CallDisplayList(*outer);
    LevelCalls(client, 2);
    EXPECT_EQ(errors.Count("Gfx command not handled: 1"), 1u);
    EXPECT_EQ(client.GetWorker()->GetDisplayListDepth(), 0);
    EXPECT_FALSE(client.GetWorker()->HasFailed());
    ExpectSameLog(DirectLog({1, 2}), fixture.log);
    outer->Release();
    good->Release();
}
} // namespace
