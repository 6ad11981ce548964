#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// Scenes as scripts see them: a scene is known by its handle only, so a
// handle whose scene was unloaded answers a null name and build index -1.
namespace OrvelEngine::SceneManagement
{
enum class LoadSceneMode : int32_t
{
    Single = 0,   // the scene replaces every loaded scene
    Additive = 1, // the scene joins the loaded ones
};

struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    // Null when no loaded scene has the handle.
    calvex::Ref<calvex::String> get_name() const;
    // -1 when no loaded scene has the handle, or for a scene outside the build list.
    int32_t get_buildIndex() const;
    int32_t GetHashCode() const { return m_Handle; }
    // True for a boxed Scene of the same handle.
    bool Equals(const calvex::Ref<calvex::MObject>& other) const;
};
static_assert(sizeof(Scene) == 4);
void ReflectScene(calvex::ClassBuilder<Scene>& r);

class SceneManager : public calvex::MObject
{
    CALVEX_CLASS(SceneManager, calvex::MObject);

public:
    static int32_t get_sceneCountInBuildSettings();
    // IndexOutOfRangeException "Scene index "n" is out of range." outside the loaded scenes.
    static Scene GetSceneAt(int32_t index);
    // Queued to finish next frame. A scene neither the build list nor a loaded asset bundle
    // knows is logged and changes nothing.
    static void LoadScene(calvex::Ref<calvex::String> sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    // As LoadScene, the operation's handle returned; null (logged) for an unknown scene.
    static calvex::Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(calvex::Ref<calvex::String> sceneName,
                                                                       int32_t buildIndex, bool isAdditive,
                                                                       bool mustCompleteNextFrame);
};
} // namespace OrvelEngine::SceneManagement
