#pragma once

#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <vector>

class GfxDevice;
class RecordingGfxDevice;
class Texture2D;

// The kit's scene fixture with a recording graphics device, so image widgets
// get real textures of a chosen size, and the three streams one fill writes.
class ImageWidgetFixture : public KitSceneFixture
{
public:
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using Color32 = OrvelEngine::Color32;

    struct Streams
    {
        calvex::Ref<WidgetKit::BufferList<Vector3>> verts = WidgetKit::NewBufferList<Vector3>();
        calvex::Ref<WidgetKit::BufferList<Vector2>> uvs = WidgetKit::NewBufferList<Vector2>();
        calvex::Ref<WidgetKit::BufferList<Color32>> cols = WidgetKit::NewBufferList<Color32>();

        int32_t Count() const { return verts->count; }
        Vector3 Vertex(int32_t i) const { return verts->Get(i); }
        Vector2 TexCoord(int32_t i) const { return uvs->Get(i); }
    };

protected:
    void SetUp() override;
    void TearDown() override;

    calvex::Ref<OrvelEngine::Texture> Texture(int32_t width, int32_t height);
    // A rectangle-packed engine sprite of a full size (its rect) whose
    // pixels sit at `packed` of a texture, `offset` in from the rect's corner.
    calvex::Ref<OrvelEngine::Sprite> EngineSprite(int32_t textureWidth, int32_t textureHeight, Vector2 size,
                                                  OrvelEngine::Rect packed, Vector2 offset);
    // A shader named as given, unloaded: the widgets only read its name.
    calvex::Ref<OrvelEngine::Shader> NamedShader(const char* name);
    // A kit widget on a new object, width x height around a bottom-left pivot.
    template <class T>
    calvex::Ref<T> Widget(const char* className, int32_t width, int32_t height,
                          const calvex::Ref<OrvelEngine::GameObject>& parent = {})
    {
        calvex::Ref<T> widget = AddKit<T>(Object(className, parent), className);
        widget->pivot = WidgetKit::UIWidget::Pivot::BottomLeft;
        widget->width = width;
        widget->height = height;
        return widget;
    }
    static Streams Fill(WidgetKit::UIWidget& widget);

private:
    GfxDevice* m_PreviousDevice = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
    std::vector<::Object*> m_Assets;
};
