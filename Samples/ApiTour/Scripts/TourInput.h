#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Tour
{
// Walks the input and camera API through the sample's input script: each
// frame the touches (count, phase, tap count) and the space and "a" keys
// (down, held, up) while they change; in Start a screen point's ray, a world
// point on screen and the two ray tries through the main camera. It puts a
// GUI texture with a TourPointer on it in the middle of the screen, where
// the input script holds a finger for three frames before tapping elsewhere.
class TourInput : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourInput, OrvelEngine::MonoBehaviour);

public:
    void Start();
    void Update();

    int32_t m_TouchCount; // of the frame before
};

// Logs each pointer message the engine sends to its game object, with the frame.
class TourPointer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourPointer, OrvelEngine::MonoBehaviour);

public:
    void Press();
    void ReleaseOver();
    void Release();
    void Drag();
    void Over();
    void Exit();
    void Enter();
};
} // namespace Tour
