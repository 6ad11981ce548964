/*
 * Counts Updates and, on the one where m_Frames equals atFrame, loads the named scene in Single
 * mode.
 */
#include "Scripts/Samples/SceneSwitcher.h"

#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/Samples/SampleLog.h"

void SceneSwitcher::Ctor()
{
    atFrame = 20;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SceneSwitcher::Update()
{
    // With atFrame 20 the 20th Update goes on. No later count matches, so a missing name is
    // reported once and the load is not retried.
    if (++m_Frames != atFrame)
        return;
    // Null is tested before Length, which would otherwise be called through an empty reference.
    if (sceneName.IsNull() || sceneName->Length() == 0)
    {
        OrvelEngine::Debug::LogError(SampleLog::Text("SceneSwitcher needs a scene name"),
                                     calvex::Ref<OrvelEngine::Object>(this));
        return;
    }
    OrvelEngine::SceneManagement::SceneManager::LoadScene(
        sceneName, OrvelEngine::SceneManagement::LoadSceneMode::Single);
    SampleLog::Log("loaded " + sceneName->ToUtf8() + " after frame " + std::to_string(atFrame));
}

void SceneSwitcher::Reflect(calvex::ClassBuilder<SceneSwitcher>& r)
{
    r.Field("sceneName", &SceneSwitcher::sceneName, calvex::FA::Public);
    r.Field("atFrame", &SceneSwitcher::atFrame, calvex::FA::Public);
    r.Field("m_Frames", &SceneSwitcher::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &SceneSwitcher::Ctor);
    r.Method("Update", &SceneSwitcher::Update);
}
