/*
 * FixedUpdate counts physics steps and Update prints that count beside the pose on selected
 * frames. The two run at different rates, so the count tells how many steps led to the logged
 * pose. The frame number comes from the engine's clock, not from a counter kept here.
 */
#include "Scripts/Samples/PhysicsProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Samples/SampleLog.h"

#include <algorithm>

void PhysicsProbe::Ctor()
{
    m_FixedSteps = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void PhysicsProbe::FixedUpdate()
{
    m_FixedSteps = m_FixedSteps + 1;
}

void PhysicsProbe::Update()
{
    // Every frame up to 10 shows how the bodies first move (the ball's roll
    // starts there); the later frames show them resting.
    static constexpr int32_t kLaterFrames[] = {30, 60, 240, 300, 480};
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Frame 10 passes on the first test, frame 11 is the first to be dropped, and frame 30 passes
    // because the search finds it.
    if (frame > 10 &&
        std::find(std::begin(kLaterFrames), std::end(kLaterFrames), frame) == std::end(kLaterFrames))
        return;
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    const OrvelEngine::Vector3 p = transform->get_localPosition();
    const OrvelEngine::Quaternion q = transform->get_localRotation();
    // A label left unset prints as an empty name instead of being dereferenced.
    const std::string name = label.IsNull() ? std::string() : label->ToUtf8();
    SampleLog::Log(Format("probe %s frame %d fixed %d position %.6f %.6f %.6f rotation %.6f %.6f %.6f %.6f",
                          name.c_str(), frame, m_FixedSteps, double(p.x), double(p.y), double(p.z),
                          double(q.x), double(q.y), double(q.z), double(q.w)));
}

void PhysicsProbe::Reflect(calvex::ClassBuilder<PhysicsProbe>& r)
{
    r.Field("label", &PhysicsProbe::label, calvex::FA::Public);
    r.Field("m_FixedSteps", &PhysicsProbe::m_FixedSteps, calvex::FA::Private);
    r.Method(".ctor", &PhysicsProbe::Ctor);
    r.Method("FixedUpdate", &PhysicsProbe::FixedUpdate);
    r.Method("Update", &PhysicsProbe::Update);
}
