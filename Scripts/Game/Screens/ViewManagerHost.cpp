/*
 * Owns the screen framework's three services and passes the engine's frame callbacks on to them,
 * from creation in Awake to withdrawal in OnDestroy.
 */
#include "Scripts/Game/Screens/ViewManagerHost.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/Screens/EffectClock.h"

namespace TouchGame
{
void ViewManagerHost::Reflect(calvex::ClassBuilder<ViewManagerHost>& r)
{
    using calvex::FA::Private;
    r.Field("loader", &ViewManagerHost::loader, Private | calvex::FA::NotSerialized);
    r.Field("manager", &ViewManagerHost::manager, Private | calvex::FA::NotSerialized);
    r.Field("elements", &ViewManagerHost::elements, Private | calvex::FA::NotSerialized);
    r.Method<&ViewManagerHost::Awake>("Awake");
    r.Method<&ViewManagerHost::Update>("Update");
    r.Method<&ViewManagerHost::LateUpdate>("LateUpdate");
    r.Method<&ViewManagerHost::OnDestroy>("OnDestroy");
}

void ViewManagerHost::Awake()
{
    loader = calvex::New<AssetLoader>();
    manager = calvex::New<ViewManager>();
    elements = calvex::New<ScreenElementBuilder>();
}

void ViewManagerHost::Update()
{
    // The clock is set first, so the due call and the views' updates both run against this frame's
    // time.
    EffectClock::CurrentTime = OrvelEngine::Time::get_unscaledTime();
    EffectClock::RunDueCall();
    manager->Update();
}

void ViewManagerHost::LateUpdate()
{
    elements->Sweep();
}

// An instance is cleared only if this host made it. A second host whose manager raised during
// construction holds null there, which does not match, so the first host's manager stays current.
void ViewManagerHost::OnDestroy()
{
    if (ViewManager::Instance.Get() == manager.Get())
        ViewManager::Instance = calvex::Ref<ViewManager>();
    if (AssetLoader::Instance.Get() == loader.Get())
        AssetLoader::Instance = calvex::Ref<AssetLoader>();
    if (ScreenElementBuilder::Instance.Get() == elements.Get())
        ScreenElementBuilder::Instance = calvex::Ref<ScreenElementBuilder>();
}
} // namespace TouchGame
