/*
 * Each Update adds velocity times the last frame's duration to the position, which keeps the speed
 * independent of the frame rate.
 */
#include "Scripts/Game/ConstantMover.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace TouchGame
{
void ConstantMover::Reflect(calvex::ClassBuilder<ConstantMover>& r)
{
    r.Field("velocity", &ConstantMover::velocity, calvex::FA::Public);
    r.Method(".ctor", &ConstantMover::Ctor);
    r.Method<&ConstantMover::Start>("Start");
    r.Method<&ConstantMover::Update>("Update");
}

void ConstantMover::Ctor()
{
    MonoBehaviour::Ctor();
    velocity = OrvelEngine::Vector3{10.0f, 10.0f, 10.0f};
}

void ConstantMover::Update()
{
    const float delta = OrvelEngine::Time::get_deltaTime();
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    const OrvelEngine::Vector3 position = transform->get_position();
    // At the default velocity a frame of 0.02 s adds 10 * 0.02 = 0.2 units on each axis, so the
    // object moves diagonally.
    transform->set_position(OrvelEngine::Vector3{
        position.x + velocity.x * delta, position.y + velocity.y * delta, position.z + velocity.z * delta});
}
} // namespace TouchGame
