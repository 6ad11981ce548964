#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"

// "AnimationBindingScriptTests.dll": script components whose fields animation curves bind to.
namespace AnimationBindingScriptTests
{
// A float, a bool, a sprite reference and a reference of no engine class.
class Animated : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Animated, OrvelEngine::MonoBehaviour);

public:
    float speed;
    bool lit;
    calvex::Ref<OrvelEngine::Sprite> icon;
    calvex::Ref<OrvelEngine::Object> anything;
};

// Binds through its base's script.
class AnimatedChild : public Animated
{
    CALVEX_CLASS(AnimatedChild, Animated);
};

calvex::AssemblyEntry GetAnimationBindingScriptTestsAssemblyEntry();
} // namespace AnimationBindingScriptTests
