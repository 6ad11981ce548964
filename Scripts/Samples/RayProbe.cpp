/*
 * Waits for one engine frame, casts a single ray downwards and logs the outcome on one line.
 * FixedUpdate only counts steps, so that the line can tell how far the physics had advanced when
 * the ray was cast. The ray's origin comes straight from the fields x, height and z, not from the
 * object's transform.
 */
#include "Scripts/Samples/RayProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/Samples/SampleLog.h"

void RayProbe::Ctor()
{
    frame = 0;
    x = 0.0f;
    height = 0.0f;
    z = 0.0f;
    m_FixedSteps = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void RayProbe::FixedUpdate()
{
    m_FixedSteps = m_FixedSteps + 1;
}

void RayProbe::Update()
{
    const int32_t now = OrvelEngine::Time::get_frameCount();
    // An exact match, so the ray is cast in that frame or not at all: if this script gets no
    // Update in it, nothing is logged.
    if (now != frame)
        return;
    const std::string name = label.IsNull() ? std::string() : label->ToUtf8();
    // Built before the cast so that the hit line and the miss line begin with the same text.
    const std::string head = Format("ray %s frame %d fixed %d origin %.6f %.6f %.6f", name.c_str(), now,
                                    m_FixedSteps, double(x), double(height), double(z));
    OrvelEngine::RaycastHit hit{};
    // The hit record is read only after a true result; a miss returns before any of its values are
    // used.
    if (!OrvelEngine::Physics::Raycast(OrvelEngine::Vector3{x, height, z}, OrvelEngine::Vector3{0, -1, 0},
                                       hit))
    {
        SampleLog::Log(head + " hit none");
        return;
    }
    const calvex::Ref<OrvelEngine::Collider> collider = hit.get_collider();
    // The collider is tested before its game object is asked for a name. A hit without a collider
    // or name prints "none" too, but goes on with the point and normal, which tells it from a
    // miss.
    const calvex::Ref<calvex::String> nameOfHit =
        collider.IsNull() ? calvex::Ref<calvex::String>() : collider->get_gameObject()->get_name();
    const std::string hitName = nameOfHit.IsNull() ? std::string("none") : nameOfHit->ToUtf8();
    const OrvelEngine::Vector3 p = hit.get_point();
    const OrvelEngine::Vector3 n = hit.get_normal();
    SampleLog::Log(head + Format(" hit %s point %.6f %.6f %.6f normal %.6f %.6f %.6f distance %.6f face %d",
                                 hitName.c_str(), double(p.x), double(p.y), double(p.z), double(n.x),
                                 double(n.y), double(n.z), double(hit.get_distance()),
                                 hit.get_triangleIndex()));
}

void RayProbe::Reflect(calvex::ClassBuilder<RayProbe>& r)
{
    r.Field("label", &RayProbe::label, calvex::FA::Public);
    r.Field("frame", &RayProbe::frame, calvex::FA::Public);
    r.Field("x", &RayProbe::x, calvex::FA::Public);
    r.Field("height", &RayProbe::height, calvex::FA::Public);
    r.Field("z", &RayProbe::z, calvex::FA::Public);
    r.Field("m_FixedSteps", &RayProbe::m_FixedSteps, calvex::FA::Private);
    r.Method(".ctor", &RayProbe::Ctor);
    r.Method("FixedUpdate", &RayProbe::FixedUpdate);
    r.Method("Update", &RayProbe::Update);
}
