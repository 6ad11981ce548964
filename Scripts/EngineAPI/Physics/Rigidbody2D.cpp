#include "Scripts/EngineAPI/Physics/Rigidbody2D.h"

namespace OrvelEngine
{
void Rigidbody2D::Reflect(calvex::ClassBuilder<Rigidbody2D>& r)
{
    // Only a type for the 2D members to return; scripts reach it by no name.
    (void)r;
}
} // namespace OrvelEngine
