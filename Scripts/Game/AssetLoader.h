#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Dictionary.h"
#include "Platform/Calvex/Enumerator.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/WWW.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

namespace TouchGame
{
// The game's one loader of assets by path: typed loads from the built-in resources, gated by a bundle
// transfer registered under the load's key (a path the bundle lacks loads nothing) unless the mode is
// ResourcesOnly (2, the default, in which the game runs). Downloads of bundles, plain or through the
// engine's download cache (version 0), are registered under their key for good; a second download under a
// key fails at registration and ends. One instance, published in Instance; a second construction raises.
// Main thread only.
class AssetLoader : public calvex::MObject
{
    CALVEX_CLASS(AssetLoader, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using ProgressHandler = calvex::Delegate<void(int32_t, float)>;

    enum Mode : int32_t
    {
        PlainDownload = 0,
        CachedDownload = 1,
        ResourcesOnly = 2,
    };

    int32_t mode;
    Ref<calvex::Dictionary<int32_t, Ref<OrvelEngine::WWW>>> transfers;
    Ref<calvex::DelegateList> ProgressChanged;

    static inline Ref<AssetLoader> Instance;

    void Ctor();

    void AddProgressHandler(const ProgressHandler& handler);
    void RemoveProgressHandler(const ProgressHandler& handler);

    template <class T> Ref<T> Load(int32_t key, const Ref<calvex::String>& path)
    {
        if (!Listed(key, path))
            return Ref<T>();
        return OrvelEngine::Resources::Load<T>(path);
    }
    Ref<OrvelEngine::GameObject> LoadPrefab(const Ref<calvex::String>& path);
    Ref<OrvelEngine::Texture2D> LoadAsset(const Ref<calvex::String>& path);
    // A text resource's text on the platforms that carry them, else empty; empty when missing.
    static Ref<calvex::String> LoadText(const Ref<calvex::String>& path);
    static Ref<calvex::String> LoadTextOn(int32_t platform, const Ref<calvex::String>& path);
    // The external data folder: the data path (on platforms 0 and 7 the folder two levels above it) and
    // "/GameData".
    static Ref<calvex::String> GetStoragePath();
    static Ref<calvex::String> StoragePathOn(int32_t platform, const Ref<calvex::String>& dataPath);
    // The transfer routine a component runs as a coroutine: registers the transfer under the key, then
    // reports its progress once a frame until it is done.
    calvex::Enumerator Download(Ref<calvex::String> url, int32_t key);

private:
    // Whether a typed load of the path under the key may come from the resources.
    bool Listed(int32_t key, const Ref<calvex::String>& path);
};
} // namespace TouchGame
