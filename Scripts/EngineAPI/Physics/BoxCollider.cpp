/*
 * Passes a box collider's centre and size between scripts and the engine. Both are vectors, so
 * they cross by address: getters lend a local for the engine to fill, setters lend their own
 * parameter. Nothing is stored in the managed object.
 */
#include "Scripts/EngineAPI/Physics/BoxCollider.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, Vector3*)> s_GetCenter{
    "OrvelEngine.BoxCollider::INTERNAL_get_center(OrvelEngine.Vector3&)"};
InternalCall<void(MObject*, Vector3*)> s_SetCenter{
    "OrvelEngine.BoxCollider::INTERNAL_set_center(OrvelEngine.Vector3&)"};
InternalCall<void(MObject*, Vector3*)> s_GetSize{
    "OrvelEngine.BoxCollider::INTERNAL_get_size(OrvelEngine.Vector3&)"};
InternalCall<void(MObject*, Vector3*)> s_SetSize{
    "OrvelEngine.BoxCollider::INTERNAL_set_size(OrvelEngine.Vector3&)"};
} // namespace

void BoxCollider::Reflect(calvex::ClassBuilder<BoxCollider>& r)
{
    r.Property("center", &BoxCollider::get_center, &BoxCollider::set_center);
    r.Property("size", &BoxCollider::get_size, &BoxCollider::set_size);
}

Vector3 BoxCollider::get_center()
{
    // Zeroed so that the result is defined even if the engine writes nothing; get_size does the
    // same.
    Vector3 center{};
    s_GetCenter(this, &center);
    return center;
}

void BoxCollider::set_center(Vector3 center)
{
    // The address is that of this call's own copy, valid only until the call returns.
    s_SetCenter(this, &center);
}

Vector3 BoxCollider::get_size()
{
    Vector3 size{};
    s_GetSize(this, &size);
    return size;
}

void BoxCollider::set_size(Vector3 size)
{
    s_SetSize(this, &size);
}
} // namespace OrvelEngine
