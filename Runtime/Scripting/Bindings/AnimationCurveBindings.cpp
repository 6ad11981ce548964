/*
 * Gives managed curve and gradient objects their native records and lets scripts evaluate a curve.
 * Init creates the record, the other curve calls look it up through the wrapper's handle, and
 * Cleanup frees it, so Init has to come first and Cleanup last.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/HandleRecords.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <algorithm>

namespace
{
using Curve = AnimationCurveTpl<float>;

void SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    Curve* curve = GetHandleOrThrow<Curve>(self);
    // The length counts elements, not bytes, so it can be added directly to the Keyframe pointer
    // below.
    const uint32_t count = GetScriptingArrayLength(keys);
    const auto* first = static_cast<const Keyframe*>(GetScriptingArrayElementPtr(keys, 0, sizeof(Keyframe)));
    dynamic_array<Keyframe>& stored = curve->GetKeys();
    stored.assign(first, first + count);
    // Invalid keys go before the sort, because std::sort needs a consistent ordering and a NaN
    // time compares false against everything.
    curve->RemoveInvalidKeys();
    curve->InvalidateCache();
    // Times 2, 0, 1 end up as 0, 1, 2. The sort is not stable, so keys with equal times may come
    // out in any order.
    std::sort(stored.begin(), stored.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // The sort wrote through the reference to the key array, so the curve must be told again that
    // anything cached is stale.
    curve->InvalidateCache();
}

void CurveInit(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    // The record has to exist before SetKeys, which looks it up through the handle. With null keys
    // the new curve is left as constructed.
    NewHandleRecord<Curve>(self);
    if (keys != nullptr)
        SetKeys(self, keys);
}

float CurveEvaluate(ScriptingObjectPtr self, float time)
{
    return GetHandleOrThrow<Curve>(self)->EvaluateWithWrap(time);
}

void CurveCleanup(ScriptingObjectPtr self)
{
    FreeHandleRecord<Curve>(self);
}

void GradientInit(ScriptingObjectPtr self)
{
    NewHandleRecord<GradientNEW>(self);
}

void GradientCleanup(ScriptingObjectPtr self)
{
    FreeHandleRecord<GradientNEW>(self);
}
} // namespace

void RegisterAnimationCurveBindings()
{
    RegisterBinding("OrvelEngine.AnimationCurve::Init", &CurveInit);
    RegisterBinding("OrvelEngine.AnimationCurve::Evaluate", &CurveEvaluate);
    RegisterBinding("OrvelEngine.AnimationCurve::Cleanup", &CurveCleanup);
    RegisterBinding("OrvelEngine.Gradient::Init", &GradientInit);
    RegisterBinding("OrvelEngine.Gradient::Cleanup", &GradientCleanup);
}
