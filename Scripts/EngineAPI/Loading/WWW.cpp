/*
 * Starts web transfers and reads their state and results, with the engine doing the work behind
 * internal-call slots that receive the script object. The three LoadCached functions narrow down
 * to LoadCachedWithHash, which creates the object through the constructor taking a hash and CRC;
 * the other constructor starts a transfer from a URL alone. Dispose and Finalize end in the same
 * engine call and differ by one flag.
 */
#include "Scripts/EngineAPI/Loading/WWW.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, String*, calvex::ArrayBase*, calvex::ArrayBase*)> s_InitWWW{
    "OrvelEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])"};
InternalCall<void(MObject*, String*, Hash128*, uint32_t)> s_InitCached{
    "OrvelEngine.WWW::INTERNAL_CALL_WWW(OrvelEngine.WWW,System.String,OrvelEngine.Hash128&,System.UInt32)"};
InternalCall<void(MObject*, bool)> s_Destroy{"OrvelEngine.WWW::DestroyWWW(System.Boolean)"};
InternalCall<MObject*(MObject*, bool)> s_GetTexture{"OrvelEngine.WWW::GetTexture(System.Boolean)"};
InternalCall<bool(MObject*)> s_GetIsDone{"OrvelEngine.WWW::get_isDone()"};
InternalCall<float(MObject*)> s_GetProgress{"OrvelEngine.WWW::get_progress()"};
InternalCall<MObject*(MObject*)> s_GetAssetBundle{"OrvelEngine.WWW::get_assetBundle()"};

// Places the version in the last of the four words and leaves the others zero, so version 5
// becomes {0, 0, 0, 5}. The cast keeps the bits of a negative version: -1 becomes 4294967295.
Hash128 VersionHash(int32_t version)
{
    return Hash128{0, 0, 0, static_cast<uint32_t>(version)};
}
} // namespace

void WWW::Reflect(calvex::ClassBuilder<WWW>& r)
{
    r.Native(&WWW::m_Ptr);
    r.Finalizer(&WWW::Finalize);
    // Ctor is overloaded, so the casts here and on the next entry choose which one is registered.
    r.Method(".ctor", static_cast<void (WWW::*)(Ref<String>)>(&WWW::Ctor));
    r.Method(".ctor", static_cast<void (WWW::*)(Ref<String>, Hash128, uint32_t)>(&WWW::Ctor));
    r.Method("LoadCached", &WWW::LoadCached, Public | Static);
    r.Method("LoadCachedWithCrc", &WWW::LoadCachedWithCrc, Public | Static);
    r.Method("LoadCachedWithHash", &WWW::LoadCachedWithHash, Public | Static);
    r.Method("Dispose", &WWW::Dispose);
    r.Method("GetTexture", &WWW::GetTexture);
    r.Property("isDone", &WWW::get_isDone);
    r.Property("progress", &WWW::get_progress);
    r.Property("assetBundle", &WWW::get_assetBundle);
}

void WWW::Ctor(Ref<String> url)
{
    s_InitWWW(this, url.Get(), nullptr, nullptr);
}

void WWW::Ctor(Ref<String> url, Hash128 hash, uint32_t crc)
{
    // The slot takes a Hash128 pointer for the by-reference parameter; it points at this call's
    // own copy of the hash.
    s_InitCached(this, url.Get(), &hash, crc);
}

Ref<WWW> WWW::LoadCached(Ref<String> url, int32_t version)
{
    // A CRC of 0 leaves the bundle unchecked.
    return LoadCachedWithHash(url, VersionHash(version), 0);
}

Ref<WWW> WWW::LoadCachedWithCrc(Ref<String> url, int32_t version, uint32_t crc)
{
    return LoadCachedWithHash(url, VersionHash(version), crc);
}

Ref<WWW> WWW::LoadCachedWithHash(Ref<String> url, Hash128 hash, uint32_t crc)
{
    return calvex::New<WWW>(url, hash, crc);
}

void WWW::Dispose()
{
    s_Destroy(this, true);
}

void WWW::Finalize()
{
    // False tells the engine that the call comes from finalisation, where Dispose passes true.
    s_Destroy(this, false);
}

Ref<Texture2D> WWW::GetTexture(bool markNonReadable)
{
    return Ref<Texture2D>(static_cast<Texture2D*>(s_GetTexture(this, markNonReadable)));
}

bool WWW::get_isDone()
{
    return s_GetIsDone(this);
}

float WWW::get_progress()
{
    return s_GetProgress(this);
}

Ref<AssetBundle> WWW::get_assetBundle()
{
    return Ref<AssetBundle>(static_cast<AssetBundle*>(s_GetAssetBundle(this)));
}
} // namespace OrvelEngine
