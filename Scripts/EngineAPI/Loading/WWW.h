#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

namespace OrvelEngine
{
class AssetBundle;
class Texture2D;

// A web transfer as scripts see it: a download of a URL, or an asset bundle
// loaded from the download cache or downloaded into it, which a coroutine
// can yield until it is done. The handle holds one reference to the native
// transfer until Dispose or finalisation; afterwards every member raises
// NullReferenceException "WWW class has already been disposed.".
class WWW : public calvex::MObject
{
    CALVEX_CLASS(WWW, calvex::MObject);
    void* m_Ptr;

public:
    void Ctor(calvex::Ref<calvex::String> url);
    // A cached bundle transfer of that version hash and CRC (0: unchecked).
    void Ctor(calvex::Ref<calvex::String> url, Hash128 hash, uint32_t crc);
    static calvex::Ref<WWW> LoadCached(calvex::Ref<calvex::String> url, int32_t version);
    static calvex::Ref<WWW> LoadCachedWithCrc(calvex::Ref<calvex::String> url, int32_t version, uint32_t crc);
    static calvex::Ref<WWW> LoadCachedWithHash(calvex::Ref<calvex::String> url, Hash128 hash, uint32_t crc);

    // Cancels a transfer still running and drops the handle's reference; a
    // second call does nothing.
    void Dispose();
    void Finalize();
    // A new texture of the downloaded image each call (the 8 x 8 missing-image
    // picture for other data or none yet); true makes it unreadable once
    // uploaded. A cached transfer logs an error and answers null.
    calvex::Ref<Texture2D> GetTexture(bool markNonReadable);
    bool get_isDone();
    float get_progress();
    // Null until done, and for data that is no bundle.
    calvex::Ref<AssetBundle> get_assetBundle();
};
} // namespace OrvelEngine
