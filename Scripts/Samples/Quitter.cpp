#include "Scripts/Samples/Quitter.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/Samples/SampleEngine.h"

void Quitter::Ctor()
{
    seconds = 20.0f;
    m_Quitting = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Quitter::Start()
{
    SampleEngine::Log(Format("game objects: %u", SampleEngine::CountSceneGameObjects()), this);
}

void Quitter::Update()
{
    if (m_Quitting || SampleEngine::Time() < seconds)
        return;
    m_Quitting = true;
    SampleEngine::Log(Format("quitting after %.3f s; game objects: %u", SampleEngine::Time(),
                             SampleEngine::CountSceneGameObjects()),
                      this);
    SampleEngine::Quit();
}

void Quitter::Reflect(calvex::ClassBuilder<Quitter>& r)
{
    r.Field("seconds", &Quitter::seconds, calvex::FA::Public);
    r.Field("m_Quitting", &Quitter::m_Quitting, calvex::FA::Private);
    r.Method(".ctor", &Quitter::Ctor);
    r.Method("Start", &Quitter::Start);
    r.Method("Update", &Quitter::Update);
}
