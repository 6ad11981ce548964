/*
 * Logs 2D physics callbacks with the step count at the moment they arrive, and makes one point
 * query after a set number of frames. FixedUpdate and Update keep separate counters, as physics
 * steps and rendered frames need not run at the same rate; callback lines use the step counter,
 * the query uses the frame counter. The handlers pass a short kind on to LogCollision or
 * LogTrigger.
 */
#include "Scripts/Samples/ContactLogger2D.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"
#include "Scripts/Samples/SampleLog.h"

#include <string>

namespace
{
// By then every box rests, so the point each asks about is where it lies.
constexpr int32_t kTouchFrame = 180;

// Takes the Component base so that one helper serves any component type; callers convert their
// collider reference first.
std::string NameOf(const calvex::Ref<OrvelEngine::Component>& component)
{
    return component ? component->get_gameObject()->get_name()->ToUtf8() : std::string("none");
}
} // namespace

void ContactLogger2D::Ctor()
{
    m_Steps = 0;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ContactLogger2D::FixedUpdate()
{
    ++m_Steps;
}

void ContactLogger2D::Update()
{
    // The increment comes first in the condition, so it happens on every call, while the rigidbody
    // is looked up only in the 180th. An object without a Rigidbody2D makes no query.
    if (++m_Frames != kTouchFrame || !get_gameObject()->GetComponent<OrvelEngine::Rigidbody2D>())
        return;
    const OrvelEngine::Vector3 centre = get_transform()->get_position();
    // The query is two-dimensional, so z is dropped. Nothing here excludes the object's own
    // collider, which may be the hit.
    calvex::Ref<OrvelEngine::Collider2D> hit = OrvelEngine::Physics2D::OverlapPoint({centre.x, centre.y});
    SampleLog::Log(Format("touch %s hit %s", get_gameObject()->get_name()->ToUtf8().c_str(),
                          NameOf(calvex::Ref<OrvelEngine::Component>(hit.Get())).c_str()));
}

// Reads the collision, its collider and its contacts array directly, so all three must be present;
// an empty contacts array is fine.
void ContactLogger2D::LogCollision(const char* kind, const calvex::Ref<OrvelEngine::Collision2D>& collision)
{
    const OrvelEngine::Vector3 own = get_transform()->get_position();
    calvex::Ref<OrvelEngine::Collider2D> other = collision->get_collider();
    const OrvelEngine::Vector3 theirs = other->get_transform()->get_position();
    auto contacts = collision->get_contacts();
    const int32_t count = contacts->GetLength();
    // With no contacts the normal is logged as 0 0, and the count of 0 in the same line tells it
    // from a real one.
    const OrvelEngine::Vector2 normal = count > 0 ? (*contacts)[0].m_Normal : OrvelEngine::Vector2{0, 0};
    const OrvelEngine::Vector2 velocity = collision->get_relativeVelocity();
    SampleLog::Log(
        Format("contact2d %s %s steps %d x %.9g y %.9g other %s ox %.9g oy %.9g contacts %d normal "
               "%.9g %.9g velocity %.9g %.9g",
               kind, get_gameObject()->get_name()->ToUtf8().c_str(), m_Steps, own.x, own.y,
               NameOf(calvex::Ref<OrvelEngine::Component>(other.Get())).c_str(), theirs.x, theirs.y, count,
               normal.x, normal.y, velocity.x, velocity.y));
}

void ContactLogger2D::LogTrigger(const char* kind, const calvex::Ref<OrvelEngine::Collider2D>& other)
{
    // The step count lets these lines be matched with the contact2d lines of the same script.
    SampleLog::Log(Format("trigger2d %s %s steps %d other %s", kind,
                          get_gameObject()->get_name()->ToUtf8().c_str(), m_Steps,
                          NameOf(calvex::Ref<OrvelEngine::Component>(other.Get())).c_str()));
}

void ContactLogger2D::OnCollisionEnter2D(calvex::Ref<OrvelEngine::Collision2D> collision)
{
    LogCollision("Enter", collision);
}

void ContactLogger2D::OnCollisionStay2D(calvex::Ref<OrvelEngine::Collision2D> collision)
{
    LogCollision("Stay", collision);
}

void ContactLogger2D::OnCollisionExit2D(calvex::Ref<OrvelEngine::Collision2D> collision)
{
    LogCollision("Exit", collision);
}

void ContactLogger2D::OnTriggerEnter2D(calvex::Ref<OrvelEngine::Collider2D> other)
{
    LogTrigger("Enter", other);
}

void ContactLogger2D::OnTriggerStay2D(calvex::Ref<OrvelEngine::Collider2D> other)
{
    LogTrigger("Stay", other);
}

void ContactLogger2D::OnTriggerExit2D(calvex::Ref<OrvelEngine::Collider2D> other)
{
    LogTrigger("Exit", other);
}

void ContactLogger2D::Reflect(calvex::ClassBuilder<ContactLogger2D>& r)
{
    r.Field("m_Steps", &ContactLogger2D::m_Steps, calvex::FA::Private);
    r.Field("m_Frames", &ContactLogger2D::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &ContactLogger2D::Ctor);
    r.Method<&ContactLogger2D::FixedUpdate>("FixedUpdate");
    r.Method<&ContactLogger2D::Update>("Update");
    r.Method("OnCollisionEnter2D", &ContactLogger2D::OnCollisionEnter2D);
    r.Method("OnCollisionStay2D", &ContactLogger2D::OnCollisionStay2D);
    r.Method("OnCollisionExit2D", &ContactLogger2D::OnCollisionExit2D);
    r.Method("OnTriggerEnter2D", &ContactLogger2D::OnTriggerEnter2D);
    r.Method("OnTriggerStay2D", &ContactLogger2D::OnTriggerStay2D);
    r.Method("OnTriggerExit2D", &ContactLogger2D::OnTriggerExit2D);
}
