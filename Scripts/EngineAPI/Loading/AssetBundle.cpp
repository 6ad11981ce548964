/*
 * Connects the script classes for bundles to the engine's native loader. Each operation forwards
 * to an internal call slot, passing raw pointers down and wrapping a returned object in a Ref of
 * the expected class. The argument checks sit in the two-argument LoadAsset, which the
 * one-argument form and AssetBundleRequest::get_asset both go through. The Reflect methods
 * register the members under the names by which scripts find them.
 */
#include "Scripts/EngineAPI/Loading/AssetBundle.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include "Platform/Calvex/Exception.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The quoted name lists the managed parameters, while the C++ signature lists what is really
// passed. A static call such as this one matches it one for one; an instance call such as Contains
// has the receiver as an extra first MObject*. The two must be changed together.
InternalCall<MObject*(String*, uint32_t)> s_LoadFromFile{
    "OrvelEngine.AssetBundle::LoadFromFile_Internal(System.String,System.UInt32)"};
InternalCall<MObject*(String*, uint32_t)> s_LoadFromFileAsync{
    "OrvelEngine.AssetBundle::LoadFromFileAsync_Internal(System.String,System.UInt32)"};
InternalCall<bool(MObject*, String*)> s_Contains{"OrvelEngine.AssetBundle::Contains(System.String)"};
InternalCall<MObject*(MObject*, String*, MObject*)> s_LoadAsset{
    "OrvelEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)"};
InternalCall<calvex::ArrayBase*(MObject*, String*, MObject*)> s_LoadAssetWithSubAssets{
    "OrvelEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)"};
InternalCall<void(MObject*, bool)> s_Unload{"OrvelEngine.AssetBundle::Unload(System.Boolean)"};
InternalCall<MObject*(MObject*)> s_GetAssetBundle{"OrvelEngine.AssetBundleCreateRequest::get_assetBundle()"};
InternalCall<void(MObject*)> s_DisableCompatibilityChecks{
    "OrvelEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()"};
} // namespace

void AssetBundleCreateRequest::Reflect(calvex::ClassBuilder<AssetBundleCreateRequest>& r)
{
    r.Property("assetBundle", &AssetBundleCreateRequest::get_assetBundle);
    r.Method("DisableCompatibilityChecks", &AssetBundleCreateRequest::DisableCompatibilityChecks, Public);
}

Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    // Asks the native side on each read and keeps nothing here, so a null answer while loading can
    // be followed by the bundle later. The downcast is unchecked and relies on the call returning
    // an AssetBundle.
    return Ref<AssetBundle>(static_cast<AssetBundle*>(s_GetAssetBundle(this)));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    s_DisableCompatibilityChecks(this);
}

void AssetBundleRequest::Reflect(calvex::ClassBuilder<AssetBundleRequest>& r)
{
    r.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, calvex::FA::Private);
    r.Field("m_Path", &AssetBundleRequest::m_Path, calvex::FA::Private);
    r.Field("m_Type", &AssetBundleRequest::m_Type, calvex::FA::Private);
    r.Property("asset", &AssetBundleRequest::get_asset);
    r.Property("allAssets", &AssetBundleRequest::get_allAssets);
}

Ref<Object> AssetBundleRequest::get_asset()
{
    if (m_AssetBundle.IsNull())
        calvex::RaiseNullReference("");
    // The load happens on this read, and again on each further read, since the result is not
    // stored. A null or empty m_Path or a null m_Type raises from LoadAsset.
    return m_AssetBundle->LoadAsset(m_Path, m_Type);
}

Ref<calvex::ArrayBase> AssetBundleRequest::get_allAssets()
{
    if (m_AssetBundle.IsNull())
        calvex::RaiseNullReference("");
    // Goes to the internal form without LoadAsset's name checks, because an empty name is
    // meaningful here: it selects the whole bundle.
    return m_AssetBundle->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
}

void AssetBundle::Reflect(calvex::ClassBuilder<AssetBundle>& r)
{
    using B = AssetBundle;
    // The cast picks one overload, as the address of an overloaded method is ambiguous by itself.
    // Both overloads share the script name and are told apart by their parameters.
    r.Method("LoadFromFile", static_cast<Ref<B> (*)(Ref<String>)>(&B::LoadFromFile), Public | Static);
    r.Method("LoadFromFile", static_cast<Ref<B> (*)(Ref<String>, uint32_t)>(&B::LoadFromFile),
             Public | Static);
    r.Method("LoadFromFileAsync",
             static_cast<Ref<AssetBundleCreateRequest> (*)(Ref<String>)>(&B::LoadFromFileAsync),
             Public | Static);
    r.Method("LoadFromFileAsync",
             static_cast<Ref<AssetBundleCreateRequest> (*)(Ref<String>, uint32_t)>(&B::LoadFromFileAsync),
             Public | Static);
    r.Method("Contains", &B::Contains, Public);
    r.Method("LoadAsset", static_cast<Ref<Object> (B::*)(Ref<String>)>(&B::LoadAsset), Public);
    r.Method("LoadAsset", static_cast<Ref<Object> (B::*)(Ref<String>, Ref<MObject>)>(&B::LoadAsset), Public);
    r.Method("LoadAssetWithSubAssets_Internal", &B::LoadAssetWithSubAssets_Internal, Public);
    r.Method("Unload", &B::Unload, Public);
}

Ref<AssetBundle> AssetBundle::LoadFromFile(Ref<String> path)
{
    // A CRC of 0 turns the check off, so this form loads the file whatever its checksum is.
    return LoadFromFile(path, 0);
}

Ref<AssetBundle> AssetBundle::LoadFromFile(Ref<String> path, uint32_t crc)
{
    return Ref<AssetBundle>(static_cast<AssetBundle*>(s_LoadFromFile(path.Get(), crc)));
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(Ref<String> path)
{
    return LoadFromFileAsync(path, 0);
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(Ref<String> path, uint32_t crc)
{
    return Ref<AssetBundleCreateRequest>(
        static_cast<AssetBundleCreateRequest*>(s_LoadFromFileAsync(path.Get(), crc)));
}

bool AssetBundle::Contains(Ref<String> name)
{
    return s_Contains(this, name.Get());
}

Ref<Object> AssetBundle::LoadAsset(Ref<String> name)
{
    // Asks for the base class Object, so the type does not narrow the search. The name is checked
    // in the overload called here.
    return LoadAsset(name, Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<Object>())));
}

Ref<Object> AssetBundle::LoadAsset(Ref<String> name, Ref<MObject> type)
{
    // The null test has to precede Length(), which reads through the reference. The name is also
    // tested before the type, so when both are null the message is about the name.
    if (name.Get() == nullptr)
        calvex::RaiseNullReference("The input asset name cannot be null.");
    if (name->Length() == 0)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s",
                               "The input asset name cannot be empty.");
    if (type.Get() == nullptr)
        calvex::RaiseNullReference("The input type cannot be null.");
    return Ref<Object>(static_cast<Object*>(s_LoadAsset(this, name.Get(), type.Get())));
}

Ref<calvex::ArrayBase> AssetBundle::LoadAssetWithSubAssets_Internal(Ref<String> name, Ref<MObject> type)
{
    // No checks on this side: a null name or type is passed down as a null pointer.
    return Ref<calvex::ArrayBase>(s_LoadAssetWithSubAssets(this, name.Get(), type.Get()));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    s_Unload(this, unloadAllLoadedObjects);
}
} // namespace OrvelEngine
