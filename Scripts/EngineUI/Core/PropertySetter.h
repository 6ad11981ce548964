#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cmath>

// The set-if-changed rule behind the module's property setters: a setter stores a new value only when it
// differs from the stored one and answers whether it did, so that the caller marks dirty exactly when
// something changed. References compare as the engine compares objects (a destroyed object equals none,
// and the stale reference stays); floats with ==, except that NaN equals NaN; 2-vectors exactly, per
// component.
namespace OrvelEngine::UI
{
class PropertySetter
{
public:
    template <class T> static bool SetReference(calvex::Ref<T>& field, const calvex::Ref<T>& value)
    {
        if (field.IsNull() && value.IsNull())
            return false;
        if (!field.IsNull() && field == value)
            return false;
        field = value;
        return true;
    }

    template <class T> static bool SetValue(T& field, const T& value)
    {
        if (Same(field, value))
            return false;
        field = value;
        return true;
    }

private:
    template <class T> static bool Same(const T& a, const T& b) { return a == b; }
    static bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    static bool Same(const Vector2& a, const Vector2& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
};
} // namespace OrvelEngine::UI
