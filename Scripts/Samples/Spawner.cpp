#include "Scripts/Samples/Spawner.h"

#include "Scripts/Samples/SampleEngine.h"

void Spawner::Ctor()
{
    interval = 0.5f;
    lifetime = 2.0f;
    maximum = 6;
    m_Spawned = 0;
    m_Destroyed = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Spawner::Start()
{
    if (!prefab)
        prefab = SampleEngine::FirstChildOf(*this);
    if (!prefab)
    {
        SampleEngine::LogError("Spawner has no prefab to clone", this);
        return;
    }
    InvokeRepeating(calvex::NewString(std::string_view("Spawn")), interval, interval);
}

void Spawner::Spawn()
{
    if (m_Spawned >= maximum)
    {
        CancelInvokeByName(calvex::NewString(std::string_view("Spawn")));
        return;
    }
    calvex::Ref<OrvelEngine::GameObject> clone = SampleEngine::Instantiate(prefab);
    ++m_Spawned;
    SampleEngine::Log("spawned " + SampleEngine::NameOf(*clone) + " " + std::to_string(m_Spawned), this);
    StartCoroutine(DestroyLater(clone));
}

calvex::Enumerator Spawner::DestroyLater(calvex::Ref<OrvelEngine::GameObject> clone)
{
    co_yield calvex::New<OrvelEngine::WaitForSeconds>(lifetime);
    OrvelEngine::Object::Destroy(calvex::Ref<OrvelEngine::Object>(clone.Get()), 0.0f);
    ++m_Destroyed;
    SampleEngine::Log("destroyed clone " + std::to_string(m_Destroyed), this);
}

void Spawner::Reflect(calvex::ClassBuilder<Spawner>& r)
{
    r.Field("prefab", &Spawner::prefab, calvex::FA::Public);
    r.Field("interval", &Spawner::interval, calvex::FA::Public);
    r.Field("lifetime", &Spawner::lifetime, calvex::FA::Public);
    r.Field("maximum", &Spawner::maximum, calvex::FA::Public);
    r.Field("m_Spawned", &Spawner::m_Spawned, calvex::FA::Private);
    r.Field("m_Destroyed", &Spawner::m_Destroyed, calvex::FA::Private);
    r.Method(".ctor", &Spawner::Ctor);
    r.Method("Start", &Spawner::Start);
    r.Method("Spawn", &Spawner::Spawn);
    r.Method("DestroyLater", &Spawner::DestroyLater);
}
