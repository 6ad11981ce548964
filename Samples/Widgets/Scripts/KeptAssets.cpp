/*
 * Awake makes the whole game object persistent, so this component and its assets list stay alive
 * across scene loads.
 */
#include "KeptAssets.h"

#include "Scripts/EngineAPI/Core/GameObject.h"

namespace Widgets
{
void KeptAssets::Reflect(calvex::ClassBuilder<KeptAssets>& r)
{
    r.Field("assets", &KeptAssets::assets, calvex::FA::Public);
    r.Method<&KeptAssets::Awake>("Awake");
}

void KeptAssets::Awake()
{
    OrvelEngine::Object::DontDestroyOnLoad(calvex::Ref<OrvelEngine::Object>(get_gameObject().Get()));
}
} // namespace Widgets
