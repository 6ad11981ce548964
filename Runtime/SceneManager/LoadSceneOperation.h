#pragma once

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Loading/LoadOperation.h"

#include <cstdint>

class SceneRecord;

// Loads a scene file and its shared-assets file on the preload thread,
// integrates the assets in time slices and then activates the scene on the
// main thread (single: the previous scenes go; additive: they stay; first
// scene: single, then the physics manager is refreshed). Activation waits
// at progress 0.9 while scene activation is not allowed.
class LoadSceneOperation : public LoadOperation
{
public:
    // Marks the scene loading and queues the operation; single loads (modes 0 and 3) queue an unload of
    // unused assets right behind it. The caller owns the returned reference.
    static LoadSceneOperation* Create(SceneRecord& scene, const char* path, int32_t loadMode,
                                      bool mustCompleteNextFrame);

    void Perform() override;
    bool IntegrateTimeSliced(int32_t milliseconds) override;
    void IntegrateMainThread() override;
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    SceneRecord& GetScene() const { return m_Scene; }

private:
    LoadSceneOperation(SceneRecord& scene, const char* path, int32_t loadMode, bool mustCompleteNextFrame);

    void CollectPreloadList(PersistentManager& manager, dynamic_array<int32_t>& preload);
    void AwakeSceneObjects();
    void ActivateSingle();

    SceneRecord& m_Scene;
    String m_Path;
    String m_SharedAssetsPath; // copied from the scene record: the preload thread never reads the record
    AfterLoadQueue m_SceneObjects{kMemSerialization};
    int32_t m_LoadMode;
    bool m_AllowSceneActivation = true;
    bool m_ActivationDelayed = false;
    bool m_MustCompleteNextFrame;
};

// The player's steps around a single-scene activation: before the scene's
// objects wake, destroying every game object that is neither persistent nor
// kept (with the previous scenes); after, the level-loaded steps. The player
// installs them with the build's classes (RegisterIncludedClasses); without
// them a single activation keeps the earlier objects and runs no such steps.
struct SceneActivationSteps
{
    void (*cleanupSceneObjects)();
    void (*postLevelLoadCleanup)();
};
void SetSceneActivationSteps(const SceneActivationSteps* steps);
// Hides the platform's on-screen keyboard as a single activation starts. The
// engine's platform layer installs it; without it no keyboard is hidden.
void SetSceneLoadKeyboardHide(void (*hideKeyboard)());

// Closes unused files on the preload thread, then collects unused assets on the main thread. The
// preload thread waits until it has finished.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queues the operation; the caller owns the returned reference.
    static UnloadUnusedAssetsOperation* Create(int32_t collectionMode);

    void Perform() override;
    void IntegrateMainThread() override;
    bool CanPerformWhileIntegrating() override { return false; }

private:
    explicit UnloadUnusedAssetsOperation(int32_t collectionMode) : m_CollectionMode(collectionMode) {}

    int32_t m_CollectionMode;
};
