/*
 * Tests the rules that attributes on script classes impose when components are added: required
 * partners, one instance per game object, and editor scripts. The fixture loads an extra test
 * assembly once per suite, then for every test puts the mono manager into its slot and installs
 * the scripting layer's component support. Two tests ask the attribute helpers directly. The
 * others add components through a managed wrapper or by name and compare the resulting component
 * list, the returned object and the logged reason. Both globals are reset before the base teardown
 * runs.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Core/AttributeHelperEngine.h"
#include "Tests/Scripts/AttributeScriptTestAssembly.h"

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::AttributeHelperEngine;

// The script fixture with "AttributeScriptTests.dll" and the scripting
// layer's component rules installed.
class ComponentAttributes : public ScriptFixture
{
protected:
    // The base set-up comes first because it starts the scripting runtime that the extra assembly
    // is loaded into.
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(AttributeScriptTests::GetAttributeScriptTestsAssemblyEntry());
    }

    // The assemblies are opened by the base class's manager, which is then published in its slot.
    // The component support goes in last, when the classes and the manager it may ask for are in
    // place.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "AttributeScriptTests.dll"});
        GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
        SetScriptComponentSupport(&GetScriptingComponentSupport());
    }

    // Undoes SetUp in reverse order. Both settings are global and outlive the fixture object, so
    // leaving them would hand the next test a manager that belongs to this one.
    void TearDown() override
    {
        SetScriptComponentSupport(nullptr);
        GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    // A class of the test assembly, "MonoBehaviour" of the engine's, or null for "".
    static ScriptingClassPtr Class(const std::string& name)
    {
        // The empty name lets a row of a case table stand for the null class, so null input runs
        // through the same loop as real classes.
        if (name.empty())
            return nullptr;
        if (name == "MonoBehaviour")
            return GetEngineScriptingClasses().monoBehaviour;
        return GetScriptingClassFromName(calvex::FindImage("AttributeScriptTests.dll"), "", name.c_str());
    }
    static Ref<MObject> TypeOf(const std::string& name)
    {
        return Ref<MObject>(GetScriptingSystemTypeObject(Class(name)));
    }
    static std::string NameOfType(MObject* type)
    {
        // Spells a null type as "null", so an expected list can show an empty array slot in its
        // place.
        return type == nullptr ? "null" : GetScriptingClassName(calvex::ClassOfTypeObject(type));
    }

    // Builds a script record for a class of the test assembly in memory, without an asset behind
    // it. The object is registered under a new instance ID before Init names its class and
    // AfterLoad completes it. With editorScript set, adding the class by name is refused.
    MonoScript* MakeAttributeScript(const char* className, bool editorScript = false)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "AttributeScriptTests.dll", editorScript);
        script->AfterLoad(4);
        return script;
    }

    // Asks for the managed object that belongs to the native one, so tests can wrap the same game
    // object again and again instead of keeping the reference.
    static Ref<OrvelEngine::GameObject> Wrap(Orvel::GameObject* gameObject)
    {
        return Ref<OrvelEngine::GameObject>(
            static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(gameObject)));
    }

    // Each component's class: a script component's script class, else the engine class.
    static std::vector<std::string> ComponentClasses(Orvel::GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Orvel::Component* component = gameObject.GetComponentAtIndex(i);
            // All script components share one native class, so its name could not tell Partner
            // from Single. Their managed class is reported instead.
            names.push_back(component->IsDerivedFrom(MonoBehaviour::kClassID)
                                ? GetScriptingClassName(static_cast<MonoBehaviour*>(component)->GetClass())
                                : Object::ClassNameOfID(component->GetClassID()));
        }
        return names;
    }

    // The one log entry naming the refusal, and that it names the game object.
    void ExpectRefusalLogged(const std::string& text, const Orvel::GameObject& gameObject)
    {
        // The search matches substrings, so the full text is compared again below; an entry with
        // extra words would be found but then fail. The assertion on the count keeps logged[0]
        // from indexing an empty vector, but it leaves just this helper, and the calling test
        // carries on.
        const std::vector<ScriptLogEntry> logged = LogsContaining(text);
        ASSERT_EQ(logged.size(), 1u) << text;
        EXPECT_EQ(logged[0].message, text);
        EXPECT_EQ(logged[0].instanceID, gameObject.GetInstanceID()) << text;
    }
};
} // namespace

// Asks for each class's required components and compares them slot by slot. NeedsRectToo shows the
// order: its own RectTransform comes first, then Partner, which it inherits from its base.
TEST_F(ComponentAttributes, RequiredComponentsFollowTheClassChain)
{
    const struct
    {
        const char* className;
        std::vector<std::string> required; // empty: no array
    } cases[] = {
        // Directly below MonoBehaviour with one attribute: its three slots as they are.
        {"NeedsPartner", {"Partner", "null", "null"}},
        {"NeedsPartnerAndRect", {"Partner", "RectTransform"}},
        // The class's own requirement first, then its base's.
        {"NeedsRectToo", {"RectTransform", "Partner"}},
        {"Partner", {}},
        {"MonoBehaviour", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        // Asked the way the component rules ask: by name through the engine's class record.
        const ScriptingArrayPtr types = GetRequiredComponentTypes(Class(c.className));
        // An empty expected list means that no array at all may come back, so an array of length 0
        // would fail here.
        ASSERT_EQ(types != nullptr, !c.required.empty()) << c.className;
        std::vector<std::string> names;
        for (uint32_t i = 0; types != nullptr && i < GetScriptingArrayLength(types); ++i)
            names.push_back(NameOfType(GetScriptingArrayRefElement(types, i)));
        EXPECT_EQ(names, c.required) << c.className;
        if (types != nullptr)
        {
            // The element class matters as well as the contents: the result has to be an array of
            // Type, not a plain object array that happens to hold types.
            EXPECT_EQ(GetScriptingClassName(static_cast<calvex::ArrayBase*>(types)->ElementClass()),
                      std::string("Type"));
        }
    }
    // Nothing may have been raised along the way, the null class and MonoBehaviour itself
    // included.
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ComponentAttributes, OneInstanceAndEditorMarkersAreFoundOnTheClassOrItsBases)
{
    // The loop below calls the helpers directly from C++, so it would pass even if the engine's
    // class record had not found them. These two checks cover the record.
    EXPECT_FALSE(GetEngineScriptingClasses().attributeHelperEngine_CheckIsEditorScript.IsNull());
    EXPECT_FALSE(
        GetEngineScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion.IsNull());
    const struct
    {
        const char* className;
        // Name of the class that carries the marker, not of the class asked about: SingleChild
        // answers Single. "null" means that neither the class nor a base is marked.
        const char* disallowingParent;
        bool editorScript;
    } cases[] = {
        {"Single", "Single", false},
        {"SingleChild", "Single", false},
        // Marked again below: the most basic marked class answers.
        {"SingleGrandChild", "Single", false},
        {"EditorTool", "null", true},
        {"EditorToolChild", "null", true},
        {"Partner", "null", false},
        {"MonoBehaviour", "null", false},
        {"", "null", false},
    };
    for (const auto& c : cases)
    {
        Ref<MObject> type = TypeOf(c.className);
        EXPECT_EQ(NameOfType(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(type).Get()),
                  c.disallowingParent)
            << c.className;
        EXPECT_EQ(AttributeHelperEngine::CheckIsEditorScript(type), c.editorScript) << c.className;
    }
}

// Follows the component list through three additions. The order in the list shows that
// requirements go in before the script that asked for them, and its length shows that nothing
// already present is added again.
TEST_F(ComponentAttributes, AddingAScriptAddsWhatItRequiresFirstAndNothingTwice)
{
    MakeAttributeScript("Partner");
    Orvel::GameObject* player = MakeObject("Player");
    Ref<OrvelEngine::Component> added = Wrap(player)->AddComponent(TypeOf("NeedsPartnerAndRect"));
    ASSERT_TRUE(added);
    // The call returns the component that was asked for, not one of the requirements added on its
    // behalf.
    EXPECT_EQ(added->GetClass(), Class("NeedsPartnerAndRect"));
    // The rect transform took the plain transform's place.
    EXPECT_EQ(ComponentClasses(*player),
              (std::vector<std::string>{"RectTransform", "Partner", "NeedsPartnerAndRect"}));

    // Both requirements are present now, one of them through a base class's attribute.
    ASSERT_TRUE(Wrap(player)->AddComponent(TypeOf("NeedsRectToo")));
    // The list grows by one entry. The RectTransform and the Partner from the first call satisfy
    // NeedsRectToo's two requirements.
    EXPECT_EQ(ComponentClasses(*player),
              (std::vector<std::string>{"RectTransform", "Partner", "NeedsPartnerAndRect", "NeedsRectToo"}));

    // One requirement directly below MonoBehaviour: the array's empty slots add nothing.
    Orvel::GameObject* bare = MakeObject("Bare");
    ASSERT_TRUE(Wrap(bare)->AddComponent(TypeOf("NeedsPartner")));
    EXPECT_EQ(ComponentClasses(*bare), (std::vector<std::string>{"Transform", "Partner", "NeedsPartner"}));
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ComponentAttributes, ASecondInstanceOfAOneInstanceClassOrItsSubclassesIsRefused)
{
    Orvel::GameObject* player = MakeObject("Player");
    Orvel::GameObject* other = MakeObject("Other");
    // One object gets the marked class itself and the other a subclass of it, because the refusal
    // reads differently in the two situations.
    ASSERT_TRUE(Wrap(player)->AddComponent(TypeOf("Single")));
    ASSERT_TRUE(Wrap(other)->AddComponent(TypeOf("SingleChild")));
    // Expected where the component in the way has another class than the marked one: SingleChild
    // blocks, but Single sets the limit, so the message names both. When a Single blocks, the line
    // is absent.
    const std::string onlyOneSingle = "\nA GameObject can only contain one 'Single' component.";
    const struct
    {
        Orvel::GameObject* gameObject;
        const char* className;
        std::string refusal;
    } cases[] = {
        {player, "Single",
         "Can't add 'Single' to Player because a 'Single' is already added to the game object!"},
        {player, "SingleChild",
         "Can't add 'SingleChild' to Player because a 'Single' is already added to the game object!"},
        {other, "Single",
         "Can't add 'Single' to Other because a 'SingleChild' is already added to the game object!" +
             onlyOneSingle},
        {other, "SingleGrandChild",
         "Can't add 'SingleGrandChild' to Other because a 'SingleChild' is already added to the game "
         "object!" +
             onlyOneSingle},
    };
    for (const auto& c : cases)
    {
        // ExpectRefusalLogged wants exactly one matching entry, so entries from the previous round
        // must not be left over.
        m_Log.clear();
        // A refusal has to leave the object as it was, so the count is taken before the attempt
        // and compared after it.
        const size_t before = c.gameObject->GetComponentCount();
        EXPECT_FALSE(Wrap(c.gameObject)->AddComponent(TypeOf(c.className))) << c.refusal;
        ExpectRefusalLogged(c.refusal, *c.gameObject);
        EXPECT_EQ(c.gameObject->GetComponentCount(), before) << c.refusal;
    }
    // Classes without the marker may be added again.
    EXPECT_TRUE(Wrap(player)->AddComponent(TypeOf("Partner")));
    EXPECT_TRUE(Wrap(player)->AddComponent(TypeOf("Partner")));
}

// Contrasts the two meanings of editor script. Inspector is refused for the flag on its script
// record. EditorTool carries the class marker that CheckIsEditorScript reports, but its record is
// an ordinary one, so it is added.
TEST_F(ComponentAttributes, EditorScriptsAreRefusedAndRunInEditorScriptsAreNot)
{
    MakeAttributeScript("Inspector", true);
    MakeAttributeScript("EditorTool");
    Orvel::GameObject* player = MakeObject("Player");
    std::string error;
    EXPECT_EQ(AddComponentByName(*player, "Inspector", &error), nullptr);
    EXPECT_EQ(error,
              "Can't add script behaviour Inspector because it is an editor script. To attach a script it "
              "needs to be outside the 'Editor' folder.");
    // The same string is reused as the failure message of the next check, where the old refusal
    // would mislead.
    error.clear();
    EXPECT_NE(AddComponentByName(*player, "EditorTool", &error), nullptr) << error;
    EXPECT_EQ(ComponentClasses(*player), (std::vector<std::string>{"Transform", "EditorTool"}));
}

TEST_F(ComponentAttributes, AddComponentFromAScriptGivesTheComponentOrNullWithTheReason)
{
    Orvel::GameObject* player = MakeObject("Player");
    Ref<AttributeScriptTests::Partner> partner = Wrap(player)->AddComponent<AttributeScriptTests::Partner>();
    ASSERT_TRUE(partner);
    // The links are followed both ways: from the managed component to its native behaviour, and
    // from there back to the same managed instance and to the game object it was added to.
    auto* native = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(partner.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetGameObject(), player);
    EXPECT_EQ(native->GetInstance(), partner.Get());

    m_Log.clear();
    EXPECT_FALSE(Wrap(player)->AddComponent(Ref<MObject>()));
    EXPECT_EQ(LogsContaining("AddComponent asking for invalid type").size(), 1u);
    // A game object has a transform from the start, so this request collides without any set-up.
    EXPECT_FALSE(Wrap(player)->AddComponent<OrvelEngine::Transform>());
    ExpectRefusalLogged("Can't add component 'Transform' to Player because such a component is already added "
                        "to the game object!",
                        *player);

    Orvel::GameObject* doomed = MakeObject("Doomed");
    // The wrapper has to be taken while the object is alive. Afterwards the managed side still
    // holds a valid reference whose native object is gone, and that is the state under test.
    Ref<OrvelEngine::GameObject> gone = Wrap(doomed);
    DestroyObjectImmediate(doomed, false);
    calvex::InvocationScope invocation;
    try
    {
        gone->AddComponent(TypeOf("Partner"));
        // Reached when the call returns normally, which would otherwise let the test pass without
        // any exception.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        EXPECT_EQ(calvex::FullNameOf(thrown.exception->GetClass()), "System.NullReferenceException");
    }
}
