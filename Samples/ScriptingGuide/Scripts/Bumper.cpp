/*
 * Turns physics events into log lines: two handlers report what was hit or entered, while
 * FixedUpdate probes downward by itself. No state is kept between calls.
 */
#include "Bumper.h"
#include "GuideLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Physics/Physics.h"

using namespace OrvelEngine;

namespace Guide
{
void Bumper::OnCollisionEnter(calvex::Ref<Collision> collision)
{
    const std::string other = collision->get_gameObject()->get_name()->ToUtf8();
    // Length drops the direction: a relative velocity of (3, 0, 4) logs as 5.00 m/s.
    Log(Format("hit %s at %.2f m/s", other.c_str(), collision->get_relativeVelocity().Length()));
}

void Bumper::OnTriggerEnter(calvex::Ref<Collider> other)
{
    Log("entered " + other->get_gameObject()->get_name()->ToUtf8());
}

void Bumper::FixedUpdate()
{
    RaycastHit hit{};
    const Vector3 down{0.0f, -1.0f, 0.0f};
    // Raycast fills hit only when it returns true, so hit is read only inside this branch.
    if (Physics::Raycast(get_transform()->get_position(), down, hit, 100.0f))
        Log(Format("%.2f above %s", hit.get_distance(),
                   hit.get_collider()->get_gameObject()->get_name()->ToUtf8().c_str()));
}

void Bumper::Reflect(calvex::ClassBuilder<Bumper>& r)
{
    r.Method("OnCollisionEnter", &Bumper::OnCollisionEnter);
    r.Method("OnTriggerEnter", &Bumper::OnTriggerEnter);
    r.Method("FixedUpdate", &Bumper::FixedUpdate);
}
} // namespace Guide
