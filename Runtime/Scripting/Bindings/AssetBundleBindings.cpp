/*
 * Loads asset bundles from files, either at once or through the preload queue, and looks up assets
 * inside them by name and type. Both ways of loading use the same reference-counted operation
 * object, and its counts must balance on each path. An asynchronous request stores the operation
 * pointer directly after its managed object header, where the request's other calls find it and
 * ReleaseOperation clears it. Bundles travel from operation to script as instance IDs, not
 * pointers.
 */
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Platform/Calvex/MObject.h"

namespace
{
// A null path raises here instead of being read as an empty string, and NameArgument does the same
// for asset names.
String PathArgument(ScriptingStringPtr path)
{
    return ScriptingStringArg(ScriptingNullCheckPtr(path)).ToUtf8();
}

String NameArgument(ScriptingStringPtr name)
{
    return ScriptingStringArg(ScriptingNullCheckPtr(name)).ToUtf8();
}

// Assets whose wrapper's class is the requested one or derives from it.
AssetBundle::AssetFilter FilterFor(ScriptingObjectPtr systemType)
{
    // The class is resolved once and captured by value, so the filter stays usable after this
    // function returns.
    ScriptingClassPtr requested = GetScriptingClassFromSystemType(ScriptingNullCheck(systemType));
    return [requested](Object& asset)
    {
        // The class is read from the managed wrapper, so testing an asset may create its wrapper
        // even if the asset is then rejected. An asset that gets no wrapper never matches.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&asset);
        return wrapper != nullptr &&
               ScriptingClassIsSubclassOf(GetScriptingClassOfObject(wrapper), requested);
    };
}

// At once, on the calling (main) thread.
ScriptingObjectPtr LoadFromFile(ScriptingStringPtr path, uint32_t crc)
{
    const String file = PathArgument(path);
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(file.c_str());
    operation->SetExpectedCRC(crc);
    // The two halves that the queue would otherwise schedule run back to back here: the loading
    // work first, then the main-thread integration, and only then is the result read.
    operation->Perform();
    operation->IntegrateMainThread();
    // The ID is copied out before the releases because the operation may be gone after them.
    const int32_t bundle = operation->GetResult();
    // Two references go: the creator's own and the one the constructor takes for a web transfer.
    // Neither a request object nor the queue holds this operation.
    operation->Release();
    operation->Release();
    return ScriptingObjectFromInstanceID(bundle);
}

// Queued on the preload thread; the request holds one reference, the queue another.
ScriptingObjectPtr LoadFromFileAsync(ScriptingStringPtr path, uint32_t crc)
{
    // Converted first, so a null path raises before anything has been created.
    const String file = PathArgument(path);
    ScriptingObjectPtr request = NewScriptingObject(GetEngineScriptingClasses().assetBundleCreateRequest);
    // Checked before the operation is allocated, so this early return leaves nothing to release.
    if (request == nullptr)
        return nullptr;
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(file.c_str());
    operation->SetExpectedCRC(crc);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(request) + calvex::kObjectHeaderSize) =
        operation;
    // Queueing comes after the checksum and the request's pointer are set, because the preload
    // thread may pick the operation up from here on.
    GetPreloadManager().AddToQueue(operation);
    // No web transfer claims the reference the constructor took for it.
    operation->Release();
    return request;
}

bool Contains(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The converted name is a temporary that lasts until the call is over, which keeps the view
    // into it valid.
    return GetNativeObjectOrThrow<AssetBundle>(self)->Contains(NameArgument(name).view());
}

ScriptingObjectPtr LoadAsset(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle* bundle = GetNativeObjectOrThrow<AssetBundle>(self);
    const String key = NameArgument(name);
    return GetOrCreateScriptingObject(bundle->LoadFirstAsset(key.view(), FilterFor(type)));
}

ScriptingArrayPtr LoadAssetWithSubAssets(ScriptingObjectPtr self, ScriptingStringPtr name,
                                         ScriptingObjectPtr type)
{
    AssetBundle* bundle = GetNativeObjectOrThrow<AssetBundle>(self);
    const String key = NameArgument(name);
    // The list only has to last until its contents are copied into the managed array, so it uses
    // the temporary allocator.
    dynamic_array<Object*> assets(kMemTempAlloc);
    bundle->LoadAssets(key.view(), FilterFor(type), assets);
    // The element type is the base object class even when a narrower type was asked for; the
    // filter alone guarantees what the elements are.
    return CreateScriptingObjectArray(assets.data(), int32_t(assets.size()),
                                      GetEngineScriptingClasses().object);
}

void Unload(ScriptingObjectPtr self, bool unloadAllLoadedObjects)
{
    GetNativeObjectOrThrow<AssetBundle>(self)->Unload(unloadAllLoadedObjects);
}

ScriptingObjectPtr GetAssetBundle(ScriptingObjectPtr self)
{
    // This lookup gives null instead of raising, so a request without an operation reads as having
    // no bundle.
    auto* operation = GetHandleAddress<AssetBundleLoadFromAsyncOperation>(self);
    return operation != nullptr ? ScriptingObjectFromInstanceID(operation->GetResult()) : nullptr;
}

void DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    if (auto* operation = GetHandleAddress<AssetBundleLoadFromAsyncOperation>(self))
        operation->DisableCompatibilityChecks();
}

// The finaliser's call: the managed object's reference goes.
void ReleaseOperation(ScriptingObjectPtr self)
{
    // The pointer is cleared before the release, so a second call finds null and does nothing. If
    // the queue still holds its own reference, the operation lives on without the managed object.
    if (auto* operation = GetHandleAddress<AsyncOperation>(self))
    {
        *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(self) + calvex::kObjectHeaderSize) =
            nullptr;
        operation->Release();
    }
}
} // namespace

void RegisterAssetBundleBindings()
{
    RegisterBinding("OrvelEngine.AssetBundle::LoadFromFile_Internal", &LoadFromFile);
    RegisterBinding("OrvelEngine.AssetBundle::LoadFromFileAsync_Internal", &LoadFromFileAsync);
    RegisterBinding("OrvelEngine.AssetBundle::Contains", &Contains);
    RegisterBinding("OrvelEngine.AssetBundle::LoadAsset_Internal", &LoadAsset);
    RegisterBinding("OrvelEngine.AssetBundle::LoadAssetWithSubAssets_Internal", &LoadAssetWithSubAssets);
    RegisterBinding("OrvelEngine.AssetBundle::Unload", &Unload);
    RegisterBinding("OrvelEngine.AssetBundleCreateRequest::get_assetBundle", &GetAssetBundle);
    RegisterBinding("OrvelEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                    &DisableCompatibilityChecks);
    // Bound on the base class, so a bundle request gives up its reference through the same call as
    // any other asynchronous operation.
    RegisterBinding("OrvelEngine.AsyncOperation::InternalDestroy", &ReleaseOperation);
}
