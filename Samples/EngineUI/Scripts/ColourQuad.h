#pragma once

#include "Scripts/EngineUI/Core/Graphic.h"

// A plain quad in its colour, drawn through the vertex helper, counting the meshes it populates.
namespace UISample
{
class ColourQuad : public OrvelEngine::UI::Graphic
{
    CALVEX_CLASS(ColourQuad, OrvelEngine::UI::Graphic);

public:
    void Ctor();
    void OnPopulateMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh) override;
    using OrvelEngine::UI::Graphic::OnPopulateMesh;

    int32_t populated;
};
} // namespace UISample
