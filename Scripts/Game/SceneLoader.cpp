/*
 * Passes the fixed main scene name to the engine's loader; LoadScene takes no argument, so every
 * caller gets the same scene.
 */
#include "Scripts/Game/SceneLoader.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/Game/GameTexts.h"

namespace TouchGame
{
void SceneLoader::Reflect(calvex::ClassBuilder<SceneLoader>& r)
{
    r.Method("LoadScene", &SceneLoader::LoadScene);
}

void SceneLoader::LoadScene()
{
    OrvelEngine::Application::LoadScene(calvex::String::FromUtf8(kMainSceneName));
}
} // namespace TouchGame
