#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Collision.h"

namespace Guide
{
// Logs what its game object's collider hits and which triggers it enters,
// and each fixed step casts a ray straight down to tell how high it is.
class Bumper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Bumper, OrvelEngine::MonoBehaviour);

public:
    void OnCollisionEnter(calvex::Ref<OrvelEngine::Collision> collision);
    void OnTriggerEnter(calvex::Ref<OrvelEngine::Collider> other);
    void FixedUpdate();
};
} // namespace Guide
