/*
 * Exercises the object side of the scripting layer: delayed invokes, wrappers, deferred
 * destruction, scriptable objects, by-name messages, component searches and two walks up a class
 * hierarchy. The fixture tests build small game object trees, attach scripts, call the native
 * functions, and compare recorded calls, logs and wrapper identity. The last two tests use no
 * fixture; they start the test runtime themselves and run tables of cases over class records.
 * Where an object is about to be destroyed and looked up again, its instance ID is copied first,
 * because the native pointer can't be used afterwards.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"

namespace
{
using Calls = std::vector<std::string>;
using ScriptObjectAPI = ScriptFixture;

// The component searches and the by-type factory take a System.Type object, not a class pointer,
// so the tests wrap their classes here.
ScriptingObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return GetScriptingSystemTypeObject(klass);
}
} // namespace

TEST_F(ScriptObjectAPI, InvokeRunsRepeatsAndCancels)
{
    MonoBehaviour* invoker = AddScript(*MakeObject("inv"), MakeScript("Invoker"));
    // A refused call must leave nothing queued, which the IsInvokingAny check after both refusals
    // confirms. A rate of exactly 0 is accepted further down and means a single run.
    EXPECT_FALSE(invoker->InvokeDelayed("Tick", 0.0f, 0.00001f)) << "a repeat rate of 0.00001 is refused";
    EXPECT_FALSE(invoker->InvokeDelayed("Tick", 0.0f, -1.0f));
    EXPECT_FALSE(invoker->IsInvokingAny());

    ASSERT_TRUE(invoker->InvokeDelayed("Tick", 0.1f, 0.0f));
    ASSERT_TRUE(invoker->InvokeDelayed("Tick", 0.1f, 0.0f));
    // Queuing succeeds even though the script has no such method: the name is not checked here,
    // and the call is later dropped without a log entry.
    ASSERT_TRUE(invoker->InvokeDelayed("NoSuchMethod", 0.0f, 0.0f));
    EXPECT_TRUE(invoker->IsInvokingByName("Tick"));
    // The first frame brings the time to 0.05, short of the 0.1 delay, so nothing is recorded. The
    // second brings it to 0.15 and both queued ticks run.
    RunFrame(0.05);
    EXPECT_EQ(TakeCalls(), Calls{});
    RunFrame(0.1);
    EXPECT_EQ(TakeCalls(), (Calls{"inv:Tick", "inv:Tick"}))
        << "two independent calls; a missing method is skipped";
    EXPECT_FALSE(invoker->IsInvokingAny());
    EXPECT_TRUE(LogsContaining("NoSuchMethod").empty());

    // With no delay and a rate of 0.5, ticks fall due at 0, 0.5 and 1.0 after this call. Five
    // frames of 0.25 cover 1.25 seconds, hence three ticks; the next would be due at 1.5.
    ASSERT_TRUE(invoker->InvokeDelayed("Tick", 0.0f, 0.5f));
    for (int i = 0; i < 5; ++i)
        RunFrame(0.25);
    EXPECT_EQ(TakeCalls().size(), 3u) << "every half second";
    invoker->CancelAllInvokes();
    EXPECT_FALSE(invoker->IsInvokingAny()) << "CancelInvoke without a name cancels repeating calls too";

    ASSERT_TRUE(invoker->InvokeDelayed("CancelFromInside", 0.0f, 0.1f));
    RunFrame(0.1);
    // The second frame matters: a repeating call that survived its own cancellation would be
    // recorded again here.
    RunFrame(0.1);
    EXPECT_EQ(TakeCalls(), (Calls{"inv:CancelFromInside"})) << "cancelled from inside the invoked method";
    EXPECT_FALSE(invoker->IsInvokingByName("CancelFromInside"));
}

TEST_F(ScriptObjectAPI, WrappersAreMadeOnDemandAndReused)
{
    Orvel::GameObject* hero = MakeObject("hero");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(hero);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingClassOfObject(wrapper),
              m_Manager->GetScriptingClassForClassID(Orvel::GameObject::kClassID));
    // Identity is checked, not just equality of IDs: scripts compare references, so a second
    // wrapper for the same native object would break them.
    EXPECT_EQ(GetOrCreateScriptingObject(hero), wrapper);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(wrapper), hero->GetInstanceID());
    EXPECT_EQ(ScriptingObjectFromInstanceID(hero->GetInstanceID()), wrapper);
    EXPECT_EQ(ScriptingObjectFromInstanceID(0), nullptr);

    std::string error;
    Object* bare = AddComponent(*hero, MonoBehaviour::kClassID, error);
    EXPECT_EQ(GetOrCreateScriptingObject(bare), nullptr) << "a script component makes its own instance";

    // The reference keeps the managed wrapper alive past the native object, so that its cleared
    // native pointer can still be read after the destruction.
    calvex::Ref<calvex::MObject> keep = calvex::Ref<calvex::MObject>::FromObject(wrapper);
    DestroyObjectImmediate(hero, false);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper), nullptr)
        << "a destroyed object's wrapper reads as gone";
}

TEST_F(ScriptObjectAPI, DestroyFromScriptStopsBehavioursAtOnceAndDestroysLater)
{
    Orvel::GameObject* parent = MakeObject("parent");
    Orvel::GameObject* child = MakeObject("child");
    Orvel::GameObject* grandchild = MakeObject("grandchild");
    Parent(child, parent);
    Parent(grandchild, child);
    MonoBehaviour* onParent = AddScript(*parent, MakeScript("LifeCycle"));
    MonoBehaviour* onChild = AddScript(*child, MakeScript("LifeCycle"));
    MonoBehaviour* onGrandchild = AddScript(*grandchild, MakeScript("LifeCycle"));
    const int32_t parentID = parent->GetInstanceID();
    // Even with a delay of 0 the object outlives the call. Behaviours on the object and its direct
    // children are disabled at once, while the object itself can still be found until the next
    // frame has run.
    DestroyObjectFromScript(parentID, 0.0f);
    EXPECT_FALSE(onParent->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled()) << "one level of children only";
    EXPECT_NE(Find(parentID), nullptr);
    RunFrame();
    EXPECT_EQ(Find(parentID), nullptr);
}

TEST_F(ScriptObjectAPI, ScriptableObjectsAreCreatedByNameTypeOrNew)
{
    // Both scripts have to exist before the lookups by name. LifeCycle is then found but has the
    // wrong base class, whereas Nothing is not found at all, and the two failures log different
    // messages.
    MakeScript("Settings");
    MakeScript("LifeCycle");
    ScriptingObjectPtr settings = CreateScriptableObjectInstanceFromName("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GetScriptingClassOfObject(settings), TestClass("", "Settings"));
    auto* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(settings));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetGameObject(), nullptr);
    EXPECT_EQ(native->GetScriptKind(), 1);
    // Nothing stands before the colon, where entries from attached scripts carry their object's
    // name. The record is searched in place, so other entries and their order don't matter.
    EXPECT_NE(
        std::find(ScriptCoreTests::Calls().begin(), ScriptCoreTests::Calls().end(), ":Settings.OnEnable"),
        ScriptCoreTests::Calls().end())
        << "a scriptable object is enabled as it is made";

    EXPECT_EQ(CreateScriptableObjectInstanceFromName("LifeCycle"), nullptr);
    EXPECT_EQ(
        LogsContaining("Instance of LifeCycle couldn't be created. The the script class needs to derive from "
                       "ScriptableObject.")
            .size(),
        1u);
    EXPECT_EQ(CreateScriptableObjectInstanceFromName("Nothing"), nullptr);
    EXPECT_EQ(
        LogsContaining("Instance of Nothing couldn't be created because there is no script with that name.")
            .size(),
        1u);
    EXPECT_NE(CreateScriptableObjectInstanceFromType(TypeOf(TestClass("", "Settings"))), nullptr);

    calvex::Ref<ScriptCoreTests::Settings> made = calvex::New<ScriptCoreTests::Settings>();
    EXPECT_NE(made->GetInstanceID(), 0) << "new binds a native object";
    EXPECT_EQ(LogsContaining(
                  "Settings must be instantiated using the ScriptableObject.CreateInstance method instead "
                  "of new Settings.")
                  .size(),
              1u);
    const int32_t id = made->GetInstanceID();
    // The native object is already bound by the constructor, so this second call must not replace
    // it; a new binding would show up as a different instance ID.
    CreateScriptableObjectForNewObject(made.Object());
    EXPECT_EQ(made->GetInstanceID(), id) << "a bound object is left alone";
}

TEST_F(ScriptObjectAPI, ByNameMessagesFollowTheHierarchy)
{
    Orvel::GameObject* root = MakeObject("root");
    Orvel::GameObject* a = MakeObject("a");
    Orvel::GameObject* b = MakeObject("b");
    Orvel::GameObject* c = MakeObject("c");
    Parent(a, root);
    Parent(b, root);
    Parent(c, a);
    MonoScript* receiver = MakeScript("Receiver", "Game");
    for (Orvel::GameObject* object : {root, a, b, c})
        AddScript(*object, receiver);
    // The root gets a second receiver, so it answers twice wherever it is reached, while the other
    // objects answer once.
    AddScript(*root, receiver);
    TakeCalls();

    EXPECT_TRUE(SendScriptMessageToGameObject(*root, "Ping", nullptr));
    EXPECT_EQ(TakeCalls(), (Calls{"root:Ping", "root:Ping"})) << "every script component of the object";
    EXPECT_TRUE(BroadcastScriptMessageToGameObject(*root, "Ping", nullptr));
    // The broadcast goes depth first: the child c comes directly after its parent a and before a's
    // sibling b.
    EXPECT_EQ(TakeCalls(), (Calls{"root:Ping", "root:Ping", "a:Ping", "c:Ping", "b:Ping"}));
    EXPECT_TRUE(SendScriptMessageUpwards(*c, "Ping", nullptr));
    EXPECT_EQ(TakeCalls(), (Calls{"c:Ping", "a:Ping", "root:Ping", "root:Ping"}));
    EXPECT_FALSE(SendScriptMessageToGameObject(*root, "Unknown", nullptr));

    b->SetActive(false);
    EXPECT_FALSE(SendScriptMessageToGameObject(*b, "Ping", nullptr)) << "an inactive object receives nothing";

    // The boxed 7 reaches Take as a floating-point 7.000000. The double 1e300 is far beyond the
    // int range and is clamped to 2147483647 for TakeInt. TakeTwo produces only a log entry.
    int32_t value = 7;
    calvex::Ref<calvex::MObject> boxed = calvex::Ref<calvex::MObject>::FromObject(
        BoxScriptingValue(m_Manager->GetCommonClasses().int32, &value));
    SendScriptMessageToGameObject(*c, "Take", boxed.Object());
    double huge = 1e300;
    calvex::Ref<calvex::MObject> big = calvex::Ref<calvex::MObject>::FromObject(
        BoxScriptingValue(m_Manager->GetCommonClasses().doubleClass, &huge));
    SendScriptMessageToGameObject(*c, "TakeInt", big.Object());
    SendScriptMessageToGameObject(*c, "TakeTwo", boxed.Object());
    EXPECT_EQ(TakeCalls(), (Calls{"c:Take 7.000000", "c:TakeInt 2147483647"}))
        << "numbers convert to the parameter type, saturating; a method of two parameters is not called";
    EXPECT_EQ(
        LogsContaining("Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 "
                       "parameter but the function requires 2.")
            .size(),
        1u);

    const int32_t cID = c->GetInstanceID();
    // The handler destroys c while the walk is on it. The call still reports true because c did
    // receive the message, but a and root get nothing: the walk can't go on from an object that is
    // gone.
    EXPECT_TRUE(SendScriptMessageUpwards(*c, "DestroyOwner", nullptr));
    EXPECT_EQ(TakeCalls(), (Calls{"c:DestroyOwner"})) << "the walk stops at the destroyed object";
    EXPECT_EQ(Find(cID), nullptr);
}

TEST_F(ScriptObjectAPI, GetComponentByEngineClassScriptClassAndInterface)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    Orvel::GameObject* hero = MakeObject("hero");
    Orvel::GameObject* child = MakeObject("child");
    Parent(child, hero);
    MonoBehaviour* life = AddScript(*hero, MakeScript("LifeCycle"));
    MonoBehaviour* damageable = AddScript(*child, MakeScript("Damageable"));
    child->SetActive(false);

    EXPECT_EQ(GetComponentForScriptType(*hero, TypeOf(engine.monoBehaviour)), life->GetInstance());
    // The transform has no script instance, so the search has to return the same on-demand wrapper
    // that GetOrCreateScriptingObject gives.
    EXPECT_EQ(GetComponentForScriptType(*hero, TypeOf(m_Manager->GetScriptingClassForClassID(4))),
              GetOrCreateScriptingObject(hero->GetTransform()));
    EXPECT_EQ(GetComponentForScriptType(*hero, TypeOf(TestClass("", "LifeCycle"))), life->GetInstance());
    EXPECT_EQ(GetComponentForScriptType(*hero, TypeOf(TestClass("", "Thrower"))), nullptr);
    EXPECT_EQ(GetComponentForScriptType(*hero, TypeOf(m_Manager->GetCommonClasses().int32)), nullptr)
        << "a message parameter code matches no component";

    // The same request runs twice with just includeInactive changed, so the flag alone accounts
    // for the different results. The match sits on the inactive child, not on hero.
    ComponentSearchRequest inChildren;
    inChildren.gameObject = hero;
    inChildren.type = TypeOf(TestClass("", "IDamageable"));
    inChildren.recursive = true;
    inChildren.includeInactive = false;
    EXPECT_EQ(FindComponentsForScript(inChildren), nullptr) << "the child's own flag is off";
    inChildren.includeInactive = true;
    EXPECT_EQ(FindComponentsForScript(inChildren), damageable->GetInstance())
        << "found through its interface";

    // The search starts at the inactive child and excludes inactive objects, yet still finds the
    // script on the active parent: an inactive starting point doesn't stop the upward walk.
    ComponentSearchRequest inParent;
    inParent.gameObject = child;
    inParent.type = TypeOf(TestClass("", "LifeCycle"));
    inParent.recursive = true;
    inParent.includeInactive = false;
    inParent.direction = kSearchUp;
    EXPECT_EQ(FindComponentsForScript(inParent), life->GetInstance());

    // includeInactive is left at its default here, and the expected four components include the
    // two on the inactive child.
    ComponentSearchRequest all;
    all.gameObject = hero;
    all.type = TypeOf(engine.component);
    all.firstOnly = false;
    all.recursive = true;
    auto* array = static_cast<ScriptingArrayPtr>(FindComponentsForScript(all));
    EXPECT_EQ(GetScriptingArrayLength(array), 4u) << "two transforms and two scripts";
    // The array is typed by the class asked for, not by the classes of the components found in it.
    EXPECT_EQ(GetScriptingClassOfObject(array), calvex::ArrayClassOf(engine.component));
}

TEST_F(ScriptObjectAPI, ListFormReusesTheListsArrayAndClearsItsTail)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    Orvel::GameObject* full = MakeObject("full");
    AddScript(*full, MakeScript("LifeCycle"));
    AddScript(*full, MakeScript("Thrower"));
    Orvel::GameObject* bare = MakeObject("bare");
    auto list = calvex::List<calvex::Ref<OrvelEngine::Component>>::New();

    ComponentSearchRequest request;
    request.type = TypeOf(engine.component);
    request.firstOnly = false;
    request.typeAsElementClass = false;
    request.resultList = list.Object();
    request.gameObject = full;
    // With a result list set, the matches go into the list and the return value stays null, so
    // null does not mean that nothing was found.
    EXPECT_EQ(FindComponentsForScript(request), nullptr);
    ASSERT_EQ(list->Count(), 3);
    calvex::ArrayBase* items = list->Items();
    ASSERT_EQ(GetScriptingArrayLength(items), 3u);
    EXPECT_EQ(GetScriptingArrayRefElement(items, 0), GetOrCreateScriptingObject(full->GetTransform()));
    // Read after the first fill, so that the second fill can be shown to raise the version by
    // exactly one, as a single change to the list.
    const int32_t version = list->_version;

    // The bare object has just its transform, so the count drops from 3 to 1 while the array keeps
    // its three slots. Slots 1 and 2 must be cleared, or the list would go on holding the
    // components of the previous search.
    request.gameObject = bare;
    FindComponentsForScript(request);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(), items) << "a long enough array is reused";
    EXPECT_EQ(GetScriptingArrayRefElement(items, 1), nullptr);
    EXPECT_EQ(GetScriptingArrayRefElement(items, 2), nullptr);
    EXPECT_EQ(list->_version, version + 1);
}

namespace
{
struct HierarchySearchCase
{
    const char* name;
    const char* start;
    const char* stop;
    const char* foundIn; // null: nothing found
};

// A null name maps to a null class, which lets the case table express both a missing start and a
// search with no stop class.
const calvex::ClassInfo* TestAssemblyClass(const char* name)
{
    return name == nullptr
               ? nullptr
               : calvex::FindClassInImage(calvex::FindImage("CalvexTests.dll"), "CalvexTests", name);
}
} // namespace

// FastComponent : Component : Thing : EngineObject; FastComponent has its own
// Speed and Add, Component has Update, Add, Twice and two Overloads.
TEST(ScriptMethodSearch, TheHierarchySearchStartsAtTheClassAndStopsBeforeTheStopClass)
{
    // The runtime has to be up before the class lookups in the loop, which search its loaded
    // images.
    calvextest::EnsureTestRuntime();
    // The stop class itself is not searched: Update is declared by Component, so stopping at
    // Component finds nothing, while stopping at Thing, one level higher, finds it. Starting and
    // stopping at Component still searches Component, because the start class is looked at first.
    // Node is not an ancestor of FastComponent, so it never ends the walk.
    const HierarchySearchCase cases[] = {
        {"Speed", "FastComponent", "Component", "FastComponent"},
        {"Add", "FastComponent", nullptr, "FastComponent"},
        {"Update", "FastComponent", nullptr, "Component"},
        {"Update", "FastComponent", "Thing", "Component"},
        {"Update", "FastComponent", "Component", nullptr},
        {"Update", "Component", "Component", "Component"},
        {"Update", "FastComponent", "Node", "Component"},
        {"Twice", "FastComponent", nullptr, "Component"},
        {"Overload", "FastComponent", nullptr, "Component"},
        {"Missing", "FastComponent", nullptr, nullptr},
        {"Update", nullptr, nullptr, nullptr},
    };
    for (const HierarchySearchCase& c : cases)
    {
        // Null names are replaced by text because appending a null char pointer to a std::string
        // is undefined behaviour.
        SCOPED_TRACE(std::string(c.name) + " from " + (c.start ? c.start : "null") + " stopping at " +
                     (c.stop ? c.stop : "null"));
        const ScriptingMethodPtr found =
            FindScriptingMethodInHierarchy(c.name, TestAssemblyClass(c.start), TestAssemblyClass(c.stop));
        if (c.foundIn == nullptr)
        {
            EXPECT_TRUE(found.IsNull());
            continue;
        }
        // This must be an ASSERT: the last check dereferences found.method, which a null result
        // could not support.
        ASSERT_FALSE(found.IsNull());
        EXPECT_STREQ(GetScriptingMethodName(found), c.name);
        // The name alone would not prove the right match: Add exists in both FastComponent and
        // Component, and only the declaring class tells them apart.
        EXPECT_EQ(found.method->klass, TestAssemblyClass(c.foundIn));
    }
}

// Holds class pointers rather than names, since the hand-made records belong to no image and can't
// be looked up.
struct NonGenericCase
{
    const char* what;
    const calvex::ClassInfo* start;
    const calvex::ClassInfo* stop;
    const calvex::ClassInfo* expected;
};

TEST(ScriptMethodSearch, TheFirstNonGenericClassSkipsDefinitionsAndInstancesUpToTheStopClass)
{
    calvextest::EnsureTestRuntime();
    // leaf : outer : inner : Component, outer and inner instances of one
    // generic definition: hand-made records (the runtime's only generic class
    // is the list) marked as the runtime marks them.
    const calvex::ClassInfo* base = TestAssemblyClass("Component");
    calvex::ClassInfo definition;
    // A definition carries a flag of its own, whereas an instance is recognised by its pointer to
    // the definition. The walk has to skip both kinds.
    definition.genericDefinition = true;
    definition.parent = base;
    calvex::ClassInfo inner;
    inner.genericDefinitionClass = &definition;
    inner.parent = base;
    calvex::ClassInfo outer;
    outer.genericDefinitionClass = &definition;
    // Chaining one instance to another makes the walk skip twice in a row; skipping a single level
    // would return inner instead of Component.
    outer.parent = &inner;
    calvex::ClassInfo leaf;
    leaf.parent = &outer;
    const calvex::ClassInfo* list = calvex::ClassOf<calvex::List<calvex::Ref<calvextest::Node>>>();

    // From outer with no stop class, the walk passes outer and inner and ends at Component. With
    // inner as the stop class it returns inner, although that is generic. With Thing as the stop
    // class, Component is reached first and wins. The leaf is returned directly, since a generic
    // parent doesn't make a class generic.
    const NonGenericCase cases[] = {
        {"a plain class is its own answer", &leaf, nullptr, &leaf},
        {"a generic definition", &definition, nullptr, base},
        {"two generic instances in a row", &outer, nullptr, base},
        {"the stop class ends the walk", &outer, &inner, &inner},
        {"a generic stop class is returned as it is", &outer, &outer, &outer},
        {"a stop class above the answer changes nothing", &outer, TestAssemblyClass("Thing"), base},
        {"the core library's list", list, nullptr, list->parent},
        {"null", nullptr, nullptr, nullptr},
    };
    for (const NonGenericCase& c : cases)
        EXPECT_EQ(GetFirstNonGenericScriptingClass(c.start, c.stop), c.expected) << c.what;
}
