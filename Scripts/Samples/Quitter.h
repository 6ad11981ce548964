#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Counts the scene's game objects in Start and asks the application to quit
// once seconds of game time have passed, counting them again; logs that it
// heard "OnApplicationQuit".
class Quitter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Quitter, OrvelEngine::MonoBehaviour);

public:
    float seconds; // set in the scene

    void Ctor();
    void Start();
    void Update();
    void OnApplicationQuit();

private:
    bool m_Quitting;
};
