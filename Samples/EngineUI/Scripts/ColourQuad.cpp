/*
 * Counts mesh builds: Ctor zeroes the counter and turns legacy mesh generation off, and
 * OnPopulateMesh adds one before the base class fills the helper.
 */
#include "ColourQuad.h"

namespace UISample
{
void ColourQuad::Reflect(calvex::ClassBuilder<ColourQuad>& r)
{
    r.Field("populated", &ColourQuad::populated, calvex::FA::Public | calvex::FA::NotSerialized);
    r.Method(".ctor", &ColourQuad::Ctor);
}

void ColourQuad::Ctor()
{
    populated = 0;
    Graphic::Ctor();
    set_useLegacyMeshGeneration(false);
}

void ColourQuad::OnPopulateMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh)
{
    ++populated;
    Graphic::OnPopulateMesh(vh);
}
} // namespace UISample
