/*
 * Checks the rules for adding and removing components: what a class requires, what it conflicts
 * with, and what may repeat. Small template classes are registered under the IDs the real relation
 * tables use, so those tables apply without the real components. Scripts are played by a table of
 * functions in which a script class is just the address of a name string. The fixture installs the
 * script functions and the relations once the class registry stands, and the tests compare lists
 * of class IDs in component order and the exact error texts.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Player/Settings/ComponentRequirement.h"
#include "Runtime/Scene/ComponentRelations.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <map>
#include <vector>

namespace
{
// Components under the IDs and names the relation tables name, so the real
// rules apply; the scripting layer is a fake that knows two script classes.
template <int32_t kID> class RuleComponent : public Orvel::Component
{
public:
    RuleComponent(int32_t label, CreationMode mode) : Component(label, mode) {}
    // Each ID makes its own class, so one template serves every row of the table below.
    int32_t GetClassID() const override { return kID; }
};

// One row of the class table. Abstract classes use ProduceNothing as their factory, which is also
// how they are recognised when registered.
struct RuleClass
{
    int32_t classID;
    const char* name;
    int32_t baseClassID;
    ObjectFactory factory;
};

// Builds the row for a class that can be created, taking ID and factory from the same template
// argument so that they cannot disagree.
template <int32_t kID> constexpr RuleClass Concrete(const char* name, int32_t base)
{
    return {kID, name, base, &ProduceObject<RuleComponent<kID>>};
}

// Bases first.
const RuleClass kRuleClasses[] = {
    Concrete<20>("Camera", 2),
    Concrete<124>("FlareLayer", 2),
    {25, "Renderer", 2, &ProduceNothing},
    Concrete<23>("MeshRenderer", 25),
    Concrete<212>("SpriteRenderer", 25),
    Concrete<33>("MeshFilter", 2),
    {56, "Collider", 2, &ProduceNothing},
    Concrete<65>("BoxCollider", 56),
    Concrete<64>("MeshCollider", 56),
    Concrete<54>("Rigidbody", 2),
    Concrete<50>("Rigidbody2D", 2),
    {180, "AudioBehaviour", 2, &ProduceNothing},
    Concrete<82>("AudioSource", 180),
    Concrete<81>("AudioListener", 180),
    Concrete<169>("AudioFilter", 2),
    Concrete<223>("Canvas", 2),
    Concrete<114>("MonoBehaviour", 2),
};

void RegisterRuleClasses()
{
    // Walks the table in order, so a base such as 25 is known before 23 and 212 name it. The last
    // argument is true for the rows without a real factory, marking them as abstract.
    for (const RuleClass& rule : kRuleClasses)
        Object::RegisterClass(rule.classID, rule.baseClassID, rule.name, 16, rule.factory,
                              rule.factory == &ProduceNothing);
}

// Script classes are names; a script component remembers its class here.
std::map<const Object*, std::string> s_ScriptOf;
// The addresses of these two strings serve as the class handles, so they have to outlive every
// handle given out.
const std::string kMover = "Mover";
const std::string kSingleton = "Singleton";

// The handle must be non-null and come from ScriptClassByName, since it is dereferenced without a
// check.
const std::string& AsClass(ScriptClassHandle handle)
{
    return *static_cast<const std::string*>(handle);
}

void SetUpScript(Orvel::Component& component, ScriptClassHandle scriptClass, Object*)
{
    // Keyed by the component's address. The map is cleared in SetUp because a later test may get a
    // component at the same address.
    s_ScriptOf[&component] = scriptClass != nullptr ? AsClass(scriptClass) : "";
}
Object* NoScriptAsset(ScriptClassHandle)
{
    return nullptr;
}
// Returns the address of the constant, not of the argument, so equal names give equal handles and
// these can be compared as pointers. Unknown names give null.
ScriptClassHandle ScriptClassByName(const char* name)
{
    if (name == kMover)
        return &kMover;
    return name == kSingleton ? &kSingleton : nullptr;
}
ScriptClassHandle ScriptClassOf(const Orvel::Component& component)
{
    // Uses find rather than the index operator, so asking about a component that is not a script
    // does not add an entry for it.
    auto found = s_ScriptOf.find(&component);
    return found == s_ScriptOf.end() ? nullptr : ScriptClassByName(found->second.c_str());
}
// "Singleton" allows one instance per game object.
bool CheckScript(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass, std::string* error)
{
    if (AsClass(scriptClass) != kSingleton)
        return true;
    // Looks at the components already present; the one being added is not among them yet, so the
    // first "Singleton" passes and the second is refused.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (ScriptClassOf(*gameObject.GetComponentAtIndex(i)) == &kSingleton)
        {
            *error = "Can't add 'Singleton' to " + std::string(gameObject.GetName()) +
                     " because a 'Singleton' is already added to the game object!";
            return false;
        }
    }
    return true;
}
// "Mover" requires a Rigidbody.
void RequiredOfScript(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass,
                      const ComponentRequestList&, ComponentRequestList& out)
{
    // Asks for class 54 only while the object has none, so a second "Mover" brings no second
    // Rigidbody.
    if (AsClass(scriptClass) == kMover && gameObject.FindComponentOfClass(54) == nullptr)
        out.push_back(ComponentRequest{54, nullptr});
}
const char* ScriptName(ScriptClassHandle scriptClass)
{
    // The pointer stays valid because it points into one of the constants above.
    return AsClass(scriptClass).c_str();
}

// Filled by position, so the order must follow the members of ScriptComponentSupport.
const ScriptComponentSupport kFakeScripts{&SetUpScript,      &NoScriptAsset, &ScriptClassByName, &CheckScript,
                                          &RequiredOfScript, &ScriptClassOf, &ScriptName};

class ComponentRules : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        Object::AddClassRegistration(Orvel::GameObject::kClassID, &Orvel::RegisterClass_GameObject,
                                     &Orvel::InitializeGameObjectClass, nullptr,
                                     &Orvel::CleanupGameObjectClass);
        Object::AddClassRegistration(Orvel::Component::kClassID, &Orvel::RegisterClass_Component, nullptr,
                                     nullptr, nullptr);
        RegisterSceneSubsystem();
        // A single callback, entered under ID 20, registers every row of the table.
        Object::AddClassRegistration(20, &RegisterRuleClasses, nullptr, nullptr, nullptr);
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        s_ScriptOf.clear();
        // The script functions and relations go in last, when the classes they refer to are
        // registered.
        SetScriptComponentSupport(&kFakeScripts);
        SetComponentRelations(&GetComponentRequirementRelations());
    }

    void TearDown() override
    {
        SetScriptComponentSupport(nullptr);
        // Destroying a root takes its children along: each one is looked up again.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        // IDs are collected instead of pointers, as a pointer to a child would dangle once its
        // root is destroyed.
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            DestroyObjectImmediate(Find(instanceID), true);
        FreshObjectRegistry::TearDown();
        SetComponentRelations(nullptr);
    }

    // Keeps the component order, so a test sees not only what was added but also in which place.
    static std::vector<int32_t> ClassesOf(const Orvel::GameObject& gameObject)
    {
        std::vector<int32_t> classes;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            classes.push_back(gameObject.GetComponentEntry(i).classID);
        return classes;
    }

    static std::vector<int32_t> Values(const dynamic_array<int32_t>& set) { return {set.begin(), set.end()}; }

    static Orvel::Component* Add(Orvel::GameObject& gameObject, const char* name, std::string& error)
    {
        // Cleared first, so a message left by an earlier refusal cannot pass for one from this
        // call.
        error.clear();
        return AddComponentByName(gameObject, name, &error);
    }
};

TEST_F(ComponentRules, TablesExpandEveryRuleToTheRegisteredSubclasses)
{
    EXPECT_EQ(Values(GetRequiredComponentClasses(23)), std::vector<int32_t>{4}); // through Renderer
    EXPECT_EQ(Values(GetRequiredComponentClasses(223)), std::vector<int32_t>{224});
    EXPECT_EQ(Values(GetRequiredComponentClasses(102)), (std::vector<int32_t>{4, 23})); // unregistered key
    EXPECT_EQ(Values(GetConflictingComponentClasses(65)),
              (std::vector<int32_t>{50, 53, 230})); // via Collider
    // A rule for a base reaches the classes registered under it: 23 and 65 get theirs through 25
    // and 56. The classes named on the other side are not spread out: the set of 248 below holds
    // 56 itself, not 64 or 65.
    EXPECT_EQ(Values(GetConflictingComponentClasses(212)), (std::vector<int32_t>{23, 33}));
    EXPECT_EQ(Values(GetConflictingComponentClasses(248)), (std::vector<int32_t>{54, 56, 248}));
    // An unknown class and a class without conflicts both answer an empty set, so callers need no
    // special case.
    EXPECT_TRUE(GetRequiredComponentClasses(999).empty());
    EXPECT_TRUE(GetConflictingComponentClasses(4).empty());
    EXPECT_TRUE(IsMultipleComponentAllowed(82));
    EXPECT_TRUE(IsMultipleComponentAllowed(65));
    EXPECT_FALSE(IsMultipleComponentAllowed(54));
    EXPECT_FALSE(IsMultipleComponentAllowed(56)); // derived classes only by their own ID
}

TEST_F(ComponentRules, TablesFollowTheClassesOfARegistrySetUpAgain)
{
    EXPECT_TRUE(GetConflictingComponentClasses(135).empty()) << "not registered yet";
    // The derivation data is built again in place, at the address it had.
    Object::RegisterClass(135, 56, "SphereCollider", 16, &ProduceObject<RuleComponent<135>>, false);
    // Setting the registry up again must make the tables expand anew. A check of the derivation
    // data's address alone would miss the change and keep the empty set.
    Object::SetUpClassRegistry();
    // The same set as for 65, because both derive from 56.
    EXPECT_EQ(Values(GetConflictingComponentClasses(135)), (std::vector<int32_t>{50, 53, 230}));
}

TEST_F(ComponentRules, RequirementsAreAddedFirstAndTheRequestedComponentIsTheResult)
{
    // Starts without any component, so the Transform found below can only have come from a
    // requirement.
    Orvel::GameObject* object = CreateGameObject("Rig", {});
    ASSERT_NE(object, nullptr);
    std::string error;
    Orvel::Component* flare = Add(*object, "FlareLayer", error);
    ASSERT_NE(flare, nullptr) << error;
    EXPECT_EQ(flare->GetCachedClassID(), 124);
    // Transform for the camera first, then the camera, then the flare layer.
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 20, 124}));
    EXPECT_TRUE(error.empty());

    // A canvas needs a rect transform: the new one takes over the plain transform's place.
    Orvel::GameObject* panel = CreateGameObjectWithTransform("Panel");
    Orvel::GameObject* child = CreateGameObjectWithTransform("Child");
    child->GetTransform()->SetParentWithFlags(panel->GetTransform(), 0);
    ASSERT_NE(Add(*panel, "OrvelEngine.Canvas", error), nullptr) << error;
    EXPECT_EQ(ClassesOf(*panel), (std::vector<int32_t>{224, 223}));
    // The child has to follow to the new transform; a link left on the replaced one would point to
    // a destroyed object.
    EXPECT_EQ(child->GetTransform()->GetParent(), panel->GetTransform());
    EXPECT_NE(DynamicCastRectTransform(panel->GetTransform()), nullptr);
}

TEST_F(ComponentRules, RefusalsNameTheRuleAndAddNothing)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Crate");
    std::string error;
    // The crate now holds 4 and 65, and the cases below are refused for different reasons: already
    // present, conflicting, abstract, missing a requirement, unknown, and not a component.
    ASSERT_NE(Add(*object, "BoxCollider", error), nullptr);
    const struct
    {
        const char* className;
        const char* message;
    } kCases[] = {
        {"Transform",
         "Can't add component 'Transform' to Crate because such a component is already added to the "
         "game object!"},
        {"Rigidbody2D", "Can't add component 'Rigidbody2D' to Crate because it conflicts with the existing "
                        "'BoxCollider' derived component!"},
        {"Renderer",
         "Cannot add component of type 'Renderer' because it is abstract. Add component of type that "
         "is derived from 'Renderer' instead."},
        {"AudioFilter", "Adding component failed. Add required component of type 'AudioListener' or "
                        "'AudioSource' to the game object 'Crate' first."},
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"GameObject", "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const auto& test : kCases)
    {
        EXPECT_EQ(Add(*object, test.className, error), nullptr) << test.className;
        EXPECT_EQ(error, test.message);
    }
    // Read after all six refusals, so a requirement added before its request was refused would
    // show up here.
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 65}));

    // Several colliders of one kind are allowed; the direct path refuses a second transform by itself.
    EXPECT_NE(Add(*object, "BoxCollider", error), nullptr);
    EXPECT_EQ(AddComponent(*object, Transform::kClassID, error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
}

TEST_F(ComponentRules, PlannedRequirementsConflictingWithEachOtherAreRefused)
{
    // A sprite renderer conflicts with a mesh renderer that a planned requirement would bring.
    Orvel::GameObject* object = CreateGameObjectWithTransform("Sprite");
    std::string error;
    // 212 conflicts with 23 and 33, so with the sprite renderer in place the mesh filter is turned
    // down.
    ASSERT_NE(Add(*object, "SpriteRenderer", error), nullptr);
    EXPECT_EQ(Add(*object, "MeshFilter", error), nullptr);
    EXPECT_EQ(error, "Can't add component 'MeshFilter' to Sprite because it conflicts with the existing "
                     "'SpriteRenderer' derived component!");
    ComponentRequestList plan(kMemTempAlloc);
    ComponentRequestList inProgress(kMemTempAlloc);
    // The mesh filter is only being planned and is not on the object. The conflict must still be
    // found, and the message then leaves out "existing".
    inProgress.push_back(ComponentRequest{33, nullptr});
    Orvel::GameObject* empty = CreateGameObjectWithTransform("Empty");
    EXPECT_FALSE(CanAddComponent(*empty, 212, nullptr, plan, inProgress, &error));
    EXPECT_EQ(error,
              "Can't add component 'SpriteRenderer' to Empty because it conflicts with the 'MeshFilter' "
              "derived component!");
    // A refused request leaves nothing behind in the plan.
    EXPECT_TRUE(plan.empty());
}

TEST_F(ComponentRules, RemovingAComponentAnotherRequiresIsRefusedUnlessASecondOneStays)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Rig");
    std::string error;
    Orvel::Component* flare = Add(*object, "FlareLayer", error);
    // Entry 1 is the camera: the flare layer brought in 4 and 20 before itself.
    Orvel::Component* camera = object->GetComponentEntry(1).component;
    ASSERT_NE(flare, nullptr);
    {
        // The capture lives only in this block, so it counts just the message from the refused
        // removal.
        PrintedLogCapture capture;
        DestroyObjectImmediate(camera, false);
        EXPECT_EQ(capture.Count("Can't remove Camera because FlareLayer depends on it"), 1);
    }
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 20, 124}));
    EXPECT_FALSE(CanRemoveComponent(*camera, error));
    EXPECT_TRUE(CanRemoveComponent(*flare, error));

    // With a second camera either may go.
    ASSERT_NE(AddComponent(*object, 20, error), nullptr);
    EXPECT_TRUE(CanRemoveComponent(*camera, error));
    DestroyObjectImmediate(camera, false);
    // The first camera is gone from place 1 and the others moved up, which leaves the second
    // camera last, at index 2.
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 124, 20}));

    // Skipping the check removes the last one anyway.
    DestroyObjectImmediate(object->GetComponentEntry(2).component, true);
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 124}));
}

TEST_F(ComponentRules, ScriptComponentsFollowTheScriptingLayersRules)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Player");
    std::string error;
    Orvel::Component* mover = Add(*object, "Mover", error);
    ASSERT_NE(mover, nullptr) << error;
    // "Mover" asks for 54, which is added first; the script component itself appears under 114,
    // whatever its script class is.
    EXPECT_EQ(ClassesOf(*object), (std::vector<int32_t>{4, 54, 114}));
    EXPECT_EQ(s_ScriptOf[mover], kMover);

    ASSERT_NE(Add(*object, "Singleton", error), nullptr);
    EXPECT_EQ(Add(*object, "Singleton", error), nullptr);
    EXPECT_EQ(error,
              "Can't add 'Singleton' to Player because a 'Singleton' is already added to the game object!");
    // The limit belongs to "Singleton" alone. The Rigidbody is already there, so this second
    // "Mover" needs nothing more.
    EXPECT_NE(Add(*object, "Mover", error), nullptr); // script components may repeat
}
} // namespace
