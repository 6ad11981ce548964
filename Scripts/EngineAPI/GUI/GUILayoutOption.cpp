/*
 * Builds layout options and unboxes their values on demand. The constructor stores the box without
 * checking it against the kind, so a mismatch surfaces only when FloatValue or IntValue reads it
 * through the shared Unboxed helper.
 */
#include "Scripts/EngineAPI/GUI/GUILayoutOption.h"

#include <utility>

using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
template <class T> T Unboxed(MObject* value)
{
    if (value == nullptr)
        calvex::RaiseNullReference();
    // The class must match exactly and no numeric conversion is tried: a width boxed as the
    // integer 100 makes FloatValue raise instead of returning 100.
    if (value->GetClass() != calvex::ClassOf<T>())
        calvex::RaiseInvalidCast(value->GetClass(), calvex::ClassOf<T>());
    return *static_cast<const T*>(calvex::Unbox(value));
}
} // namespace

void GUILayoutOption::Reflect(calvex::ClassBuilder<GUILayoutOption>& r)
{
    r.Field("type", &GUILayoutOption::type, calvex::FA::Public);
    r.Field("value", &GUILayoutOption::value, calvex::FA::Public);
    r.Method(".ctor", &GUILayoutOption::Ctor, calvex::MA::Public);
}

void GUILayoutOption::Ctor(int32_t kind, Ref<MObject> boxed)
{
    type = kind;
    value = std::move(boxed);
}

Ref<GUILayoutOption> GUILayoutOption::New(int32_t kind, Ref<MObject> boxed)
{
    return calvex::New<GUILayoutOption>(kind, std::move(boxed));
}

float GUILayoutOption::FloatValue() const
{
    return Unboxed<float>(value.Get());
}

int32_t GUILayoutOption::IntValue() const
{
    return Unboxed<int32_t>(value.Get());
}
} // namespace OrvelEngine
