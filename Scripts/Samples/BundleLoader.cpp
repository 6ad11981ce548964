/*
 * Waits for one given frame, then loads, clones, counts and unloads within that single Update
 * call. Failures end the call early, and later frames no longer match, so nothing is retried. The
 * count comes from walking the clone's transforms recursively.
 */
#include "Scripts/Samples/BundleLoader.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::Transform;

namespace
{
// Counts the transform itself plus everything below it, so a root with two childless children
// gives 3.
uint32_t CountTree(const Ref<Transform>& transform)
{
    uint32_t count = 1;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        count += CountTree(transform->GetChild(i));
    return count;
}

std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace

void BundleLoader::Ctor()
{
    frame = 30;
    OrvelEngine::MonoBehaviour::Ctor();
}

void BundleLoader::Update()
{
    if (OrvelEngine::Time::get_frameCount() != frame)
        return;
    Ref<OrvelEngine::AssetBundle> loaded = OrvelEngine::AssetBundle::LoadFromFile(bundle);
    if (loaded.IsNull())
        return; // the load logged why
    Ref<OrvelEngine::Object> original = loaded->LoadAsset(
        asset, Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<OrvelEngine::GameObject>())));
    // The load asked for GameObject, which the cast relies on; null passes through it to the check
    // below.
    auto* prefab = static_cast<OrvelEngine::GameObject*>(original.Get());
    if (prefab == nullptr)
    {
        OrvelEngine::Debug::LogError(
            SampleLog::Text(Format("no game object %s in %s", Utf8(asset).c_str(), Utf8(bundle).c_str())));
        loaded->Unload(false);
        return;
    }
    Ref<OrvelEngine::GameObject> clone =
        OrvelEngine::Object::CloneSingle(Ref<OrvelEngine::GameObject>(prefab));
    const std::string path = Utf8(bundle);
    // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is logged; "a/b"
    // logs "b".
    SampleLog::Log(Format("loaded %s from %s: %u objects", Utf8(asset).c_str(),
                          path.substr(path.rfind('/') + 1).c_str(), CountTree(clone->get_transform())));
    loaded->Unload(false);
}

void BundleLoader::Reflect(calvex::ClassBuilder<BundleLoader>& r)
{
    r.Field("frame", &BundleLoader::frame, calvex::FA::Public);
    r.Field("bundle", &BundleLoader::bundle, calvex::FA::Public);
    r.Field("asset", &BundleLoader::asset, calvex::FA::Public);
    r.Method(".ctor", &BundleLoader::Ctor);
    r.Method<&BundleLoader::Update>("Update");
}
