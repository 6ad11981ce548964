#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>

// The Character sample's scripts. Frames are counted from 1 in each script.
//
// CharacterJumper: sets its animator's trigger "Jump" in Update of frame
// "jumpFrame" (before the animator's evaluation of that frame), and in every
// LateUpdate logs the frame, its game time and delta time and the state
// information of layer 0 as that frame's evaluation left it:
// "animator state frame F NAME time T dt D full H short S normalized N length L"
// (hashes as signed 32-bit integers, times %.9g).
class CharacterJumper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CharacterJumper, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void Update();
    void LateUpdate();

private:
    int32_t m_UpdateFrames;
    int32_t m_LateFrames;
    int32_t jumpFrame;
};

// Logs, in LateUpdate of every frame, the local position and rotation of
// every transform below its game object, depth first in child order:
// "animator bone frame F NAME PATH px py pz rx ry rz rw", PATH the names from
// below the game object joined by '/'.
class CharacterBoneLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CharacterBoneLogger, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void LateUpdate();

private:
    int32_t m_Frames;
};
