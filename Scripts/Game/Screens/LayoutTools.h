#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace TouchGame
{
// The screen code's layout tools: one component of a transform's local position or scale (the other two
// kept), and a kit widget's edges read or moved with respect to its pivot (a pivot outside 0..8 counts as
// the centre column). Stateless; main thread only.
class LayoutTools : public calvex::MObject
{
    CALVEX_CLASS(LayoutTools, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using Widget = Ref<WidgetKit::UIWidget>;

    static void SetLocalX(const Ref<Transform>& transform, float value);
    static void SetLocalY(const Ref<Transform>& transform, float value);
    static void SetLocalZ(const Ref<Transform>& transform, float value);
    static void SetLocalX(const Ref<OrvelEngine::Component>& component, float value);
    static void SetLocalY(const Ref<OrvelEngine::Component>& component, float value);
    static void SetLocalZ(const Ref<OrvelEngine::Component>& component, float value);
    static void SetLocalX(const Ref<OrvelEngine::GameObject>& object, float value);
    static void SetLocalY(const Ref<OrvelEngine::GameObject>& object, float value);
    static void SetLocalZ(const Ref<OrvelEngine::GameObject>& object, float value);
    static void SetXScale(const Ref<Transform>& transform, float value);
    static void SetYScale(const Ref<Transform>& transform, float value);
    static void SetZScale(const Ref<Transform>& transform, float value);

    static float GetWidthF(const Widget& widget);
    static float GetHeightF(const Widget& widget);
    static float GetLeft(const Widget& widget);
    static void SetLeft(const Widget& widget, float value);
    static float GetRight(const Widget& widget);
    static void SetRight(const Widget& widget, float value);
    static float GetBottom(const Widget& widget);
    static void SetTop(const Widget& widget, float value);

    // Through the label's text setter; nothing without a label.
    static void SetTextSafe(const Ref<WidgetKit::UILabel>& label, const Ref<calvex::String>& text);
    // The widget's material (made from the kit's default shader when it has none) gets the texture as its
    // main texture: true. No widget: false; a null texture clears the material: false.
    static bool SetTexture(const Widget& widget, const Ref<OrvelEngine::Texture>& texture);
};
} // namespace TouchGame
