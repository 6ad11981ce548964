#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Clones its prefab (set in the scene; else its first child is the template)
// every interval seconds, at most maximum times, and destroys each clone
// lifetime seconds after it was made.
class Spawner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Spawner, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GameObject> prefab; // set in the scene
    float interval;
    float lifetime;
    int32_t maximum;

    void Ctor();
    void Start();
    void Spawn();
    calvex::Enumerator DestroyLater(calvex::Ref<OrvelEngine::GameObject> clone);

private:
    int32_t m_Spawned;
    int32_t m_Destroyed;
};
