#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/ScriptableObject.h"

// Types the game's scenes and assets carry without behaviour of their own: a component with only a
// constructor, one with an empty handler and one with two, two data assets and a plain record. Scene and
// asset data may name them; no code reads them.
namespace TouchGame
{
class StageMarker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(StageMarker, OrvelEngine::MonoBehaviour);

public:
    void Ctor() { OrvelEngine::MonoBehaviour::Ctor(); }
};

class StageProp : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(StageProp, OrvelEngine::MonoBehaviour);

public:
    void Start() {}
};

class StageBackdrop : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(StageBackdrop, OrvelEngine::MonoBehaviour);

public:
    void Start() {}
    void Update() {}
};

class StageStyle : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(StageStyle, OrvelEngine::ScriptableObject);

public:
    void Ctor() { OrvelEngine::ScriptableObject::Ctor(); }
};

class StageLayout : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(StageLayout, OrvelEngine::ScriptableObject);

public:
    void Ctor() { OrvelEngine::ScriptableObject::Ctor(); }
};

class StageEntry : public calvex::MObject
{
    CALVEX_CLASS(StageEntry, calvex::MObject);
};
} // namespace TouchGame
