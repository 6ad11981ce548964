/*
 * Records commands into a buffer's stream through a recorder, replays the stream against the
 * global pass context, and checks what was bound, logged or put back afterwards. The fixture
 * registers a plugin callback that notes the active target, so a plugin event recorded after a
 * command works as a probe of the state at that point of the replay. The usual path is to activate
 * a texture, record, execute, then compare the noted targets, the captured messages and the target
 * active at the end. The noted targets and the once-only log memory outlive a single replay, so
 * tests that loop over cases reset them before each one.
 */
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the active target was each time a buffer's plugin event ran.
std::vector<RenderTexture*> g_ActiveAtEvent;
void NoteActiveTarget(int32_t)
{
    // Null is noted while the back buffer is bound, so a null entry and a missing entry mean
    // different things. Tests check the list's size before they look at an element.
    g_ActiveAtEvent.push_back(RenderTexture::GetActive(0));
}
// The stream carries a callback as a 64-bit integer, hence the cast by way of uintptr_t. Replays
// accept this address only because SetUp registers the same function.
const uint64_t kNoteActive = uint64_t(reinterpret_cast<uintptr_t>(&NoteActiveTarget));

// Holds one reference to m_Buffer, from Create in SetUp until Release in TearDown. Buffers that a
// test creates itself and adds to a list are the list's to release.
class CommandBufferTest : public RenderTextureFixture
{
protected:
    void SetUp() override
    {
        RenderTextureFixture::SetUp();
        RegisterBaseClassesSubsystem();
        RegisterTexturesSubsystem();
        // The registry is set up after both Register calls, so that the classes they add are there
        // for it.
        Object::SetUpClassRegistry();
        g_ActiveAtEvent.clear();
        RegisterRenderPluginEvent(&NoteActiveTarget);
        m_Buffer = RenderingCommandBuffer::Create("test buffer");
    }
    void TearDown() override
    {
        UnregisterRenderPluginEvent(&NoteActiveTarget);
        // A replay may leave acquired temporaries in the buffer, as the target identifier test
        // does. They are given back while the buffer still exists and before the base fixture is
        // torn down.
        m_Buffer->ReleaseTemporaries();
        m_Buffer->Release();
        RenderTextureFixture::TearDown();
    }

    // Each recorder appends to the same stream, so a test that uses the buffer for several cases
    // must clear the stream between them.
    CommandBufferRecorder Record() { return CommandBufferRecorder(m_Buffer->GetStream()); }
    // A replay does not consume the stream: calling this twice runs the recorded commands twice,
    // which the plugin event test relies on.
    void Execute() { m_Buffer->Execute(GetGlobalPassContext()); }
    std::vector<std::string> Warnings() const { return Messages(kLogTypeWarning); }

    // An identifier holds an instance ID, a built-in type and a temporary's name ID, in that
    // order. The unused ones are 0, 0 and -1, so a null texture gives {0, 0, -1}, which names
    // nothing.
    static RenderTargetIdentifier Texture(const RenderTexture* texture)
    {
        return {texture != nullptr ? texture->GetInstanceID() : 0, 0, -1};
    }
    static RenderTargetIdentifier Builtin(int32_t type) { return {0, type, -1}; }
    static RenderTargetIdentifier Temporary(int32_t nameID) { return {0, 0, nameID}; }

    RenderingCommandBuffer* m_Buffer = nullptr;
};

TEST_F(CommandBufferTest, AnEmptyStreamLeavesTheDeviceUntouched)
{
    // Activating a texture may itself reach the device, so the log is cleared after it. The count
    // of zero then covers the replay alone, including any rebinding at its end.
    RenderTexture::SetActive(MakeTexture(16, 16));
    m_Log.Clear();
    Execute();
    EXPECT_EQ(m_Log.GetRecordCount(), 0u);
}

// Each way a target is named, resolved by SetRenderTarget while the buffer runs.
TEST_F(CommandBufferTest, TargetIdentifiersResolveByInstanceBuiltinTypeAndTemporaryName)
{
    RenderTexture* before = MakeTexture(16, 16);
    RenderTexture* named = MakeTexture(32, 32);
    const int32_t tempName = PropertyNameToID("_CommandBufferTemp");
    const int32_t missingName = PropertyNameToID("_NeverAcquired");
    struct Case
    {
        const char* what;
        RenderTargetIdentifier target;
        bool bindsBackBuffer; // else the named texture, the temporary or (skipped) the one before
        bool warns;
    } cases[] = {
        {"instance ID", Texture(named), false, false},
        {"type 2 on a screen camera: the back buffer", Builtin(2), true, false},
        {"type 1: the active target", Builtin(1), false, false},
        {"type 5 unfilled", Builtin(5), false, true},
        {"temporary", Temporary(tempName), false, false},
        {"temporary never acquired", Temporary(missingName), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case acquires a temporary and never records its release. Without this call the
        // second case would find two entries, because acquiring a name again adds an entry instead
        // of replacing the old one.
        m_Buffer->ReleaseTemporaries();
        m_Buffer->GetStream().clear();
        g_ActiveAtEvent.clear();
        m_Capture.entries.clear();
        RenderTexture::SetActive(before);
        CommandBufferRecorder recorder = Record();
        // Acquired in every case, even where it is not the target. In the never-acquired case the
        // buffer therefore does hold a temporary, which shows that the lookup goes by name.
        recorder.GetTempTexture(tempName, 8, 8);
        recorder.SetRenderTarget(c.target);
        recorder.PluginEvent(kNoteActive, 0);
        Execute();

        // The event also runs in the two cases that warn: an unresolved target is skipped and the
        // buffer goes on, unlike a malformed command, which stops it.
        ASSERT_EQ(g_ActiveAtEvent.size(), 1u);
        ASSERT_EQ(m_Buffer->GetTemporaries().size(), 1u);
        // Starts from the outcome of a skipped command. Builtin(5), for example, has instance ID 0
        // and name ID -1, so no branch below applies and the earlier target is expected to be
        // still active.
        RenderTexture* expected = before;
        if (c.bindsBackBuffer)
            expected = nullptr;
        else if (c.target.nameID == tempName)
            expected = m_Buffer->GetTemporaries()[0].texture;
        else if (c.target.instanceID != 0)
            expected = named;
        EXPECT_EQ(g_ActiveAtEvent[0], expected);
        EXPECT_EQ(Warnings().size(), c.warns ? 1u : 0u);
        EXPECT_EQ(RenderTexture::GetActive(0), before) << "the previous target is bound again";
    }
    // Messages are cleared only when a case starts, so those of the last case are still here. The
    // never-acquired name must stay last in the table for the text check below.
    EXPECT_NE(m_Capture.entries.size(), 0u);
    EXPECT_NE(Warnings()[0].find("_NeverAcquired not found while executing test buffer (SetRenderTarget)"),
              std::string::npos)
        << Warnings()[0];
}

TEST_F(CommandBufferTest, ABufferThatChangedTargetsRestoresTargetsAndMatrices)
{
    RenderTexture* before = MakeTexture(16, 16);
    RenderTexture* other = MakeTexture(16, 16);
    RenderTexture::SetActive(before);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    device.SetViewMatrix(view);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(5, 0, 0));

    CommandBufferRecorder recorder = Record();
    recorder.SetRenderTarget(Texture(other));
    // The draw brings in a second matrix with a different translation, (5, 0, 0), so the view
    // position checked at the end cannot be (1, 2, 3) by coincidence.
    recorder.DrawProcedural(moved, 0, -1, 0, 3, 1);
    // The texture that was active before is bound again as the second colour target. The restore
    // therefore has to bring it back to slot 0 and also reduce the target count from two to one.
    RenderTargetIdentifier colors[2] = {Texture(other), Texture(before)};
    recorder.SetRenderTargets(2, colors, Texture(other));
    recorder.PluginEvent(kNoteActive, 0);
    Execute();

    ASSERT_EQ(g_ActiveAtEvent.size(), 1u);
    // With several colour targets the active texture at index 0 is the first of the array.
    EXPECT_EQ(g_ActiveAtEvent[0], other);
    EXPECT_EQ(RenderTexture::GetActive(0), before);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), before->GetColorSurface());
    EXPECT_EQ(device.GetViewMatrix().GetPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CommandBufferTest, ReleasingANameAcquiredTwiceReleasesOnlyTheFirstEntry)
{
    const int32_t name = PropertyNameToID("_Twice");
    CommandBufferRecorder recorder = Record();
    recorder.GetTempTexture(name, 8, 8);
    recorder.GetTempTexture(PropertyNameToID("_Other"), 4, 4);
    recorder.GetTempTexture(name, 16, 16);
    // The list is now _Twice at 8, _Other at 4, _Twice at 16. Releasing the name removes index 0
    // and moves the last entry there, which leaves 16 then 4. The name still resolves, now to the
    // 16 wide texture.
    recorder.ReleaseTempTexture(name);
    // Releasing a name that was never acquired changes nothing: two entries remain, not one.
    recorder.ReleaseTempTexture(PropertyNameToID("_NotThere"));
    Execute();

    const std::vector<RenderingCommandBuffer::Temporary>& list = m_Buffer->GetTemporaries();
    ASSERT_EQ(list.size(), 2u);
    // The last entry took the first one's place.
    EXPECT_EQ(list[0].nameID, name);
    EXPECT_EQ(list[0].texture->GetDataWidth(), 16);
    EXPECT_EQ(list[1].texture->GetDataWidth(), 4);
    // Three textures were taken and one was given back, so the release reached the pool as well as
    // the buffer's list.
    EXPECT_EQ(Pool().GetTakenCount(), 2u);
    // The name keeps its texture property in the pass context, since one of its two entries is
    // still held.
    EXPECT_EQ(GetGlobalPassContext().properties.FindTexture(FastPropertyName{name}) >= 0, true);

    m_Buffer->ReleaseTemporaries();
    EXPECT_TRUE(m_Buffer->GetTemporaries().empty());
    EXPECT_EQ(Pool().GetTakenCount(), 0u);
}

TEST_F(CommandBufferTest, GlobalValuesAndClearsReachThePassContextAndDevice)
{
    const int32_t floatName = PropertyNameToID("_CBFloat");
    const int32_t vectorName = PropertyNameToID("_CBVector");
    CommandBufferRecorder recorder = Record();
    recorder.SetGlobalFloat(floatName, 2.5f);
    recorder.SetGlobalVector(vectorName, Vector4f(1, 2, 3, 4));
    recorder.ClearTarget(ColorRGBAf(1, 0, 0, 1), 7, 1.0f, 0);
    // Cleared after recording, so that the call counts below belong to the replay alone.
    m_Log.Clear();
    Execute();

    const ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    const int32_t index = globals.FindPropertyIndex(ShaderPropertySheet::kFloat, FastPropertyName{floatName});
    // The search gives a negative index for a missing property, so this must stop the test before
    // the index is used to read the value.
    ASSERT_GE(index, 0);
    EXPECT_EQ(globals.GetFloat(index), 2.5f);
    EXPECT_GE(globals.FindVector(FastPropertyName{vectorName}), 0);
    EXPECT_EQ(CountCalls("Clear"), 1);
    EXPECT_EQ(CountCalls("SetRenderTargets"), 0) << "targets did not change, so nothing is bound again";
}

// A procedural draw whose sheet claims length bytes, followed by 8 bytes.
void WriteProceduralWithSheetLength(CommandBufferRecorder& recorder, int32_t length)
{
    // Written field by field because the length has to disagree with the data. The values up to
    // the length match the arguments of an ordinary procedural draw, so the length is the only
    // thing wrong.
    recorder.Write(uint32_t(kRenderCommandDrawProcedural));
    recorder.Write(Matrix4x4f().SetIdentity());
    // The two zeros after the length are the 8 bytes that really follow. The test then appends a
    // plugin event, and a claimed length of 100 still runs past the end of both.
    for (int32_t field : {0, -1, 0, 3, 1, length, 0, 0})
        recorder.Write(field);
}

// Streams that lie about their sizes or limits: logged once, the buffer
// stops, and the device state comes back as it was.
TEST_F(CommandBufferTest, MalformedCommandsStopTheBufferAndRestoreTheState)
{
    RenderTexture* before = MakeTexture(16, 16);
    RenderTexture* other = MakeTexture(16, 16);
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture. The target they
        // need comes in as the second argument and is a valid one, which leaves the command itself
        // as the only fault.
        void (*write)(CommandBufferRecorder&, const RenderTargetIdentifier&);
        const char* message;
    } cases[] = {
        {"unknown code",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier&) { r.Write(uint32_t(16)); },
         "Unknown RenderingCommandBuffer command: 16 (previous command: 4) in test buffer"},
        {"nine colour targets",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier& t)
         {
             RenderTargetIdentifier colors[8] = {t, t, t, t, t, t, t, t};
             r.SetRenderTargets(9, colors, t);
         },
         "malformed command 5"},
        {"no colour target",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier& t) { r.SetRenderTargets(0, &t, t); },
         "malformed command 5"},
        {"sheet longer than the stream",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier&)
         { WriteProceduralWithSheetLength(r, 100); },
         "malformed command 2"},
        {"negative sheet length",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier&)
         { WriteProceduralWithSheetLength(r, -4); },
         "malformed command 2"},
        {"truncated payload",
         [](CommandBufferRecorder& r, const RenderTargetIdentifier&)
         {
             // Only four bytes are written after the code, too few for a matrix of sixteen floats.
             // The plugin event recorded afterwards adds bytes to the stream, but not enough to
             // fill the payload.
             r.Write(uint32_t(kRenderCommandSetGlobalMatrix));
             r.Write(int32_t(1));
         },
         "malformed command 12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Buffer->GetStream().clear();
        m_Capture.entries.clear();
        // A message logged once is remembered beyond the replay. Two pairs of cases expect the
        // same text, such as malformed command 5, and without this the second of each pair would
        // log nothing.
        ClearLogStringOnceMessages();
        g_ActiveAtEvent.clear();
        RenderTexture::SetActive(before);
        CommandBufferRecorder recorder = Record();
        // A valid target change comes first, so there is state to restore when the buffer stops.
        // It is also the previous command 4 that the unknown-code message names.
        recorder.SetRenderTarget(Texture(other));
        c.write(recorder, Texture(other));
        recorder.PluginEvent(kNoteActive, 0);
        Execute();

        EXPECT_TRUE(g_ActiveAtEvent.empty()) << "nothing after the bad command runs";
        EXPECT_EQ(RenderTexture::GetActive(0), before);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(c.message), std::string::npos) << Errors()[0];
    }
}

// A plugin event calls only a registered function: any other address from
// the stream is refused once, and the buffer stops as for a malformed command.
TEST_F(CommandBufferTest, PluginEventsCallOnlyRegisteredFunctions)
{
    RenderTexture* before = MakeTexture(16, 16);
    RenderTexture* other = MakeTexture(16, 16);
    // Static, so that the callback can count without capturing and still convert to a plain
    // function pointer.
    static int32_t s_OtherEvents = 0;
    const GfxRenderCallback countOther = [](int32_t) { ++s_OtherEvents; };
    const uint64_t kCountOther = uint64_t(reinterpret_cast<uintptr_t>(countOther));
    struct Case
    {
        const char* what;
        uint64_t address;
        bool registerTwiceThenOnceOff;
        bool called;
    } cases[] = {
        {"registered", kCountOther, false, true},
        {"never registered", kCountOther + 16, false, false},
        {"null", 0, false, false},
        {"registered twice, unregistered once", kCountOther, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Buffer->GetStream().clear();
        m_Capture.entries.clear();
        ClearLogStringOnceMessages();
        g_ActiveAtEvent.clear();
        s_OtherEvents = 0;
        // Registered in every case, also where another address is recorded. Having one function
        // registered must not let the neighbouring address or null through.
        RegisterRenderPluginEvent(countOther);
        if (c.registerTwiceThenOnceOff)
        {
            // Registrations are not counted: after two of them a single unregistration removes the
            // function, so this case expects a refusal.
            RegisterRenderPluginEvent(countOther);
            UnregisterRenderPluginEvent(countOther);
        }
        RenderTexture::SetActive(before);
        CommandBufferRecorder recorder = Record();
        recorder.SetRenderTarget(Texture(other));
        recorder.PluginEvent(c.address, 7);
        recorder.PluginEvent(kNoteActive, 0);
        // Two replays separate the two behaviours: a registered callback runs each time, giving 2,
        // while the refusal is logged just once. The buffer stops at the refused command in both
        // replays.
        Execute();
        Execute();
        UnregisterRenderPluginEvent(countOther);

        EXPECT_EQ(RenderTexture::GetActive(0), before);
        if (c.called)
        {
            EXPECT_EQ(s_OtherEvents, 2);
            // The probe after the callback also ran twice, with the recorded target still bound
            // each time.
            EXPECT_EQ(g_ActiveAtEvent, (std::vector<RenderTexture*>{other, other}));
            EXPECT_TRUE(Errors().empty());
            continue;
        }
        EXPECT_EQ(s_OtherEvents, 0);
        EXPECT_TRUE(g_ActiveAtEvent.empty()) << "nothing after the refused command runs";
        ASSERT_EQ(Errors().size(), 1u) << "refused once over two replays";
        EXPECT_NE(Errors()[0].find("plugin event callback"), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("is not registered in test buffer"), std::string::npos) << Errors()[0];
    }
}
} // namespace

namespace
{
TEST_F(CommandBufferTest, ListsShareOrCopyBuffersAndRunAnEventsBuffersInOrder)
{
    CommandBufferLists lists(CommandBufferLists::kCameraEventCount);
    RenderingCommandBuffer* first = RenderingCommandBuffer::Create("first");
    RenderingCommandBuffer* second = RenderingCommandBuffer::Create("second");
    RenderTexture* a = MakeTexture(8, 8);
    RenderTexture* b = MakeTexture(8, 8);
    CommandBufferRecorder(first->GetStream()).SetRenderTarget(Texture(a));
    CommandBufferRecorder(first->GetStream()).PluginEvent(kNoteActive, 0);
    CommandBufferRecorder(second->GetStream()).SetRenderTarget(Texture(b));
    CommandBufferRecorder(second->GetStream()).PluginEvent(kNoteActive, 0);
    // The list takes over the reference from Create: the test never releases these buffers, and
    // the count is 1 while only this list holds them.
    lists.Add(10, first);
    lists.Add(10, second);
    lists.Add(23, RenderingCommandBuffer::Create("out of range")); // released, not kept

    {
        // Copy construction shares the buffers and adds a reference to each, which is why the
        // count becomes 2.
        const CommandBufferLists shared(lists);
        EXPECT_EQ(first->GetRefCount(), 2);
        CommandBufferLists copied(CommandBufferLists::kLightEventCount);
        // Makes new buffers with equal streams, so the count of the original stays at 2 instead of
        // rising to 3.
        copied.DeepCopyFrom(lists);
        ASSERT_EQ(copied.Get(10).size(), 2u);
        EXPECT_NE(copied.Get(10)[0], first);
        EXPECT_EQ(copied.Get(10)[0]->GetStream(), first->GetStream());
        EXPECT_EQ(first->GetRefCount(), 2);
    }
    // The shared copy gave its reference back when the scope ended, leaving the list's own.
    EXPECT_EQ(first->GetRefCount(), 1);

    // Event 9 has no buffers and event 99 is out of range. Both run nothing, so the two entries
    // noted later come from event 10 alone, in the order of the Add calls.
    lists.Execute(9, GetGlobalPassContext());
    lists.Execute(99, GetGlobalPassContext());
    EXPECT_TRUE(g_ActiveAtEvent.empty());
    lists.Execute(10, GetGlobalPassContext());
    EXPECT_EQ(g_ActiveAtEvent, (std::vector<RenderTexture*>{a, b}));
}

TEST_F(CommandBufferTest, ARendererReferenceToAnotherClassOrNothingIsNull)
{
    const RenderTexture* texture = MakeTexture(8, 8);
    // The ID belongs to a live object, so the null comes from the class check. The next two lines
    // cover the ID zero and an ID that no object has.
    EXPECT_EQ(PPtr<Renderer>(texture->GetInstanceID()).Dereference(), nullptr);
    EXPECT_EQ(PPtr<Renderer>(0).Dereference(), nullptr);
    EXPECT_EQ(PPtr<Renderer>(123456).Dereference(), nullptr);

    // A draw of what is not a renderer draws nothing and is no error.
    CommandBufferRecorder(m_Buffer->GetStream()).DrawRenderer(texture->GetInstanceID(), 0, 0, -1);
    Execute();
    EXPECT_TRUE(Errors().empty());
}
} // namespace
