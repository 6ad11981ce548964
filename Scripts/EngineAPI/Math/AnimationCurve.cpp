/*
 * Connects the script-side animation curve to the engine's, which does the building, evaluation
 * and cleanup. Both constructors meet in Init, one with a key array and the other with null, and
 * the engine call there comes before any Evaluate.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
using KeyArray = calvex::Array<Keyframe>;

InternalCall<void(calvex::MObject*, calvex::ArrayBase*)> s_Init{
    "OrvelEngine.AnimationCurve::Init(OrvelEngine.Keyframe[])"};
InternalCall<float(calvex::MObject*, float)> s_Evaluate{
    "OrvelEngine.AnimationCurve::Evaluate(System.Single)"};
InternalCall<void(calvex::MObject*)> s_Cleanup{"OrvelEngine.AnimationCurve::Cleanup()"};
} // namespace

void AnimationCurve::Reflect(calvex::ClassBuilder<AnimationCurve>& r)
{
    // The cast selects the constructor without parameters; the one taking keys is not registered
    // here.
    r.Method(".ctor", static_cast<void (AnimationCurve::*)()>(&AnimationCurve::Ctor))
        .Native(&AnimationCurve::m_Ptr)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("Cleanup", &AnimationCurve::Cleanup, calvex::MA::Private);
}

void AnimationCurve::Ctor()
{
    Init(nullptr);
}
void AnimationCurve::Ctor(calvex::Ref<KeyArray> keys)
{
    Init(keys);
}
float AnimationCurve::Evaluate(float time)
{
    return s_Evaluate(this, time);
}
void AnimationCurve::Init(calvex::Ref<KeyArray> keys)
{
    s_Init(this, keys.Get());
}
void AnimationCurve::Cleanup()
{
    s_Cleanup(this);
}
} // namespace OrvelEngine
