/*
 * Builds and takes down the scene around each kit test: a fake screen, the tag and input managers,
 * and optional support for script components. SetUp installs platform hooks so that
 * CreateScreenManager makes the fake screen, and TearDown undoes the steps with the scene's
 * objects switched off first. The screen's size and density live in file statics, which lets a
 * test change them at any time through SetScreen.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
int32_t s_Width = 0;
int32_t s_Height = 0;
float s_Dpi = 0.0f;

// Reads the statics on each call, so a later SetScreen shows at once; requests to change
// resolution or cursor are accepted and ignored.
class KitScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return s_Width; }
    int32_t GetHeight() const override { return s_Height; }
    float GetDPI() const override { return s_Dpi; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};
} // namespace

void KitSceneFixture::SetUp()
{
    SetScreen(1136, 640);
    m_PreviousHooks = GetPlayerPlatformHooks();
    m_Hooks.makeScreenManager = []() -> ScreenManager* { return new KitScreen(); };
    // Has to precede CreateScreenManager, which makes its screen through these hooks.
    SetPlayerPlatformHooks(&m_Hooks);
    WidgetKitFixture::SetUp();
    CreateScreenManager();
    // The built-in layers and tags, as a game has them ("UI" is layer 5).
    m_Tags = static_cast<TagManager*>(
        Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    GetManagerTable().SetManager(kTagManagerSlot, m_Tags);
    m_Input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kInputManagerSlot, m_Input);
}

void KitSceneFixture::TearDown()
{
    // As a scene unload does, the objects go inactive first: the kit's
    // components leave its lists of roots, panels and cameras before they are destroyed.
    dynamic_array<::Object*> objects(kMemTempAlloc);
    ::Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, false);
    for (::Object* object : objects)
        static_cast<Orvel::GameObject*>(object)->SetActive(false);
    // The slot is emptied before the manager is destroyed, so the table never points to a dead
    // object.
    GetManagerTable().SetManager(kTagManagerSlot, nullptr);
    DestroyObjectInstance(m_Tags);
    GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    DestroyObjectInstance(m_Input);
    // Also runs for tests that never called EnableScriptComponents.
    SetScriptComponentSupport(nullptr);
    GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
    WidgetKitFixture::TearDown();
    DestroyScreenManager();
    // m_Hooks is a member of the fixture, so the global pointer to it must not outlive the test.
    SetPlayerPlatformHooks(m_PreviousHooks);
}

void KitSceneFixture::EnableScriptComponents()
{
    GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
}

// Leaving out dpi sets the density back to 0 and does not keep the former value.
void KitSceneFixture::SetScreen(int32_t width, int32_t height, float dpi)
{
    s_Width = width;
    s_Height = height;
    s_Dpi = dpi;
}

calvex::Ref<OrvelEngine::GameObject>
KitSceneFixture::Object(const char* name, const calvex::Ref<OrvelEngine::GameObject>& parent)
{
    Orvel::GameObject* native = MakeObject(name);
    // Parenting works on native objects, so the parent's script reference is first resolved to its
    // native one.
    if (!parent.IsNull())
        Parent(native, static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(parent.Get())));
    return calvex::Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(native)));
}
