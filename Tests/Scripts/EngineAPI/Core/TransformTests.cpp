/*
 * Checks the script-side Transform against the native one: conversions, world and local writes,
 * parenting, child order and lookup, enumeration and change flags. The fixture builds a parent and
 * a child natively and wraps both, so a test can act through one side and read the other. The
 * parent is scaled, turned and moved, which makes a mix-up of spaces show in the numbers. Taking a
 * change also clears it, so the tests of the change flags depend on the order of their calls.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"

#include <algorithm>
#include <array>

namespace
{
using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;
namespace E = OrvelEngine;

// The two overloads bring script and native vectors to one type, so ExpectNear can compare either
// with the other.
std::array<float, 3> Values(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
std::array<float, 3> Values(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// The turn by 90 degrees leaves small rounding errors, so each component may be off by 1e-5.
void ExpectNear(const std::array<float, 3>& actual, const std::array<float, 3>& expected)
{
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

// Keeps a null path apart from an empty one; Find is tested with both.
Ref<calvex::String> Text(const char* text)
{
    return text == nullptr ? Ref<calvex::String>() : calvex::NewString(std::string_view(text));
}

// A child under a parent scaled (2, 2, 2), turned 90 degrees about y and moved to (10, 0, 0).
class TransformAPI : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        parentObject = MakeObject("Parent");
        childObject = MakeObject("Child");
        // Attached before the parent is scaled, turned and moved, so the child's local values stay
        // identity and its world position is the parent's.
        Parent(childObject, parentObject);
        Transform* native = parentObject->GetTransform();
        native->SetLocalScale(Vector3f(2, 2, 2));
        native->SetLocalRotation(ToNativeQuaternion(Quaternion::FromEulerDegrees(0, 90, 0)));
        native->SetLocalPosition(Vector3f(10, 0, 0));
        parent = Wrap(parentObject->GetTransform());
        child = Wrap(childObject->GetTransform());
    }
    static Quaternionf ToNativeQuaternion(const Quaternion& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
    // The cast is unchecked; it holds because the scripting object belongs to a native Transform.
    static Ref<E::Transform> Wrap(Transform* native)
    {
        return Ref<E::Transform>(static_cast<E::Transform*>(GetOrCreateScriptingObject(native)));
    }
    // get_Current is read only after MoveNext has returned true, when the walk stands on a child.
    static std::vector<std::string> ChildNames(const Ref<E::Transform>& transform)
    {
        std::vector<std::string> names;
        auto walk = transform->GetEnumerator();
        while (walk->MoveNext())
            names.push_back(static_cast<E::Transform*>(walk->get_Current().Get())->get_name()->ToUtf8());
        return names;
    }

    // The native objects and the script wrappers below refer to the same two transforms.
    Orvel::GameObject* parentObject = nullptr;
    Orvel::GameObject* childObject = nullptr;
    Ref<E::Transform> parent;
    Ref<E::Transform> child;
};

// TransformPoint takes (1, 0, 0) to (2, 0, 0) by the scale, to (0, 0, -2) by the turn and to (10,
// 0, -2) by the move. A direction takes the turn alone and gives (0, 0, -1).
TEST_F(TransformAPI, ConversionsMatchTheEnginesOwnUnderAScaledTurnedParent)
{
    const Transform& native = *parentObject->GetTransform();
    const Vector3 x{1, 0, 0};
    const Vector3f nativeX(1, 0, 0);
    // The scripted value is checked against the native one and against one worked out by hand, so
    // an error shared by both sides would still show.
    struct Case
    {
        const char* name;
        std::array<float, 3> scripted, engine, expected;
    } cases[] = {
        {"TransformPoint",
         Values(parent->TransformPoint(x)),
         Values(native.TransformPoint(nativeX)),
         {10, 0, -2}},
        {"TransformPoint(x, y, z)",
         Values(parent->TransformPoint(1, 0, 0)),
         Values(native.TransformPoint(nativeX)),
         {10, 0, -2}},
        {"InverseTransformPoint",
         Values(parent->InverseTransformPoint(Vector3{10, 0, -2})),
         Values(native.InverseTransformPoint(Vector3f(10, 0, -2))),
         {1, 0, 0}},
        {"TransformDirection",
         Values(parent->TransformDirection(x)),
         Values(native.TransformDirection(nativeX)),
         {0, 0, -1}},
        {"InverseTransformDirection",
         Values(parent->InverseTransformDirection(Vector3{0, 0, -1})),
         Values(native.InverseTransformDirection(Vector3f(0, 0, -1))),
         {1, 0, 0}},
        {"lossyScale",
         Values(child->get_lossyScale()),
         Values(childObject->GetTransform()->GetWorldScaleLossy()),
         {2, 2, 2}},
        {"forward",
         Values(parent->GetWorldAxisZ()),
         Values(native.TransformDirection(Vector3f(0, 0, 1))),
         {1, 0, 0}},
        {"position",
         Values(child->get_position()),
         Values(childObject->GetTransform()->GetPosition()),
         {10, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectNear(c.scripted, c.engine);
        ExpectNear(c.scripted, c.expected);
    }

    const E::Matrix4x4 toWorld = parent->get_localToWorldMatrix();
    const E::Matrix4x4 toLocal = parent->get_worldToLocalMatrix();
    const Matrix4x4f nativeToLocal = native.GetWorldToLocalMatrix();
    // Compared exactly, element by element, unlike the values above.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(toLocal.m[i], nativeToLocal.m_Data[i]) << i;
    // The elements are stored by columns: index 12 is the x of the translation column, and index 8
    // the x of the z column, where the scale of 2 appears.
    EXPECT_NEAR(toWorld.m[12], 10.0f, 1e-6f) << "translation in the last column";
    EXPECT_NEAR(toWorld.m[8], 2.0f, 1e-5f) << "local z turned to world x, scaled";
}

TEST_F(TransformAPI, WorldAndLocalValuesWriteThroughAndTheKeepFlagChoosesWhichStays)
{
    // World (12, 0, 0) lies (2, 0, 0) from the parent. Undoing the turn gives (0, 0, 2), and
    // undoing the scale gives (0, 0, 1).
    child->set_position(Vector3{12, 0, 0});
    ExpectNear(Values(child->get_localPosition()), {0, 0, 1});
    // With no turn in the world, the local rotation has to undo the parent's: -90 degrees about y,
    // which takes x to z.
    child->set_rotation(Quaternion{0, 0, 0, 1});
    ExpectNear(Values(Quaternion::RotateVector(child->get_localRotation(), Vector3{1, 0, 0})), {0, 0, 1});
    child->set_localScale(Vector3{0.5f, 1, 1});
    ExpectNear(Values(child->get_localScale()), {0.5f, 1, 1});

    const Vector3 local = child->get_localPosition();
    // With false the local values stay and the world ones change. The child is now a root, so its
    // world position equals its local one, (0, 0, 1).
    child->SetParent(Ref<E::Transform>(), false);
    ExpectNear(Values(child->get_localPosition()), Values(local));
    ExpectNear(Values(child->get_localScale()), {0.5f, 1, 1});
    // Without the flag the world position is kept, so it must still read (0, 0, 1) under the moved
    // parent.
    child->SetParent(parent);
    SCOPED_TRACE("the world position stays");
    ExpectNear(Values(child->get_position()), Values(local));
}

TEST_F(TransformAPI, ChildrenAreIndexedFoundAndOrdered)
{
    Orvel::GameObject* second = MakeObject("Second");
    Parent(second, parentObject);
    // Grandchild sits below Second, so it must not add to the parent's count of 2.
    Parent(MakeObject("Grandchild"), second);
    EXPECT_EQ(parent->get_childCount(), 2);
    EXPECT_EQ(parent->GetChild(1)->get_name()->ToUtf8(), "Second");
    // Two children make 0 and 1 the valid indices; the first one past the end and a negative one
    // raise alike.
    EXPECT_EQ(Raised([&] { parent->GetChild(2); }),
              "OrvelEngine.OrvelException: Transform child out of bounds");
    EXPECT_EQ(Raised([&] { parent->GetChild(-1); }),
              "OrvelEngine.OrvelException: Transform child out of bounds");

    parent->GetChild(0)->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0)->get_name()->ToUtf8(), "Child") << "already first";
    // Moves Second from index 1 to 0, which pushes Child back to 1.
    parent->GetChild(1)->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0)->get_name()->ToUtf8(), "Second");
    parent->SetAsFirstSibling();
    EXPECT_FALSE(parent->get_parent()) << "a root stays a root";

    // Second is switched off to show that Find also goes through inactive objects.
    second->SetActive(false);
    // An empty or null path answers the transform itself, and "Child/" works the same way: nothing
    // is left to look for once Child is found. An empty name before a slash matches no child, so
    // "/Child", "//" and "Second//Grandchild" find nothing.
    const std::pair<const char*, const char*> paths[] = {
        {"Child", "Child"},
        {"Second/Grandchild", "Grandchild"},
        {"", "Parent"},
        {"Nope", "<none>"},
        {"/", "<none>"},
        {"/Child", "<none>"},
        {"Child/", "Child"},
        {"//", "<none>"},
        {"Second//Grandchild", "<none>"},
        {nullptr, "Parent"},
    };
    for (const auto& [path, expected] : paths)
    {
        Ref<E::Transform> found = parent->Find(Text(path));
        EXPECT_EQ(found ? found->get_name()->ToUtf8() : "<none>", expected) << (path ? path : "null");
        // Both lookups must give the same object, or both a null reference.
        EXPECT_EQ(parent->FindChildByName(Text(path)).Get(), found.Get());
    }
}

TEST_F(TransformAPI, IsChildOfCountsItselfAndRefusesAMissingParent)
{
    EXPECT_TRUE(child->IsChildOf(parent));
    EXPECT_TRUE(child->IsChildOf(child));
    EXPECT_FALSE(parent->IsChildOf(child));
    EXPECT_EQ(Raised([&] { child->IsChildOf(Ref<E::Transform>()); }), "System.NullReferenceException: ");
    Orvel::GameObject* doomed = MakeObject("Gone");
    // Wrapped before the object is destroyed, so the script object is still there when its native
    // transform is gone. As an argument it then raises just as a null parent does.
    Ref<E::Transform> gone = Wrap(doomed->GetTransform());
    DestroyObjectImmediate(doomed, false);
    EXPECT_EQ(Raised([&] { child->IsChildOf(gone); }), "System.NullReferenceException: ");
}

TEST_F(TransformAPI, EnumerationReadsTheChildCountAtEveryStep)
{
    Parent(MakeObject("Second"), parentObject);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"Child", "Second"}));

    auto walk = parent->GetEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    // Added while the walk stands on Child. The walk must still reach it, so the count cannot be
    // fixed at the start.
    Parent(MakeObject("Added"), parentObject);
    std::vector<std::string> seen;
    while (walk->MoveNext())
        seen.push_back(static_cast<E::Transform*>(walk->get_Current().Get())->get_name()->ToUtf8());
    EXPECT_EQ(seen, (std::vector<std::string>{"Second", "Added"}));

    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    // The walk stands at index 0. Taking Child away shifts Second to 0 and Added to 1, so the next
    // step lands on Added and Second is passed over.
    child->SetParent(Ref<E::Transform>());
    ASSERT_TRUE(walk->MoveNext()) << "two children left";
    EXPECT_EQ(static_cast<E::Transform*>(walk->get_Current().Get())->get_name()->ToUtf8(), "Added");
    EXPECT_FALSE(walk->MoveNext());
}

TEST_F(TransformAPI, HasChangedIsSetByAMoveAndClearedByScript)
{
    child->set_hasChanged(false);
    EXPECT_FALSE(child->get_hasChanged());
    child->set_localPosition(Vector3{1, 2, 3});
    EXPECT_TRUE(child->get_hasChanged());
    child->set_hasChanged(false);
    // Cleared through the script side and read on the native one, to show that both use the same
    // flag.
    EXPECT_FALSE(childObject->GetTransform()->GetHasChanged());
}

// The batched take answers each transform as the single take would, in order, and clears the same flags.
TEST_F(TransformAPI, TakingChangesAtOnceAnswersAsTheSingleTakeDoes)
{
    using Change = E::Transform::Change;
    // The transforms a case asks for: the child (c), its parent (p), another root (o) and a destroyed
    // one (x).
    struct Case
    {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and get the transforms of the
        // current scene as arguments.
        void (*change)(E::Transform& p, E::Transform& c, E::Transform& o);
        const char* asked;
        // One answer for each letter of asked, in the same order.
        std::vector<Change> expected;
    } cases[] = {
        {"unchanged",
         [](E::Transform&, E::Transform&, E::Transform&) {},
         "cpo",
         {Change::None, Change::None, Change::None}},
        {"moved",
         [](E::Transform&, E::Transform& c, E::Transform&) {
             c.set_localPosition(Vector3{0, 2, 0});
         },
         "cpo",
         {Change::Own, Change::None, Change::None}},
        {"scaled",
         [](E::Transform&, E::Transform& c, E::Transform&) {
             c.set_localScale(Vector3{1, 3, 1});
         },
         "oc",
         {Change::None, Change::Own}},
        {"parent moved",
         [](E::Transform& p, E::Transform&, E::Transform&) {
             // The parent's own move makes it answer Own, while the child, carried along with it,
             // answers Inherited.
             p.set_localPosition(Vector3{1, 0, 0});
         },
         "cpo",
         {Change::Inherited, Change::Own, Change::None}},
        {"re-parented",
         [](E::Transform&, E::Transform& c, E::Transform& o) { c.SetParent(Ref<E::Transform>(&o)); },
         "cpo",
         {Change::Own, Change::None, Change::None}},
        {"a destroyed transform among them",
         [](E::Transform&, E::Transform& c, E::Transform&) {
             c.set_localPosition(Vector3{0, 2, 0});
         },
         "cxp",
         {Change::Own, Change::None, Change::None}},
        {"none asked",
         [](E::Transform&, E::Transform& c, E::Transform&) {
             c.set_localPosition(Vector3{0, 2, 0});
         },
         "",
         {}},
        {"the same transform twice",
         [](E::Transform&, E::Transform& c, E::Transform&) {
             // The first c takes the change and clears it, so the second one gets None.
             c.set_localPosition(Vector3{0, 2, 0});
         },
         "cc",
         {Change::Own, Change::None}},
    };
    // A fresh scene per take, each transform's flag cleared before the change; then the answers and
    // what each of c, p and o would answer next.
    const auto take = [&](const Case& c, bool batched)
    {
        // The order matches the letters of "cpox", whose positions serve as indices into wrappers.
        Orvel::GameObject* objects[] = {MakeObject("C"), MakeObject("P"), MakeObject("O"), MakeObject("X")};
        Parent(objects[0], objects[1]);
        Ref<E::Transform> wrappers[4];
        for (int i = 0; i < 4; ++i)
        {
            wrappers[i] = Wrap(objects[i]->GetTransform());
            wrappers[i]->Internal_TakeChange();
        }
        // Destroyed only after it was wrapped, since its transform is needed to make the wrapper.
        DestroyObjectImmediate(objects[3], false);
        c.change(*wrappers[1], *wrappers[0], *wrappers[2]);
        const std::string asked = c.asked;
        std::vector<Change> answers;
        if (batched)
        {
            // Longer than the count: the panel reuses its arrays.
            const auto transforms = E::Transform::TransformArray::New(static_cast<int32_t>(asked.size()) + 2);
            const auto changes = E::Transform::ChangeArray::New(static_cast<int32_t>(asked.size()) + 2);
            for (size_t i = 0; i < asked.size(); ++i)
                (*transforms)[static_cast<uint32_t>(i)] = wrappers[std::string("cpox").find(asked[i])];
            const int32_t changed =
                E::Transform::Internal_TakeChanges(transforms, static_cast<int32_t>(asked.size()), changes);
            for (size_t i = 0; i < asked.size(); ++i)
                answers.push_back(static_cast<Change>((*changes)[static_cast<uint32_t>(i)]));
            EXPECT_EQ(changed, std::count_if(answers.begin(), answers.end(),
                                             [](Change a) { return a != Change::None; }))
                << "the count of answers other than None";
        }
        else
        {
            // The single take is not called on the destroyed transform; None is filled in as the
            // answer the batch has to give for it.
            for (const char name : asked)
                answers.push_back(name == 'x'
                                      ? Change::None
                                      : wrappers[std::string("cpox").find(name)]->Internal_TakeChange());
        }
        // Three more takes show which flags the first ones left set. In "none asked" the child was
        // moved but not taken, so it still answers Own here.
        for (int i = 0; i < 3; ++i)
            answers.push_back(wrappers[i]->Internal_TakeChange());
        return answers;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<Change> single = take(c, false);
        const std::vector<Change> batched = take(c, true);
        // The whole lists must agree, including the three takes at the end.
        EXPECT_EQ(batched, single);
        // expected covers only the transforms asked for, so just that many answers from the front
        // are compared.
        EXPECT_EQ(
            std::vector<Change>(batched.begin(), batched.begin() + static_cast<long>(c.expected.size())),
            c.expected);
    }
}

TEST_F(TransformAPI, TakingChangesRefusesACountOutsideEitherArrayAndTakesNothing)
{
    child->set_localPosition(Vector3{0, 2, 0});
    const auto transforms = E::Transform::TransformArray::New(2);
    (*transforms)[0] = child;
    (*transforms)[1] = parent;
    // The first array holds 2 and the second 3, so a count of 3 is too large for the first alone.
    for (const int32_t count : {-1, 3})
        EXPECT_EQ(
            Raised(
                [&]
                { E::Transform::Internal_TakeChanges(transforms, count, E::Transform::ChangeArray::New(3)); })
                .find("System.ArgumentException"),
            0u)
            << count;
    // Here the count fits the transforms, but the array for the answers holds only 1.
    EXPECT_EQ(
        Raised([&] { E::Transform::Internal_TakeChanges(transforms, 2, E::Transform::ChangeArray::New(1)); })
            .find("System.ArgumentException"),
        0u);
    // The child's move is still there to be taken, so the refused calls cleared nothing.
    EXPECT_EQ(child->Internal_TakeChange(), E::Transform::Change::Own);
}

TEST_F(TransformAPI, ARectTransformsParentPropertyWarnsOnceAndStillReparents)
{
    Orvel::GameObject* panel = CreateGameObject("Panel", {"RectTransform"});
    Ref<E::Transform> rect = Wrap(panel->GetTransform());
    m_Log.clear();
    rect->set_parent(parent);
    EXPECT_EQ(LogsContaining("RectTransform").size(), 1u);
    EXPECT_EQ(rect->get_parent().Get(), parent.Get());
    // Emptied again so that the warning from above does not count against the next assignment.
    m_Log.clear();
    // The transform being moved decides on the warning: child is a plain one, even though its new
    // parent is a RectTransform.
    child->set_parent(rect);
    EXPECT_TRUE(m_Log.empty()) << "a plain transform does not warn";
}
} // namespace
