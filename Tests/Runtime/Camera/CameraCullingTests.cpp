/*
 * Runs whole frames and single culls of test cameras over box renderers, then checks which
 * renderers each camera keeps, the order of the messages sent and what the culling records hold.
 * Probe components append every message they get to s_Log and may run an action from s_Actions,
 * while a culling-finished callback stores each camera's result in s_Culled. These globals outlive
 * a test, so the fixture empties them before each one. Expected results come from a
 * corner-by-corner frustum test, or from the same cull repeated without job workers.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/TestRendererComponent.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// What reached the probes, in order: "precull <camera>", "visible <renderer>",
// "invisible <renderer>", "will <camera> <renderer>"; a handler per
// "<message> <object>" may act on the object's game object.
std::vector<std::string> s_Log;
std::map<std::string, std::function<void(Orvel::GameObject&)>> s_Actions;

// The manager hooks do nothing, so the component joins no manager and its only part in a frame is
// to receive the messages registered for its class.
class MessageProbe : public Behaviour
{
public:
    static constexpr int32_t kClassID = 212;
    MessageProbe(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Stores the log entry before running the action, so an action that destroys objects cannot lose
// the entry that set it off. When "Mover" gets the message under camera "Eye", the entry is "will
// Eye Mover" and the action key is "will Mover".
void Record(Object* receiver, const char* message)
{
    // The cast holds because the handlers that call this are registered for MessageProbe's class
    // ID alone.
    Orvel::GameObject& gameObject = *static_cast<MessageProbe*>(receiver)->GetGameObject();
    std::string entry = std::string(message) + " ";
    if (std::string(message) == "will")
    {
        // The camera is taken from the render manager and not from the message, so a test that
        // culls directly must set the current camera first if it wants the name in the log. With
        // none set the entry says "?".
        Camera* current = GetRenderManager()->GetCurrentCamera();
        entry += std::string(current != nullptr ? current->GetGameObject()->GetName() : "?") + " ";
    }
    entry += gameObject.GetName();
    s_Log.push_back(entry);
    // The key leaves out the camera, so one "will" action fires under each camera that sees the
    // object.
    const std::string key = std::string(message) + " " + gameObject.GetName();
    // This comes last because the action may destroy the game object, after which the reference
    // must not be used.
    if (auto action = s_Actions.find(key); action != s_Actions.end())
        action->second(gameObject);
}

void RegisterMessageProbe()
{
    Object::RegisterClass(MessageProbe::kClassID, Behaviour::kClassID, "MessageProbe", sizeof(MessageProbe),
                          &ProduceObject<MessageProbe>, false);
}

// The words passed to Record begin both the log entries and the action keys, so changing one here
// means changing the tests that match on it.
void InitializeMessageProbe()
{
    RegisterClassMessageHandler(
        MessageProbe::kClassID, kPreCull,
        [](Object* o, int32_t, const MessageData&) { Record(o, "precull"); }, 0);
    RegisterClassMessageHandler(
        MessageProbe::kClassID, kWillRenderObject,
        [](Object* o, int32_t, const MessageData&) { Record(o, "will"); }, 0);
    RegisterClassMessageHandler(
        MessageProbe::kClassID, kBecameVisible,
        [](Object* o, int32_t, const MessageData&) { Record(o, "visible"); }, 0);
    RegisterClassMessageHandler(
        MessageProbe::kClassID, kBecameInvisible,
        [](Object* o, int32_t, const MessageData&) { Record(o, "invisible"); }, 0);
    RegisterClassMessageHandler(
        MessageProbe::kClassID, kPreRender,
        [](Object* o, int32_t, const MessageData&) { Record(o, "prerender"); }, 0);
}

// The visible renderers (by game-object name) of each culled camera, in the order culled.
struct CulledSet
{
    std::string camera;
    // Being a set, this drops the culling order and merges equal names, so renderers in one scene
    // need distinct names for the counts to hold.
    std::set<std::string> renderers;
    // Number of records in each gather block, in block order.
    std::vector<int32_t> blockSizes;
    size_t records = 0;
};
std::vector<CulledSet> s_Culled;

// Copies names and counts into plain values during the callback, so that tests can compare them
// after the frame without touching the culling output.
void RecordCulled(const CameraCullingOutput& results)
{
    CulledSet set;
    Camera* camera = GetRenderManager()->GetCurrentCamera();
    set.camera = camera != nullptr ? camera->GetGameObject()->GetName() : "?";
    // Only the dynamic renderer list is read. Its entries are indices into the scene's node array,
    // not pointers to renderers.
    const IndexList& visible = results.visible[kDynamicRenderers];
    for (int32_t i = 0; i < visible.size; ++i)
    {
        // A renderer destroyed by a became-visible handler before this callback ran has left its node.
        if (auto* renderer = static_cast<TestRendererComponent*>(
                GetRendererScene().GetNodes()[visible.indices[i]].renderer))
            set.renderers.insert(renderer->GetGameObject()->GetName());
    }
    for (int32_t i = 0; i < results.gather.blockCount; ++i)
        set.blockSizes.push_back(results.gather.blocks[i].count);
    set.records = results.nodes.size();
    s_Culled.push_back(set);
}

// Adds the two test components to the camera fixture and keeps the culling and log callbacks
// registered for the length of one test.
class CameraCullingTest : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(TestRendererComponent::kClassID, &RegisterTestRendererComponent, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(MessageProbe::kClassID, &RegisterMessageProbe, &InitializeMessageProbe,
                                     nullptr, nullptr);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        s_Log.clear();
        s_Actions.clear();
        s_Culled.clear();
        GetCallbackRegistry().cullingFinished.Register(&RecordCulled);
        // The capture target is set before the log callback is registered, and TearDown
        // unregisters the callback before setting the target to null, so the callback is not
        // registered while the fixture has no target set.
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        GetCallbackRegistry().cullingFinished.Unregister(&RecordCulled);
        // Actions can hold references to locals of the test body, which has ended by now, so they
        // are dropped before the base fixture tears down the objects that could trigger them.
        s_Actions.clear();
        CameraFixture::TearDown();
        GetRendererScene().NotifyBecameInvisible();
        GetRendererScene().NotifyBecameInvisible();
    }

    // A failed ASSERT returns from this helper only and not from the calling test. It also needs a
    // void return type, which is why nothing is handed back.
    static void Probe(Orvel::GameObject& gameObject)
    {
        std::string error;
        ASSERT_NE(AddComponentWithRequirements(gameObject, MessageProbe::kClassID, {}, &error), nullptr)
            << error;
    }
    static Camera* ProbedCamera(const char* name, float depth, const Vector3f& position)
    {
        Camera* camera = MakeCamera(name, depth);
        camera->GetGameObject()->GetTransform()->SetPosition(position);
        Probe(*camera->GetGameObject());
        return camera;
    }
    // Returns null after a recorded failure if the component cannot be added: a function with a
    // return value can use EXPECT but not ASSERT. Pass false for probed when the log does not
    // matter, so that large scenes send no messages to record.
    static TestRendererComponent* Renderer(const std::string& name, const Vector3f& position,
                                           uint32_t layer = 0, bool probed = true)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name.c_str(), {"Transform"});
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetPosition(position);
        // The probe first: the renderer tells the scene its game object takes "OnWillRenderObject".
        if (probed)
            Probe(*gameObject);
        std::string error;
        auto* renderer = static_cast<TestRendererComponent*>(
            AddComponentWithRequirements(*gameObject, TestRendererComponent::kClassID, {}, &error));
        EXPECT_NE(renderer, nullptr) << error;
        return renderer;
    }
    // One frame's render steps of the player loop.
    static void Frame()
    {
        const PlayerRenderCalls& calls = *GetPlayerRenderCalls();
        calls.notifyBecameInvisible();
        calls.updatePendingRenderers();
        calls.renderOffscreenCameras();
        calls.renderCameras(0);
        calls.clearIntermediateRenderers();
    }
    // The log entries with exactly this text (the scripting layer logs its own misses on first use).
    std::vector<LogCapture::Entry> EntriesOf(const std::string& message) const
    {
        std::vector<LogCapture::Entry> found;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.message == message)
                found.push_back(entry);
        return found;
    }
    void RunTwoCamerasOverAThousandRenderers(int frames);
    static size_t Count(const std::string& entry)
    {
        return size_t(std::count(s_Log.begin(), s_Log.end(), entry));
    }

    LogCapture m_Capture;
};

// Every renderer whose box is not wholly outside one of the camera's six clip planes and whose
// layer is in the mask, by transforming the box's corners: the same question asked the slow way.
std::set<std::string> BruteForceVisible(Camera& camera, const std::vector<TestRendererComponent*>& renderers)
{
    // Takes a world position straight to clip space: the view matrix is applied first, then the
    // projection.
    const Matrix4x4f clip = camera.GetProjectionMatrix() * camera.GetWorldToCameraMatrix();
    std::set<std::string> visible;
    for (TestRendererComponent* renderer : renderers)
    {
        // Layer n is bit n of the mask. With mask 0x5 a renderer on layer 1 gives 0x5 & 0x2 = 0
        // and is skipped.
        if ((camera.GetCullingMask() & (1u << renderer->GetLayer())) == 0)
            continue;
        AABB box;
        renderer->GetWorldAABB(box);
        // Each flag starts true and stays true only while every corner seen so far is beyond that
        // plane. A box that misses the frustum near an edge but is not wholly beyond a single
        // plane still counts as visible.
        bool outside[6] = {true, true, true, true, true, true};
        for (int corner = 0; corner < 8; ++corner)
        {
            // The three low bits of the corner number pick the signs: corner 5 is binary 101,
            // which gives +x, -y, +z.
            const Vector3f p = box.m_Center + Vector3f(corner & 1 ? box.m_Extent.x : -box.m_Extent.x,
                                                       corner & 2 ? box.m_Extent.y : -box.m_Extent.y,
                                                       corner & 4 ? box.m_Extent.z : -box.m_Extent.z);
            float c[4];
            for (int row = 0; row < 4; ++row)
                c[row] = clip.Get(row, 0) * p.x + clip.Get(row, 1) * p.y + clip.Get(row, 2) * p.z +
                         clip.Get(row, 3);
            // Compares against w without dividing by it, so corners behind the camera come out
            // right. With x = 0 and w = -2 both x tests fail, while 0 / -2 would look like the
            // centre of the view.
            const bool in[6] = {c[0] >= -c[3], c[0] <= c[3],  c[1] >= -c[3],
                                c[1] <= c[3],  c[2] >= -c[3], c[2] <= c[3]};
            for (int plane = 0; plane < 6; ++plane)
                outside[plane] = outside[plane] && !in[plane];
        }
        if (std::none_of(std::begin(outside), std::end(outside), [](bool o) { return o; }))
            visible.insert(renderer->GetGameObject()->GetName());
    }
    return visible;
}

// The end-to-end scene: two cameras and 1,000 renderers over the frames.
void CameraCullingTest::RunTwoCamerasOverAThousandRenderers(int frames)
{
    Camera* front = ProbedCamera("Front", 0.0f, Vector3f(0.0f, 0.0f, -20.0f));
    Camera* side = ProbedCamera("Side", -1.0f, Vector3f(15.0f, 0.0f, -10.0f));
    side->SetCullingMask(0x5u); // layers 0 and 2
    // Seen from z = -10, a far plane at 40 ends at z = 30, so renderers placed between there and
    // 60 are beyond it.
    side->SetFar(40.0f);
    // The fixed seed repeats the same scene from run to run of one build. No position is relied
    // on, since the expected sets are worked out from wherever the renderers ended up.
    std::mt19937 random(51);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    std::vector<TestRendererComponent*> renderers;
    // Layers cycle through 0 to 3, 250 renderers on each, so the side camera's mask lets through
    // at most 500 of them.
    for (int i = 0; i < 1000; ++i)
        renderers.push_back(Renderer(
            "R" + std::to_string(i),
            Vector3f(coordinate(random), coordinate(random) * 0.5f, coordinate(random)), uint32_t(i % 4)));
    // Kept across frames, unlike the log, so that a second became-visible message in a later frame
    // shows up as a count of 2.
    std::map<std::string, size_t> becameVisible;
    for (int frame = 0; frame < frames; ++frame)
    {
        s_Log.clear();
        s_Culled.clear();
        Frame();
        // Must stop the test on failure, because the lines below index both entries.
        ASSERT_EQ(s_Culled.size(), 2u) << frame;
        EXPECT_EQ(s_Culled[0].camera, "Side") << "depth -1 first";
        EXPECT_EQ(s_Culled[1].camera, "Front");
        const std::set<std::string> bruteSide = BruteForceVisible(*side, renderers);
        const std::set<std::string> bruteFront = BruteForceVisible(*front, renderers);
        ASSERT_EQ(s_Culled[0].renderers, bruteSide) << frame;
        ASSERT_EQ(s_Culled[1].renderers, bruteFront) << frame;
        // Two empty sets would compare equal, so these make sure that the comparison above tested
        // something.
        ASSERT_FALSE(bruteSide.empty());
        ASSERT_FALSE(bruteFront.empty());

        // The order: a camera's OnPreCull, then its became-visible and OnWillRenderObject messages.
        const auto frontCull = std::find(s_Log.begin(), s_Log.end(), "precull Front");
        ASSERT_EQ(s_Log.front(), "precull Side");
        ASSERT_NE(frontCull, s_Log.end());
        for (auto entry = s_Log.begin(); entry != s_Log.end(); ++entry)
        {
            if (entry->rfind("will Side ", 0) == 0)
            {
                EXPECT_LT(entry, frontCull) << *entry;
            }
            if (entry->rfind("will Front ", 0) == 0)
            {
                EXPECT_GT(entry, frontCull) << *entry;
            }
            // Tests for a prefix at position 0, so "invisible R7" does not match. The 8 characters
            // of "visible " are then cut off to leave the name.
            if (entry->rfind("visible ", 0) == 0)
                ++becameVisible[entry->substr(8)];
        }
        for (const std::string& name : bruteSide)
            EXPECT_EQ(Count("will Side " + name), 1u) << name;
        for (const std::string& name : bruteFront)
            EXPECT_EQ(Count("will Front " + name), 1u) << name;
        // Each expected message was found exactly once above. An equal total then rules out
        // messages for renderers that a camera did not see.
        EXPECT_EQ(size_t(std::count_if(s_Log.begin(), s_Log.end(),
                                       [](const std::string& e) { return e.rfind("will ", 0) == 0; })),
                  bruteSide.size() + bruteFront.size());
        EXPECT_EQ(Count("invisible"), 0u);
    }
    // Only the last frame's sets remain here. That is enough because neither cameras nor renderers
    // move, so every frame sees the same ones.
    std::set<std::string> seen;
    for (const CulledSet& set : s_Culled)
        seen.insert(set.renderers.begin(), set.renderers.end());
    EXPECT_EQ(becameVisible.size(), seen.size());
    for (const auto& [name, count] : becameVisible)
        EXPECT_EQ(count, 1u) << name << ": once, on its first visible frame, though both cameras see some";
}

TEST_F(CameraCullingTest, TwoCamerasCullAThousandRenderersInDepthOrderEveryFrame)
{
    RunTwoCamerasOverAThousandRenderers(60);
}

// The same on the engine's job workers: scene culling and gathering run on them.
class CameraCullingThreaded : public CameraCullingTest
{
protected:
    void SetUp() override
    {
        CameraCullingTest::SetUp();
        CreateJobQueue();
    }
    void TearDown() override
    {
        // Reverses SetUp: the job queue goes before the base fixture takes down the scene that
        // culling jobs work on.
        DestroyJobQueue();
        CameraCullingTest::TearDown();
    }
};

TEST_F(CameraCullingThreaded, TwoCamerasCullAThousandRenderersOnTheWorkers)
{
    RunTwoCamerasOverAThousandRenderers(10);
}

// What one cull of the camera produced: each list's visible indices, the
// records (renderer, place, matrix, bounds, fade) and the records that take
// "OnWillRenderObject", by record index.
struct CullSnapshot
{
    std::vector<std::vector<int32_t>> visible;
    std::vector<std::tuple<const BaseRenderer*, int32_t, int32_t, std::vector<float>, float>> records;
    std::vector<int32_t> willRender;
    // Compares element by element, so the order of indices and records and the exact float values
    // count, not just which renderers were found.
    bool operator==(const CullSnapshot&) const = default;
};

// Copies everything it needs before destroying the results, so two snapshots can be compared after
// the job queue has been torn down and created again.
CullSnapshot CullAndSnapshot(Camera& camera)
{
    CameraCullingOutput results;
    camera.CullForRender(results);
    CullSnapshot snapshot;
    for (const IndexList& list : results.visible)
        snapshot.visible.emplace_back(list.indices, list.indices + list.size);
    for (const CulledRenderer& record : results.nodes)
    {
        // Flattens each record into 28 floats: 16 of the matrix, then centre and extent of the
        // world box and of the local box.
        std::vector<float> state(record.worldMatrix.m_Data, record.worldMatrix.m_Data + 16);
        for (const AABB* box : {&record.worldBounds, &record.localBounds})
            state.insert(state.end(), {box->m_Center.x, box->m_Center.y, box->m_Center.z, box->m_Extent.x,
                                       box->m_Extent.y, box->m_Extent.z});
        snapshot.records.emplace_back(record.renderer, record.list, record.nodeIndex, state, record.lodFade);
    }
    snapshot.willRender.assign(results.willRenderNodes.begin(), results.willRenderNodes.end());
    results.Destroy();
    return snapshot;
}

// Below the threshold a camera with workers culls on its own thread, above it
// on the workers; either way the lists and records are those of a cull with
// no workers at all, in the same order.
TEST_F(CameraCullingThreaded, CullingOnEitherSideOfTheInlineThresholdEqualsCullingOnOneThread)
{
    Camera* camera = ProbedCamera("Eye", 0.0f, Vector3f(0.0f, 0.0f, -30.0f));
    camera->SetCullingMask(0xBu); // layers 0, 1 and 3
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    std::vector<TestRendererComponent*> made;
    // The counts lie well below the threshold, one under it, exactly on it, and three full blocks
    // plus 7 nodes above it. They must rise, because the loop below only adds renderers to those
    // already made.
    for (int32_t count : {16, kInlineCullingNodeCount - 1, kInlineCullingNodeCount,
                          kInlineCullingNodeCount + 3 * kSceneCullingBlockSize + 7})
    {
        SCOPED_TRACE(count);
        while (int32_t(made.size()) < count)
        {
            // Layer 2 is missing from the camera's mask, so every fourth renderer is culled by
            // layer. Every third one has a probe, so the list of records taking the message
            // differs from the list of all records.
            const int32_t i = int32_t(made.size());
            made.push_back(Renderer("N" + std::to_string(i),
                                    Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                                    uint32_t(i % 4), i % 3 == 0));
        }
        ASSERT_EQ(GetRendererScene().GetNodeCount(), count);
        const CullSnapshot withWorkers = CullAndSnapshot(*camera);
        // With no queue the same scene is culled on this thread alone. The queue is created again
        // afterwards for the next count and for TearDown, which destroys it.
        DestroyJobQueue();
        const CullSnapshot oneThread = CullAndSnapshot(*camera);
        CreateJobQueue();
        ASSERT_FALSE(oneThread.records.empty());
        ASSERT_FALSE(oneThread.willRender.empty());
        ASSERT_LT(oneThread.records.size(), size_t(count)) << "some outside the frustum or the mask";
        EXPECT_TRUE(withWorkers == oneThread);
    }
}

TEST_F(CameraCullingTest, GatheringUsesBlocksOfAtLeastFiveHundredRecords)
{
    ProbedCamera("Eye", 0.0f, Vector3f(0.0f, 0.0f, -10.0f));
    // Sits on both sides of one and two full blocks, with an empty scene and a large uneven count
    // at the ends.
    for (int count : {0, 1, 499, 500, 999, 1000, 5003})
    {
        SCOPED_TRACE(count);
        // Depths repeat from 0 to 49, which is 10 to 59 units in front of the camera, so every
        // renderer is expected to be visible.
        std::vector<TestRendererComponent*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(Renderer("B" + std::to_string(i), Vector3f(0.0f, 0.0f, float(i % 50)), 0, false));
        s_Culled.clear();
        Frame();
        ASSERT_EQ(s_Culled.size(), 1u);
        EXPECT_EQ(s_Culled[0].renderers.size(), size_t(count));
        int32_t total = 0;
        for (int32_t size : s_Culled[0].blockSizes)
        {
            // Below 500 records one block has to hold them all: 499 records cannot be split. With
            // 5003 records at most ten blocks can meet the limit.
            EXPECT_GE(size, std::min(count, 500));
            total += size;
        }
        // The blocks together must cover every record once, with none lost or counted twice.
        EXPECT_EQ(total, count);
        // Each count starts from an empty scene, so this batch must be gone before the next is
        // made.
        for (TestRendererComponent* renderer : made)
            DestroyObjectImmediate(renderer->GetGameObject(), true);
    }
}

// The renderer starts at (0, 0, 5) and its handler moves it during the cull. The record's matrix
// and bounds must both show the new place, so values taken before the messages went out would fail
// here.
TEST_F(CameraCullingTest, ARendererMovedByItsOnWillRenderObjectIsCulledWhereItNowIs)
{
    ProbedCamera("Eye", 0.0f, Vector3f(0.0f, 0.0f, -10.0f));
    TestRendererComponent* mover = Renderer("Mover", Vector3f(0.0f, 0.0f, 5.0f));
    s_Actions["will Mover"] = [mover](Orvel::GameObject&) { mover->MoveTo(Vector3f(3.0f, 2.0f, 7.0f)); };
    Matrix4x4f world;
    CameraCullingOutput results;
    Camera& camera = *static_cast<Camera*>(GetRenderManager()->GetAllCameras()[0]);
    GetRenderManager()->SetCurrentCamera(&camera);
    camera.CullForRender(results);
    ASSERT_EQ(results.nodes.size(), 1u);
    EXPECT_EQ(results.nodes[0].worldMatrix.GetPosition(), Vector3f(3.0f, 2.0f, 7.0f));
    EXPECT_EQ(results.nodes[0].worldBounds.m_Center, Vector3f(3.0f, 2.0f, 7.0f));
    results.Destroy();
}

// Runs as a culling-finished callback, while the current camera is still inside its own cull. An
// accepted nested cull could call it again in turn; the refusal is seen by the output staying not
// culled.
void CullTheCurrentCameraAgain(const CameraCullingOutput&)
{
    CameraCullingOutput nested;
    GetRenderManager()->GetCurrentCamera()->CullForRender(nested);
    EXPECT_FALSE(nested.culled);
}

TEST_F(CameraCullingTest, CullingACameraFromInsideItsOwnCullingIsRefusedWithTheMessage)
{
    ProbedCamera("Eye", 0.0f, Vector3f());
    GetCallbackRegistry().cullingFinished.Register(&CullTheCurrentCameraAgain);
    Frame();
    // Unregistered before the assertions, so an early return from one of them cannot leave the
    // callback active for later tests.
    GetCallbackRegistry().cullingFinished.Unregister(&CullTheCurrentCameraAgain);
    const std::vector<LogCapture::Entry> entries =
        EntriesOf("Recursive culling with the same camera is not possible.");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, kLogTypeError);
    EXPECT_EQ(Count("precull Eye"), 1u) << "the refused cull sends nothing";
}
// A renderer destroyed from any handler of a frame is never read afterwards: not by the rest of
// its camera's culling, not by the next camera, not by the render (run under ASan in CI).
TEST_F(CameraCullingTest, ARendererDestroyedFromAnyHandlerIsNeverReadAgain)
{
    struct Case
    {
        const char* handler; // the message whose handler destroys "Doomed"
        const char*
            actor; // the object whose handler it is: before or after "Doomed" in the scene, or a camera
    };
    // "Doomed" is made third, so "R0" precedes it in the scene and "R5" follows it. The two
    // cameras cover destruction before and during the first camera's work as well as between the
    // first and the second.
    const Case cases[] = {{"visible", "R0"},     {"visible", "R5"},      {"will", "R0"},
                          {"will", "R5"},        {"precull", "First"},   {"prerender", "First"},
                          {"precull", "Second"}, {"prerender", "Second"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.handler) + " " + c.actor);
        Camera* first = ProbedCamera("First", 0.0f, Vector3f(0.0f, 0.0f, -10.0f));
        Camera* second = ProbedCamera("Second", 1.0f, Vector3f(0.0f, 0.0f, -12.0f));
        std::vector<TestRendererComponent*> renderers;
        for (int i = 0; i < 6; ++i)
            renderers.push_back(
                Renderer(i == 2 ? "Doomed" : "R" + std::to_string(i), Vector3f(float(i), 0.0f, 3.0f)));
        TestRendererComponent* doomed = renderers[2];
        // A "will" or "precull" key can be hit more than once in a case, and "will R0" fires for
        // both cameras. The flag keeps a later call from using the pointer to the destroyed
        // renderer.
        bool destroyed = false;
        s_Actions[std::string(c.handler) + " " + c.actor] = [doomed, &destroyed](Orvel::GameObject&)
        {
            if (!destroyed)
                DestroyObjectImmediate(doomed->GetGameObject(), true);
            destroyed = true;
        };

        for (Camera* camera : {first, second})
        {
            GetRenderManager()->SetCurrentCamera(camera);
            CameraCullingOutput results;
            camera->CullForRender(results);
            camera->Render(results, kRenderSetTargetAndViewport);
            // What the render loop would read of every record it is left with.
            for (const CulledRenderer& record : results.nodes)
            {
                ASSERT_NE(record.renderer, nullptr);
                EXPECT_EQ(record.renderer->GetLayer(), 0u);
            }
            // In the "prerender First" case the cull has already made six records when the
            // renderer is destroyed, so the render itself has to drop one. In the "Second" cases
            // this check is skipped for the first camera, which still has all six.
            if (destroyed)
            {
                EXPECT_EQ(results.nodes.size(), 5u) << "every renderer but the destroyed one";
            }
            results.Destroy();
        }
        // Removals are applied here so that the node count no longer includes the destroyed
        // renderer: six were made, five remain.
        GetRendererScene().ApplyPendingRemovals();
        EXPECT_EQ(GetRendererScene().GetNodeCount(), 5);
        // The action refers to a local of this pass of the loop, so it must go before that local
        // does and before the cleanup below.
        s_Actions.clear();
        for (Orvel::GameObject* gameObject : {first->GetGameObject(), second->GetGameObject()})
            DestroyObjectImmediate(gameObject, true);
        // The destroyed renderer's pointer is only compared here, not followed.
        for (TestRendererComponent* renderer : renderers)
            if (renderer != doomed)
                DestroyObjectImmediate(renderer->GetGameObject(), true);
        GetRendererScene().NotifyBecameInvisible();
        GetRendererScene().NotifyBecameInvisible();
        ASSERT_EQ(GetRendererScene().GetNodeCount(), 0);
    }
}

TEST_F(CameraCullingTest, RenderingACameraFromInsideItsOwnRenderIsRefusedWithTheWarning)
{
    Camera* camera = ProbedCamera("Eye", 0.0f, Vector3f());
    // The handler runs while the outer render of the same camera is still in progress, which makes
    // the call inside it recursive.
    s_Actions["prerender Eye"] = [camera](Orvel::GameObject&)
    {
        CameraCullingOutput nested;
        nested.culled = true;
        camera->Render(nested, 0);
    };
    Frame();
    const std::vector<LogCapture::Entry> entries = EntriesOf(
        "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
        "(Camera.CopyFrom) if you wish to do this.");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, kLogTypeWarning);
    // A nested render that got through would send this message again, so a count of 1 shows that
    // it was refused before its messages.
    EXPECT_EQ(Count("prerender Eye"), 1u);
}
// Renderers in a LOD group are culled by the camera's selection and carry
// the fade of the level they are in.
TEST_F(CameraCullingTest, LODGroupLevelsChooseTheRenderersAndTheirFades)
{
    CreateLODGroupManager();
    LODGroupRecord record;
    // The camera below stands at z = -10, so it is 15 units from this point, the distance behind
    // the metric of 17.32.
    record.referencePoint = Vector3f(0.0f, 0.0f, 5.0f);
    record.levelCount = 3;
    record.levelEnds[0] = 10.0f;
    record.levelEnds[1] = 30.0f;
    record.levelEnds[2] = 50.0f;
    // The fade array holds raw 32-bit words, so the float width is stored by its bits. Level 1
    // ends at 30, which puts its fade between metrics 10 and 30.
    record.fades[1] = std::bit_cast<uint32_t>(20.0f);
    record.cullMetric = 60.0f;
    const int32_t group = GetLODGroupManager()->AddGroup(record);

    Camera* camera = ProbedCamera("Eye", 0.0f, Vector3f(0.0f, 0.0f, -10.0f));
    const struct
    {
        const char* name;
        // One bit per level: 1 is level 0, 2 is level 1, 4 is level 2, and 6 is both levels of the
        // fade. Zero marks the renderer that gets no group.
        uint32_t levels;
        bool visible;
        float fade;
    } cases[] = {
        // Metric 2 tan(30 degrees) 15 = 17.32: level 1 fading into level 2 by (30 - 17.32) / 20.
        {"Near", 1, false, 0.0f}, {"Middle", 2, true, 0.6340f}, {"Far", 4, true, 0.3660f},
        {"Both", 6, true, 0.0f},  {"Ungrouped", 0, true, 0.0f},
    };
    for (const auto& c : cases)
    {
        TestRendererComponent* renderer = Renderer(c.name, Vector3f(0.0f, 0.0f, 5.0f), 0, false);
        renderer->SetLODGroup(uint16_t(c.levels != 0 ? group : 0), c.levels);
        // The scene copies the group when the renderer joins.
        renderer->SetEnabled(false);
        renderer->SetEnabled(true);
    }
    CameraCullingOutput results;
    GetRenderManager()->SetCurrentCamera(camera);
    camera->CullForRender(results);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto found = std::find_if(
            results.nodes.begin(), results.nodes.end(),
            [&](const CulledRenderer& node)
            {
                return static_cast<TestRendererComponent*>(node.renderer)->GetGameObject()->GetName() ==
                       std::string(c.name);
            });
        // Stops the test on a mismatch, so that the iterator is only read below when a record was
        // found.
        ASSERT_EQ(found != results.nodes.end(), c.visible);
        if (c.visible)
        {
            // The tolerance covers the rounding of the table. The two fading levels add up to 1:
            // 0.6340 + 0.3660. A renderer in both levels has nothing to fade between and carries
            // 0.
            EXPECT_NEAR(found->lodFade, c.fade, 1e-3f);
        }
    }
    results.Destroy();
    DestroyLODGroupManager();
}
} // namespace
