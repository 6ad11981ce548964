/*
 * Gives panel tests a minimal widget whose batching key they can set freely, and an assembly entry
 * that registers its class with the runtime.
 */
#include "Tests/Scripts/WidgetKit/QuadWidget.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

void QuadWidget::SetKey(const calvex::Ref<OrvelEngine::Material>& newMaterial,
                        const calvex::Ref<OrvelEngine::Texture>& newTexture)
{
    // Detaching comes before the key changes, so the panel lets go of the widget while it still
    // has the key it was batched under.
    DetachFromPanel();
    material = newMaterial;
    texture = newTexture;
    MarkChanged();
}

void QuadWidget::FillGeometry(WidgetKit::BufferList<Vector3>& verts, WidgetKit::BufferList<Vector2>& uvs,
                              WidgetKit::BufferList<Color32>& cols)
{
    const Vector4 r = GetDrawRect(); // left, bottom, right, top
    // Corners run bottom-left, top-left, top-right, bottom-right. Each one adds an entry to all
    // three lists, which keeps them the same length.
    const Vector3 corners[4] = {{r.x, r.y, 0}, {r.x, r.w, 0}, {r.z, r.w, 0}, {r.z, r.y, 0}};
    for (const Vector3& corner : corners)
    {
        verts.Add(corner);
        uvs.Add(Vector2{0, 0});
        cols.Add(Color32{255, 255, 255, 255});
    }
}

void QuadWidget::Reflect(calvex::ClassBuilder<QuadWidget>& r)
{
    r.Field("material", &QuadWidget::material, calvex::FA::Public);
    r.Field("texture", &QuadWidget::texture, calvex::FA::Public);
    r.Field("shader", &QuadWidget::shader, calvex::FA::Public);
}

namespace
{
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<QuadWidget>(WidgetKit::kManagedNamespace, "QuadWidget");
}
} // namespace

calvex::AssemblyEntry GetWidgetKitTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"WidgetKitTests.dll", &RegisterAssembly};
}
