/*
 * Returns null until the transfer is done, then resolves its bundle instance ID through a
 * class-checked lookup and casts the result.
 */
#include "Runtime/AssetBundles/AssetBundleFromWWW.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Player/WWW.h"

AssetBundle* GetAssetBundleFromWWW(WWW& transfer)
{
    if (!transfer.IsDone())
        return nullptr;
    return static_cast<AssetBundle*>(
        DereferenceInstanceIDOfClass(transfer.GetAssetBundleInstanceID(), AssetBundle::kClassID));
}
