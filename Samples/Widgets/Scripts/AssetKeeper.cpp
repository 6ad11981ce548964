/*
 * Marks its own object to survive scene loads, so the references in its assets array live on with
 * it.
 */
#include "AssetKeeper.h"

namespace Widgets
{
void AssetKeeper::Awake()
{
    DontDestroyOnLoad(calvex::Ref<OrvelEngine::Object>(get_gameObject().Get()));
}

void AssetKeeper::Reflect(calvex::ClassBuilder<AssetKeeper>& r)
{
    r.Field("assets", &AssetKeeper::assets, calvex::FA::Public);
    r.Method<&AssetKeeper::Awake>("Awake");
}
} // namespace Widgets
