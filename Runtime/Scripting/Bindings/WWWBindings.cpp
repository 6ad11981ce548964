/*
 * Ties a script's WWW handle to a native transfer kept in the handle's pointer field. InitWWW or
 * InitCachedWWW starts the transfer and stores it, the readers look it up through Transfer, and
 * DestroyWWW empties the field and releases the reference. Once the field is empty the readers
 * raise the disposed message, while a further DestroyWWW does nothing. The hash-to-text conversion
 * at the end stands apart and uses no handle.
 */
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstring>

namespace
{
constexpr const char* kDisposed = "WWW class has already been disposed.";

// The handle's field holding its reference to the native transfer.
WWW*& TransferField(ScriptingObjectPtr self)
{
    // Returned as a reference so that callers can both read and replace the pointer. A null handle
    // raises before the address is computed.
    return *reinterpret_cast<WWW**>(reinterpret_cast<uint8_t*>(ScriptingNullCheck(self)) +
                                    calvex::kObjectHeaderSize);
}

WWW& Transfer(ScriptingObjectPtr self)
{
    WWW* transfer = TransferField(self);
    if (transfer == nullptr)
        RaiseNullException("%s", kDisposed);
    return *transfer;
}

// Null becomes an empty string, so callers need no null test for addresses, header names or
// values.
String Utf8(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToUtf8(text) : String();
}

// Pairs of name and value; a last name without a value is left out, and a
// later pair of a name replaces the value of an earlier one.
StringMap HeaderPairs(ScriptingArrayPtr pairs)
{
    StringMap headers;
    if (pairs == nullptr)
        return headers;
    const uint32_t count = GetScriptingArraySize(pairs);
    // Comparing i + 1 with count avoids count - 1, which would wrap for an empty array. With 5
    // entries the pairs at 0 and 2 are taken and entry 4 is dropped.
    for (uint32_t i = 0; i + 1 < count; i += 2)
    {
        auto name = static_cast<ScriptingStringPtr>(GetScriptingArrayRefElement(pairs, i));
        auto value = static_cast<ScriptingStringPtr>(GetScriptingArrayRefElement(pairs, i + 1));
        headers[Utf8(name)] = Utf8(value);
    }
    return headers;
}

void InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
             ScriptingArrayPtr headers)
{
    const String address = Utf8(url);
    const void* body = nullptr;
    // A length of -1 tells the transfer that there is no post data at all; an empty array gives
    // length 0 with a null body.
    int64_t length = -1;
    if (postData != nullptr)
    {
        length = GetScriptingArraySize(postData);
        body = length != 0 ? GetScriptingArrayElementPtr(postData, 0, 1) : nullptr;
    }
    // The field now holds the reference that DestroyWWW later releases.
    TransferField(self) =
        WWW::Create(address.c_str(), body, length, HeaderPairs(headers), false, Hash128(), 0);
}

void InitCachedWWW(ScriptingObjectPtr self, ScriptingStringPtr url, OrvelEngine::Hash128* hash, uint32_t crc)
{
    // The copy below takes raw bytes, so the two hash types must stay equal in size.
    static_assert(sizeof(OrvelEngine::Hash128) == sizeof(Hash128), "the managed words are the native bytes");
    Hash128 version;
    std::memcpy(version.bytes, ScriptingNullCheckPtr(hash), sizeof(version.bytes));
    TransferField(self) = WWW::CreateCached(Utf8(url).c_str(), version, crc);
}

void DestroyWWW(ScriptingObjectPtr self, bool cancel)
{
    WWW* transfer = TransferField(self);
    // The field is emptied before the transfer is let go, so no later call can reach it through
    // this handle and a second DestroyWWW releases nothing.
    TransferField(self) = nullptr;
    if (transfer == nullptr)
        return;
    // Cancelling has to come before Release, after which the transfer may no longer exist.
    if (cancel)
        transfer->Cancel();
    transfer->Release();
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    WWW& transfer = Transfer(self);
    // A cached transfer offers only its asset bundle; asking for a texture logs an error and gives
    // null.
    if (transfer.GetKind() == 2)
    {
        ORVEL_LOG_ERROR("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    Texture2D* texture = CreateTexture2DObject();
    // The 2 x 2 size is only a starting point that lets the image loader work on a valid texture.
    // When even this fails, the object is destroyed, since no script object refers to it yet.
    if (!texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, 0))
    {
        DestroyObjectInstance(texture);
        return nullptr;
    }
    // Data that is no image, or none yet, gives the missing-image picture.
    const bool complete = transfer.HasDownloadedData();
    // Until data has been downloaded the loader gets null and size 0, so a script asking early
    // still receives a texture. Each call makes a new one.
    LoadImageAndApply(*texture, complete ? transfer.GetData() : nullptr, complete ? transfer.GetSize() : 0,
                      false, markNonReadable);
    return GetOrCreateScriptingObject(texture);
}

bool IsDone(ScriptingObjectPtr self)
{
    // Goes through Transfer, so a disposed handle raises and does not answer false.
    return Transfer(self).IsDone();
}

float Progress(ScriptingObjectPtr self)
{
    return Transfer(self).GetProgress();
}

ScriptingObjectPtr GetAssetBundle(ScriptingObjectPtr self)
{
    const int32_t bundle = Transfer(self).GetAssetBundleInstanceID();
    // The transfer gives an instance ID, not a pointer, so the bundle is looked up anew on each
    // call and by its class.
    return GetOrCreateScriptingObject(DereferenceInstanceIDOfClass(bundle, AssetBundle::kClassID));
}

ScriptingStringPtr Hash128ToText(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // The casts keep the bits and change only the sign: 4294967295 is passed as -1.
    return NewScriptingString(
        Hash128FromIntsToString(int32_t(a), int32_t(b), int32_t(c), int32_t(d)).c_str());
}
} // namespace

void RegisterWWWBindings()
{
    RegisterBinding("OrvelEngine.WWW::InitWWW", &InitWWW);
    RegisterBinding("OrvelEngine.WWW::INTERNAL_CALL_WWW", &InitCachedWWW);
    RegisterBinding("OrvelEngine.WWW::DestroyWWW", &DestroyWWW);
    RegisterBinding("OrvelEngine.WWW::GetTexture", &GetTexture);
    RegisterBinding("OrvelEngine.WWW::get_isDone", &IsDone);
    RegisterBinding("OrvelEngine.WWW::get_progress", &Progress);
    RegisterBinding("OrvelEngine.WWW::get_assetBundle", &GetAssetBundle);
    RegisterBinding("OrvelEngine.Hash128::Internal_Hash128ToString", &Hash128ToText);
}
