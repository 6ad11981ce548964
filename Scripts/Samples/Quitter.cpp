#include "Scripts/Samples/Quitter.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/Samples/SampleLog.h"

using OrvelEngine::Time;
using SampleLog::Log;

namespace
{

// Every game object that is loaded or made, active or not (the scene holds no game-object assets).
uint32_t CountGameObjects()
{
    calvex::Ref<calvex::ArrayBase> objects = OrvelEngine::Object::FindObjectsOfTypeIncludingAssets(
        calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<OrvelEngine::GameObject>())));
    return objects.IsNull() ? 0 : objects->Length();
}
} // namespace

void Quitter::Ctor()
{
    seconds = 20.0f;
    m_Quitting = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Quitter::Start()
{
    Log(Format("game objects: %u", CountGameObjects()));
}

void Quitter::Update()
{
    if (m_Quitting || Time::get_time() < seconds)
        return;
    m_Quitting = true;
    Log(Format("quitting after %.3f s; game objects: %u", Time::get_time(), CountGameObjects()));
    OrvelEngine::Application::Quit();
}

// Logged so that a run which loses the quit message shows it in its log.
void Quitter::OnApplicationQuit()
{
    Log("heard OnApplicationQuit");
}

void Quitter::Reflect(calvex::ClassBuilder<Quitter>& r)
{
    r.Field("seconds", &Quitter::seconds, calvex::FA::Public);
    r.Field("m_Quitting", &Quitter::m_Quitting, calvex::FA::Private);
    r.Method(".ctor", &Quitter::Ctor);
    r.Method("Start", &Quitter::Start);
    r.Method<&Quitter::Update>("Update");
    r.Method("OnApplicationQuit", &Quitter::OnApplicationQuit);
}
