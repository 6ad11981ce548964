#include "Scripts/Samples/Mover.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/Samples/SampleEngine.h"

namespace
{
constexpr int32_t kTouchBegan = 0;
constexpr int32_t kTouchEnded = 3;
} // namespace

void Mover::Ctor()
{
    speed = 2.0f;
    metersPerPixel = 0.01f;
    m_AxisMoving = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void Mover::Update()
{
    Transform& transform = SampleEngine::TransformOf(*this);
    Vector3f position = transform.GetLocalPosition();
    const float axis = SampleEngine::GetAxis("Horizontal");
    position.x += axis * speed * SampleEngine::DeltaTime();

    TouchRecord touch;
    const bool touched = SampleEngine::TouchCount() > 0 && SampleEngine::GetTouch(0, touch);
    if (touched)
        position.x += touch.positionDelta.x * metersPerPixel;
    transform.SetLocalPosition(position);

    if (touched && touch.phase == kTouchBegan)
        SampleEngine::Log(
            Format("touch %d began at %.1f %.1f", touch.fingerId, touch.position.x, touch.position.y), this);
    if (touched && touch.phase == kTouchEnded)
        SampleEngine::Log(Format("touch %d ended; mover at x %.3f", touch.fingerId, position.x), this);
    const bool axisMoving = axis != 0.0f;
    if (m_AxisMoving && !axisMoving)
        SampleEngine::Log(Format("axis at rest; mover at x %.3f", position.x), this);
    m_AxisMoving = axisMoving;
}

void Mover::Reflect(calvex::ClassBuilder<Mover>& r)
{
    r.Field("speed", &Mover::speed, calvex::FA::Public);
    r.Field("metersPerPixel", &Mover::metersPerPixel, calvex::FA::Public);
    r.Field("m_AxisMoving", &Mover::m_AxisMoving, calvex::FA::Private);
    r.Method(".ctor", &Mover::Ctor);
    r.Method("Update", &Mover::Update);
}
