#pragma once

#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/MeshModifiers.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

// The base of components that rewrite a graphic's vertices after it made them and before they reach the
// mesh. Enabling, disabling or animating one only marks the graphic on its object dirty (when there is
// one); the effect itself runs at that graphic's next geometry update.
namespace OrvelEngine::UI
{
class BaseMeshEffect : public UIComponentBase, public IMeshModifier
{
    CALVEX_CLASS(BaseMeshEffect, UIComponentBase);

public:
    void Ctor();

    // The Graphic on the same object, looked up again while the cached one is missing or destroyed.
    calvex::Ref<Graphic> get_graphic();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    // Through a helper made from the mesh and written back; the helper is disposed whatever is raised.
    void ModifyMesh(calvex::Ref<Mesh> mesh) override;
    void ModifyMesh(calvex::Ref<VertexHelper> vh) override = 0;

    calvex::Ref<Graphic> m_Graphic;

protected:
    void MarkGraphicDirty();
};
} // namespace OrvelEngine::UI
