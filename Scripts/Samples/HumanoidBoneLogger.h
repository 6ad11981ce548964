#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>

// The Humanoid sample's logger. In LateUpdate of every frame (counted from
// 1) it logs the frame's delta time and its game object's world position,
// "humanoid root frame F NAME dt D px py pz", then the local position and
// rotation of every transform below it, depth first in child order,
// "humanoid bone frame F NAME PATH px py pz rx ry rz rw", PATH the names
// from below the game object joined by '/' (values %.9g).
class HumanoidBoneLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(HumanoidBoneLogger, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void LateUpdate();

private:
    int32_t m_Frames;
};
