/*
 * Forwards scene queries and load requests from scripts to the engine through the internal-call
 * slots declared at the top. A Scene carries nothing but an integer handle, so its name and build
 * index are asked of the engine on every call instead of being stored. GetSceneAt produces such a
 * handle, while LoadScene goes through LoadSceneAsyncNameIndexInternal, which makes the engine
 * call. The two reflect functions describe the types to the class builder.
 */
#include "Scripts/EngineAPI/Loading/SceneManager.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine::SceneManagement
{
namespace
{
InternalCall<int32_t()> s_GetSceneCountInBuildSettings{
    "OrvelEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings()"};
// The scene is written as its handle, the one field it has.
InternalCall<void(int32_t, int32_t*)> s_GetSceneAt{
    "OrvelEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt(System.Int32,"
    "OrvelEngine.SceneManagement.Scene&)"};
InternalCall<MObject*(String*, int32_t, bool, bool)> s_LoadSceneAsyncNameIndexInternal{
    "OrvelEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
    "System.Boolean,System.Boolean)"};
InternalCall<String*(int32_t)> s_GetNameInternal{
    "OrvelEngine.SceneManagement.Scene::GetNameInternal(System.Int32)"};
InternalCall<int32_t(int32_t)> s_GetBuildIndexInternal{
    "OrvelEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)"};
} // namespace

Ref<String> Scene::get_name() const
{
    return Ref<String>(s_GetNameInternal(m_Handle));
}

int32_t Scene::get_buildIndex() const
{
    return s_GetBuildIndexInternal(m_Handle);
}

bool Scene::Equals(const Ref<MObject>& other) const
{
    // The null test comes first because GetClass is called through the reference, and the exact
    // class test must precede the cast below, which checks nothing itself.
    if (other.IsNull() || other->GetClass() != calvex::ClassOf<Scene>())
        return false;
    return static_cast<calvex::Boxed<Scene>*>(other.Get())->Get().m_Handle == m_Handle;
}

void ReflectScene(calvex::ClassBuilder<Scene>& r)
{
    r.Field("m_Handle", &Scene::m_Handle, calvex::FA::Private);
}

int32_t SceneManager::get_sceneCountInBuildSettings()
{
    return s_GetSceneCountInBuildSettings();
}

Scene SceneManager::GetSceneAt(int32_t index)
{
    // The engine writes through the address of m_Handle where the signature names Scene&. That
    // works because the struct is a single four-byte field, the size the header asserts.
    Scene scene{0};
    s_GetSceneAt(index, &scene.m_Handle);
    return scene;
}

// The scene is given by name, so -1 fills the build index. Single turns into isAdditive false and
// Additive into true.
void SceneManager::LoadScene(Ref<String> sceneName, LoadSceneMode mode)
{
    // The handle is not kept: the load goes on without it, and an unknown scene was logged.
    LoadSceneAsyncNameIndexInternal(std::move(sceneName), -1, mode == LoadSceneMode::Additive, true);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsyncNameIndexInternal(Ref<String> sceneName, int32_t buildIndex,
                                                                  bool isAdditive, bool mustCompleteNextFrame)
{
    return Ref<AsyncOperation>(static_cast<AsyncOperation*>(
        s_LoadSceneAsyncNameIndexInternal(sceneName.Get(), buildIndex, isAdditive, mustCompleteNextFrame)));
}

void SceneManager::Reflect(calvex::ClassBuilder<SceneManager>& r)
{
    r.Method("get_sceneCountInBuildSettings", &SceneManager::get_sceneCountInBuildSettings, Public | Static);
    r.Method("LoadSceneAsyncNameIndexInternal", &SceneManager::LoadSceneAsyncNameIndexInternal,
             Public | Static);
}
} // namespace OrvelEngine::SceneManagement
