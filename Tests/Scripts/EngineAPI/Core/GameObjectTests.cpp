/*
 * Tests game objects and components as scripts see them: creation, tags, layers, active flags,
 * path search, component lookups, messages and a light's colour. Tests make native objects, reach
 * them through managed wrappers, and check one side after changing the other. Many share a
 * three-level hierarchy with a recording script on every level, so names and recorded calls show
 * exactly which objects a lookup or message reached. The fixture keeps a tag manager in its slot
 * for the length of each test. Destroyed objects are covered too, through wrappers that outlive
 * them.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/Light.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Component;
using OrvelEngine::SendMessageOptions;
namespace E = OrvelEngine;

// Null gives a null string reference, not an empty string, so the case tables below can carry null
// arguments next to "" and test the two apart.
Ref<calvex::String> Text(const char* text)
{
    return text == nullptr ? Ref<calvex::String>() : calvex::NewString(std::string_view(text));
}

// A null string turns into readable text, so an unexpected null fails a comparison instead of
// being dereferenced.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// Game objects and their components as scripts reach them, with the tag
// manager holding the built-in tags.
class GameObjectAPI : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Tags = static_cast<TagManager*>(
            Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Tag names are resolved through this slot, so it has to be filled before a test sets or
        // compares a tag.
        GetManagerTable().SetManager(kTagManagerSlot, m_Tags);
    }
    void TearDown() override
    {
        GetManagerTable().SetManager(kTagManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }
    // The cast to T is unchecked, so T has to be the managed class that matches the native object.
    template <class T> static Ref<T> Wrap(Object* native)
    {
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(native)));
    }
    // Root > Child > Grandchild, each with a Receiver script.
    void MakeHierarchy()
    {
        root = MakeObject("Root");
        child = MakeObject("Child");
        grandchild = MakeObject("Grandchild");
        Parent(child, root);
        Parent(grandchild, child);
        for (Orvel::GameObject* gameObject : {root, child, grandchild})
            AddScript(*gameObject, MakeScript("Receiver", "Game"));
    }
    static Ref<MObject> TypeOfClass(const char* nameSpace, const char* name)
    {
        return Ref<MObject>(GetScriptingSystemTypeObject(TestClass(nameSpace, name)));
    }
    // Gives the name of each component's game object, so a result reads as the objects visited, in
    // order. A null array becomes the single entry "<null>", while an empty array gives no
    // entries, which keeps the two apart.
    static std::vector<std::string> Names(const E::ArrayOf<Component>& array)
    {
        std::vector<std::string> names;
        if (array.IsNull())
            return {"<null>"};
        for (uint32_t i = 0; i < array->Length(); ++i)
            names.push_back(Utf8((*array)[i]->get_name()));
        return names;
    }

    TagManager* m_Tags = nullptr;
    // These three stay null until MakeHierarchy runs, so a test that uses them has to call it
    // first.
    Orvel::GameObject* root = nullptr;
    Orvel::GameObject* child = nullptr;
    Orvel::GameObject* grandchild = nullptr;
};

TEST_F(GameObjectAPI, NewGameObjectsAreNamedAndBoundToTheirNativeObject)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "New Game Object"},
        {"", ""},
        {"Crate", "Crate"},
    };
    for (const auto& [name, expected] : cases)
    {
        // Null selects the constructor without a name, which supplies the default one. The empty
        // string goes through the named constructor and stays empty.
        Ref<E::GameObject> made =
            name == nullptr ? calvex::New<E::GameObject>() : calvex::New<E::GameObject>(Text(name));
        ASSERT_TRUE(made) << expected;
        // Making the managed object also makes a native one. The checks follow the link from
        // managed to native and back, so a wrapper asked for later is this same object and not a
        // second one.
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(made.Get()));
        EXPECT_EQ(std::string(native->GetName()), expected);
        EXPECT_EQ(native->GetCachedScriptingObject(), made.Get()) << "new gives the wrapper";
        EXPECT_TRUE(native->IsActive());
        EXPECT_TRUE(made->get_transform());
        EXPECT_EQ(made->get_gameObject().Get(), made.Get());
    }
}

TEST_F(GameObjectAPI, TagsAreCheckedByNameAndAnUnnamedTagIDRaises)
{
    Orvel::GameObject* native = MakeObject("Tagged");
    Ref<E::GameObject> gameObject = Wrap<E::GameObject>(native);
    Ref<E::Transform> transform = gameObject->get_transform();
    EXPECT_EQ(Utf8(gameObject->get_tag()), "Untagged");
    gameObject->set_tag(Text("MainCamera"));
    // The name is stored as a number on the native game object. The transform has no tag of its
    // own, so it reads and writes the same one, as the next lines show in both directions.
    EXPECT_EQ(native->GetTag(), 5);
    EXPECT_EQ(Utf8(transform->get_tag()), "MainCamera");
    EXPECT_TRUE(transform->CompareTag(Text("MainCamera")));
    EXPECT_FALSE(transform->CompareTag(Text("Untagged")));
    transform->set_tag(Text("Player"));
    EXPECT_EQ(Utf8(gameObject->get_tag()), "Player");

    // Each call is kept as a function and run in table order by the loop below, all on the same
    // game object.
    const std::pair<std::function<void()>, const char*> failures[] = {
        {[&] { gameObject->set_tag(Text(nullptr)); },
         "System.NullReferenceException: Tag: tag name is null."},
        {[&] { gameObject->set_tag(Text("Nope")); }, "OrvelEngine.OrvelException: Tag: Nope is not defined."},
        {[&] { transform->CompareTag(Text(nullptr)); },
         "System.NullReferenceException: Tag: tag name is null."},
        {[&] { transform->CompareTag(Text("Nope")); },
         "OrvelEngine.OrvelException: Tag: Nope is not defined."},
        {[&]
         {
             // Writes an ID that has no name straight to the native object, past the name check of
             // set_tag. The object keeps that tag afterwards, so a case placed behind this one
             // would start from it.
             native->SetTag(12345);
             gameObject->get_tag();
         },
         "OrvelEngine.OrvelException: GameObject has undefined tag!"},
    };
    for (const auto& [call, expected] : failures)
        EXPECT_EQ(Raised(call), expected);
}

TEST_F(GameObjectAPI, LayersAndActiveFlagsFollowTheNativeObject)
{
    MakeHierarchy();
    Ref<E::GameObject> top = Wrap<E::GameObject>(root);
    Ref<E::GameObject> middle = Wrap<E::GameObject>(child);
    top->set_layer(5);
    EXPECT_EQ(top->get_layer(), 5);
    // Layers run from 0 to 31, so 32 is the first value out of range. With 5 set before, clamping
    // to 31 and falling back to 0 would both show up as a change.
    top->set_layer(32);
    EXPECT_EQ(top->get_layer(), 5) << "an out-of-range layer is refused";
    EXPECT_FALSE(m_Log.empty()) << "and logged";

    top->SetActive(false);
    EXPECT_FALSE(top->get_activeSelf());
    // The child's own flag stays true while its effective state follows the parent. Switching the
    // parent on again therefore brings the child back without touching it.
    EXPECT_TRUE(middle->get_activeSelf());
    EXPECT_FALSE(middle->get_activeInHierarchy());
    top->SetActive(true);
    EXPECT_TRUE(middle->get_activeInHierarchy());
}

// Script paths: the first name matches any active object, a trailing "/"
// ends the path; the rest gives null and never faults.
TEST_F(GameObjectAPI, FindTakesAnyPathAndFindsActiveObjectsOnly)
{
    MakeHierarchy();
    // Pairs of path and expected object. "Child" alone is found although it is not a root. "Root/"
    // ends at Root, but in "Root//Child" an empty name stands between two others and the search
    // fails.
    const std::pair<const char*, const char*> paths[] = {
        {"Root", "Root"},          {"Root/Child", "Child"},  {"Root/Child/Grandchild", "Grandchild"},
        {"/Root/Child", "Child"},  {"Child", "Child"},       {"", "<none>"},
        {"/", "<none>"},           {"Root/", "Root"},        {"//", "<none>"},
        {"Root//Child", "<none>"}, {"Nope/Child", "<none>"}, {nullptr, "<none>"},
    };
    for (const auto& [path, expected] : paths)
    {
        Ref<E::GameObject> found = E::GameObject::Find(Text(path));
        EXPECT_EQ(found ? Utf8(found->get_name()) : "<none>", expected) << (path ? path : "null");
    }
    // Grandchild's own flag is still on, yet it is not found either, because its parent is now
    // off.
    child->SetActive(false);
    EXPECT_FALSE(E::GameObject::Find(Text("Root/Child"))) << "inactive objects are not found";
    EXPECT_FALSE(E::GameObject::Find(Text("Root/Child/Grandchild")));
}

TEST_F(GameObjectAPI, LookupsHonourTheirInactiveAndParentFlags)
{
    MakeHierarchy();
    Ref<E::GameObject> top = Wrap<E::GameObject>(root);
    Ref<E::GameObject> bottom = Wrap<E::GameObject>(grandchild);
    const Ref<MObject> receiver = TypeOfClass("Game", "Receiver");
    // Takes Grandchild out of the active hierarchy as well, leaving Root as the one active object
    // for the lookups below.
    child->SetActive(false);

    using Strings = std::vector<std::string>;
    EXPECT_EQ(Names(Wrap<E::GameObject>(child)->GetComponents(receiver)), Strings{"Child"})
        << "an inactive object's own components";
    EXPECT_EQ(Names(top->GetComponentsInChildren(receiver, false)), Strings{"Root"});
    EXPECT_EQ(Names(top->GetComponentsInChildren(receiver, true)), (Strings{"Root", "Child", "Grandchild"}));
    // The upward search begins at the object itself and ends at the root, the reverse of the
    // downward order above.
    EXPECT_EQ(Names(bottom->GetComponentsInParent(receiver, true)), (Strings{"Grandchild", "Child", "Root"}));
    EXPECT_EQ(Names(bottom->GetComponentsInParent(receiver, false)), Strings{"Root"})
        << "objects inactive in the hierarchy are skipped upwards";
    EXPECT_FALSE(top->GetComponentInChildren(receiver).IsNull());
    EXPECT_EQ(Utf8(top->GetComponentInChildren(receiver)->get_name()), "Root");
    // The next lookup gets no flag for inactive objects, so its starting object has to be active
    // again to count.
    child->SetActive(true);
    // The object itself is searched before its parents, so the transform found is Grandchild's own
    // and not Child's.
    EXPECT_EQ(
        Utf8(bottom->GetComponentInParent(Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<E::Transform>())))
                 ->get_name()),
        "Grandchild");
    // Every object has one transform, so three levels give three from either end of the hierarchy.
    EXPECT_EQ(top->GetComponentsInChildren<E::Transform>()->Length(), 3u);
    EXPECT_EQ(bottom->get_transform()->GetComponentsInParent<E::Transform>()->Length(), 3u);
    EXPECT_EQ(Utf8(top->get_transform()->GetComponentInChildren<E::Transform>()->get_name()), "Root");
    EXPECT_EQ(Raised([&] { top->GetComponentsInChildren(Ref<MObject>(), true); }),
              "System.ArgumentException: Type cannot be null.");
}

TEST_F(GameObjectAPI, ListFormsFillTheCallersListAndReturnNull)
{
    MakeHierarchy();
    Ref<E::GameObject> top = Wrap<E::GameObject>(root);
    auto list = calvex::List<Ref<E::Transform>>::New();
    // Fills the list with five nulls first. A lookup that appended would leave 8 entries, while
    // one that replaces the contents leaves 3.
    for (int i = 0; i < 5; ++i)
        list->Add(Ref<E::Transform>());
    // The list's change counter. Each fill has to raise it by exactly one, whether the list
    // shrinks or keeps its size, so three fills end at version + 3.
    const int32_t version = list->_version;

    top->GetComponentsInChildren<E::Transform>(false, list);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->_version, version + 1);
    top->GetComponents<E::Transform>(list);
    EXPECT_EQ(list->Count(), 1);
    top->get_transform()->GetComponents<E::Transform>(list);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->_version, version + 3);
    Wrap<E::GameObject>(grandchild)->GetComponentsInParent<E::Transform>(true, list);
    EXPECT_EQ(list->Count(), 3);
    // The order is Grandchild, Child, Root, so the last of the three entries is the root.
    EXPECT_EQ(Utf8(list->At(2)->get_name()), "Root");
    // Once a list is passed in, the results go there and the return value is null, so callers must
    // not expect an array as well.
    EXPECT_TRUE(
        top->get_transform()
            ->GetComponentsForListInternal(
                Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<E::Transform>())), Ref<MObject>(list.Get()))
            .IsNull());
    EXPECT_TRUE(
        top->GetComponentsInternal(Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<E::Transform>())), false,
                                   true, true, false, Ref<MObject>(list.Get()))
            .IsNull());
}

TEST_F(GameObjectAPI, SingleLookupsFindEngineScriptAndInterfaceClassesOrNull)
{
    Orvel::GameObject* native = MakeObject("Holder");
    // Receiver is attached before Damageable, and that order decides the lookups by base class
    // name below, which give the first match.
    AddScript(*native, MakeScript("Receiver", "Game"));
    AddScript(*native, MakeScript("Damageable"));
    std::string error;
    ASSERT_NE(AddComponentByName(*native, "Camera", &error), nullptr) << error;
    Ref<E::Transform> transform = Wrap<E::GameObject>(native)->get_transform();

    EXPECT_TRUE(transform->GetComponent<E::Camera>());
    EXPECT_TRUE(transform->GetComponent<ScriptCoreTests::Receiver>());
    // Neither component is named IDamageable. The lookup has to accept a class that implements the
    // interface.
    EXPECT_TRUE(transform->GetComponent(TypeOfClass("", "IDamageable")));
    // A component that is absent gives a plain null. Raised wraps the call to show that no
    // exception is involved.
    EXPECT_EQ(Raised([&] { EXPECT_TRUE(transform->GetComponent<E::Light>().IsNull()); }), "<nothing raised>");

    // A base class name matches the first component derived from it, so Behaviour and
    // MonoBehaviour both give Receiver. The script is also found with or without its namespace.
    const std::pair<const char*, const char*> byName[] = {
        {"Camera", "OrvelEngine.Camera"},
        {"Behaviour", "Game.Receiver"},
        {"Receiver", "Game.Receiver"},
        {"Game.Receiver", "Game.Receiver"},
        {"MonoBehaviour", "Game.Receiver"},
        {"Light", "<null>"},
        {"Nope", "<null>"},
    };
    for (const auto& [name, expected] : byName)
    {
        Ref<Component> found = transform->GetComponent(Text(name));
        // The reference is typed as Component, so the object's real class is compared by its full
        // name.
        EXPECT_EQ(found ? calvex::FullNameOf(found->GetClass()) : "<null>", expected) << name;
    }
}

TEST_F(GameObjectAPI, TheFastPathOnADestroyedComponentRaisesWithNullInTheSlot)
{
    Orvel::GameObject* native = MakeObject("Doomed");
    Ref<E::Transform> transform = Wrap<E::GameObject>(native)->get_transform();
    DestroyObjectImmediate(native, false);
    using FastPath = MObject* (*)(MObject*, MObject*, void*);
    // Fetches the native function by its full script signature and calls it without the managed
    // wrapper in between. The cast checks nothing, so FastPath has to match the real parameters.
    auto fastPath = reinterpret_cast<FastPath>(
        calvex::ResolveInternalCall("OrvelEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")
            .function);
    ASSERT_NE(fastPath, nullptr);
    E::FastPathResult result;
    // Starts with a valid object in the slot, so the null found after the call must have been
    // written by it. Without this an untouched slot would pass as well.
    result.slot = transform.Get();
    EXPECT_EQ(Raised(
                  [&] {
                      fastPath(transform.Get(), calvex::TypeObjectOf(calvex::ClassOf<E::Transform>()),
                               result.End());
                  }),
              "System.NullReferenceException: ");
    EXPECT_EQ(result.slot, nullptr);
}

TEST_F(GameObjectAPI, MessagesToAnInactiveObjectCallNothingWithEitherOption)
{
    MakeHierarchy();
    Ref<E::GameObject> middle = Wrap<E::GameObject>(child);
    Ref<E::Transform> transform = middle->get_transform();
    middle->SendMessage(Text("Ping"), SendMessageOptions::DontRequireReceiver);
    transform->SendMessageUpwards(Text("Ping"), SendMessageOptions::RequireReceiver);
    transform->BroadcastMessage(Text("Ping"));
    // SendMessage reaches Child alone, the upward message Child and then Root, and the broadcast
    // Child and then Grandchild, five calls in all. Reading the record also empties it for the
    // check at the end.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Child:Ping", "Child:Ping", "Root:Ping", "Child:Ping",
                                                     "Grandchild:Ping"}));
    middle->SetActive(false);
    // Tries both options because a required receiver must not force a call on an inactive object
    // either. Grandchild's own flag is still on, yet the broadcast does not reach it.
    for (SendMessageOptions options :
         {SendMessageOptions::RequireReceiver, SendMessageOptions::DontRequireReceiver})
    {
        middle->SendMessage(Text("Ping"), options);
        transform->SendMessage(Text("Ping"), options);
        transform->BroadcastMessage(Text("Ping"), options);
    }
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GameObjectAPI, ALightsColourRoundTripsThroughItsSettings)
{
    Orvel::GameObject* native = MakeObject("Lamp");
    std::string error;
    auto* light = static_cast<Light*>(AddComponentByName(*native, "Light", &error));
    ASSERT_NE(light, nullptr) << error;
    Ref<E::Light> wrapper = Wrap<E::Light>(light);
    wrapper->set_color(E::Color{0.25f, 0.5f, 0.75f, 1.0f});
    // The four channel values are exact in binary floating point, so comparing for equality is
    // sound. A detour through 8-bit channels would show, since 0.5 falls between 127/255 and
    // 128/255.
    EXPECT_EQ(light->GetColor().g, 0.5f);
    const E::Color back = wrapper->get_color();
    EXPECT_EQ((std::array{back.r, back.g, back.b, back.a}), (std::array{0.25f, 0.5f, 0.75f, 1.0f}));
    // Destroying the game object takes the light with it while the wrapper lives on, so the getter
    // has to notice the missing native object and raise.
    DestroyObjectImmediate(native, false);
    EXPECT_EQ(Raised([&] { wrapper->get_color(); }), "System.NullReferenceException: ");
}
} // namespace
