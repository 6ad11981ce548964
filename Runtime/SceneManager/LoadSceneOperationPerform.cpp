#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <array>

// The preload-thread half of the scene and unload operations.

namespace
{
// Classes whose objects in a scene file are assets, not scene objects.
constexpr int32_t kAssetClassIDs[] = {21 /*Material*/, 213 /*Sprite*/, 74 /*AnimationClip*/, 27 /*Texture*/,
                                      43 /*Mesh*/};

// What a scene load does with the file's objects of one class.
enum class SceneClassRole : uint8_t
{
    kUnknown,
    kSkipped, // global managers live in the global files, not in scenes
    kAsset,
    kSceneObject,
};

SceneClassRole RoleOfClass(int32_t classID)
{
    if (IsDerivedFromClassID(classID, GlobalGameManager::kClassID))
        return SceneClassRole::kSkipped;
    for (int32_t assetClass : kAssetClassIDs)
    {
        if (IsDerivedFromClassID(classID, assetClass))
            return SceneClassRole::kAsset;
    }
    return SceneClassRole::kSceneObject;
}

// A scene holds many objects of a handful of classes: each class is looked at once per load.
class SceneClassRoles
{
public:
    SceneClassRole Of(int32_t classID)
    {
        if (static_cast<uint32_t>(classID) >= m_Roles.size())
            return RoleOfClass(classID);
        SceneClassRole& role = m_Roles[static_cast<size_t>(classID)];
        if (role == SceneClassRole::kUnknown)
            role = RoleOfClass(classID);
        return role;
    }

private:
    std::array<SceneClassRole, kClassIDMatrixWidth> m_Roles{};
};

Object* FindRegistered(int32_t instanceID)
{
    LockObjectRegistry();
    Object* object = GetInstanceIDMap()->FindObject(instanceID);
    UnlockObjectRegistry();
    return object;
}
} // namespace

void LoadSceneOperation::CollectPreloadList(PersistentManager& manager, dynamic_array<int32_t>& preload)
{
    const int32_t preloadID = manager.InstanceIDForPathAndLocalID(m_SharedAssetsPath.c_str(), 1);
    Object* object = FindRegistered(preloadID);
    if (object == nullptr)
    {
        LoadProgress none;
        manager.LoadObjectsThreaded(&preloadID, 1, none);
        object = manager.FindPendingObject(preloadID);
    }
    // Pending objects are not registered yet, so their class comes from the object itself.
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), PreloadData::kClassID))
        static_cast<PreloadData*>(object)->GetAssetInstanceIDs(preload);
}

void LoadSceneOperation::Perform()
{
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->IncrementLoadCounter();
    PersistentManager& manager = *GetPersistentManager();
    const bool hasSharedAssets = !m_SharedAssetsPath.empty();
    dynamic_array<int32_t> preload(kMemSerialization);
    if (hasSharedAssets)
        CollectPreloadList(manager, preload);

    dynamic_array<int64_t> kept(kMemTempAlloc);
    dynamic_array<size_t> scenePositions(kMemTempAlloc);
    {
        manager.Lock();
        dynamic_array<int64_t> localIDs(kMemTempAlloc);
        dynamic_array<int32_t> classIDs(kMemTempAlloc);
        manager.GetAllFileIDsAndClassIDs(m_Path.c_str(), localIDs, classIDs);
        kept.reserve(localIDs.size());
        scenePositions.reserve(localIDs.size());
        SceneClassRoles roles;
        for (size_t i = 0; i < localIDs.size(); ++i)
        {
            const SceneClassRole role = roles.Of(classIDs[i]);
            if (role == SceneClassRole::kSkipped)
                continue;
            if (role == SceneClassRole::kSceneObject)
                scenePositions.push_back(kept.size());
            kept.push_back(localIDs[i]);
        }
        manager.Unlock();
    }
    // A scene file that does not open was reported by the persistent manager with its path; the scene
    // still activates with whatever loaded.

    LoadProgress progress;
    PrepareProgress(progress);
    progress.total = static_cast<float>(preload.size() + kept.size());
    manager.LoadObjectsThreaded(preload.data(), preload.size(), progress);
    if (hasSharedAssets)
        manager.LoadFileCompletelyThreaded(m_SharedAssetsPath.c_str(), nullptr, nullptr, -1, false, progress);
    StreamPendingObjects(manager);

    manager.Lock();
    dynamic_array<int32_t> instanceIDs(kept.size(), 0, kMemTempAlloc);
    manager.LoadFileCompletelyThreaded(m_Path.c_str(), kept.data(), instanceIDs.data(),
                                       static_cast<int32_t>(kept.size()), true, progress);
    dynamic_array<int32_t> sceneObjects(kMemTempAlloc);
    sceneObjects.reserve(scenePositions.size());
    for (size_t position : scenePositions)
        sceneObjects.push_back(instanceIDs[position]);
    manager.TakePendingObjectsByID(sceneObjects.data(), sceneObjects.size(), m_SceneObjects);
    StreamPendingObjects(manager);
    if (!manager.IsExternalStream(m_Path.c_str()))
        manager.UnloadStream(m_Path.c_str(), false);
    if (hasSharedAssets && !manager.IsExternalStream(m_SharedAssetsPath.c_str()))
        manager.UnloadStream(m_SharedAssetsPath.c_str(), false);
    manager.Unlock();

    ForgetStreamedObjects();
    SetProgress(0.9f);
}

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager()->UnloadUnusedFiles();
}
