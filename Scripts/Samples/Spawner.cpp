/*
 * Clones a template on a repeating timer and gives each clone a coroutine that removes it later.
 * Start settles which object is the template and arms the timer; Spawn counts and clones until the
 * limit, then stops the timer itself. Clones still waiting in DestroyLater are not affected by
 * that stop.
 */
#include "Scripts/Samples/Spawner.h"

#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::Debug;
using SampleLog::Log;
using SampleLog::Text;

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
    Ref<OrvelEngine::Transform> transform = get_transform();
    // A prefab set in the scene wins; the first child is only the fallback.
    if (!prefab && transform->get_childCount() > 0)
        prefab = transform->GetChild(0)->get_gameObject();
    if (!prefab)
    {
        Debug::LogError(Text("Spawner has no prefab to clone"), Ref<OrvelEngine::Object>(this));
        return;
    }
    // The first clone comes one interval after Start, not at once. The string has to match the
    // name that Reflect registers for Spawn.
    InvokeRepeating(calvex::NewString(std::string_view("Spawn")), interval, interval);
}

void Spawner::Spawn()
{
    // With maximum 6, calls one to six clone and the seventh only cancels the timer. A maximum of
    // 0 cancels on the first call.
    if (m_Spawned >= maximum)
    {
        CancelInvoke(calvex::NewString(std::string_view("Spawn")));
        return;
    }
    Ref<OrvelEngine::GameObject> clone = OrvelEngine::Object::CloneSingle(prefab);
    ++m_Spawned;
    Log("spawned " + clone->get_name()->ToUtf8() + " " + std::to_string(m_Spawned));
    StartCoroutine(DestroyLater(clone));
}

calvex::Enumerator Spawner::DestroyLater(calvex::Ref<OrvelEngine::GameObject> clone)
{
    // Each clone waits in its own coroutine, so lifetimes may overlap: at the defaults, four or so
    // clones exist together.
    co_yield calvex::New<OrvelEngine::WaitForSeconds>(lifetime);
    OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(clone.Get()));
    ++m_Destroyed;
    Log("destroyed clone " + std::to_string(m_Destroyed));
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
