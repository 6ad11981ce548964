/*
 * Tests the Animator component from its stored form up to its playback by the director. Animators
 * come either from Object::Produce, with no game object and destroyed by the test itself, or as
 * components on game objects made through MakeAnimator. The early tests cover defaults, field
 * layout and the conversion of older layouts, the middle ones update phases, renderer visibility
 * and the script-call table. The later ones follow the binding cycle: binding creates the avatar
 * memory and connects a playable, messages or deactivation clear it, and Rebind or
 * PrepareForUpdate builds it again. Many tests write fields directly, so they must then call
 * CollectRenderers or Rebind before the animator acts on the new value.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorScriptCalls.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/HumanNameLists.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/SerializedFileWriter/AnimatorVersions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Game objects with animators and renderers, with the animation classes set up as the player does.
class AnimatorComponentTest : public RendererFixture
{
protected:
    // The base version has to run as well, since this override replaces it and the renderer set-up
    // would otherwise be lost.
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
    }

    // Dereferences the lookup without a check, so the object must already carry an Animator
    // component.
    static Animator& AnimatorOn(Orvel::GameObject& gameObject)
    {
        return *static_cast<Animator*>(gameObject.FindComponentOfClass(Animator::kClassID));
    }
    // The component exists before its culling mode is set, and a plain field write does not start
    // a collection. CollectRenderers therefore runs last, so that the renderer list matches the
    // requested mode and not the one the object was created with.
    static Animator& MakeAnimator(const char* name, int32_t cullingMode, bool withRenderer = false)
    {
        Orvel::GameObject* gameObject =
            withRenderer ? CreateGameObject(name, {"Transform", "MeshFilter", "MeshRenderer", "Animator"})
                         : CreateGameObject(name, {"Transform", "Animator"});
        Animator& animator = AnimatorOn(*gameObject);
        animator.m_CullingMode = cullingMode;
        animator.CollectRenderers();
        return animator;
    }
    // Gives an animator that is attached to no game object. The caller owns it and has to end it
    // with DestroyObjectInstance.
    static Animator* Produce()
    {
        return static_cast<Animator*>(
            Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }
};

TEST_F(AnimatorComponentTest, IsAConcreteDirectorPlayerWithItsDefaultsAndReset)
{
    const auto* info = Object::ClassIDToClassInfo(Animator::kClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->className, "Animator");
    ASSERT_NE(info->base, nullptr);
    EXPECT_EQ(info->base->classID, DirectorPlayer::kClassID);
    EXPECT_FALSE(info->isAbstract);

    Animator* animator = Produce();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->m_CullingMode, 0);
    EXPECT_EQ(animator->m_UpdateMode, 0);
    EXPECT_FALSE(animator->m_ApplyRootMotion);
    EXPECT_FALSE(animator->m_LinearVelocityBlending);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    EXPECT_TRUE(animator->m_AllowConstantClipSamplingOptimization);
    EXPECT_FALSE(animator->IsReady());

    // Each field gets the opposite of its default or another number, so a field that Reset
    // restores can be told from one it leaves. Culling mode goes 0, 2, 0, for example, while
    // linear velocity blending goes false, true and stays true.
    animator->m_CullingMode = 2;
    animator->m_UpdateMode = 2;
    animator->m_ApplyRootMotion = true;
    animator->m_LinearVelocityBlending = true;
    animator->m_HasTransformHierarchy = false;
    animator->m_AllowConstantClipSamplingOptimization = false;
    animator->Reset();
    EXPECT_EQ(animator->m_CullingMode, 0);
    EXPECT_EQ(animator->m_UpdateMode, 0);
    EXPECT_FALSE(animator->m_ApplyRootMotion);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    EXPECT_TRUE(animator->m_LinearVelocityBlending) << "Reset leaves the rest";
    EXPECT_FALSE(animator->m_AllowConstantClipSamplingOptimization);
    DestroyObjectInstance(animator);
}

// The fields in their stored order, the toggles marked, and every one back after a write and a read.
TEST_F(AnimatorComponentTest, StoredFieldsRoundTripInTheirOrder)
{
    // No value here equals its default, so a field lost on the way shows up as a failed check. The
    // two references have different IDs, 12 and 14, which would reveal a mix-up between them. No
    // objects need to exist behind them, because only the IDs are compared.
    Animator* written = Produce();
    written->m_Avatar = PPtr<Avatar>(12);
    written->m_Controller = PPtr<RuntimeAnimatorController>(14);
    written->m_CullingMode = 2;
    written->m_UpdateMode = 1;
    written->m_ApplyRootMotion = true;
    written->m_LinearVelocityBlending = true;
    written->m_HasTransformHierarchy = false;
    written->m_AllowConstantClipSamplingOptimization = false;

    TypeTree tree;
    GenerateTypeTree(*written, "Animator", tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    // Visits only the direct children of the root. The nodes nested inside the two references do
    // not appear in the list of names.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
    {
        names.push_back(it.Name());
        // Masks out a single bit, so other meta flags on a node cannot upset the comparison.
        flags.push_back(it.GetNode().m_MetaFlag & 0x800000u);
    }
    const std::vector<std::string> expected{"m_GameObject",
                                            "m_Enabled",
                                            "m_Avatar",
                                            "m_Controller",
                                            "m_CullingMode",
                                            "m_UpdateMode",
                                            "m_ApplyRootMotion",
                                            "m_LinearVelocityBlending",
                                            "m_HasTransformHierarchy",
                                            "m_AllowConstantClipSamplingOptimization"};
    ASSERT_EQ(names, expected);
    // Runs parallel to the expected names: the first six fields are unmarked and the four bools at
    // the end are marked.
    EXPECT_EQ(flags, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0x800000u, 0x800000u, 0x800000u, 0x800000u}));

    const dynamic_array<uint8_t> bytes = WriteToBytes(*written);
    dynamic_array<uint8_t> swapped = bytes;
    // Reverses the copy in place from offset 0, using the tree to find each value's width. The
    // returned position must equal the buffer size, which shows that the tree accounts for every
    // byte written.
    ASSERT_EQ(ReverseByTree(tree.Root(), swapped, 0), bytes.size());
    // The same checks serve three readers: native byte order, reversed byte order, and the read
    // that matches stored fields through the type tree. A new animator in each pass keeps values
    // from an earlier pass from hiding a failed read.
    for (const char* pass : {"binary", "swapped", "tolerant"})
    {
        SCOPED_TRACE(pass);
        Animator* read = Produce();
        const std::string name(pass);
        if (name == "binary")
            ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*read, bytes));
        else if (name == "swapped")
            ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(*read, swapped));
        else
            ASSERT_TRUE(ReadTolerantFromBytes(*read, "Animator", tree, bytes));
        EXPECT_EQ(read->m_Avatar.GetInstanceID(), 12);
        EXPECT_EQ(read->m_Controller.GetInstanceID(), 14);
        EXPECT_EQ(read->m_CullingMode, 2);
        EXPECT_EQ(read->m_UpdateMode, 1);
        EXPECT_TRUE(read->m_ApplyRootMotion);
        EXPECT_TRUE(read->m_LinearVelocityBlending);
        EXPECT_FALSE(read->m_HasTransformHierarchy);
        EXPECT_FALSE(read->m_AllowConstantClipSamplingOptimization);
        DestroyObjectInstance(read);
    }
    DestroyObjectInstance(written);
}

// What older files stored: version 2 had only the physics flag, which becomes the update mode.
struct OlderAnimator
{
    // Decides whether the update mode is stored: Transfer writes it only for versions above 2.
    int16_t version = 2;
    // Independent of the version, so a case can also describe version 3 data that still carries
    // the old flag.
    bool withAnimatePhysics = false;
    bool animatePhysics = false;
    int32_t updateMode = 0;

    // Reports the real component's type name, because the data is read back into an Animator.
    static const char* GetTypeString() { return "Animator"; }
    // One function drives both the type tree and the written bytes, so the two agree on which
    // fields a given version contains and in what order.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Fixed at 1, which differs from the animator's default of 0. The later check on the
        // culling mode thus proves that an unconverted field was really read.
        int32_t culling = 1;
        transfer.SetVersion(version);
        transfer.Transfer(culling, "m_CullingMode");
        if (version > 2)
            transfer.Transfer(updateMode, "m_UpdateMode");
        if (withAnimatePhysics)
        {
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            // Pads after the one-byte flag so that the stream ends on an aligned position.
            transfer.Align();
        }
    }
};

TEST_F(AnimatorComponentTest, AnOldPhysicsFlagGivesTheUpdateMode)
{
    // The braces fill version, flag present, flag value and stored mode. In the last case the flag
    // is true and would give mode 1, but the stored mode 2 wins because version 3 data is not
    // converted.
    const struct
    {
        const char* name;
        OlderAnimator stored;
        int32_t updateMode;
    } cases[] = {
        {"version 2, animate physics", {2, true, true, 0}, 1},
        {"version 2, not", {2, true, false, 0}, 0},
        {"version 2 without the flag", {2, false, false, 0}, 0},
        {"version 3 keeps its mode", {3, true, true, 2}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Transfer is not const, so a copy of the constant case is needed.
        OlderAnimator stored = c.stored;
        TypeTree tree;
        GenerateTypeTree(stored, "Animator", tree, 0);
        Animator* read = Produce();
        // Starting from 2 makes the version 2 cases strict: the conversion has to write 0 or 1
        // itself. With the flag absent, a read that merely left the field alone would end with 2
        // where 0 is expected.
        read->m_UpdateMode = 2;
        ASSERT_TRUE(ReadTolerantFromBytes(*read, "Animator", tree, WriteToBytes(stored)));
        EXPECT_EQ(read->m_UpdateMode, c.updateMode);
        EXPECT_EQ(read->m_CullingMode, 1);
        DestroyObjectInstance(read);
    }
}

// A component our writer stores in an older form loads through the file's tolerant read: the physics flag
// gives the update mode, the other fields come back as written.
TEST_F(AnimatorComponentTest, AnOlderComponentInAFileLoadsWithItsUpdateMode)
{
    // The first number is the mode before writing, the second the mode after reading. A bool
    // cannot hold all modes: 2 is stored as "not physics" and returns as 0, and without the flag
    // even mode 1 returns as 0.
    const struct
    {
        const char* name;
        StoredAnimatorForm form;
        int32_t written;
        int32_t read;
        int16_t version;
    } cases[] = {
        {"version 2, physics", StoredAnimatorForm::kAnimatePhysics, 1, 1, 2},
        {"version 2, normal", StoredAnimatorForm::kAnimatePhysics, 0, 0, 2},
        {"version 2, unscaled is not physics", StoredAnimatorForm::kAnimatePhysics, 2, 0, 2},
        {"version 2 without the flag", StoredAnimatorForm::kWithoutAnimatePhysics, 1, 0, 2},
        {"version 3", StoredAnimatorForm::kCurrent, 2, 2, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator* written = Produce();
        written->m_Controller = PPtr<RuntimeAnimatorController>(14);
        written->m_CullingMode = 2;
        written->m_UpdateMode = c.written;
        written->m_ApplyRootMotion = true;
        written->m_AllowConstantClipSamplingOptimization = false;
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        AddAnimatorVersion(writer, 1, *written, c.form);
        dynamic_array<uint8_t> file(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(file));

        MemoryCacheReader source(file);
        SerializedAssetFile stored;
        ASSERT_EQ(stored.InitializeRead(source, 0, 0, int64_t(file.size())), kSerializedFileOpened);
        Animator* read = Produce();
        // Set to a mode that no version 2 case expects, so the load has to replace it.
        read->m_UpdateMode = 2;
        const TypeTree* tree = nullptr;
        bool tolerant = false;
        // Reads the object stored under ID 1, the same ID given to AddAnimatorVersion. The call
        // also hands back the stored type tree and whether the tolerant path was taken.
        stored.ReadObject(1, 1, true, &tree, &tolerant, *read);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->Root().GetNode().m_Version, c.version);
        // Only the version 2 layouts need the tolerant path. The version 3 layout matches the
        // current one and is read directly.
        EXPECT_EQ(tolerant, c.version == 2);
        EXPECT_EQ(read->m_UpdateMode, c.read);
        EXPECT_EQ(read->m_CullingMode, 2);
        EXPECT_TRUE(read->m_ApplyRootMotion);
        EXPECT_FALSE(read->m_AllowConstantClipSamplingOptimization);
        for (Animator* animator : {written, read})
            DestroyObjectInstance(animator);
    }
}

TEST_F(AnimatorComponentTest, UpdateModeChoosesThePhasesAndTheClock)
{
    // Modes 0 and 2 share phases 3 and 4 and differ only in the clock. Mode 1 moves to phases 0
    // and 1 but keeps the clock of mode 0.
    const struct
    {
        int32_t updateMode;
        int32_t prePhase;
        int32_t postPhase;
        int32_t timeMode;
    } cases[] = {{0, 3, 4, 1}, {1, 0, 1, 1}, {2, 3, 4, 2}};
    // One animator serves all the cases, so phases and clock have to follow the field at the time
    // of each call and not a value kept from an earlier one.
    Animator* animator = Produce();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.updateMode);
        animator->m_UpdateMode = c.updateMode;
        dynamic_array<DirectorBatchCallbackRequest> callbacks(kMemTempAlloc);
        animator->GetBatchCallbacks(callbacks);
        ASSERT_EQ(callbacks.size(), 2u);
        EXPECT_EQ(callbacks[0].phase, c.prePhase);
        EXPECT_EQ(callbacks[1].phase, c.postPhase);
        EXPECT_NE(callbacks[0].callback, callbacks[1].callback);
        EXPECT_EQ(animator->GetTimeUpdateMode(), c.timeMode);
    }
    DestroyObjectInstance(animator);
}

// Culling watches the first renderer of the object and of each descendant; without one nothing is ever seen.
TEST_F(AnimatorComponentTest, CullingFollowsTheRenderersBelowTheObject)
{
    // This object does have a renderer, yet none is collected: in this mode the animator counts as
    // visible without asking.
    Animator& always = MakeAnimator("Always", Animator::kAlwaysAnimate, true);
    EXPECT_TRUE(always.IsVisible());
    EXPECT_TRUE(always.GetRendererIDs().empty()) << "mode 0 watches nothing";

    for (int32_t mode : {Animator::kCullUpdateTransforms, Animator::kCullCompletely})
    {
        SCOPED_TRACE(mode);
        Animator& bare = MakeAnimator("Bare", mode);
        EXPECT_FALSE(bare.IsVisible());
        EXPECT_TRUE(bare.GetRendererIDs().empty());
    }

    Animator& animator = MakeAnimator("Seen", Animator::kCullUpdateTransforms, true);
    Orvel::GameObject* child = CreateGameObject("Child", {"Transform", "MeshFilter", "MeshRenderer"});
    child->GetTransform()->SetParentWithFlags(animator.GetGameObject()->GetTransform(), 0);
    // The child was attached after MakeAnimator had collected, so the list is built again to hold
    // both renderers.
    animator.CollectRenderers();
    ASSERT_EQ(animator.GetRendererIDs().size(), 2u);
    EXPECT_TRUE(animator.IsVisible()) << "kept until a renderer reports";
    // The lookup uses the base Renderer class and finds the MeshRenderer that derives from it.
    auto* own = static_cast<Renderer*>(animator.GetGameObject()->FindComponentOfClass(Renderer::kClassID));
    auto* childRenderer = static_cast<Renderer*>(child->FindComponentOfClass(Renderer::kClassID));
    // This first report ends the provisional visible state. The child has not reported yet and
    // does not count as seen, so the animator turns invisible.
    own->RendererBecameInvisible();
    EXPECT_FALSE(animator.IsVisible());
    childRenderer->RendererBecameVisible();
    EXPECT_TRUE(animator.IsVisible());
    // A repeated report from a renderer that is already invisible must change nothing. Visibility
    // depends on whether some watched renderer is seen, not on the latest report.
    own->RendererBecameInvisible();
    EXPECT_TRUE(animator.IsVisible()) << "the child is still seen";
    childRenderer->RendererBecameInvisible();
    EXPECT_FALSE(animator.IsVisible());
    // The child is made the only visible renderer before it is destroyed. Its removal must
    // therefore both shorten the list from two to one and work out the visibility again.
    childRenderer->RendererBecameVisible();
    DestroyObjectImmediate(child, true);
    EXPECT_EQ(animator.GetRendererIDs().size(), 1u);
    EXPECT_FALSE(animator.IsVisible()) << "the one left is not seen";
}

TEST_F(AnimatorComponentTest, AddingARendererCollectsAgain)
{
    Animator& animator = MakeAnimator("Later", Animator::kCullCompletely);
    ASSERT_TRUE(animator.GetRendererIDs().empty());
    std::string error;
    ASSERT_NE(AddComponent(*animator.GetGameObject(), MeshFilter::kClassID, error), nullptr) << error;
    EXPECT_TRUE(animator.GetRendererIDs().empty()) << "not a renderer";
    // No call to CollectRenderers follows, so adding the component has to trigger the collection
    // by itself.
    ASSERT_NE(AddComponent(*animator.GetGameObject(), MeshRenderer::kClassID, error), nullptr) << error;
    EXPECT_EQ(animator.GetRendererIDs().size(), 1u);
}

// The installed script calls reach the animator: no controller playable answers 64 silently, the refused
// statuses log their texts, and the controller comes back while loaded.
TEST_F(AnimatorComponentTest, ScriptCallsReachTheAnimator)
{
    Animator& animator = MakeAnimator("Scripted", Animator::kAlwaysAnimate);
    const AnimatorScriptCalls& calls = GetAnimatorScriptCalls();
    // The animation set-up must have replaced the default table, or the calls below would never
    // reach the animator.
    ASSERT_NE(&calls, &GetDefaultAnimatorScriptCalls());
    ASSERT_FALSE(GetHumanBoneNames().empty()) << "the class set-up builds the name lists";

    ScopedLogCapture log;
    EXPECT_EQ(calls.setTrigger(animator, 5), 64);
    EXPECT_EQ(calls.resetTrigger(animator, 5), 64);
    OrvelEngine::ManagedAnimatorStateInfo info;
    EXPECT_FALSE(calls.getCurrentStateInfo(animator, 0, info));
    calls.update(animator, 0.1f);
    EXPECT_TRUE(log.entries.empty());

    // The text depends on the status alone, with the given name put between the quotes. The last
    // three statuses must add no entry at all.
    const struct
    {
        int32_t status;
        const char* logged; // null: nothing
    } cases[] = {
        {4, "Parameter 'Jump' does not exist."},
        {2, "Parameter type 'Jump' does not match."},
        {16, "Parameter 'Jump' is controlled by a curve."},
        {1, nullptr},
        {8, nullptr},
        {64, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        log.entries.clear();
        calls.reportParameterError(animator, c.status, "Jump");
        if (c.logged == nullptr)
            EXPECT_TRUE(log.entries.empty());
        else
        {
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].message, c.logged);
        }
    }

    EXPECT_EQ(calls.getController(animator), nullptr);
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
    EXPECT_EQ(calls.getController(animator), controller);
    // The ID is saved while the controller still exists. Setting it again after the destruction
    // makes the lookup run on an ID that no longer has an object behind it.
    const int32_t gone = controller->GetInstanceID();
    DestroyObjectInstance(controller);
    animator.m_Controller = PPtr<RuntimeAnimatorController>(gone);
    EXPECT_EQ(calls.getController(animator), nullptr) << "unloaded";

    // A script's native object that is not an animator answers as one without a controller.
    EXPECT_EQ(calls.setTrigger(*animator.GetGameObject(), 5), 64);
    EXPECT_EQ(calls.getController(*animator.GetGameObject()), nullptr);
}

// Every event an object sends its listeners.
struct EventRecorder
{
    std::vector<int32_t> codes;
    // Static because the listener is a plain function pointer; the recorder travels as the user
    // data. It has to stay alive until the listener is removed.
    static void OnEvent(void* userData, Object*, int32_t code)
    {
        static_cast<EventRecorder*>(userData)->codes.push_back(code);
    }
};

// Without an avatar the animator binds a default constant it owns (without clips it is bound but not ready),
// and its memory starts from where the object is and follows the object's moves; clearing tells the pose
// readers first.
TEST_F(AnimatorComponentTest, BindingMirrorsTheObjectIntoTheAvatarMemory)
{
    Animator& animator = MakeAnimator("Bound", Animator::kAlwaysAnimate);
    Transform& transform = *animator.GetGameObject()->GetTransform();
    ASSERT_TRUE(animator.IsBound()) << "bound when loaded on an active object";
    ASSERT_NE(animator.GetAvatarConstant(), nullptr);
    EXPECT_EQ(animator.GetAvatarConstant()->m_AvatarSkeleton.Get(), nullptr);

    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // A reference into the avatar memory, so the checks below see each move without fetching it
    // again. It must not be used after ClearBindings, which drops that memory; the last check
    // fetches the new one.
    const trovant::math::xform& x = animator.GetAvatarMemory()->m_AvatarX;
    EXPECT_EQ(x.t.x, 1.0f);
    EXPECT_EQ(x.t.z, 3.0f);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    transform.SetRotation(turned);
    EXPECT_NEAR(x.q.y, turned.y, 1e-6f);
    EXPECT_NEAR(x.q.w, turned.w, 1e-6f);
    transform.SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_NEAR(x.s.y, 3.0f, 1e-5f);
    EXPECT_EQ(x.s.w, 1.0f);
    EXPECT_EQ(x.t.x, 1.0f) << "a scale change leaves the position";

    EventRecorder events;
    Object::AddEventListener(&animator, &EventRecorder::OnEvent, &events);
    animator.ClearBindings();
    // Removed before the next bind, so the recorder holds just what the clear sent: exactly one
    // event.
    Object::RemoveEventListener(&animator, &EventRecorder::OnEvent, &events);
    EXPECT_EQ(events.codes, std::vector<int32_t>{kObjectAnimatorClearEvent});
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(animator.GetAvatarMemory(), nullptr);
    // This move happens while no avatar memory exists to receive it. The next bind has to take the
    // position from the transform itself, which is why 5 is expected at the end.
    transform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(animator.PrepareForUpdate()) << "no clips: bound but not ready";
    EXPECT_TRUE(animator.IsBound()) << "the update binds again";
    EXPECT_EQ(animator.GetAvatarMemory()->m_AvatarX.t.x, 5.0f);
}

TEST_F(AnimatorComponentTest, AssetChangesAndDeactivationClearTheBindings)
{
    const MessageDescriptor* messages[] = {&kDidModifyAnimatorController, &kDidModifyMotion,
                                           &kDidDeleteMotion, &kDidModifyAvatar};
    Animator& animator = MakeAnimator("Watched", Animator::kAlwaysAnimate);
    for (const MessageDescriptor* message : messages)
    {
        SCOPED_TRACE(message->name);
        // Each message clears the bindings, so every round binds again first. The result is
        // ignored because an animator without clips answers false even when it has bound.
        animator.PrepareForUpdate();
        ASSERT_TRUE(animator.IsBound());
        animator.GetGameObject()->SendNativeMessage(*message, MessageData());
        EXPECT_FALSE(animator.IsBound());
    }

    // The avatar's own change reaches the animator through its user list.
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    animator.m_Avatar = PPtr<Avatar>(avatar->GetInstanceID());
    // Writing the avatar field links nothing. Rebind enters the animator in the avatar's user
    // list, which the message below depends on.
    animator.Rebind();
    ASSERT_TRUE(animator.IsBound());
    EXPECT_NE(animator.GetAvatarConstant(), nullptr) << "an avatar without a constant gets the default one";
    avatar->GetUserList().SendMessage(kDidModifyAvatar);
    EXPECT_FALSE(animator.IsBound());
    animator.Rebind();
    DestroyObjectInstance(avatar);
    EXPECT_TRUE(animator.IsBound()) << "a going avatar unlinks itself";

    // Deactivation drops the bindings, and updates may not restore them until the object is active
    // again.
    animator.GetGameObject()->SetActive(false);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_FALSE(animator.PrepareForUpdate()) << "an inactive object does not bind";
    animator.GetGameObject()->SetActive(true);
    animator.PrepareForUpdate();
    EXPECT_TRUE(animator.IsBound());
}

// Hashes the characters without the terminating zero and returns the result as signed, the form in
// which the script calls take and report names.
int32_t NameHash(const char* text)
{
    return int32_t(CRC32(text, std::strlen(text)));
}

// A base layer Idle -> Move on the trigger Go, with a float Speed.
const char kControllerManifest[] = R"([[animatorControllers]]
name = "Ctl"
parameters = [{ name = "Speed", type = "float", default = 0.5 }, { name = "Go", type = "trigger" }]
[[animatorControllers.layers]]
name = "Base"
[[animatorControllers.layers.states]]
name = "Idle"
motion = "A"
transitions = [{ destination = "Move", conditions = [{ parameter = "Go", mode = "if" }] }]
[[animatorControllers.layers.states]]
name = "Move"
motion = "A"
)";

// Turns the manifest text into a controller by parsing it, reading the source description and
// writing the controller form. The caller destroys the result.
AnimatorController* MakeController()
{
    const toml::table manifest = ParseManifest(kControllerManifest, "ctl.toml");
    const ControllerSource source =
        ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    controller->SetName("Ctl");
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    // One entry for the single motion name "A". ID 0 refers to no clip, so the state machine can
    // be tested without clip data.
    clips.push_back(PPtr<AnimationClip>(0));
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a pointer.
    EXPECT_TRUE(controller->SetControllerForm(WriteControllerForm(source, {"A"}), std::move(clips)));
    return controller;
}

// With a controller the animator plays its own controller playable, and the script calls reach it: trigger
// statuses, the current state, and a script playable that replaces it clears the controller.
TEST_F(AnimatorComponentTest, AControllerIsPlayedThroughTheAnimatorsOwnPlayable)
{
    AnimatorController* controller = MakeController();
    Animator& animator = MakeAnimator("Controlled", Animator::kAlwaysAnimate);
    animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
    // The controller was set by a plain field write, so the playable for it appears only after
    // this call.
    animator.Rebind();
    AnimatorControllerPlayable* own = animator.GetControllerPlayable();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(animator.GetRootPlayable(), own);
    EXPECT_TRUE(own->IsBound());
    ASSERT_NE(animator.GetStateMachineBehaviourIDs(), nullptr);

    const AnimatorScriptCalls& calls = GetAnimatorScriptCalls();
    ScopedLogCapture log;
    // Names are passed as hashes. Status 1 is the accepted case; 2 and 4 are the ones reported as
    // a wrong type and a missing parameter.
    EXPECT_EQ(calls.setTrigger(animator, NameHash("Go")), 1);
    EXPECT_EQ(calls.resetTrigger(animator, NameHash("Go")), 1);
    EXPECT_EQ(calls.setTrigger(animator, NameHash("Speed")), 2) << "not a trigger";
    EXPECT_EQ(calls.setTrigger(animator, NameHash("Jump")), 4);
    OrvelEngine::ManagedAnimatorStateInfo info;
    ASSERT_TRUE(calls.getCurrentStateInfo(animator, 0, info));
    // Idle is the first state in the layer and no update has run, so it is current. The full path
    // joins layer and state with a dot, giving "Base.Idle".
    EXPECT_EQ(info.m_Name, NameHash("Idle"));
    EXPECT_EQ(info.m_FullPath, NameHash("Base.Idle"));
    EXPECT_FALSE(calls.getCurrentStateInfo(animator, 3, info)) << "no such layer";
    EXPECT_EQ(calls.getController(animator), controller);
    // Empties the capture so that the check further down covers only the rebind and the change of
    // playable.
    log.entries.clear();

    // A change of the controller clears the bindings; the update binds the same playable again.
    controller->GetUserList().SendMessage(kDidModifyAnimatorController);
    // Only the bindings go. The playable object itself survives, which keeps the pointer held in
    // own usable for the checks that follow.
    EXPECT_FALSE(animator.IsReady());
    EXPECT_FALSE(own->IsBound()) << "the controller playable let its memories go";
    ASSERT_TRUE(animator.PrepareForUpdate());
    EXPECT_EQ(animator.GetControllerPlayable(), own);
    EXPECT_TRUE(own->IsBound());

    auto* scripted = new AnimationMixerPlayable();
    animator.SetRootPlayable(scripted);
    EXPECT_EQ(animator.m_Controller.GetInstanceID(), 0) << "a script's playable replaces the controller";
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator.GetRootPlayable(), scripted);
    EXPECT_EQ(calls.setTrigger(animator, NameHash("Go")), 64) << "no controller playable below the mixer";
    EXPECT_TRUE(log.entries.empty());
    // The phase's pre pass takes the graph's root and binds what was cleared.
    dynamic_array<DirectorBatchCallbackRequest> callbacks(kMemTempAlloc);
    animator.GetBatchCallbacks(callbacks);
    animator.ClearBindings();
    // Builds by hand the entry the director would pass, with the mixer as root. The first of the
    // two callbacks is the pre pass.
    const DirectorBatchEntry entry{nullptr, &animator, 0, scripted, 0};
    callbacks[0].callback(&entry, 1);
    EXPECT_TRUE(animator.IsReady()) << "bound to the script's graph";
    EXPECT_EQ(animator.GetRootPlayable(), scripted);
    // The animator lets go of the mixer before the tree is destroyed, so it is not left pointing
    // at a deleted root.
    animator.SetRootPlayable(nullptr);
    scripted->DestroyTree();
    DestroyObjectInstance(controller);
}

// While enabled the director plays the own controller playable, prepared in the phase of the update mode.
TEST_F(AnimatorComponentTest, TheDirectorPlaysTheControllerWhileTheAnimatorIsEnabled)
{
    // Remembers whether a director manager existed, so the end of the test can leave the same
    // situation. The test itself runs with a newly created one.
    const bool hadManager = GetDirectorManagerPtr() != nullptr;
    DestroyDirectorManager();
    CreateDirectorManager();
    AnimatorController* controller = MakeController();
    for (int32_t updateMode : {0, 1})
    {
        SCOPED_TRACE(updateMode);
        Animator& animator = MakeAnimator("Played", Animator::kAlwaysAnimate);
        animator.m_UpdateMode = updateMode;
        animator.m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
        // Comes after both field writes, because the graph gets its root and its prepare phase
        // when playing starts.
        animator.Rebind();
        ASSERT_NE(animator.GetGraph(), nullptr);
        ASSERT_EQ(animator.GetGraph()->roots.size(), 1u);
        EXPECT_EQ(animator.GetGraph()->roots[0], animator.GetControllerPlayable());
        // The same first phases as in the update mode table: 0 for mode 1 and 3 for mode 0.
        EXPECT_EQ(animator.GetGraph()->preparePhase, updateMode == 1 ? 0 : 3);
        animator.SetEnabled(false);
        // Disabling removes the graph and does not just pause it, so GetGraph has to be asked
        // again after enabling.
        EXPECT_EQ(animator.GetGraph(), nullptr);
        animator.SetEnabled(true);
        ASSERT_NE(animator.GetGraph(), nullptr) << "enabled again, played again";
        EXPECT_EQ(animator.GetGraph()->roots[0], animator.GetControllerPlayable());
        // Each round's object goes before the controller and the director manager that it uses are
        // destroyed.
        DestroyObjectImmediate(animator.GetGameObject(), true);
    }
    DestroyObjectInstance(controller);
    DestroyDirectorManager();
    if (hadManager)
        CreateDirectorManager();
}
} // namespace
