/*
 * Follows animation bindings from the curves of clips to the values written into a scene, using
 * small hierarchies and clips built in memory. The usual path is MakeClip for the curves, MakeSet
 * to merge the clips into one list of outputs, Bind to tie those outputs to objects below a root,
 * and a write function that pushes a value array into them. Some tests turn the set into a clip
 * table instead, or bind against an avatar's skeleton. The set and the bindings are shared through
 * m_Set and m_Bound, so a set has to exist before Bind is called, and a test that builds several
 * must release each before the next.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace trovant;

uint32_t Hash(const char* text)
{
    // The terminator is left out of the hash. Paths and attribute names both go through here, so
    // the expected hashes and the ones in the bindings agree.
    return CRC32(text, std::strlen(text));
}

// Two plain float fields, and the modes of every AfterLoad it is told.
class BindingProbe : public Behaviour
{
public:
    static constexpr int32_t kClassID = 236;
    BindingProbe(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void AfterLoad(int32_t mode) override { modes.push_back(mode); }
    // The tests bind these fields by the hash of the names given here, so a renamed field needs
    // the same change in every FieldBinding that uses it.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    float m_A = 0.0f;
    float m_B = 0.0f;
    std::vector<int32_t> modes;

    // Handed to AddClassRegistration by the fixture, which lets AddComponent create a probe from
    // its class ID alone.
    static void Register()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "BindingProbe", sizeof(BindingProbe),
                              &ProduceObject<BindingProbe>, false);
    }
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(BindingProbe)

GenericBinding TransformBinding(uint32_t path, uint32_t channel, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = channel;
    // For class 4 the attribute holds a channel number such as kTransformPosition, where
    // FieldBinding stores the hash of a field name.
    binding.classID = 4;
    binding.customType = customType;
    return binding;
}

GenericBinding FieldBinding(uint32_t path, uint16_t classID, const char* attribute)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = Hash(attribute);
    binding.classID = classID;
    return binding;
}

// Hierarchies below "Root", clips with muscle clips whose curves are streamed or constant, and a cache
// and allocator of the test's own.
class AnimatorBindingsTest : public RendererFixture
{
protected:
    // The skinning classes are needed by the test that creates SkinnedMeshRenderer components, and
    // the probe by the one that counts notifications.
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterAnimationSubsystem();
        RegisterSkinningSubsystem();
        Object::AddClassRegistration(BindingProbe::kClassID, &BindingProbe::Register, nullptr, nullptr,
                                     nullptr);
    }
    // Releases in the reverse order of creation: bindings, set, clips, then the base fixture. Both
    // pointers are still null in a test that never called MakeSet or Bind, so the two destroy
    // functions have to accept null. A test that releases them itself must reset the pointers, or
    // they would be destroyed a second time here.
    void TearDown() override
    {
        DestroyAnimatorGenericBindings(m_Bound);
        DestroyAnimationSetBindings(m_Set, m_Allocator);
        for (AnimationClip* clip : m_Clips)
            DestroyObjectInstance(clip);
        RendererFixture::TearDown();
    }

    // A clip of the bindings whose first `streamed` curves are streamed, the rest the constants given.
    AnimationClip* MakeClip(const std::vector<GenericBinding>& bindings, uint32_t streamed,
                            const std::vector<float>& constants = {})
    {
        // Curves are numbered in the order of the bindings: a position, scale or Euler binding
        // takes three, a rotation four and a float field one. The streamed count plus the number
        // of constants should equal that total. A position followed by a float field, for example,
        // needs streamed = 4 and no constants.
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        for (const GenericBinding& binding : bindings)
        {
            ClipGenericBinding stored;
            // Only the base part is assigned; whatever ClipGenericBinding adds keeps its initial
            // value.
            static_cast<GenericBinding&>(stored) = binding;
            clip->m_GenericBindings.push_back(stored);
        }
        clip_builder::ClipDescription description;
        description.streamedCurves = streamed;
        description.constants = constants;
        clip->m_MuscleClip = clip_builder::Build(clip->GetAllocator(), description);
        clip->m_MuscleClipSize = 4096;
        // The fixture owns the clip from here on. Clips made inside a loop over cases therefore
        // pile up until TearDown, even when the set built from them is destroyed earlier.
        m_Clips.push_back(clip);
        return clip;
    }
    // Overwrites m_Set without releasing the set before it, so a loop over cases has to destroy
    // the old one first.
    AnimationSetBindings& MakeSet(std::initializer_list<AnimationClip*> clips)
    {
        std::vector<AnimationClip*> list(clips);
        m_Set = CreateAnimationSetBindings(list.data(), uint32_t(list.size()), m_Allocator);
        return *m_Set;
    }
    Transform& MakeRoot(std::initializer_list<const char*> children = {})
    {
        Orvel::GameObject* root = CreateGameObject("Root", {"Transform"});
        Transform* parent = root->GetTransform();
        for (const char* name : children)
        {
            Orvel::GameObject* child = CreateGameObject(name, {"Transform"});
            child->GetTransform()->SetParentWithFlags(parent, kKeepLocalValues);
            // The new child becomes the next parent, so the names form a chain and not a row of
            // siblings: {"a", "b"} gives Root/a/b, whose paths are "a" and "a/b".
            parent = child->GetTransform();
        }
        return *root->GetTransform();
    }
    // Dereferences m_Set, so MakeSet must come first. The hierarchy must be complete as well,
    // since paths are resolved against the transforms below root. Like MakeSet, it replaces
    // m_Bound without releasing the old one.
    AnimatorGenericBindings& Bind(Transform& root, bool readDefaults = true)
    {
        m_Bound = CreateAnimatorGenericBindings(*m_Set, root, readDefaults, m_Cache, m_Allocator);
        return *m_Bound;
    }

    // Sets, tables, value arrays and poses are created and destroyed with this same allocator. The
    // calls that destroy animator and avatar bindings are not given one.
    memory::TrovantAllocator m_Allocator{kMemAnimation};
    // Passed to every Bind. A test that uses a custom binding type registers its handler here
    // beforehand.
    GenericAnimationBindingCache m_Cache;
    std::vector<AnimationClip*> m_Clips;
    AnimationSetBindings* m_Set = nullptr;
    AnimatorGenericBindings* m_Bound = nullptr;
};

// Paths are the names below the root joined with "/", hashed with CRC-32; the root's hash is 0; a skeleton
// names the nodes of those identifiers.
TEST_F(AnimatorBindingsTest, PathHashesAreTheCRCOfTheNamesBelowTheRoot)
{
    Transform& root = MakeRoot({"a", "b"});
    Skeleton skeleton;
    SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    // The skeleton lists its nodes in another order than the scene and leaves out "a". Matching
    // must therefore go by hash and not by position: the root is record 0 but node 1, "a/b" is
    // record 2 but node 0, and "a" gets -1.
    uint32_t ids[2] = {Hash("a/b"), 0};
    skeleton.m_NodeCount = 2;
    skeleton.m_Nodes.Set(nodes);
    skeleton.m_NodeIDs.Set(ids);
    dynamic_array<TransformBindingRecord> records(kMemTempAlloc);
    GenerateTransformBindingMap(root, &skeleton, records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].pathHash, 0u);
    EXPECT_EQ(records[0].transform, &root);
    EXPECT_EQ(records[0].skeletonIndex, 1);
    EXPECT_EQ(records[1].pathHash, Hash("a"));
    EXPECT_EQ(records[1].skeletonIndex, -1);
    EXPECT_EQ(records[2].pathHash, Hash("a/b"));
    EXPECT_EQ(records[2].skeletonIndex, 0);
}

// A transform binding is listed as constant only while every clip gives it the same constant.
TEST_F(AnimatorBindingsTest, ConstantTransformBindingsAreListedAfterTheAnimatedOnes)
{
    const uint32_t path = Hash("a");
    const struct
    {
        const char* what;
        uint32_t secondStreamed;
        std::vector<float> secondConstants;
        bool constant;
    } cases[] = {
        {"same constants", 0, {1.0f, 2.0f, 3.0f}, true},
        {"different constants", 0, {1.0f, 2.0f, 4.0f}, false},
        {"animated in one clip", 3, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GenericBinding position = TransformBinding(path, kTransformPosition);
        const GenericBinding other = TransformBinding(Hash("b"), kTransformPosition);
        // Curves 0 to 2 are streamed and 3 to 5 constant whichever binding comes first, so
        // swapping the two bindings is enough to hand the constants 1, 2, 3 to "a" and the
        // streamed curves to "b".
        AnimationClip* first = MakeClip({position, other}, 3, {1.0f, 2.0f, 3.0f});
        // The first clip streams "b" and holds "a" constant; the second only has "a".
        std::swap(first->m_GenericBindings[0], first->m_GenericBindings[1]);
        AnimationClip* second = MakeClip({position}, c.secondStreamed, c.secondConstants);
        AnimationSetBindings& set = MakeSet({first, second});
        // Three bindings give two outputs, because "a" is merged across the clips. That "b" is
        // absent from the second clip does not turn it into a constant.
        ASSERT_EQ(set.transformCount, 2u);
        EXPECT_EQ(set.positionCount, 2u);
        EXPECT_EQ(set.animatedTransformCount, c.constant ? 1u : 2u);
        // Animated outputs come first, so with one of each the constant "a" is in the last place.
        // When both are animated their order is not checked.
        const SetTransformBinding& last = set.transforms[1];
        if (c.constant)
        {
            EXPECT_EQ(last.path, path);
            // One constant position takes three values, so index 2 is its z. The differing case
            // changes just that component (3 against 4), and this is enough to make the whole
            // output animated.
            ASSERT_EQ(set.constantValueCount, 3u);
            EXPECT_EQ(set.constantValues[2], 3.0f);
        }
        else
        {
            EXPECT_EQ(set.constantValueCount, 0u);
        }
        // The first clip needs the curves of both its positions, 3 + 3, whether they are streamed
        // or constant.
        EXPECT_EQ(set.clips[0].neededCurveCount, 6);
        // Destroyed inside the loop because the next MakeSet overwrites the pointer; it is then
        // nulled so that TearDown does not release the last set again.
        DestroyAnimationSetBindings(m_Set, m_Allocator);
        m_Set = nullptr;
    }
}

// Rotation and Euler curves of one path feed one rotation output, each clip through its own map.
TEST_F(AnimatorBindingsTest, RotationAndEulerCurvesOfAPathShareOneOutput)
{
    const uint32_t path = Hash("a");
    // One rotation binding, hence four streamed curves. The other clip also has four, but made of
    // one float curve followed by three Euler curves.
    AnimationClip* quaternion = MakeClip({TransformBinding(path, kTransformRotation)}, 4);
    AnimationClip* euler =
        MakeClip({FieldBinding(path, 23, "m_Enabled"), TransformBinding(path, kTransformEuler, 14)}, 4);
    AnimationSetBindings& set = MakeSet({quaternion, euler});
    ASSERT_EQ(set.rotationCount, 1u);
    EXPECT_EQ(set.genericCount, 1u);
    // Each clip's maps have one entry per output of the set, holding the clip's first curve for
    // it, or -1 when the clip does not drive it that way. A rotation output thus has an entry in
    // both the rotation and the Euler map, and here each clip fills only one of the two.
    EXPECT_EQ(set.clips[0].rotations[0], 0);
    EXPECT_EQ(set.clips[0].eulers[0], -1);
    EXPECT_EQ(set.clips[1].rotations[0], -1);
    EXPECT_EQ(set.clips[1].eulers[0], 1) << "after the float curve";
    // The custom type 14 given to the Euler binding arrives here as order 4.
    EXPECT_EQ(set.clips[1].eulerOrders[0], 4);
    EXPECT_EQ(set.clips[0].floats[0], -1);
    EXPECT_EQ(set.clips[1].floats[0], 0);
    // Transform outputs are looked up by path hash and float outputs by attribute hash, with the
    // kind choosing the table. A path that is known for its rotation alone gives -1 when asked for
    // a position.
    EXPECT_EQ(FindSetLookupIndex(set, path, kLookupRotation), 0);
    EXPECT_EQ(FindSetLookupIndex(set, Hash("m_Enabled"), kLookupGeneric), 0);
    EXPECT_EQ(FindSetLookupIndex(set, path, kLookupPosition), -1);
}

// With defaults read from the scene, constant outputs up to the last one the scene does not hold stay
// bound; a scale within 1e-5 of the scene's is held.
TEST_F(AnimatorBindingsTest, ConstantsTheSceneAlreadyHoldsAreNotBound)
{
    const uint32_t a = Hash("a");
    const uint32_t b = Hash("a/b");
    // The constants are listed in map order after the animated root position: b's position, a's scale.
    const struct
    {
        const char* what;
        std::vector<float> constants; // a's scale, then b's position, by curve
        // The outputs are ordered root position, b's position, a's scale. With both constants held
        // only the first stays, giving 1. If b's position differs, the list ends after it, giving
        // 2. If a's scale differs, all 3 stay, including b's position, although the scene already
        // holds that one.
        uint32_t bound;
        bool allMatch;
        // The bit worth 8 is added (3 + 8 = 11) only in the case where a scale output stays bound.
        uint32_t flags;
    } cases[] = {
        {"both held", {1.0f, 1.0f, 1.000005f, 0.0f, 0.0f, 0.0f}, 1, true, 3},
        {"b's position differs", {1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f}, 2, false, 3},
        {"a's scale differs", {2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 3, false, 11},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh hierarchy for each case, so the scene holds zero positions and unit scales to
        // compare with. The 1.000005 of the first case is off by 5e-6 and still counts as held.
        Transform& root = MakeRoot({"a", "b"});
        AnimationClip* clip =
            MakeClip({TransformBinding(0, kTransformPosition), TransformBinding(a, kTransformScale),
                      TransformBinding(b, kTransformPosition)},
                     3, c.constants);
        MakeSet({clip});
        ASSERT_EQ(m_Set->animatedTransformCount, 1u);
        AnimatorGenericBindings& bound = Bind(root);
        EXPECT_EQ(bound.transformCount, c.bound);
        EXPECT_EQ(bound.allConstantsMatch, c.allMatch);
        EXPECT_EQ(bound.rootPosition, 0);
        EXPECT_EQ(bound.channelFlags, c.flags);
        // Bindings go before the set they were made from, and the scene objects go last.
        DestroyAnimatorGenericBindings(m_Bound);
        m_Bound = nullptr;
        DestroyAnimationSetBindings(m_Set, m_Allocator);
        m_Set = nullptr;
        DestroyObjectImmediate(root.GetGameObject(), true);
    }
}

// Changed plain fields of one component tell it once; unchanged values, the active flag and custom
// bindings tell nobody; a destroyed target's values are cleared and later writes skip them.
TEST_F(AnimatorBindingsTest, WritesTellChangedObjectsOnceAndSkipDestroyedTargets)
{
    Transform& root = MakeRoot({"a"});
    Orvel::GameObject* child = root.GetChild(0).GetGameObject();
    std::string error;
    auto* probe = static_cast<BindingProbe*>(AddComponent(*child, BindingProbe::kClassID, error));
    ASSERT_NE(probe, nullptr) << error;
    const uint32_t a = Hash("a");
    AnimationClip* clip =
        MakeClip({FieldBinding(a, BindingProbe::kClassID, "m_A"),
                  FieldBinding(a, BindingProbe::kClassID, "m_B"), FieldBinding(a, 1, "m_IsActive")},
                 3);
    MakeSet({clip});
    AnimatorGenericBindings& bound = Bind(root);
    ASSERT_EQ(m_Set->genericCount, 3u);
    ValueArray* values = CreateValueArray(*m_Set->valueConstant, m_Allocator);
    // Starting from the defaults makes the array equal to the scene, so the first case can show
    // that writing back unchanged values notifies nobody.
    CopyValueArray(*bound.defaults, *values);
    // The order of the outputs in the set need not be that of the bindings in the clip, so each
    // index is looked up. The same index serves the value array and bound.generics.
    const int32_t isActive = FindSetLookupIndex(*m_Set, Hash("m_IsActive"), kLookupGeneric);
    const int32_t fieldA = FindSetLookupIndex(*m_Set, Hash("m_A"), kLookupGeneric);
    const int32_t fieldB = FindSetLookupIndex(*m_Set, Hash("m_B"), kLookupGeneric);
    EXPECT_EQ(values->m_FloatValues.Get()[isActive], 1.0f) << "the default of the active flag";

    // The cases build on one another: the second leaves 1 and 2 in the probe, so the third repeats
    // them and changes nothing but the active flag. Reordering the rows would change the expected
    // counts.
    const struct
    {
        const char* what;
        float a, b, active;
        size_t notifications;
    } cases[] = {
        {"nothing changed", 0.0f, 0.0f, 1.0f, 0},
        {"both fields changed", 1.0f, 2.0f, 1.0f, 1},
        {"only the active flag", 1.0f, 2.0f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Forgets the notifications of earlier cases, so that each row counts only its own write.
        probe->modes.clear();
        values->m_FloatValues.Get()[fieldA] = c.a;
        values->m_FloatValues.Get()[fieldB] = c.b;
        values->m_FloatValues.Get()[isActive] = c.active;
        WriteGenericFloatValues(bound, *values);
        // Builds a vector of that many entries, each 16, which is the mode passed to AfterLoad
        // after an animated write. Zero notifications compare against an empty vector, and two
        // changed fields still give one entry.
        EXPECT_EQ(probe->modes, std::vector<int32_t>(c.notifications, 16));
        EXPECT_EQ(probe->m_A, c.a);
        EXPECT_EQ(probe->m_B, c.b);
        EXPECT_EQ(child->IsActive(), c.active != 0.0f);
    }
    // The bindings stay alive while their target goes. Both float outputs must drop to kind 0,
    // while the active flag keeps its binding because its target is the game object.
    DestroyObjectImmediate(probe, true);
    EXPECT_EQ(bound.generics[fieldA].kind, 0u);
    EXPECT_EQ(bound.generics[fieldB].kind, 0u);
    EXPECT_NE(bound.generics[isActive].kind, 0u) << "the game object lives on";
    // A new value makes sure that the write cannot be skipped as unchanged. No expectation
    // follows: the probe no longer exists, so the point is that the call completes without
    // reaching for it.
    values->m_FloatValues.Get()[fieldA] = 5.0f;
    WriteGenericFloatValues(bound, *values);
    DestroyValueArray(values, m_Allocator);
}

// Destroying a bound renderer clears the values bound to it (here a material property's).
TEST_F(AnimatorBindingsTest, DestroyingABoundRendererClearsItsValues)
{
    MeshRenderer& renderer = MakeRenderer("Painted");
    // The renderer's own game object serves as the root, so the target is found on the root itself
    // and not on a child.
    Transform& root = *renderer.GetGameObject()->GetTransform();
    RendererMaterialAnimationBinding material;
    // Must happen before Bind, which needs a handler for the custom type. The class ID and the 22
    // given here are the same pair that is stored in the binding below.
    m_Cache.RegisterIAnimationBinding(Renderer::kClassID, 22, &material);
    GenericBinding colour;
    // Turns the property name into a binding; the class ID and custom type are then filled in by
    // hand.
    ASSERT_TRUE(material.GenerateBinding("material._Color.r", false, colour));
    colour.classID = uint16_t(Renderer::kClassID);
    colour.customType = 22;
    MakeSet({MakeClip({colour}, 1)});
    AnimatorGenericBindings& bound = Bind(root);
    ASSERT_EQ(bound.generics[0].kind, 22u);
    ASSERT_EQ(bound.generics[0].target.targetObject, &renderer);
    DestroyObjectImmediate(&renderer, true);
    EXPECT_EQ(bound.generics[0].kind, 0u);
    EXPECT_EQ(bound.generics[0].target.targetObject, nullptr);
    // Writing after the renderer is gone checks that a cleared output is passed over, as in the
    // test of the probe.
    ValueArray* values = CreateValueArray(*m_Set->valueConstant, m_Allocator);
    WriteGenericFloatValues(bound, *values);
    DestroyValueArray(values, m_Allocator);
}

// Transforms below the root take their values; the root only through the root write, which root motion
// may restrict to its scale.
TEST_F(AnimatorBindingsTest, TransformWritesLeaveTheRootToTheRootWrite)
{
    Transform& root = MakeRoot({"a"});
    Transform& child = root.GetChild(0);
    AnimationClip* clip =
        MakeClip({TransformBinding(0, kTransformPosition), TransformBinding(0, kTransformScale),
                  TransformBinding(Hash("a"), kTransformPosition)},
                 9);
    MakeSet({clip});
    AnimatorGenericBindings& bound = Bind(root);
    // The flag tells that root motion handles the root's position, which leaves the scale as the
    // reason for a root write.
    EXPECT_TRUE(HasRootTransformBindings(bound, true)) << "the root's scale";
    ValueArray* values = CreateValueArray(*m_Set->valueConstant, m_Allocator);
    const int32_t rootPosition = FindSetLookupIndex(*m_Set, 0, kLookupPosition);
    const int32_t childPosition = FindSetLookupIndex(*m_Set, Hash("a"), kLookupPosition);
    values->m_PositionValues.Get()[rootPosition] = math::float4(1.0f, 0.0f, 0.0f, 0.0f);
    values->m_PositionValues.Get()[childPosition] = math::float4(0.0f, 2.0f, 0.0f, 0.0f);
    // The set has a single scale output, the root's, so its index is 0 without a lookup.
    values->m_ScaleValues.Get()[0] = math::float4(3.0f, 3.0f, 3.0f, 1.0f);
    WriteTransformValues(bound, *values);
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(0.0f, 2.0f, 0.0f));
    // The array already holds (1, 0, 0) for the root, yet the general write leaves it at zero.
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // With true only the scale is written; the call with false further down also applies the
    // position. The order matters, because once the position is written the check for zero could
    // no longer succeed.
    WriteRootTransformValues(bound, *values, true);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << "root motion applies it";
    EXPECT_EQ(root.GetLocalScale(), Vector3f(3.0f, 3.0f, 3.0f));
    WriteRootTransformValues(bound, *values, false);
    EXPECT_EQ(root.GetLocalPosition(), Vector3f(1.0f, 0.0f, 0.0f));
    DestroyValueArray(values, m_Allocator);
}

// The table of two clips as the playables' hand-filled harness lays it out: values {position, float,
// float}; the first clip's curves 0-2 drive the position and curve 3 the first float.
TEST_F(AnimatorBindingsTest, ClipTablesCarryEachClipsMapsCountsAndParameters)
{
    const uint32_t a = Hash("a");
    GenericBinding speed = FieldBinding(0, 95, "Speed");
    GenericBinding weight = FieldBinding(0, 95, "GravityWeight");
    AnimationClip* first = MakeClip({TransformBinding(a, kTransformPosition), speed}, 4);
    // The clip refers to itself, which gives the test an object reference whose instance ID it
    // knows.
    first->m_PPtrCurveMapping.push_back(PPtr<Object>(first->GetInstanceID()));
    // Points one muscle clip attribute at curve 11. The table then has to count 11 + 1 = 12 curves
    // for this clip, although its bindings use only 4.
    first->m_MuscleClip->m_IndexArray[9] = 11;
    AnimationClip* second = MakeClip({weight}, 1);
    std::vector<AnimationClip*> clips = {first, second};
    MakeSet({first, second});
    // "Speed" is an output of the set and "Jump" is not, so the second parameter index comes out
    // as -1.
    const uint32_t parameters[2] = {Hash("Speed"), Hash("Jump")};
    ClipTable* table = CreateClipTable(*m_Set, parameters, 2, m_Allocator);
    ASSERT_EQ(table->entryCount, 2u);
    const ClipBindingEntry& entry = table->entries[0];
    EXPECT_EQ(entry.clip, first);
    EXPECT_EQ(entry.curveCount, 12) << "past the largest humanoid curve";
    EXPECT_EQ(table->entries[1].curveCount, 1);
    EXPECT_EQ(entry.binding.positions[0], 0);
    // The set has two float outputs in an order the test does not assume. With one of them at
    // speedIndex, the other, "GravityWeight", is at 1 - speedIndex.
    const int32_t speedIndex = FindSetLookupIndex(*m_Set, Hash("Speed"), kLookupGeneric);
    EXPECT_EQ(entry.binding.floats[speedIndex], 3);
    EXPECT_EQ(entry.binding.floats[1 - speedIndex], -1);
    EXPECT_EQ(table->entries[1].binding.floats[1 - speedIndex], 0);
    ASSERT_EQ(entry.binding.objectReferenceCount, 1u);
    int32_t reference = 0;
    // The references are stored as raw data, so the four bytes of the instance ID are copied out.
    std::memcpy(&reference, entry.binding.objectReferences, 4);
    EXPECT_EQ(reference, first->GetInstanceID());
    EXPECT_EQ(table->parameterIndices[0], speedIndex);
    EXPECT_EQ(table->parameterIndices[1], -1);
    // Found by its attribute name, although it is not among the parameters passed in.
    EXPECT_EQ(table->gravityWeightIndex, 1 - speedIndex);
    ValueArray* values = CreateValueArray(*table->valueConstant, m_Allocator);
    EXPECT_EQ(values->m_PositionCount, 1u);
    EXPECT_EQ(values->m_FloatCount, 2u);
    EXPECT_EQ(values->m_QuaternionCount, 0u);
    DestroyValueArray(values, m_Allocator);
    DestroyClipTable(table, m_Allocator);

    // Builds a table straight from the clips, with no set supplied by the caller. No parameters
    // are passed either, so there are no parameter indices, while the curve counts come out as
    // before.
    ClipTable* fromClips = CreateClipTableFromClips(clips.data(), 2, m_Allocator);
    EXPECT_EQ(fromClips->entries[0].curveCount, 12);
    EXPECT_EQ(fromClips->parameterIndexCount, 0u);
    DestroyClipTable(fromClips, m_Allocator);
}
// A clip table names its first clip with motion (attributes 0-6) or root (7-13) curves, which lets generic
// root motion run without an avatar's root-motion node.
TEST_F(AnimatorBindingsTest, ClipTablesNameTheFirstClipWithRootCurves)
{
    struct Case
    {
        int firstAttribute;  // on the first clip, or -1
        int secondAttribute; // on the second clip, or -1
        int32_t expected;
    };
    // The third row has root curves in both clips and the first one wins. Attribute 14 lies just
    // past the range 0 to 13, so the last row finds no clip at all.
    const Case cases[] = {{-1, -1, -1}, {-1, 2, 1}, {8, 0, 0}, {14, -1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstAttribute << ", " << c.secondAttribute);
        AnimationClip* first = MakeClip({TransformBinding(Hash("a"), kTransformPosition)}, 3);
        AnimationClip* second = MakeClip({TransformBinding(Hash("a"), kTransformPosition)}, 3);
        // Curve index 0 is enough to mark an attribute as driven. The first row, which sets none,
        // shows that untouched entries do not count.
        if (c.firstAttribute >= 0)
            first->m_MuscleClip->m_IndexArray[c.firstAttribute] = 0;
        if (c.secondAttribute >= 0)
            second->m_MuscleClip->m_IndexArray[c.secondAttribute] = 0;
        MakeSet({first, second});
        // A null parameter list is accepted together with a count of 0.
        ClipTable* table = CreateClipTable(*m_Set, nullptr, 0, m_Allocator);
        EXPECT_EQ(table->rootMotionIndex, c.expected);
        DestroyClipTable(table, m_Allocator);
        DestroyAnimationSetBindings(m_Set, m_Allocator);
        m_Set = nullptr;
    }
}
// Skeleton nodes bind to the transforms of their path, take their local pose as the default and are
// written from the start node on; a destroyed transform is unbound.
TEST_F(AnimatorBindingsTest, AvatarNodesBindByPathAndTakeThePose)
{
    Transform& root = MakeRoot({"a", "b"});
    Transform& a = root.GetChild(0);
    // Moved before the binding is made, because the default pose is read from the scene at that
    // moment. Its y of 1 is checked below.
    a.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    Skeleton skeleton;
    SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    // The third identifier matches no transform. Its node keeps its place in the list with a null
    // transform, so node indices stay aligned with the skeleton.
    uint32_t ids[3] = {0, Hash("a"), Hash("missing")};
    skeleton.m_NodeCount = 3;
    skeleton.m_Nodes.Set(nodes);
    skeleton.m_NodeIDs.Set(ids);
    AvatarConstant avatar;
    avatar.m_AvatarSkeleton.Set(&skeleton);
    AvatarBindings* bindings = CreateAvatarBindings(root, avatar, m_Allocator);
    ASSERT_EQ(bindings->nodeCount, 3u);
    EXPECT_EQ(bindings->transforms[0], &root);
    EXPECT_EQ(bindings->transforms[1], &a);
    EXPECT_EQ(bindings->transforms[2], nullptr);
    EXPECT_EQ(bindings->flags, 3u);
    EXPECT_EQ(bindings->defaultPose->m_Transforms.Get()[1].t.y, 1.0f);

    SkeletonPose* pose = CreateSkeletonPose(skeleton, m_Allocator);
    // Gives node i the x value i + 4, that is 4, 5 and 6, so a value written to the wrong
    // transform would show.
    for (uint32_t i = 0; i < 3; ++i)
        pose->m_Transforms.Get()[i].t = math::float4(float(i) + 4.0f, 0.0f, 0.0f, 0.0f);
    WriteSkeletonPose(*bindings, *pose, 1);
    EXPECT_EQ(root.GetLocalPosition().x, 0.0f) << "before the start node";
    EXPECT_EQ(a.GetLocalPosition().x, 5.0f);
    DestroyObjectImmediate(a.GetGameObject(), true);
    EXPECT_EQ(bindings->transforms[1], nullptr);
    // Now starts at node 0. Nodes 1 and 2 both have null transforms, one destroyed and one never
    // found, and are skipped, while the root receives its 4.
    WriteSkeletonPose(*bindings, *pose, 0);
    EXPECT_EQ(root.GetLocalPosition().x, 4.0f);
    DestroySkeletonPose(pose, m_Allocator);
    DestroyAvatarBindings(bindings);
}
// A three-node skeleton (the root, "a", "a/b") with a default pose: a two up, b three forward; the human
// maps "a" when asked.
struct ThreeNodeRig
{
    SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    uint32_t ids[3] = {0, Hash("a"), Hash("a/b")};
    Skeleton skeleton;
    math::xform pose[3];
    SkeletonPose defaultPose;
    SkeletonNode humanNodes[1] = {{-1, -1}};
    Skeleton humanSkeleton;
    Human human;
    // Maps each skeleton node to a node of the human, or -1. Only node 1, "a", is mapped.
    int32_t reverse[3] = {-1, 0, -1};
    AvatarConstant avatar;

    explicit ThreeNodeRig(bool withHuman = false)
    {
        skeleton.m_NodeCount = 3;
        skeleton.m_Nodes.Set(nodes);
        skeleton.m_NodeIDs.Set(ids);
        // Only translations are filled in, and the root is left as it is. The tests rely on the
        // scale staying at 1, since a constant scale of 1 has to match this pose.
        pose[1].t = math::float4(0.0f, 2.0f, 0.0f, 0.0f);
        pose[2].t = math::float4(0.0f, 0.0f, 3.0f, 0.0f);
        defaultPose.m_Count = 3;
        defaultPose.m_Transforms.Set(pose);
        avatar.m_AvatarSkeleton.Set(&skeleton);
        avatar.m_AvatarSkeletonPose.Set(&defaultPose);
        avatar.m_SkeletonNameIDCount = 3;
        avatar.m_SkeletonNameIDArray.Set(ids);
        // Without the human the reverse map is not set either, so no node counts as human-driven.
        // The members handed to the avatar belong to the rig, which must therefore outlive any use
        // of the avatar.
        if (!withHuman)
            return;
        humanSkeleton.m_NodeCount = 1;
        humanSkeleton.m_Nodes.Set(humanNodes);
        human.m_Skeleton.Set(&humanSkeleton);
        avatar.m_Human.Set(&human);
        avatar.m_HumanSkeletonReverseIndexCount = 3;
        avatar.m_HumanSkeletonReverseIndexArray.Set(reverse);
    }
};

// Without a transform hierarchy only the root has a transform: the other outputs bind none, keep their
// skeleton node and output per node, take their defaults from the avatar's pose, and a constant is kept
// when it differs from that pose.
TEST_F(AnimatorBindingsTest, AnOptimisedAnimatorBindsOutputsToSkeletonNodes)
{
    const uint32_t a = Hash("a"), b = Hash("a/b");
    const struct
    {
        const char* what;
        std::vector<float> constants; // a's position, then a's scale
        // The outputs are ordered root position, b's position, a's position, a's scale. The two
        // animated ones always stay. A differing position of "a" extends the list to 3, and a
        // differing scale to 4, which keeps the matching position in front of it.
        uint32_t bound;
    } cases[] = {
        {"both as the default pose", {0.0f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f}, 2},
        {"a's scale differs", {0.0f, 2.0f, 0.0f, 2.0f, 1.0f, 1.0f}, 4},
        {"a's position differs", {0.0f, 5.0f, 0.0f, 1.0f, 1.0f, 1.0f}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ThreeNodeRig rig;
        // No children are made, so nothing in the scene matches "a" or "a/b" and those outputs can
        // be resolved through the skeleton only.
        Transform& root = MakeRoot();
        AnimationClip* clip =
            MakeClip({TransformBinding(0, kTransformPosition), TransformBinding(b, kTransformPosition),
                      TransformBinding(a, kTransformPosition), TransformBinding(a, kTransformScale)},
                     6, c.constants);
        MakeSet({clip});
        ASSERT_EQ(m_Set->animatedTransformCount, 2u);
        // The false tells the binding that the animator has no transform hierarchy;
        // HumanMappedTransformsStayUnbound passes true.
        m_Bound = CreateAnimatorGenericBindings(*m_Set, root, AnimatorBindingAvatar{&rig.avatar, false}, true,
                                                m_Cache, m_Allocator);
        AnimatorGenericBindings& bound = *m_Bound;
        ASSERT_EQ(bound.transformCount, c.bound);
        EXPECT_EQ(bound.transforms[0].transform, &root);
        EXPECT_EQ(bound.rootPosition, 0);
        ASSERT_EQ(bound.nodeCount, 3u);
        EXPECT_EQ(bound.nodeOutputs[0].position, 0);
        for (uint32_t i = 1; i < bound.transformCount; ++i)
            EXPECT_EQ(bound.transforms[i].transform, nullptr)
                << "no transform of node " << bound.transforms[i].node;
        EXPECT_EQ(bound.transforms[1].node, 2);
        // nodeOutputs is the way back from a node to its outputs, with one index per channel and
        // -1 for a channel that is not bound.
        EXPECT_EQ(bound.nodeOutputs[2].position, int32_t(bound.transforms[1].output));
        EXPECT_EQ(bound.nodeOutputs[2].rotation, -1);
        // These indices count within a channel and not within the transform list. The only scale
        // is scale 0, although it is the fourth transform output, and a's position is position 2,
        // after the root's and b's.
        EXPECT_EQ(bound.nodeOutputs[1].scale, c.bound == 4 ? 0 : -1);
        EXPECT_EQ(bound.nodeOutputs[1].position, c.bound >= 3 ? 2 : -1);
        // The z of 3 is the one the rig gives node 2; no transform exists from which it could have
        // been read.
        EXPECT_EQ(bound.defaults->m_PositionValues.Get()[bound.transforms[1].output].z, 3.0f)
            << "b's default from the avatar";
        DestroyAnimatorGenericBindings(m_Bound);
        m_Bound = nullptr;
        DestroyAnimationSetBindings(m_Set, m_Allocator);
        m_Set = nullptr;
        DestroyObjectImmediate(root.GetGameObject(), true);
    }
}

// With a hierarchy, a transform whose node the avatar's human maps is left to the human pose: unbound, its
// default from the avatar; the others bind by path and read the scene.
TEST_F(AnimatorBindingsTest, HumanMappedTransformsStayUnbound)
{
    ThreeNodeRig rig(true);
    Transform& root = MakeRoot({"a", "b"});
    Transform& b = root.GetChild(0).GetChild(0);
    // The scene says 7 where the avatar's pose says 3, so the default found below shows which of
    // the two was read. For "a" it is the other way round: the scene has 0 and the avatar 2.
    b.SetLocalPosition(Vector3f(0.0f, 0.0f, 7.0f));
    AnimationClip* clip = MakeClip(
        {TransformBinding(Hash("a"), kTransformPosition), TransformBinding(Hash("a/b"), kTransformPosition)},
        6);
    MakeSet({clip});
    AvatarBindings* avatarBindings = CreateAvatarBindings(root, rig.avatar, true, m_Allocator);
    m_Bound = CreateAnimatorGenericBindings(*m_Set, root, AnimatorBindingAvatar{&rig.avatar, true}, true,
                                            m_Cache, m_Allocator);
    ASSERT_EQ(m_Bound->transformCount, 2u);
    const BoundTransformOutput& first = m_Bound->transforms[0];
    const BoundTransformOutput& second = m_Bound->transforms[1];
    // The order of the two outputs is not assumed; node 1 is "a" in the rig.
    const BoundTransformOutput& outA = first.node == 1 ? first : second;
    const BoundTransformOutput& outB = first.node == 1 ? second : first;
    EXPECT_EQ(outA.transform, nullptr) << "the human drives a";
    EXPECT_EQ(outB.transform, &b);
    EXPECT_EQ(m_Bound->defaults->m_PositionValues.Get()[outA.output].y, 2.0f);
    EXPECT_EQ(m_Bound->defaults->m_PositionValues.Get()[outB.output].z, 7.0f);
    // Only the generic output gives up the transform. The avatar binding keeps it, since the
    // skeleton pose is written through there.
    EXPECT_EQ(avatarBindings->transforms[1], &root.GetChild(0)) << "the avatar binding keeps a";
    DestroyAvatarBindings(avatarBindings);
}

// An optimised animator's avatar binding lists its direct children that skin from a bone of the skeleton,
// with their own node by name and the root bone's node; a destroyed one is cleared.
TEST_F(AnimatorBindingsTest, AnOptimisedAvatarBindingListsTheExposedSkins)
{
    ThreeNodeRig rig;
    Transform& root = MakeRoot();
    Mesh& rooted = MakeMesh("rooted");
    const uint32_t bones[1] = {Hash("a/b")};
    rooted.SetBoneNameHashes(bones, 1, Hash("a"));
    Mesh& unknownRoot = MakeMesh("unknown");
    unknownRoot.SetBoneNameHashes(bones, 1, Hash("elsewhere"));
    struct Child
    {
        const char* name;
        Mesh* mesh;
        bool skinned;
    };
    // "a" is itself a skeleton node, while "Body" is not and is listed with -1 as its own index.
    // "Prop" has no skin, the root bone of "Stray" is unknown to the skeleton and "NoMesh" has no
    // bones to match, so these three are left out.
    const Child children[] = {{"Prop", nullptr, false},
                              {"a", &rooted, true},
                              {"Body", &rooted, true},
                              {"Stray", &unknownRoot, true},
                              {"NoMesh", nullptr, true}};
    for (const Child& child : children)
    {
        Orvel::GameObject* gameObject =
            child.skinned ? CreateGameObject(child.name, {"Transform", "SkinnedMeshRenderer"})
                          : CreateGameObject(child.name, {"Transform"});
        // All are direct children of the root, unlike the chain that MakeRoot builds. The child
        // indices used below follow the order of this array.
        gameObject->GetTransform()->SetParentWithFlags(&root, kKeepLocalValues);
        if (child.mesh != nullptr)
            static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentOfClass(SkinnedMeshRenderer::kClassID))
                ->SetMesh(PPtr<Mesh>(child.mesh->GetInstanceID()));
    }
    AvatarBindings* bindings = CreateAvatarBindings(root, rig.avatar, false, m_Allocator);
    EXPECT_EQ(bindings->nodeCount, 0u) << "no transform per node";
    ASSERT_EQ(bindings->exposedCount, 2u);
    EXPECT_EQ(bindings->exposed[0].transform, &root.GetChild(1));
    EXPECT_EQ(bindings->exposed[0].skeletonIndex, 1);
    EXPECT_EQ(bindings->exposed[0].rootBoneIndex, 1);
    EXPECT_EQ(bindings->exposed[1].transform, &root.GetChild(2));
    EXPECT_EQ(bindings->exposed[1].skeletonIndex, -1);
    EXPECT_EQ(bindings->exposed[1].rootBoneIndex, 1);
    // The entry remains in the list with a null transform, so the entries after a destroyed child
    // would keep their indices.
    DestroyObjectImmediate(root.GetChild(2).GetGameObject(), true);
    EXPECT_EQ(bindings->exposed[1].transform, nullptr);
    DestroyAvatarBindings(bindings);
}
// A changed animated field of a rect transform marks it; an unchanged write does not.
TEST_F(AnimatorBindingsTest, AChangedRectTransformGetsItsAnimationChangeFlag)
{
    Transform& root = MakeRoot();
    Orvel::GameObject* panel = CreateGameObject("panel", {"RectTransform"});
    auto& rect = static_cast<UI::RectTransform&>(*panel->GetTransform());
    // Parented before Bind, because the binding looks for "panel" directly below the root.
    rect.SetParentWithFlags(&root, kKeepLocalValues);
    MakeSet(
        {MakeClip({FieldBinding(Hash("panel"), UI::RectTransform::kClassID, "m_AnchoredPosition.x")}, 1)});
    AnimatorGenericBindings& bound = Bind(root);
    ASSERT_NE(bound.generics[0].kind, 0u);
    ValueArray* values = CreateValueArray(*m_Set->valueConstant, m_Allocator);
    values->m_FloatValues.Get()[0] = 5.0f;
    // Binding alone must not mark the transform; only a write that changes a value does.
    EXPECT_FALSE(rect.WasAnimationChanged());
    WriteGenericFloatValues(bound, *values);
    EXPECT_TRUE(rect.WasAnimationChanged());
    EXPECT_EQ(rect.GetAnchoredPosition().x, 5.0f);
    // The flag stays set until it is cleared. The second write then finds the stored 5 equal to
    // the new 5 and leaves it unset.
    rect.ClearAnimationChanged();
    WriteGenericFloatValues(bound, *values);
    EXPECT_FALSE(rect.WasAnimationChanged()) << "the value did not change";
    DestroyValueArray(values, m_Allocator);
}
} // namespace
