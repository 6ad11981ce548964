/*
 * Forwards the two matrix calls that scripts make to engine internal calls, one slot for each
 * wrapper; no nesting is tracked here, so a script must pair every push with a pop.
 */
#include "Scripts/EngineAPI/GL.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void()> s_PushMatrix{"OrvelEngine.GL::PushMatrix()"};
InternalCall<void()> s_PopMatrix{"OrvelEngine.GL::PopMatrix()"};
} // namespace

void GL::Reflect(calvex::ClassBuilder<GL>& r)
{
    r.Method("PushMatrix", &GL::PushMatrix, Public | Static);
    r.Method("PopMatrix", &GL::PopMatrix, Public | Static);
}

void GL::PushMatrix()
{
    s_PushMatrix();
}

void GL::PopMatrix()
{
    s_PopMatrix();
}
} // namespace OrvelEngine
