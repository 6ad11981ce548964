/*
 * Exercises the script side of culling groups and of the active colour space. Callbacks are bound
 * to free functions, so what they receive goes into namespace-level variables that the tests clear
 * and compare. The first fixture replaces the native release function with one that records
 * pointers, which lets a plain integer's address act as a native group. The colour space fixture
 * installs its own player settings and saves the device's sRGB flag, then puts both back. The last
 * test sends an event through the begin and end pair and records it in an atomic.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/CullingGroup.h"
#include "Runtime/Lighting/CullingGroupRelease.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Rendering/CullingGroup.h"
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

#include <atomic>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::CullingGroup;
using OrvelEngine::CullingGroupEvent;

// Indices of the delivered events, in order. The list outlives a test, so TearDown empties it, and
// tests empty it between steps.
std::vector<int32_t> s_Seen;
// The group RecordAndClear acts on. It must be set before that callback runs, because the callback
// dereferences it.
Ref<CullingGroup> s_Clearing;

void Record(CullingGroupEvent event)
{
    s_Seen.push_back(event.m_Index);
}

// Records the event, then clears the group's callback.
void RecordAndClear(CullingGroupEvent event)
{
    s_Seen.push_back(event.m_Index);
    s_Clearing->set_onStateChanged(nullptr);
}

// Scripts' culling groups over a recording release function in place of the culling code's.
class CullingGroupScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_Released.clear();
        // The lambda captures nothing and reaches the list through a static member. It frees
        // nothing, so tests may pass the address of a local integer.
        SetCullingGroupReleaseFunction([](void* group) { s_Released.push_back(group); });
    }
    void TearDown() override
    {
        // The recorder comes out first, so nothing released during the rest of the teardown is
        // added to the list.
        SetCullingGroupReleaseFunction(nullptr);
        s_Seen.clear();
        s_Clearing = nullptr;
        s_Released.clear();
        ScriptFixture::TearDown();
    }
    // Builds a managed group around a pointer the test chooses. Null gives a group that has a
    // callback but no native side.
    static Ref<CullingGroup> GroupOver(void* native)
    {
        Ref<CullingGroup> group = calvex::New<CullingGroup>();
        group->m_Ptr = native;
        return group;
    }

    static inline std::vector<void*> s_Released;
    // Serves only through its address, as a recognisable native pointer.
    int32_t m_Native = 0;
};

TEST_F(CullingGroupScripts, DisposeFreesTheNativeGroupOnceAndAnUndisposedOneIsLoggedAndFreed)
{
    Ref<CullingGroup> group = GroupOver(&m_Native);
    group->Dispose();
    group->Dispose();
    EXPECT_EQ(s_Released, std::vector<void*>{&m_Native});
    EXPECT_EQ(group->m_Ptr, nullptr);
    // The finalizer is called directly, so the check does not depend on when a collection happens.
    // Dispose has already nulled m_Ptr, which leaves nothing to log or release.
    group->Finalize();
    EXPECT_TRUE(LogsContaining("Culling group was not disposed").empty()) << "disposed: nothing to say";

    int32_t other = 0;
    Ref<CullingGroup> forgotten = GroupOver(&other);
    // Here m_Ptr still holds the address of other, so the finalizer logs once and releases it as a
    // fallback.
    forgotten->Finalize();
    EXPECT_EQ(
        LogsContaining("Culling group was not disposed. You have to call Dispose explicitly from the main "
                       "thread. This will likely result in a crash.")
            .size(),
        1u);
    EXPECT_EQ(s_Released, (std::vector<void*>{&m_Native, &other}));
    EXPECT_EQ(forgotten->m_Ptr, nullptr);
}

TEST_F(CullingGroupScripts, SendEventsCallsTheCallbackPerEventAndReadsItAgainEachTime)
{
    Ref<CullingGroup> group = GroupOver(nullptr);
    CullingGroupEvent events[3] = {{4, 0, 128, {}}, {7, 128, 0, {}}, {9, 0, 128, {}}};
    // The null array with a count of 3 would fail on the first read, so a quiet return shows that
    // the callback is looked at before the events.
    CullingGroup::SendEvents(group, nullptr, 3); // no callback: nothing is read

    group->set_onStateChanged(CullingGroup::StateChanged::Bind<&Record>());
    CullingGroup::SendEvents(group, nullptr, 0);
    EXPECT_TRUE(s_Seen.empty()) << "count 0 reads nothing";
    CullingGroup::SendEvents(group, events, 3);
    EXPECT_EQ(s_Seen, (std::vector<int32_t>{4, 7, 9}));

    // A callback that clears itself: the next event finds no callback.
    s_Clearing = group;
    s_Seen.clear();
    group->set_onStateChanged(CullingGroup::StateChanged::Bind<&RecordAndClear>());
    // Event 4 is recorded and its callback clears itself. The loop then reads the callback again
    // for event 7, finds none and raises, so 7 and 9 are not delivered. A callback missing from
    // the start is silent instead.
    EXPECT_EQ(Raised([&] { CullingGroup::SendEvents(group, events, 3); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
    EXPECT_EQ(s_Seen, std::vector<int32_t>{4});
    s_Clearing = nullptr;
    // A missing group raises, unlike a missing callback.
    EXPECT_EQ(Raised([&] { CullingGroup::SendEvents(nullptr, events, 1); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
}

// The colour space scripts read, per device, and the render texture the constructor makes with it.
// A native group made for a script's group reports the spheres a camera's
// culling changed through the managed callback.
TEST_F(CullingGroupScripts, NativeGroupsReportTheirChangesToTheScript)
{
    Ref<CullingGroup> managed = GroupOver(nullptr);
    managed->set_onStateChanged(CullingGroup::StateChanged::Bind<&Record>());
    ::CullingGroup native(static_cast<calvex::MObject*>(managed.Get()));
    CullingGroupRegistry registry;
    registry.Add(native);
    native.SetTargetCamera(5);
    const Sphere spheres[3] = {{{0, 0, 0}, 1}, {{40, 0, 0}, 1}, {{0, 2, 0}, 1}};
    native.SetBoundingSpheres(spheres, 3);
    CullingParameters view;
    // The two planes keep -10 <= x <= 10. The sphere at x = 40 is at distance -40 + 10 = -30 from
    // the second plane, far beyond its radius of 1, so it is outside; the other two have x = 0 and
    // are inside.
    const Plane planes[2] = {{{1, 0, 0}, 10}, {{-1, 0, 0}, 10}};
    view.SetCullingPlanes(planes, 2);
    UpdateCullingGroups(registry, view, 5, JobFence());
    // Spheres 0 and 2 became visible and are reported. Sphere 1 was never visible, so it has no
    // change to report.
    EXPECT_EQ(s_Seen, (std::vector<int32_t>{0, 2}));
    s_Seen.clear();
    // View and spheres are the same as before; only the camera number differs from the group's
    // target of 5.
    UpdateCullingGroups(registry, view, 6, JobFence());
    EXPECT_TRUE(s_Seen.empty()) << "another camera's culling tells nothing";
    registry.Remove(native);
}

class ColorSpaceScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The manager slot is global, so its previous occupant is kept for TearDown.
        m_Previous = GetManagerTable().GetManager(kPlayerSettingsSlot);
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Settings);
        m_SRGB = GetGraphicsCaps().hasSRGBReadWrite;
    }
    void TearDown() override
    {
        // The slot gets its old manager back before m_Settings is destroyed, so it never points at
        // a destroyed object.
        GetGraphicsCaps().hasSRGBReadWrite = m_SRGB;
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Previous);
        DestroyObjectInstance(m_Settings);
        ScriptFixture::TearDown();
    }
    PlayerSettings* m_Settings = nullptr;

private:
    GameManager* m_Previous = nullptr;
    bool m_SRGB = false;
};

TEST_F(ColorSpaceScripts, LinearOnlyWhereTheDeviceRendersSRGB)
{
    struct Case
    {
        // Only labels the trace; hasSRGB decides the outcome.
        const char* device;
        bool hasSRGB;
        int32_t chosen;
        int32_t active;
    };
    for (const Case& c :
         {Case{"OpenGL ES", false, 1, 0}, Case{"Metal", true, 1, 1}, Case{"Metal", true, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.device << ", chosen " << c.chosen);
        GetGraphicsCaps().hasSRGBReadWrite = c.hasSRGB;
        m_Settings->m_ActiveColorSpace = c.chosen;
        EXPECT_EQ(OrvelEngine::QualitySettings::get_activeColorSpace(), c.active);
        Ref<OrvelEngine::RenderTexture> made = calvex::New<OrvelEngine::RenderTexture>(16, 16, 0, 0);
        auto* native = static_cast<RenderTexture*>(GetCachedPtrFromScriptingObject(made.Get()));
        ASSERT_NE(native, nullptr);
        // The texture follows the active space, not the chosen one: 1 chosen without device
        // support gives 0 active, and so no sRGB flag.
        EXPECT_EQ(native->GetSRGBReadWrite(), c.active == 1);
        DestroyObjectInstance(native);
    }
}
} // namespace

namespace
{
// Atomic because the callback writes it on another thread. The start value -1 differs from the
// index 7 that is sent.
std::atomic<int32_t> s_AsyncIndex{-1};

void RecordAsync(CullingGroupEvent event)
{
    s_AsyncIndex = event.m_Index;
}

// The callback's asynchronous forms run it on the runtime's asynchronous-call thread.
class CullingGroupScriptsThreaded : public ScriptFixture
{
};

TEST_F(CullingGroupScriptsThreaded, BeginRunsTheCallbackWithTheEventAndEndWaitsForIt)
{
    s_AsyncIndex = -1;
    const CullingGroup::StateChanged callback = CullingGroup::StateChanged::Bind<&RecordAsync>();
    CullingGroupEvent event{};
    event.m_Index = 7;
    event.m_ThisState = 1;
    const Ref<calvex::AsyncResult> result =
        CullingGroup::BeginStateChanged(callback, event, calvex::AsyncCallback(), nullptr);
    // EndStateChanged returns once the callback has run, so the next line can read the index
    // without further waiting.
    CullingGroup::EndStateChanged(callback, result);
    EXPECT_EQ(s_AsyncIndex.load(), 7);
    // An empty callback raises in BeginStateChanged itself, on the calling thread, so there is no
    // result to end.
    EXPECT_NE(Raised(
                  []
                  {
                      CullingGroup::BeginStateChanged(CullingGroup::StateChanged(), CullingGroupEvent{},
                                                      calvex::AsyncCallback(), nullptr);
                  })
                  .find("System.NullReferenceException"),
              std::string::npos);
    calvex::StopAsyncCalls();
}
} // namespace
