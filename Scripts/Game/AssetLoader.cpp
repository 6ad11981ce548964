/*
 * Loads prefabs, textures and text by path, and runs downloads as a routine that advances one step
 * per frame. Download files its transfer under a key and polls it, reporting progress to the
 * subscribed handlers; Listed later looks into the bundle of that transfer. The mode,
 * ResourcesOnly at first, decides whether and how anything is downloaded. Text loading and the
 * storage path need no loader instance and depend on the platform code.
 */
#include "Scripts/Game/AssetLoader.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/Game/Screens/ScreenTexts.h"

#include <array>

using calvex::Ref;

namespace TouchGame
{
namespace
{
// What the routine yields while it waits a frame: a boxed 0.
Ref<calvex::MObject> Zero()
{
    return Ref<calvex::MObject>(calvex::Boxed<int32_t>::New(0).Get());
}

// The platforms whose builds carry text resources; 8 is the device build's.
constexpr std::array<int32_t, 8> kTextPlatforms = {0, 2, 3, 5, 7, 8, 11, 21};
} // namespace

void AssetLoader::Reflect(calvex::ClassBuilder<AssetLoader>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("mode", &AssetLoader::mode, Public);
    r.Field("transfers", &AssetLoader::transfers, Private);
    r.Field("ProgressChanged", &AssetLoader::ProgressChanged, Private);
    r.StaticField("Instance", &AssetLoader::Instance, Public);
    r.Method(".ctor", &AssetLoader::Ctor);
    r.Method("LoadPrefab", &AssetLoader::LoadPrefab);
    r.Method("LoadAsset", &AssetLoader::LoadAsset);
    r.Method("LoadText", &AssetLoader::LoadText, calvex::MA::Public | calvex::MA::Static);
    r.Method("GetStoragePath", &AssetLoader::GetStoragePath, calvex::MA::Public | calvex::MA::Static);
}

void AssetLoader::Ctor()
{
    mode = ResourcesOnly;
    transfers = calvex::Dictionary<int32_t, Ref<OrvelEngine::WWW>>::New();
    // Only one loader may register. The test comes before Instance is written, so a second one
    // raises and the first stays in place.
    if (!Instance.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s", "");
    Instance = Ref<AssetLoader>(this);
}

void AssetLoader::AddProgressHandler(const ProgressHandler& handler)
{
    // The field holds the bare list, so it is wrapped to combine and unwrapped to store. Download
    // tests that list for null before calling it.
    ProgressChanged = ProgressHandler::Combine(ProgressHandler::FromList(ProgressChanged), handler).List();
}

void AssetLoader::RemoveProgressHandler(const ProgressHandler& handler)
{
    ProgressChanged = ProgressHandler::Remove(ProgressHandler::FromList(ProgressChanged), handler).List();
}

bool AssetLoader::Listed(int32_t key, const Ref<calvex::String>& path)
{
    Ref<OrvelEngine::WWW> transfer;
    // True here means "not ruled out": with ResourcesOnly, or with no transfer under the key,
    // there is no bundle to ask. False comes only from a transfer without a bundle or a bundle
    // that lacks the path.
    if (mode == ResourcesOnly || !transfers->TryGetValue(key, transfer))
        return true;
    Ref<OrvelEngine::AssetBundle> bundle = transfer->get_assetBundle();
    return !bundle.IsNull() && bundle->Contains(path);
}

Ref<OrvelEngine::GameObject> AssetLoader::LoadPrefab(const Ref<calvex::String>& path)
{
    return Load<OrvelEngine::GameObject>(0, path);
}

Ref<OrvelEngine::Texture2D> AssetLoader::LoadAsset(const Ref<calvex::String>& path)
{
    return Load<OrvelEngine::Texture2D>(0, path);
}

Ref<calvex::String> AssetLoader::LoadText(const Ref<calvex::String>& path)
{
    return LoadTextOn(OrvelEngine::Application::get_platform(), path);
}

Ref<calvex::String> AssetLoader::LoadTextOn(int32_t platform, const Ref<calvex::String>& path)
{
    bool carried = false;
    for (int32_t code : kTextPlatforms)
        carried = carried || code == platform;
    // On a platform outside the list the resources are not even asked.
    if (carried)
    {
        Ref<OrvelEngine::Object> found = OrvelEngine::Resources::Load(path);
        if (!found.IsNull())
        {
            // The path may name a resource of another type, and the static_cast below checks
            // nothing, so a mismatch has to raise here.
            if (!calvex::IsInstanceOf(found.Get(), calvex::ClassOf<OrvelEngine::TextAsset>()))
                calvex::RaiseInvalidCast(found->GetClass(), calvex::ClassOf<OrvelEngine::TextAsset>());
            return static_cast<OrvelEngine::TextAsset*>(found.Get())->get_text();
        }
    }
    // An unlisted platform and a missing resource both end here with an empty string, so a caller
    // cannot tell them from an empty text.
    return calvex::NewString(std::u16string_view());
}

Ref<calvex::String> AssetLoader::GetStoragePath()
{
    return StoragePathOn(OrvelEngine::Application::get_platform(), OrvelEngine::Application::get_dataPath());
}

Ref<calvex::String> AssetLoader::StoragePathOn(int32_t platform, const Ref<calvex::String>& dataPath)
{
    std::u16string path(dataPath->View());
    // These two platforms drop the last two path segments: "/a/b/c/d" becomes "/a/b". When no
    // slash is left, the path stays as it is.
    if (platform == 0 || platform == 7)
        for (int cut = 0; cut < 2; ++cut)
            if (const size_t slash = path.rfind(u'/'); slash != std::u16string::npos)
                path.resize(slash);
    // Each byte becomes one UTF-16 unit, which is correct only while the suffix is plain ASCII.
    for (const char* c = kStorageSuffix; *c != '\0'; ++c)
        path.push_back(static_cast<char16_t>(*c));
    return calvex::NewString(std::u16string_view(path));
}

// The url is taken by value because the routine goes on after the caller's own reference may be
// gone.
calvex::Enumerator AssetLoader::Download(Ref<calvex::String> url, int32_t key)
{
    // The routine keeps its loader alive while it runs.
    Ref<AssetLoader> self(this);
    Ref<OrvelEngine::WWW> transfer;
    if (mode == PlainDownload)
        transfer = calvex::New<OrvelEngine::WWW>(url);
    else if (mode == CachedDownload)
        transfer = OrvelEngine::WWW::LoadCached(url, 0);
    else
    {
        // Any other mode still yields once before ending, so the caller waits a frame here too,
        // and no transfer is recorded.
        co_yield Zero();
        co_return;
    }
    // The entry stays after the routine ends, since Listed reads the bundle from it.
    transfers->Add(key, transfer);
    for (;;)
    {
        Ref<OrvelEngine::WWW> polled;
        // Looked up again on each pass, so the entry has to stay under its key while the routine
        // runs.
        transfers->TryGetValue(key, polled);
        // Tested before progress is reported, so handlers get no call for the finished transfer
        // and must not wait for a final value.
        if (polled->get_isDone())
        {
            co_yield Zero();
            co_return;
        }
        // Tested on each pass, because handlers can be added or removed while the routine is
        // suspended.
        if (!ProgressChanged.IsNull())
            ProgressHandler::FromList(ProgressChanged)(key, polled->get_progress());
        co_yield Zero();
    }
}
} // namespace TouchGame
