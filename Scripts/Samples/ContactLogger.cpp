/*
 * Turns physics callbacks into log lines tagged with the script's label and its fixed-step count.
 * The six handlers only pass their own name on to LogCollision or LogTrigger, which share NameOf
 * and Label to make references that may be null printable. FixedUpdate advances the count that
 * those lines carry and, once, can move the object.
 */
#include "Scripts/Samples/ContactLogger.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/Samples/SampleLog.h"

namespace
{
// The name of a collider's game object; "none" for a missing one.
std::string NameOf(const calvex::Ref<OrvelEngine::Collider>& collider)
{
    // A collider that fails Exists is not touched further and prints as "none"; a null name prints
    // as nothing, which keeps the two apart in the log.
    if (!OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(collider.Get())))
        return "none";
    const calvex::Ref<calvex::String> name = collider->get_gameObject()->get_name();
    return name.IsNull() ? std::string() : name->ToUtf8();
}
} // namespace

void ContactLogger::Ctor()
{
    // 0 turns the lift off, since FixedUpdate acts only on a step above 0.
    liftStep = 0;
    lift = 0.0f;
    m_FixedSteps = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ContactLogger::FixedUpdate()
{
    m_FixedSteps = m_FixedSteps + 1;
    // The count is 1 in the first call, so liftStep 50 moves the object once, in the 50th
    // FixedUpdate.
    if (liftStep <= 0 || m_FixedSteps != liftStep)
        return;
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    OrvelEngine::Vector3 position = transform->get_position();
    // The lift is added to the present height: y 1.5 and lift 2 give 3.5, with x and z kept.
    position.y = position.y + lift;
    transform->set_position(position);
}

std::string ContactLogger::Label() const
{
    return label.IsNull() ? std::string() : label->ToUtf8();
}

void ContactLogger::LogCollision(const char* message, const calvex::Ref<OrvelEngine::Collision>& collision)
{
    // A message without a collision still leaves a line, so the log shows that the callback came.
    if (collision.IsNull())
    {
        SampleLog::Log(
            Format("collision %s fixed %d %s without a collision", Label().c_str(), m_FixedSteps, message));
        return;
    }
    const OrvelEngine::Vector3 v = collision->get_relativeVelocity();
    const OrvelEngine::Vector3 j = collision->get_impulse();
    // May be null, which is logged as 0 contacts.
    const auto contacts = collision->get_contacts();
    SampleLog::Log(
        Format("collision %s fixed %d %s other %s contacts %d velocity %.6f %.6f %.6f impulse %.6f "
               "%.6f %.6f",
               Label().c_str(), m_FixedSteps, message, NameOf(collision->get_collider()).c_str(),
               contacts.IsNull() ? 0 : contacts->GetLength(), double(v.x), double(v.y), double(v.z),
               double(j.x), double(j.y), double(j.z)));
}

void ContactLogger::LogTrigger(const char* message, const calvex::Ref<OrvelEngine::Collider>& other)
{
    // Trigger messages carry a collider alone, so there is no velocity, impulse or contact count
    // to log.
    SampleLog::Log(Format("trigger %s fixed %d %s other %s", Label().c_str(), m_FixedSteps, message,
                          NameOf(other).c_str()));
}

void ContactLogger::OnCollisionEnter(calvex::Ref<OrvelEngine::Collision> collision)
{
    LogCollision("OnCollisionEnter", collision);
}

void ContactLogger::OnCollisionStay(calvex::Ref<OrvelEngine::Collision> collision)
{
    LogCollision("OnCollisionStay", collision);
}

void ContactLogger::OnCollisionExit(calvex::Ref<OrvelEngine::Collision> collision)
{
    LogCollision("OnCollisionExit", collision);
}

void ContactLogger::OnTriggerEnter(calvex::Ref<OrvelEngine::Collider> other)
{
    LogTrigger("OnTriggerEnter", other);
}

void ContactLogger::OnTriggerStay(calvex::Ref<OrvelEngine::Collider> other)
{
    LogTrigger("OnTriggerStay", other);
}

void ContactLogger::OnTriggerExit(calvex::Ref<OrvelEngine::Collider> other)
{
    LogTrigger("OnTriggerExit", other);
}

void ContactLogger::Reflect(calvex::ClassBuilder<ContactLogger>& r)
{
    r.Field("label", &ContactLogger::label, calvex::FA::Public);
    r.Field("liftStep", &ContactLogger::liftStep, calvex::FA::Public);
    r.Field("lift", &ContactLogger::lift, calvex::FA::Public);
    r.Field("m_FixedSteps", &ContactLogger::m_FixedSteps, calvex::FA::Private);
    r.Method(".ctor", &ContactLogger::Ctor);
    r.Method("FixedUpdate", &ContactLogger::FixedUpdate);
    r.Method("OnCollisionEnter", &ContactLogger::OnCollisionEnter);
    r.Method("OnCollisionStay", &ContactLogger::OnCollisionStay);
    r.Method("OnCollisionExit", &ContactLogger::OnCollisionExit);
    r.Method("OnTriggerEnter", &ContactLogger::OnTriggerEnter);
    r.Method("OnTriggerStay", &ContactLogger::OnTriggerStay);
    r.Method("OnTriggerExit", &ContactLogger::OnTriggerExit);
}
