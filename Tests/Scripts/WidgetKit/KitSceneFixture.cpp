#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Runtime/Player/ScreenManager.h"

namespace
{
int32_t s_Width = 0;
int32_t s_Height = 0;
float s_Dpi = 0.0f;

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
    SetPlayerPlatformHooks(&m_Hooks);
    WidgetKitFixture::SetUp();
    CreateScreenManager();
}

void KitSceneFixture::TearDown()
{
    WidgetKitFixture::TearDown();
    DestroyScreenManager();
    SetPlayerPlatformHooks(m_PreviousHooks);
}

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
    if (!parent.IsNull())
        Parent(native, static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(parent.Get())));
    return calvex::Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(native)));
}
