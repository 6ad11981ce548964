#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Guide
{
// Logs the pointer messages its game object gets (it needs a collider, seen
// through a camera) and each touch that begins.
class Clickable : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Clickable, OrvelEngine::MonoBehaviour);

public:
    void Press();
    void Release();
    void Enter();
    void Exit();
    void Update();
};
} // namespace Guide
