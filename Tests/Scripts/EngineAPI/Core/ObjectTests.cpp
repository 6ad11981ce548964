/*
 * Checks the script-side Object API against real native objects: null comparison, instance IDs,
 * cloning, survival across loads, hide flags and search by type. Tests usually make a native
 * object, wrap it, and then destroy the native side while the wrapper is still held, which gives
 * the state where a managed object outlives its native one. Failures are compared as text of the
 * form "type: message", so the exception type and its message are both part of the expected
 * behaviour. The list of objects kept across loads is shared state and is cleared around every
 * test.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Tests/Runtime/BaseClasses/FakePersistentManager.h"

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Object;

class ObjectAPI : public ScriptFixture
{
protected:
    // The list keeps the IDs of objects earlier suites destroyed until a load prunes it; the tests read
    // only what they add.
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the scene manager's list is
        // cleared while the fixture is in place.
        ScriptFixture::SetUp();
        GetRuntimeSceneManager().ClearDontDestroyOnLoad();
    }
    void TearDown() override
    {
        GetRuntimeSceneManager().ClearDontDestroyOnLoad();
        ScriptFixture::TearDown();
    }
    template <class T> static Ref<T> Wrap(::Object* native)
    {
        // The cast is unchecked, so T has to fit the native object's class. Wrapping must happen
        // before the native object is destroyed, as it starts from the native pointer.
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(native)));
    }
};

// What a use of a null reference in script code raises.
constexpr const char* kManagedNullReference =
    "System.NullReferenceException: Object reference not set to an instance of an object";

std::string Utf8(const Ref<calvex::String>& text)
{
    // A null string becomes "<null>", which keeps it apart from both an empty string and the text
    // "null" that a destroyed object's ToString gives.
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

TEST_F(ObjectAPI, ADestroyedWrapperEqualsNullInBothOrdersAndKeepsItsID)
{
    Orvel::GameObject* doomed = MakeObject("Doomed");
    const int32_t id = doomed->GetInstanceID();
    // The wrapper is taken while the object lives; after the destruction below it is a non-null
    // reference with no native object behind it.
    Ref<Object> dead = Wrap<Object>(doomed);
    Ref<Object> sameDead = dead;
    Ref<Object> alive = Wrap<Object>(MakeObject("Alive"));
    Ref<Object> unboundA = calvex::New<Object>();
    Ref<Object> unboundB = calvex::New<Object>();
    DestroyObjectImmediate(doomed, false);
    const Ref<Object> none;

    struct Case
    {
        const char* name;
        Ref<Object> a, b;
        bool equal;
    } cases[] = {
        {"destroyed, null", dead, none, true},
        {"two references to one destroyed object", dead, sameDead, true},
        {"two never-bound objects", unboundA, unboundB, true},
        {"never-bound, null", unboundA, none, true},
        {"two nulls", none, none, true},
        {"alive, null", alive, none, false},
        {"alive, destroyed", alive, dead, false},
    };
    // Each pair runs in both orders through all three comparison functions, since an operand that
    // is destroyed and one that is null take different roles when swapped.
    for (const Case& c : cases)
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (swapped ? " (swapped)" : ""));
            const Ref<Object>& first = swapped ? c.b : c.a;
            const Ref<Object>& second = swapped ? c.a : c.b;
            EXPECT_EQ(Object::CompareObjects(first, second), c.equal);
            EXPECT_EQ(Object::AreEqual(first, second), c.equal);
            EXPECT_EQ(Object::AreNotEqual(first, second), !c.equal);
        }
    EXPECT_FALSE(Object::Exists(dead));
    EXPECT_FALSE(Object::Exists(none));
    EXPECT_TRUE(Object::Exists(alive));
    EXPECT_TRUE(dead->Equals(Ref<MObject>()));
    // An argument that is not an engine Object counts as null in Equals, so a destroyed wrapper
    // equals a string while a living one does not.
    EXPECT_TRUE(dead->Equals(Ref<MObject>(calvex::NewString(std::string_view("text")))));
    EXPECT_FALSE(alive->Equals(Ref<MObject>(calvex::NewString(std::string_view("text")))));
    EXPECT_TRUE(alive->Equals(Ref<MObject>(alive.Get())));
    EXPECT_EQ(dead->GetInstanceID(), id);
    EXPECT_EQ(dead->GetHashCode(), id);
    // Exists accepts null and answers false, but HasNativeObject uses the reference directly and
    // raises.
    EXPECT_EQ(Raised([&] { Object::HasNativeObject(none); }), kManagedNullReference);
    EXPECT_EQ(Utf8(dead->ToString()), "null");
    EXPECT_EQ(Utf8(alive->ToString()), "Alive (OrvelEngine.GameObject)");
}

TEST_F(ObjectAPI, AnInstanceIDExistsWhileItsObjectLivesOrALoadedFileHoldsIt)
{
    EXPECT_FALSE(Object::DoesObjectWithInstanceIDExist(0));
    Orvel::GameObject* made = MakeObject("Made");
    const int32_t madeID = made->GetInstanceID();
    EXPECT_TRUE(Object::DoesObjectWithInstanceIDExist(madeID));
    DestroyObjectImmediate(made, false);
    EXPECT_FALSE(Object::DoesObjectWithInstanceIDExist(madeID));

    FakePersistentManager files;
    // Both IDs are known to the file and neither is in memory. They differ in the last argument,
    // whose false marks the class as not available, and that alone turns the answer to false.
    files.AddStoredObject(20002, FileReference{});
    files.AddStoredObject(20004, FileReference{}, false);
    EXPECT_TRUE(Object::DoesObjectWithInstanceIDExist(20002)) << "stored, not in memory";
    EXPECT_FALSE(Object::DoesObjectWithInstanceIDExist(20004)) << "stored, class not available";
    EXPECT_EQ(files.loadCalls, 0) << "the answer loads nothing";
}

TEST_F(ObjectAPI, ClonesAreNamedAndPlacedAndRefuseNullAndDestroyedSources)
{
    Orvel::GameObject* box = MakeObject("Box");
    Ref<Object> source = Wrap<Object>(box);
    Ref<Object> clone = Object::CloneSingle(source);
    ASSERT_TRUE(clone);
    EXPECT_EQ(Utf8(clone->get_name()), "Box(Clone)");
    // Cloning through a typed reference picks the overload that returns the same type, so no cast
    // is needed.
    Ref<OrvelEngine::GameObject> typed = Object::CloneSingle(Wrap<OrvelEngine::GameObject>(box));
    EXPECT_TRUE(typed);

    const OrvelEngine::Quaternion turn = OrvelEngine::Quaternion::FromEulerDegrees(0, 90, 0);
    Ref<Object> placed = Object::InstantiateSingle(source, OrvelEngine::Vector3{1, 2, 3}, turn);
    ASSERT_TRUE(placed);
    auto* placedNative = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(placed.Get()));
    // The position must match exactly, while the rotation is compared within 1e-6 because it may
    // pass through float arithmetic.
    EXPECT_EQ(placedNative->GetTransform()->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_NEAR(placedNative->GetTransform()->GetRotation().y, turn.y, 1e-6f);
    EXPECT_EQ(Utf8(placed->get_name()), "Box(Clone)");

    // A null source and a destroyed source fail differently: null gives an ArgumentException with
    // a message, destroyed gives a NullReferenceException whose message is empty, hence the text
    // that ends in ": ".
    const char* nullSource = "System.ArgumentException: The object to clone is null.";
    EXPECT_EQ(Raised([] { Object::CloneSingle(Ref<Object>()); }), nullSource);
    EXPECT_EQ(Raised([] { Object::InstantiateSingle(Ref<Object>(), {}, {0, 0, 0, 1}); }), nullSource);
    EXPECT_EQ(Raised([] { Object::CloneSingle(Ref<OrvelEngine::GameObject>()); }), nullSource);
    DestroyObjectImmediate(box, false);
    EXPECT_EQ(Raised([&] { Object::CloneSingle(source); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised(
                  [&] {
                      Object::InstantiateSingle(source, {}, {0, 0, 0, 1});
                  }),
              "System.NullReferenceException: ");
}

TEST_F(ObjectAPI, DontDestroyOnLoadKeepsRootsAndRefusesChildrenWithAWarning)
{
    Orvel::GameObject* root = MakeObject("Root");
    Orvel::GameObject* child = MakeObject("Child");
    Parent(child, root);
    // A child is refused with exactly one warning and leaves the list empty. Below, the root is
    // passed through its transform, which shows that a component on a root object is accepted too.
    Object::DontDestroyOnLoad(Wrap<Object>(child));
    EXPECT_EQ(LogsContaining("DontDestroyOnLoad only work for root GameObjects or components on root "
                             "GameObjects.")
                  .size(),
              1u);
    EXPECT_TRUE(GetRuntimeSceneManager().GetDontDestroyOnLoadList().empty());
    Object::DontDestroyOnLoad(Wrap<Object>(root->GetTransform()));
    ASSERT_EQ(GetRuntimeSceneManager().GetDontDestroyOnLoadList().size(), 1u);

    Ref<Object> gone = Wrap<Object>(child);
    DestroyObjectImmediate(child, false);
    // The warning from the refused child is still in the log and would hide whether the next two
    // calls stay silent.
    m_Log.clear();
    Object::DontDestroyOnLoad(gone);
    Object::DontDestroyOnLoad(Ref<Object>());
    EXPECT_TRUE(m_Log.empty()) << "null and destroyed objects are passed over";
}

TEST_F(ObjectAPI, HideFlagsReadBackAndNeedTheNativeObject)
{
    Orvel::GameObject* native = MakeObject("Hidden");
    Ref<Object> object = Wrap<Object>(native);
    object->set_hideFlags(OrvelEngine::HideFlags::HideAndDontSave);
    // The flags are read through the wrapper and on the native object, so a setter that stored
    // them on the managed side alone would fail.
    EXPECT_EQ(static_cast<int32_t>(object->get_hideFlags()), 61);
    EXPECT_EQ(native->GetHideFlags(), 61u);
    object->set_hideFlags(OrvelEngine::HideFlags::None);
    EXPECT_EQ(object->get_hideFlags(), OrvelEngine::HideFlags::None);
    DestroyObjectImmediate(native, false);
    EXPECT_EQ(Raised([&] { object->get_hideFlags(); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { object->set_hideFlags(OrvelEngine::HideFlags::DontSave); }),
              "System.NullReferenceException: ");
}

TEST_F(ObjectAPI, FindByTypeGivesTypedArraysTheFirstOrNullAndRefusesABadType)
{
    Orvel::GameObject* one = MakeObject("One");
    MakeObject("Two");
    auto transforms = Object::FindObjectsOfType<OrvelEngine::Transform>();
    ASSERT_FALSE(transforms.IsNull());
    // Two objects were made and each brings its own transform, which gives 2.
    EXPECT_EQ(transforms->Length(), 2u);
    EXPECT_TRUE(Object::FindObjectOfType<OrvelEngine::GameObject>());
    EXPECT_EQ(Object::FindSceneObjectsOfType(
                  Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<OrvelEngine::GameObject>())))
                  ->Length(),
              2u);
    EXPECT_TRUE(Object::FindObjectOfType<OrvelEngine::Camera>().IsNull()) << "no object of the type";
    // No match gives an empty array here, whereas the single-object search above gives null.
    EXPECT_EQ(Object::FindObjectsOfType<OrvelEngine::Camera>()->Length(), 0u);

    // With a null type the array search logs once and returns a null array, while the first-object
    // search raises.
    EXPECT_TRUE(Object::FindObjectsOfType(Ref<MObject>()).IsNull());
    EXPECT_EQ(LogsContaining("FindAllObjectsOfType: Invalid Type").size(), 1u);
    EXPECT_EQ(Raised([] { Object::FindFirstObjectOfType(Ref<MObject>()); }), kManagedNullReference);
    DestroyObjectImmediate(one, false);
    EXPECT_EQ(Object::FindObjectsOfType<OrvelEngine::GameObject>()->Length(), 1u);
}
} // namespace
