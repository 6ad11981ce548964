#pragma once

#include "Scripts/EngineUI/Core/BaseMeshEffect.h"

// Logs "<object> <n> vertices <m> indices" of the geometry that reaches it, after the effects before it.
namespace UISample
{
class VertexCounter : public OrvelEngine::UI::BaseMeshEffect
{
    CALVEX_CLASS(VertexCounter, OrvelEngine::UI::BaseMeshEffect);

public:
    void Ctor() { BaseMeshEffect::Ctor(); }
    void ModifyMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh) override;
    using OrvelEngine::UI::BaseMeshEffect::ModifyMesh;
};
} // namespace UISample
