/*
 * Lets scripts set a 2D box collider's size by passing the vector's address to the engine; the
 * size cannot be read back through this class. The slot shares its name with the one for the 3D
 * box, which works because each sits in an unnamed namespace.
 */
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*, Vector2*)> s_SetSize{
    "OrvelEngine.BoxCollider2D::INTERNAL_set_size(OrvelEngine.Vector2&)"};
} // namespace

void BoxCollider2D::Reflect(calvex::ClassBuilder<BoxCollider2D>& r)
{
    r.Method("set_size", &BoxCollider2D::set_size, Public);
}

void BoxCollider2D::set_size(Vector2 size)
{
    s_SetSize(this, &size);
}
} // namespace OrvelEngine
