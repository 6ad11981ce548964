/*
 * Tests how a GenericBinding, which names a field by class and hashed attribute, becomes a
 * GenericBoundValue that curves read and write. The first tests build GenericFieldTables directly,
 * from a hand-made TypeTree or raw entries, and check contents and lookup. The rest go through the
 * fixture's GenericAnimationBindingCache: BindGeneric for value curves, BindPPtrGeneric for
 * reference curves. A bind answers a value type, or -1 on failure, and fills in kind and target,
 * which the GetBoundCurve and SetBoundCurve functions then work on.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/AnimationBindingScriptTestAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using AnimationBindingScriptTests::Animated;

uint32_t Hash(const char* path)
{
    // The terminating zero is not hashed, and the same hash serves attributes and transform paths,
    // so tests can write both as plain text.
    return CRC32(path, std::strlen(path));
}

// The defaults describe a plain field: path 0, which the active-flag test uses for the root, and
// customType 0, which sends the lookup to the class table.
GenericBinding Binding(uint16_t classID, const char* attribute, uint32_t path = 0, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = Hash(attribute);
    binding.classID = classID;
    binding.customType = customType;
    return binding;
}

// A custom binding that answers a double's value type and remembers what it was given.
struct DoubleBinding : IAnimationBinding
{
    mutable float written = 0.0f;
    // A test can set this to -1 to make BindValueType refuse.
    int32_t answer = 100002;
    float GetFloatValue(const BoundCurve&) const override { return 7.0f; }
    void SetFloatValue(const BoundCurve&, float value) const override { written = value; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char*, bool, GenericBinding&) const override { return false; }
    int32_t GetBindingClassID() const override { return answer; }
    int32_t BindValueType(const GenericBinding& binding, BoundCurve& bound) const override
    {
        // Flipping the lowest bit gives a value that differs from the binding's own attribute, so
        // the test can tell that this method's result was kept in the bound target.
        bound.targetAttribute = binding.attribute ^ 1u;
        return answer;
    }
};

// The build's classes, the binding test scripts, and a cache of the test's own (the process-wide one is
// left alone).
class GenericAnimationBindingCacheTest : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        // Loaded once for the suite; SetUp then opens it by name for each test, after the base
        // fixture is ready.
        calvex::LoadAssembly(AnimationBindingScriptTests::GetAnimationBindingScriptTestsAssemblyEntry());
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "AnimationBindingScriptTests.dll"});
    }

    Light& MakeLight(const char* name)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"Transform", "Light"});
        return *static_cast<Light*>(gameObject->FindComponentOfClass(Light::kClassID));
    }
    // Makes a separate script asset and leaves m_AnimatedScript alone, so ScriptBinding can name
    // one script while the component runs another.
    MonoBehaviour& MakeAnimated(Orvel::GameObject& gameObject, const char* className = "Animated")
    {
        MonoBehaviour* behaviour = AddScript(gameObject, MakeScript(className));
        EXPECT_NE(behaviour, nullptr);
        EXPECT_NE(behaviour->GetInstance(), nullptr);
        return *behaviour;
    }
    GenericBinding ScriptBinding(const char* attribute, bool reference = false)
    {
        GenericBinding binding = Binding(MonoBehaviour::kClassID, attribute);
        // Without m_AnimatedScript the script ID is 0, which names no script, so tests call
        // MakeAnimatedWithScript or set the field first.
        binding.script = m_AnimatedScript != nullptr ? m_AnimatedScript->GetInstanceID() : 0;
        binding.isPPtrCurve = reference ? 1 : 0;
        return binding;
    }
    MonoBehaviour& MakeAnimatedWithScript(Orvel::GameObject& gameObject)
    {
        m_AnimatedScript = MakeScript("Animated");
        MonoBehaviour* behaviour = AddScript(gameObject, m_AnimatedScript);
        EXPECT_NE(behaviour, nullptr);
        return *behaviour;
    }

    GenericAnimationBindingCache m_Cache;
    MonoScript* m_AnimatedScript = nullptr;
};

// Builds a layout of every node kind by hand: type, meta flags and offset decide what a table holds.
TEST(GenericFieldTable, KindsPerFieldTypeAndMetaFlag)
{
    TypeTree tree;
    tree.Reset();
    const TypeTreeIterator root = tree.Root();
    tree.SetTypeName(root, "Thing");
    tree.SetFieldName(root, "Base");
    auto add =
        [&](TypeTreeIterator parent, const char* type, const char* name, uint32_t offset, uint32_t flags = 0)
    {
        TypeTreeIterator child = tree.AddChild(parent);
        tree.SetTypeName(child, type);
        tree.SetFieldName(child, name);
        tree.SetByteOffset(child, offset);
        tree.GetNode(child).m_MetaFlag = flags;
        return child;
    };
    // The native table must hold m_Speed, m_On, m_Flag and m_Color.r. m_Flag gets in as a UInt8
    // with flag 0x100, while m_Byte without it does not; m_Hidden is dropped for 0x800000, m_Count
    // for its int type and m_Nowhere for having no offset.
    add(root, "float", "m_Speed", 8);
    add(root, "bool", "m_On", 12);
    add(root, "UInt8", "m_Flag", 13, 0x100);
    add(root, "UInt8", "m_Byte", 14);
    add(root, "float", "m_Hidden", 16, 0x800000);
    add(root, "int", "m_Count", 20);
    // An offset carrying kCommonStringBit puts the field in the script table instead, with the bit
    // removed: kCommonStringBit | 24 is stored as 24.
    add(root, "float", "m_Managed", kCommonStringBit | 24);
    add(root, "float", "m_Nowhere", kNoByteOffset);
    // The parent has no offset of its own and carries 0x800000, yet its children are still visited
    // and named by the joined path, such as m_Color.r.
    const TypeTreeIterator color = add(root, "ColorRGBA", "m_Color", kNoByteOffset, 0x800000);
    add(color, "float", "r", 32);
    add(color, "bool", "g", kCommonStringBit | 36);

    struct Expected
    {
        const char* path;
        int32_t offset;
        uint32_t kind;
    };
    const struct
    {
        GenericFieldTableMode mode;
        std::vector<Expected> entries;
    } cases[] = {
        {GenericFieldTableMode::kNative,
         {{"m_Speed", 8, 5}, {"m_On", 12, 6}, {"m_Flag", 13, 6}, {"m_Color.r", 32, 5}}},
        {GenericFieldTableMode::kScript, {{"m_Managed", 24, 5}, {"m_Color.g", 36, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        GenericFieldTable* table = BuildGenericFieldTable(tree, c.mode, 7, nullptr);
        // An exact count catches fields that should have been left out, since the loop below only
        // looks for the expected ones.
        ASSERT_EQ(table->count, c.entries.size());
        EXPECT_EQ(table->classID, 7);
        // Each entry is compared with the one before it, so the loop starts at 1. Strict order
        // also rules out two entries with one hash.
        for (uint32_t i = 1; i < table->count; ++i)
            EXPECT_LT(table->Entries()[i - 1].attributeHash, table->Entries()[i].attributeHash) << "sorted";
        for (const Expected& expected : c.entries)
        {
            SCOPED_TRACE(expected.path);
            const GenericFieldEntry* found = nullptr;
            for (uint32_t i = 0; i < table->count; ++i)
                if (table->Entries()[i].attributeHash == Hash(expected.path))
                    found = &table->Entries()[i];
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->offset, expected.offset);
            EXPECT_EQ(found->kind, expected.kind);
            EXPECT_EQ(found->valueClassID, -1);
        }
        FreeGenericFieldTable(table);
    }
}

// The search takes the first of equal hashes; a missing hash clears only the kind, a kind that does not
// fit the curve clears the whole value.
TEST(GenericFieldTable, LookupFitsTheCurveToTheEntryKind)
{
    // Entries are given in ascending hash order. Hash 20 occurs twice, and the bool at offset 4
    // must win over the float at offset 8.
    const GenericFieldEntry entries[4] = {{10, 0, kGenericBoundFloat, -1},
                                          {20, 4, kGenericBoundBool, -1},
                                          {20, 8, kGenericBoundFloat, -1},
                                          {30, 12, kGenericBoundReference, 213}};
    GenericFieldTable* table = CreateGenericFieldTable(entries, 4, 1, nullptr);
    uint8_t base[16] = {};
    Object* owner = reinterpret_cast<Object*>(base);
    // A float curve on a float entry answers kGenericBindFloat, and a reference curve on the
    // reference entry answers the entry's class, 213. Hash 10 with a reference curve and hash 30
    // with a value curve do not fit; 25 lies between entries and is missing.
    const struct
    {
        uint32_t hash;
        bool reference;
        int32_t type;
        uint32_t kind;
        int32_t offset;
    } cases[] = {
        {10, false, kGenericBindFloat, kGenericBoundFloat, 0},
        {20, false, kGenericBindBool, kGenericBoundBool, 4},
        {30, true, 213, kGenericBoundReference, 12},
        {10, true, kGenericBindFailed, kGenericBoundNone, -1},
        {30, false, kGenericBindFailed, kGenericBoundNone, -1},
        {25, false, kGenericBindFailed, kGenericBoundNone, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hash);
        GenericBinding binding;
        binding.attribute = c.hash;
        binding.isPPtrCurve = c.reference ? 1 : 0;
        GenericBoundValue bound;
        EXPECT_EQ(BindFromFieldTable(*table, binding, base, *owner, bound), c.type);
        EXPECT_EQ(bound.kind, c.kind);
        if (c.offset >= 0)
        {
            EXPECT_EQ(bound.address, base + c.offset);
            EXPECT_EQ(bound.target.targetObject, owner);
        }
        else if (c.hash != 25)
        {
            // Hash 25 is kept out of these checks because a missing hash resets only the kind and
            // makes no promise about address and target.
            EXPECT_EQ(bound.address, nullptr);
            EXPECT_EQ(bound.target.targetObject, nullptr);
        }
    }
    FreeGenericFieldTable(table);
}

// Tables of every size find each of their entries and nothing between them.
TEST(GenericFieldTable, EveryEntryIsFoundAndNothingElse)
{
    for (uint32_t count : {0u, 1u, 5u, 64u, 65u, 300u})
    {
        SCOPED_TRACE(count);
        std::vector<GenericFieldEntry> entries;
        // Hashes are two apart, which leaves an absent odd value beside each entry; with count 5
        // they run from 0x80000000 to 0x80000008.
        for (uint32_t i = 0; i < count; ++i)
            entries.push_back({0x80000000u + 2 * i, int32_t(i), kGenericBoundFloat, -1});
        GenericFieldTable* table = CreateGenericFieldTable(entries.data(), count, 1, nullptr);
        uint8_t base[4] = {};
        // Goes one step past the last entry, so for count 5 the lookup with i = 5 must fail, and
        // an empty table is still searched once.
        for (uint32_t i = 0; i <= count; ++i)
        {
            GenericBinding binding;
            GenericBoundValue bound;
            binding.attribute = 0x80000000u + 2 * i;
            EXPECT_EQ(BindFromFieldTable(*table, binding, base, *reinterpret_cast<Object*>(base), bound),
                      i < count ? kGenericBindFloat : kGenericBindFailed);
            if (i < count)
            {
                EXPECT_EQ(bound.address, base + i);
            }
            // One less falls between two entries, or below the first when i is 0, and must fail.
            binding.attribute -= 1;
            EXPECT_EQ(BindFromFieldTable(*table, binding, base, *reinterpret_cast<Object*>(base), bound), -1);
        }
        FreeGenericFieldTable(table);
    }
}

// Hashes spread at random crowd some slots of the index and run past its end: each still finds its own
// entry, the first of equal hashes wins, and a hash that is absent fails.
TEST(GenericFieldTable, CrowdedIndexKeepsTheFirstOfEqualHashes)
{
    std::vector<GenericFieldEntry> entries;
    uint32_t seed = 99;
    for (int32_t i = 0; i < 1500; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Every third hash repeats the one before it.
        const uint32_t hash = i % 3 == 2 ? entries.back().attributeHash : seed;
        // The offset is the insertion index, so it identifies the entry found: entries 1 and 2
        // share a hash, and the lookup must answer offset 1.
        entries.push_back({hash, i, kGenericBoundFloat, -1});
    }
    // A stable sort keeps equal hashes in insertion order, so the first of each group is the one
    // with the lowest offset.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GenericFieldEntry& a, const GenericFieldEntry& b)
                     { return a.attributeHash < b.attributeHash; });
    GenericFieldTable* table = CreateGenericFieldTable(entries.data(), uint32_t(entries.size()), 1, nullptr);
    // One byte per entry keeps base + offset inside the block for offsets 0 to 1499.
    std::vector<uint8_t> block(entries.size());
    uint8_t* base = block.data();
    Object& owner = *reinterpret_cast<Object*>(base);
    // The next hash up may itself belong to another entry, so absence is checked before a failure
    // is expected.
    auto present = [&](uint32_t hash)
    {
        return std::any_of(entries.begin(), entries.end(),
                           [hash](const GenericFieldEntry& e) { return e.attributeHash == hash; });
    };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i != 0 && entries[i - 1].attributeHash == entries[i].attributeHash)
            continue;
        GenericBinding binding;
        binding.attribute = entries[i].attributeHash;
        GenericBoundValue bound;
        ASSERT_EQ(BindFromFieldTable(*table, binding, base, owner, bound), kGenericBindFloat) << i;
        EXPECT_EQ(bound.address, base + entries[i].offset) << i;
        binding.attribute += 1;
        if (!present(binding.attribute))
        {
            EXPECT_EQ(BindFromFieldTable(*table, binding, base, owner, bound), kGenericBindFailed) << i;
        }
    }
    FreeGenericFieldTable(table);
}

// A custom type goes to its registered binding even where the layout has a field of that path; without
// one the class table binds the field; an unregistered type or a missing component fails silently.
TEST_F(GenericAnimationBindingCacheTest, CustomTypesDispatchToTheirBindingAndZeroToTheClassTable)
{
    Light& light = MakeLight("Lamp");
    Transform& transform = *light.GetGameObject()->GetTransform();
    Transform& bare = *CreateGameObject("Bare", {"Transform"})->GetTransform();
    DoubleBinding custom;
    m_Cache.RegisterIAnimationBinding(Light::kClassID, 25, &custom);

    GenericBoundValue bound;
    ASSERT_EQ(m_Cache.BindGeneric(Binding(Light::kClassID, "m_BounceIntensity", 0, 25), transform, bound),
              100002);
    // For a custom binding the kind is the custom type itself, 25, rather than one of the built-in
    // kinds.
    EXPECT_EQ(bound.kind, 25u);
    EXPECT_EQ(bound.customBinding, &custom);
    EXPECT_EQ(bound.target.targetObject, &light);
    EXPECT_EQ(bound.target.targetAttribute, Hash("m_BounceIntensity") ^ 1u) << "the binding's own extra";
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 7.0f);
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 3.0f)) << "custom writes report no change";
    EXPECT_EQ(custom.written, 3.0f);

    // The same attribute with customType 0 now reaches the real field, so the write shows up in
    // GetBounceIntensity.
    ASSERT_EQ(m_Cache.BindGeneric(Binding(Light::kClassID, "m_BounceIntensity"), transform, bound), 100002);
    EXPECT_EQ(bound.kind, uint32_t(kGenericBoundFloat));
    EXPECT_TRUE(SetBoundCurveFloatValue(bound, 2.5f));
    EXPECT_EQ(light.GetBounceIntensity(), 2.5f);
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 2.5f)) << "the same value is no change";

    const struct
    {
        const char* what;
        GenericBinding binding;
        Transform* transform;
    } failures[] = {
        {"unregistered custom type", Binding(Light::kClassID, "m_BounceIntensity", 0, 22), &transform},
        {"no such component", Binding(Light::kClassID, "m_BounceIntensity"), &bare},
        {"custom type, no component", Binding(Light::kClassID, "m_BounceIntensity", 0, 25), &bare},
        {"no such field", Binding(Light::kClassID, "m_Nothing"), &transform},
        {"a field of no animatable kind", Binding(Light::kClassID, "m_CullingMask.m_Bits"), &transform},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.what);
        GenericBoundValue failed;
        // Starts nonzero so that the 0 expected below can only come from the failed bind clearing
        // it.
        failed.kind = 99;
        EXPECT_EQ(m_Cache.BindGeneric(f.binding, *f.transform, failed), -1);
        EXPECT_EQ(failed.kind, 0u);
    }
    // BindValueType still writes its target attribute when it refuses, so the kind, not the
    // target, tells that nothing is bound.
    custom.answer = -1;
    EXPECT_EQ(m_Cache.BindGeneric(Binding(Light::kClassID, "m_BounceIntensity", 0, 25), transform, bound), -1)
        << "the binding refused";
    EXPECT_EQ(bound.kind, 0u);
}

// Bytes flagged as bools and bools store true beyond ±0.001; the animator's own curves bind to nothing.
TEST_F(GenericAnimationBindingCacheTest, BoolFieldsStoreTrueBeyondAThousandthAndAnimatorCurvesStayUnbound)
{
    Light& light = MakeLight("Lamp");
    Transform& transform = *light.GetGameObject()->GetTransform();
    GenericBoundValue enabled;
    ASSERT_EQ(m_Cache.BindGeneric(Binding(Light::kClassID, "m_Enabled"), transform, enabled), 100001);
    EXPECT_EQ(enabled.kind, uint32_t(kGenericBoundBool));
    // The rows build on one another, starting from an enabled light. changed compares stored
    // bools, not curve values: 0.5 after -0.5 is true after true, so no change. 0.001 is not
    // beyond the limit and stores false, while 0.0011 stores true.
    const struct
    {
        float value;
        bool stored;
        bool changed;
    } writes[] = {{0.0f, false, true},   {-0.5f, true, true},     {0.5f, true, false},
                  {0.001f, false, true}, {-0.001f, false, false}, {0.0011f, true, true}};
    for (const auto& w : writes)
    {
        SCOPED_TRACE(w.value);
        EXPECT_EQ(SetBoundCurveFloatValue(enabled, w.value), w.changed);
        EXPECT_EQ(light.GetEnabled(), w.stored);
        EXPECT_EQ(GetBoundCurveFloatValue(enabled), w.stored ? 1.0f : 0.0f);
    }

    GenericBoundValue animator;
    animator.kind = 42;
    // Succeeds with the float type but leaves kind 0, so a type other than -1 does not by itself
    // mean that there is a field to write.
    EXPECT_EQ(m_Cache.BindGeneric(Binding(95, "Speed"), transform, animator), 100002);
    EXPECT_EQ(animator.kind, 0u) << "such curves feed the animator's parameters";
}

// Only a child's active flag binds; a thousandth or less deactivates it, and reading answers its own flag.
TEST_F(GenericAnimationBindingCacheTest, TheActiveFlagBindsBelowTheRootOnly)
{
    Orvel::GameObject* root = CreateGameObject("Root", {"Transform"});
    Orvel::GameObject* child = CreateGameObject("Child", {"Transform"});
    Parent(child, root);
    GenericBoundValue bound;
    // Path 0 on the root is refused, while the same attribute with the child's path binds below.
    EXPECT_EQ(m_Cache.BindGeneric(Binding(1, "m_IsActive", 0), *root->GetTransform(), bound), -1);
    EXPECT_EQ(bound.kind, 0u);
    EXPECT_EQ(m_Cache.BindGeneric(Binding(1, "m_Name", Hash("Child")), *child->GetTransform(), bound), -1);
    ASSERT_EQ(m_Cache.BindGeneric(Binding(1, "m_IsActive", Hash("Child")), *child->GetTransform(), bound),
              100001);
    EXPECT_EQ(bound.kind, uint32_t(kGenericBoundActive));
    EXPECT_EQ(bound.target.targetObject, child);
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 1.0f);
    // Answers false although the flag did change, so for active bindings the flag itself has to be
    // checked, not the result.
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 0.0005f));
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 0.0f);
    // The size counts, not the sign: -1 is beyond a thousandth and activates the child again.
    SetBoundCurveFloatValue(bound, -1.0f);
    EXPECT_TRUE(child->IsActive());
}

// Script fields bind in the managed object: floats and bools as values, engine-object references only
// from reference curves (with the referenced class); a table cleared is built again the same.
TEST_F(GenericAnimationBindingCacheTest, ScriptFieldsBindInTheManagedObjectAndRebuildAfterClearing)
{
    Orvel::GameObject* gameObject = CreateGameObject("Scripted", {"Transform"});
    MonoBehaviour& behaviour = MakeAnimatedWithScript(*gameObject);
    auto* fields = static_cast<Animated*>(behaviour.GetInstance());
    ASSERT_NE(fields, nullptr);
    Transform& transform = *gameObject->GetTransform();
    // Each curve type accepts only its own fields: speed fails as a reference and icon as a value.
    // m_Enabled fails too, as script bindings look in the managed fields and not in the
    // component's native ones.
    const struct
    {
        const char* attribute;
        bool reference;
        int32_t type;
    } cases[] = {
        {"speed", false, 100002}, {"lit", false, 100001}, {"icon", true, Sprite::kClassID},
        {"speed", true, -1},      {"icon", false, -1},    {"anything", true, -1},
        {"m_Enabled", false, -1}, {"missing", false, -1},
    };
    // The second pass starts with no script tables, so it runs on one built anew and must give the
    // same answers.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.attribute) + (c.reference ? " (reference)" : "") + " pass " +
                         std::to_string(pass));
            GenericBoundValue bound;
            const int32_t type =
                c.reference ? m_Cache.BindPPtrGeneric(ScriptBinding(c.attribute, true), transform, bound)
                            : m_Cache.BindGeneric(ScriptBinding(c.attribute), transform, bound);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(bound.kind != 0, c.type != -1);
            if (c.type != -1)
            {
                EXPECT_EQ(bound.target.targetObject, &behaviour);
            }
        }
        // One table per script serves the eight bindings, failures included.
        EXPECT_EQ(m_Cache.GetScriptTableCount(), 1u);
        m_Cache.ClearScriptTables();
        EXPECT_EQ(m_Cache.GetScriptTableCount(), 0u);
    }

    GenericBoundValue speed;
    ASSERT_EQ(m_Cache.BindGeneric(ScriptBinding("speed"), transform, speed), 100002);
    EXPECT_TRUE(SetBoundCurveFloatValue(speed, 4.5f));
    EXPECT_EQ(fields->speed, 4.5f);
    EXPECT_EQ(GetBoundCurveFloatValue(speed), 4.5f);
}

// A reference curve stores the object's wrapper in the script's field and reads its instance ID back.
TEST_F(GenericAnimationBindingCacheTest, ReferenceFieldsStoreTheWrapperOfTheInstanceID)
{
    Orvel::GameObject* gameObject = CreateGameObject("Scripted", {"Transform"});
    MonoBehaviour& behaviour = MakeAnimatedWithScript(*gameObject);
    auto* fields = static_cast<Animated*>(behaviour.GetInstance());
    // Not attached to a game object, so the test owns the sprite and destroys it at the end, after
    // the field has been set back to null.
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    GenericBoundValue icon;
    ASSERT_EQ(m_Cache.BindPPtrGeneric(ScriptBinding("icon", true), *gameObject->GetTransform(), icon), 213);
    EXPECT_EQ(GetBoundCurveIntValue(icon), 0);
    EXPECT_TRUE(SetBoundCurveIntValue(icon, sprite->GetInstanceID()));
    EXPECT_EQ(GetBoundCurveIntValue(icon), sprite->GetInstanceID());
    EXPECT_EQ(GetCachedPtrFromScriptingObject(fields->icon.Object()), sprite);
    EXPECT_FALSE(SetBoundCurveIntValue(icon, sprite->GetInstanceID()));
    EXPECT_TRUE(SetBoundCurveIntValue(icon, 0));
    EXPECT_FALSE(fields->icon);
    DestroyObjectInstance(sprite);
}

// The script reference must be a script asset; a component of a derived class matches the base's script.
TEST_F(GenericAnimationBindingCacheTest, ScriptBindingsNeedAScriptAssetAndMatchDerivedClasses)
{
    Orvel::GameObject* gameObject = CreateGameObject("Scripted", {"Transform"});
    // The binding names Animated while the component runs AnimatedChild, so the match has to
    // accept a derived class and not just the same script.
    m_AnimatedScript = MakeScript("Animated");
    MonoBehaviour& derived = MakeAnimated(*gameObject, "AnimatedChild");
    Transform& transform = *gameObject->GetTransform();
    GenericBoundValue bound;
    EXPECT_EQ(m_Cache.BindGeneric(ScriptBinding("speed"), transform, bound), 100002);
    EXPECT_EQ(bound.target.targetObject, &derived);

    GenericBinding notAScript = ScriptBinding("speed");
    // A live instance ID of the wrong type: the object exists but is a game object, so the bind
    // must fail and not treat it as a script.
    notAScript.script = gameObject->GetInstanceID();
    EXPECT_EQ(m_Cache.BindGeneric(notAScript, transform, bound), -1);
    EXPECT_EQ(bound.kind, 0u);
    notAScript.script = 0;
    EXPECT_EQ(m_Cache.BindPPtrGeneric(notAScript, transform, bound), -1);
    EXPECT_EQ(m_Cache.BindPPtrGeneric(Binding(Light::kClassID, "m_Cookie"), transform, bound), -1)
        << "only script fields hold reference bindings";
}
// Bindings of a damaged clip (any class, attribute, custom type and path) on a small hierarchy bind only
// fields inside their component, and writing every bound value stays inside them.
TEST_F(GenericAnimationBindingCacheTest, ArbitraryBindingsOnlyBindFieldsInsideTheirComponent)
{
    Light& light = MakeLight("Lamp");
    Orvel::GameObject* child = CreateGameObject("Child", {"Transform", "Camera"});
    Parent(child, light.GetGameObject());
    // Real field names are mixed in because random hashes alone would hardly ever match a field,
    // leaving the bounds checks unused.
    const uint32_t known[] = {Hash("m_Enabled"),  Hash("m_BounceIntensity"),
                              Hash("m_IsActive"), Hash("m_LocalPosition.x"),
                              Hash("m_Depth"),    Hash("m_NormalizedViewPortRect.width")};
    uint32_t seed = 99;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are dropped before
        // the small moduli below.
        return seed >> 8;
    };
    int bound = 0;
    for (int i = 0; i < 4000; ++i)
    {
        GenericBinding binding;
        binding.classID = uint16_t(next() % 400);
        binding.attribute = next() % 2 == 0 ? known[next() % 6] : next();
        binding.customType = next() % 4 == 0 ? uint8_t(next() % 30) : 0;
        binding.path = next() % 2;
        binding.isPPtrCurve = next() % 8 == 0 ? 1 : 0;
        Transform& transform = *(next() % 2 == 0 ? light.GetGameObject() : child)->GetTransform();
        GenericBoundValue value;
        const int32_t type = binding.isPPtrCurve != 0 ? m_Cache.BindPPtrGeneric(binding, transform, value)
                                                      : m_Cache.BindGeneric(binding, transform, value);
        if (type == -1)
        {
            EXPECT_EQ(value.kind, 0u);
            continue;
        }
        // Bounds are checked just for the float and bool kinds, whose address points at the field;
        // other kinds, such as the active flag, are skipped.
        if (value.kind != kGenericBoundFloat && value.kind != kGenericBoundBool)
            continue;
        ++bound;
        const auto* start = reinterpret_cast<const uint8_t*>(value.target.targetObject);
        const auto* info = Object::ClassIDToClassInfo(value.target.targetObject->GetClassID());
        ASSERT_NE(info, nullptr);
        const auto* address = static_cast<const uint8_t*>(value.address);
        ASSERT_GE(address, start);
        // The end of the field counts, not just its start: a float takes 4 bytes and a bool 1. In
        // a class of 40 bytes, a float at offset 36 still fits, since 36 + 4 = 40, and one at 37
        // does not.
        ASSERT_LE(address + (value.kind == kGenericBoundFloat ? 4 : 1), start + info->size);
        SetBoundCurveFloatValue(value, GetBoundCurveFloatValue(value));
    }
    // Guards against a run in which nothing bound and the checks above never ran.
    EXPECT_GT(bound, 0);
}
} // namespace
