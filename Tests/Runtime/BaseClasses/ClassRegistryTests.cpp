/*
 * Tests the table of classes: names, base classes, the derivation matrix, object creation and the
 * callbacks run around set-up and tear-down. Registrations are first added to a list, and setting
 * up the registry turns that list into classes and the matrix, so the fixtures add before they set
 * up. Answers of the matrix are compared with a plain walk along the base pointers, which does not
 * use it. The later tests use small test classes or bare registrations, where duplicates, missing
 * bases and callback order can be arranged freely.
 */
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <string>
#include <vector>

namespace
{
class IncludedClassRegistry : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // Only adds the registrations; the classes exist once SetUpClassRegistry has run.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }

    // Goes through the IDs upwards, so the result is in ascending order, as the tests on collected
    // classes need.
    static std::vector<int32_t> RegisteredIDs()
    {
        std::vector<int32_t> ids;
        for (int32_t id = 0; id < kClassIDMatrixWidth; ++id)
        {
            if (Object::ClassIDToClassInfo(id) != nullptr)
                ids.push_back(id);
        }
        return ids;
    }

    // The derivation answer found by walking base classes, independent of the matrix.
    static bool WalksTo(int32_t classID, int32_t baseClassID)
    {
        // The walk begins at the class itself, so a class counts as derived from itself, just as
        // in the matrix. An unregistered class has no info and gives false.
        for (const ClassInfo* info = Object::ClassIDToClassInfo(classID); info != nullptr; info = info->base)
        {
            if (info->classID == baseClassID)
                return true;
        }
        return false;
    }

    // Copies the engine's temporary array into a standard vector so that results can be compared
    // directly. The class asked for is part of the result unless the filter drops it as abstract.
    static std::vector<int32_t> Collect(int32_t classID, bool onlyNonAbstract)
    {
        dynamic_array<int32_t> ids(kMemTempAlloc);
        Object::CollectDerivedClassIDs(classID, ids, onlyNonAbstract);
        return std::vector<int32_t>(ids.begin(), ids.end());
    }
};
} // namespace

// The skinned renderer, the procedural classes and the LOD group (137, 184-186,
// 205) are among them: content holding one once loaded as nothing in the player.
TEST_F(IncludedClassRegistry, RegistersTheEightyEightClassesOfThisBuild)
{
    EXPECT_EQ(RegisteredIDs().size(), 88u);
    const struct
    {
        int32_t classID;
        const char* name;
        // 0 stands both for a class directly below Object and for Object itself, which has no
        // base.
        int32_t base;
        bool isAbstract;
    } cases[] = {
        {0, "Object", 0, true},
        {1, "GameObject", 18, false},
        {4, "Transform", 2, false},
        {18, "EditorExtension", 0, false},
        {95, "Animator", 320, false},
        {93, "RuntimeAnimatorController", 130, true},
        {312, "AnimatorController", 93, false},
        {130, "NamedObject", 18, true},
        {224, "RectTransform", 4, false},
        {320, "DirectorPlayer", 8, true},
        {83, "AudioClip", 271, false},
        {137, "SkinnedMeshRenderer", 25, false},
        {184, "SubstanceArchive", 130, false},
        {185, "ProceduralMaterial", 21, false},
        {186, "ProceduralTexture", 27, false},
        {205, "LODGroup", 8, false},
        {90, "Avatar", 130, false},
    };
    for (const auto& c : cases)
    {
        const ClassInfo* info = Object::ClassIDToClassInfo(c.classID);
        ASSERT_NE(info, nullptr) << c.classID;
        EXPECT_STREQ(Object::ClassNameOfID(c.classID), c.name);
        EXPECT_EQ(Object::ClassIDOfName(c.name), c.classID);
        EXPECT_EQ(Object::ClassIDOfNameString(std::string(c.name)), c.classID);
        EXPECT_EQ(Object::GetBaseClassID(c.classID), c.base) << c.name;
        EXPECT_EQ(info->isAbstract, c.isAbstract) << c.name;
    }
    // An unknown or negative ID gives an empty string, not null, so callers can print the result.
    EXPECT_STREQ(Object::ClassNameOfID(7), "");
    EXPECT_STREQ(Object::ClassNameOfID(-1), "");
    // Failure is -1 and not 0, because 0 is the valid ID of Object.
    EXPECT_EQ(Object::ClassIDOfName("NoSuchClass"), -1);
    EXPECT_EQ(Object::ClassIDOfName("transform"), -1) << "names compare byte for byte";
    // The base class ID cannot show that Object is the root, since it is 0 there too; the null
    // pointer does.
    EXPECT_EQ(Object::ClassIDToClassInfo(0)->base, nullptr);
}

TEST_F(IncludedClassRegistry, MatrixAgreesWithTheBaseChainInBothDirections)
{
    // A few fixed pairs come first, so that the loops below cannot pass merely because matrix and
    // walk share a mistake.
    EXPECT_TRUE(IsDerivedFromClassID(1, 18));
    EXPECT_TRUE(IsDerivedFromClassID(4, 2));
    EXPECT_FALSE(IsDerivedFromClassID(2, 4));
    const std::vector<int32_t> ids = RegisteredIDs();
    // Goes through all pairs of registered classes, related or not, so a bit set too many is
    // caught as well as one missing.
    for (int32_t derived : ids)
    {
        EXPECT_TRUE(IsDerivedFromClassID(derived, derived)) << derived;
        EXPECT_TRUE(IsDerivedFromClassID(derived, Object::kClassID)) << derived;
        for (int32_t base : ids)
        {
            EXPECT_EQ(IsDerivedFromClassID(derived, base), WalksTo(derived, base)) << derived << " " << base;
            // Derivation must not hold both ways between two different classes; that would mean a
            // cycle in the bases.
            if (derived != base && IsDerivedFromClassID(derived, base))
            {
                EXPECT_FALSE(IsDerivedFromClassID(base, derived)) << derived << " " << base;
            }
        }
    }
    // Unregistered and out-of-range IDs have empty rows and columns.
    for (int32_t id = -2; id < kClassIDMatrixWidth + 2; ++id)
    {
        for (int32_t unregistered : {7, 326, 327, -1})
        {
            EXPECT_FALSE(IsDerivedFromClassID(unregistered, id));
            EXPECT_FALSE(IsDerivedFromClassID(id, unregistered));
        }
    }
}

TEST_F(IncludedClassRegistry, CollectsDerivedClassesInAscendingOrder)
{
    // 56 is abstract, so the filter removes it and leaves its two derived classes; without the
    // filter it leads the list.
    EXPECT_EQ(Collect(56, true), (std::vector<int32_t>{64, 65}));
    EXPECT_EQ(Collect(56, false), (std::vector<int32_t>{56, 64, 65}));
    EXPECT_EQ(Collect(27, true), (std::vector<int32_t>{28, 84, 89, 117, 186}));
    // An unregistered class does not even collect itself.
    EXPECT_TRUE(Collect(7, false).empty());

    // The larger family is compared with a list built by the walk, in the same ascending order, so
    // no fixed list has to be kept up to date here.
    const std::vector<int32_t> components = Collect(2, false);
    ASSERT_FALSE(components.empty());
    EXPECT_EQ(components.front(), 2);
    std::vector<int32_t> expected;
    for (int32_t id : RegisteredIDs())
    {
        if (WalksTo(id, 2))
            expected.push_back(id);
    }
    EXPECT_EQ(components, expected);
}

// Classes with a factory must yield a registered object of the right class; abstract ones and
// those without a factory must yield null. The number of successes varies with the classes
// implemented, so it is counted here and used for the check on instance IDs at the end.
TEST_F(IncludedClassRegistry, ProducesEveryClassThatHasAnImplementation)
{
    int32_t produced = 0;
    for (int32_t classID : RegisteredIDs())
    {
        const ClassInfo* info = Object::ClassIDToClassInfo(classID);
        // Called before the test for a factory on purpose: the refusals have to be exercised too.
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        if (info->isAbstract || info->factory == nullptr)
        {
            EXPECT_EQ(object, nullptr) << classID;
            continue;
        }
        ASSERT_NE(object, nullptr) << classID;
        EXPECT_EQ(object->GetClassID(), classID);
        // The cached ID must already be right when Produce returns, since type tests read it
        // instead of the virtual call.
        EXPECT_EQ(object->GetCachedClassID(), classID);
        EXPECT_STREQ(Object::ClassNameOf(object), info->className);
        EXPECT_EQ(Find(object->GetInstanceID()), object);
        DestroyObjectInstance(object);
        ++produced;
    }
    EXPECT_EQ(Object::Produce(6, 0, kMemBaseObject, kCreationModeNormal), nullptr);
    EXPECT_EQ(Object::Produce(7, 0, kMemBaseObject, kCreationModeNormal), nullptr);
    EXPECT_GE(produced, 6)
        << "at least EditorExtension, GameObject, Component, Transform, MonoBehaviour and MonoScript have "
           "implementations";
    // New IDs start at -12 and go down by 2 for each object: after 6 objects the next is -24. A
    // refused Produce that drew an ID would push the value lower.
    EXPECT_EQ(Object::NextInstanceID(), -12 - 2 * produced) << "failures draw no ID";
}

namespace
{
class TestClassRegistry : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetUpTestClasses();
    }
};
} // namespace

TEST_F(TestClassRegistry, ProduceRegistersAccordingToCreationMode)
{
    // Instance ID 0 draws the next free ID, here -12, -14 and -16, and registers the object in all
    // three modes. A given ID is kept as it is. The one combination left unregistered is a given
    // ID in loading-thread mode.
    const struct
    {
        int32_t instanceID;
        CreationMode mode;
        bool lockHeld;
        int32_t expectedID;
        bool registered;
    } cases[] = {
        {0, kCreationModeNormal, false, -12, true},
        {0, kCreationModeLoadingThread, false, -14, true},
        {0, kCreationModeRegistryLocked, true, -16, true},
        {10002, kCreationModeNormal, false, 10002, true},
        {10004, kCreationModeLoadingThread, false, 10004, false},
        {10006, kCreationModeRegistryLocked, true, 10006, true},
    };
    for (const auto& c : cases)
    {
        // The registry-locked mode expects the caller to hold the lock already. It is released
        // again before the lookup below.
        if (c.lockHeld)
            LockObjectRegistry();
        Object* object = Object::Produce(TestDerivedThing::kClassID, c.instanceID, kMemBaseObject, c.mode);
        if (c.lockHeld)
            UnlockObjectRegistry();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetInstanceID(), c.expectedID);
        EXPECT_EQ(object->GetCachedClassID(), TestDerivedThing::kClassID);
        EXPECT_EQ(Find(c.expectedID), c.registered ? object : nullptr) << c.expectedID;
        // An object left unregistered becomes visible through RegisterLoadedObject, the second
        // half of a load.
        if (!c.registered)
        {
            Object::RegisterLoadedObject(object);
            EXPECT_EQ(Find(c.expectedID), object);
        }
        DestroyObjectInstance(object);
    }
}

// The two objects lie on different branches below EditorExtension, so a test must succeed along
// its own branch and fail on the other. Abstract classes give no object to test.
TEST_F(TestClassRegistry, TypeTestsUseTheCachedClassID)
{
    Object* derived = Object::Produce(TestDerivedThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    Object* asset = Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    EXPECT_TRUE(derived->IsDerivedFrom(TestThing::kClassID));
    EXPECT_TRUE(derived->IsDerivedFrom(EditorExtension::kClassID));
    EXPECT_FALSE(derived->IsDerivedFrom(NamedObject::kClassID));
    EXPECT_TRUE(asset->IsDerivedFrom(NamedObject::kClassID));
    EXPECT_FALSE(asset->IsDerivedFrom(TestThing::kClassID));
    EXPECT_EQ(Object::Produce(203, 0, kMemBaseObject, kCreationModeNormal), nullptr) << "abstract";
    EXPECT_EQ(Object::Produce(NamedObject::kClassID, 0, kMemBaseObject, kCreationModeNormal), nullptr);
    DestroyObjectInstance(derived);
    DestroyObjectInstance(asset);
}

namespace
{
// Global because the class callbacks are plain function pointers and cannot carry a list with
// them. A test that uses it must clear it first.
std::vector<std::string> g_Calls;
// One function per tag, so a call can be told by the number it leaves behind. In the test below a
// class's initializer records its ID, the post-initializer the negative ID and the clean-up the ID
// plus 1000.
template <int kTag> void Record()
{
    g_Calls.push_back(std::to_string(kTag));
}
} // namespace

TEST_F(FreshObjectRegistry, ClassCallbacksRunInClassIDOrder)
{
    g_Calls.clear();
    // The highest ID is registered first, so the expected order shows sorting by class ID. A null
    // callback is skipped: 200 has no initializer and no clean-up, and 18 no post-initializer.
    Object::AddClassRegistration(202, &RegisterClass_TestAsset, &Record<202>, &Record<-202>, &Record<1202>);
    Object::AddClassRegistration(18, &RegisterClass_EditorExtension, &Record<18>, nullptr, &Record<1018>);
    Object::AddClassRegistration(200, &RegisterClass_TestThing, nullptr, &Record<-200>, nullptr);
    Object::SetUpClassRegistry();
    Object::CallClassInitializers();
    Object::CallClassPostInitializers();
    // Tear-down runs the clean-up callbacks, again upwards by class ID, not in reverse.
    Object::TearDownClassRegistry();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"18", "202", "-200", "-202", "1018", "1202"}));

    // A second round must call nothing, neither initializers nor clean-ups, while the class names
    // can still be looked up.
    g_Calls.clear();
    Object::CallClassInitializers();
    Object::TearDownClassRegistry();
    EXPECT_TRUE(g_Calls.empty()) << "the registration table is gone after tear-down";
    EXPECT_STREQ(Object::ClassNameOfID(202), "TestAsset") << "classes stay registered until clean-up";
}

TEST_F(FreshObjectRegistry, DuplicateRegistrationLogsOnceAndKeepsTheSecond)
{
    g_Calls.clear();
    // Must exist before the registrations, because the messages are logged as they are added.
    PrintedLogCapture log;
    Object::AddClassRegistration(200, &RegisterClass_TestThing, &Record<1>, nullptr, nullptr);
    // The later registration replaces the earlier one, so its initializer is the one that runs.
    // Negative IDs and 327 are refused with a message, and their callbacks must not be called.
    Object::AddClassRegistration(200, &RegisterClass_TestThing, &Record<2>, nullptr, nullptr);
    Object::AddClassRegistration(-3, &RegisterClass_TestThing, &Record<3>, nullptr, nullptr);
    Object::AddClassRegistration(327, &RegisterClass_TestThing, &Record<4>, nullptr, nullptr);
    EXPECT_EQ(log.Count("ClassID: 200 is already registered. ClassID's have to be unique"), 1);
    EXPECT_EQ(log.Count("is outside the range of class IDs"), 2);
    Object::SetUpClassRegistry();
    Object::CallClassInitializers();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"2"}));
}

TEST_F(FreshObjectRegistry, RegisterClassKeepsTheFirstRegistration)
{
    // Object comes first because it is the base of the class registered next.
    Object::RegisterObjectClass();
    Object::RegisterClass(200, 0, "First", 8, nullptr, false);
    // Here the first registration wins, the opposite of AddClassRegistration. The second is
    // dropped as a whole: its name cannot be looked up either.
    Object::RegisterClass(200, 18, "Second", 16, &ProduceNothing, true);
    // Base 55 was not registered. The class is accepted all the same, with a null base, and the
    // base class ID then reads 0, as it does for a class that is not registered at all.
    Object::RegisterClass(201, 55, "OrphanBase", 8, nullptr, false);
    EXPECT_STREQ(Object::ClassNameOfID(200), "First");
    EXPECT_EQ(Object::ClassIDOfName("Second"), -1);
    EXPECT_EQ(Object::ClassIDToClassInfo(201)->base, nullptr) << "an unregistered base gives no base";
    EXPECT_EQ(Object::GetBaseClassID(201), 0);
    EXPECT_EQ(Object::GetBaseClassID(99), 0) << "unregistered class";
}

TEST_F(FreshObjectRegistry, SetUpRebuildsStorageATearDownLeftBehind)
{
    // Removes the storage that set-up normally finds, so SetUpClassRegistry has to create it again
    // before it can register anything.
    DestroyClassRegistryStorage();
    Object::AddClassRegistration(18, &RegisterClass_EditorExtension, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(200, &RegisterClass_TestThing, nullptr, nullptr, nullptr);
    Object::SetUpClassRegistry();
    EXPECT_STREQ(Object::ClassNameOfID(200), "TestThing");
    // The matrix has to be rebuilt along with the class table; a name lookup alone would not show
    // that.
    EXPECT_TRUE(IsDerivedFromClassID(200, 18));
}
