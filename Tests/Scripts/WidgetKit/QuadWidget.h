#pragma once

#include "Platform/Calvex/Runtime.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

// "WidgetKitTests.dll": a widget of one quad over its rectangle, batched by
// the material, texture and shader the test gives it; the panel only
// compares them, so they need not be loaded.
class QuadWidget : public WidgetKit::UIWidget
{
    CALVEX_CLASS(QuadWidget, WidgetKit::UIWidget);

public:
    calvex::Ref<OrvelEngine::Material> material;
    calvex::Ref<OrvelEngine::Texture> texture;
    calvex::Ref<OrvelEngine::Shader> shader;

    calvex::Ref<OrvelEngine::Material> GetMaterial() override { return material; }
    calvex::Ref<OrvelEngine::Texture> GetMainTexture() override { return texture; }
    calvex::Ref<OrvelEngine::Shader> GetShader() override { return shader; }
    // A new key leaves the panel and comes back, as a widget changing its atlas does.
    void SetKey(const calvex::Ref<OrvelEngine::Material>& newMaterial,
                const calvex::Ref<OrvelEngine::Texture>& newTexture);
    void FillGeometry(WidgetKit::BufferList<Vector3>& verts, WidgetKit::BufferList<Vector2>& uvs,
                      WidgetKit::BufferList<Color32>& cols) override;
};

calvex::AssemblyEntry GetWidgetKitTestsAssemblyEntry();
