/*
 * Prepares the script runtime for UI tests and makes the scene objects they use. The libraries are
 * loaded once, while each test opens them again and installs the script manager and component
 * support in global tables. Objects are made on the native side and handed out as script objects,
 * with components added by name. Tear-down undoes this in an order that matters: objects off,
 * canvas pass, then the global entries.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include <string>

void EngineUIFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    // A loaded library stays for later suites, and this runs once per suite, so the lookup keeps
    // it from being loaded twice.
    if (calvex::FindImage(OrvelEngine::UI::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
    if (calvex::FindImage(UITest::kAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{UITest::kAssembly, &UITest::RegisterUITestScripts});
}

void EngineUIFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies(
        {"OrvelEngine.dll", "ScriptCoreTests", OrvelEngine::UI::kAssemblyFileName, UITest::kAssembly});
    GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    // The call record is shared between tests and must start empty.
    UITest::HookCalls().clear();
}

void EngineUIFixture::TearDown()
{
    // The objects are gathered first and switched off afterwards, so the search is finished before
    // any deactivation runs.
    dynamic_array<::Object*> objects(kMemTempAlloc);
    ::Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, false);
    for (::Object* object : objects)
        static_cast<Orvel::GameObject*>(object)->SetActive(false);
    // Runs after the deactivation and before support and manager are removed, because the
    // elements' scripts still run in this pass.
    RunCanvasPass();
    SetScriptComponentSupport(nullptr);
    GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
    ScriptFixture::TearDown();
}

Orvel::GameObject* EngineUIFixture::Native(const calvex::Ref<OrvelEngine::GameObject>& object)
{
    return static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
}

calvex::Ref<OrvelEngine::GameObject>
EngineUIFixture::UIObject(const char* name, const calvex::Ref<OrvelEngine::GameObject>& parent)
{
    Orvel::GameObject* native = MakeObject(name);
    std::string error;
    // The RectTransform is added before the object is parented, so it joins its parent already as
    // a UI element.
    EXPECT_NE(AddComponentByName(*native, "RectTransform", &error), nullptr) << error;
    if (!parent.IsNull())
        Parent(native, Native(parent));
    return calvex::Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(native)));
}

calvex::MObject* EngineUIFixture::AddEngineComponent(const calvex::Ref<OrvelEngine::GameObject>& object,
                                                     const char* name)
{
    std::string error;
    ::Object* added = AddComponentByName(*Native(object), name, &error);
    EXPECT_NE(added, nullptr) << error;
    // The expectation above does not stop the test, so a failed add returns null and the caller
    // gets an empty reference.
    return added == nullptr ? nullptr : GetOrCreateScriptingObject(added);
}

calvex::MObject* EngineUIFixture::AddScriptComponent(const calvex::Ref<OrvelEngine::GameObject>& object,
                                                     const char* className, bool testLibrary)
{
    // The script asset is made in memory instead of being loaded: Init names the class, its
    // namespace and its library, and AfterLoad completes it before it is attached.
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    // The flag picks the library: the test library for classes such as TestQuad, otherwise the UI
    // module for controls such as Toggle.
    if (testLibrary)
        script->Init("", className, UITest::kNamespace, UITest::kAssembly, false);
    else
        script->Init("", className, OrvelEngine::UI::kManagedNamespace, OrvelEngine::UI::kAssemblyFileName,
                     false);
    script->AfterLoad(4);
    MonoBehaviour* behaviour = AddScript(*Native(object), script);
    EXPECT_NE(behaviour, nullptr) << className;
    // As with engine components, a failed add is reported and gives null.
    return behaviour == nullptr ? nullptr : behaviour->GetInstance();
}

calvex::Ref<OrvelEngine::GameObject> EngineUIFixture::CanvasObject(const char* name)
{
    calvex::Ref<OrvelEngine::GameObject> object = UIObject(name);
    AddEngine<OrvelEngine::Canvas>(object, "Canvas");
    return object;
}

calvex::Ref<OrvelEngine::GameObject>
EngineUIFixture::ElementObject(const char* name, const calvex::Ref<OrvelEngine::GameObject>& parent)
{
    calvex::Ref<OrvelEngine::GameObject> object = UIObject(name, parent);
    AddEngine<OrvelEngine::CanvasRenderer>(object, "CanvasRenderer");
    return object;
}

void EngineUIFixture::SetActive(const calvex::Ref<OrvelEngine::GameObject>& object, bool active)
{
    // Set on the native object directly, without a call through the script-side GameObject.
    Native(object)->SetActive(active);
}
