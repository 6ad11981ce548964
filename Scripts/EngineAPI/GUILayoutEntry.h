#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/GUILayoutOption.h"
#include "Scripts/EngineAPI/GUIStyle.h"

#include <cstdint>

// One box of the automatic layout: the sizes it may take, how much it grows (a stretch weight of 0 does
// not grow), its style and the rectangle the placing passes give it. A plain entry is a control measured
// once; word-wrapped entries and groups derive from it and measure themselves. Measuring runs width first
// (CalcWidth, SetHorizontal) and then height (CalcHeight, SetVertical), so a height may depend on the
// placed width. Main thread only.
namespace OrvelEngine
{
class GUILayoutEntry : public calvex::MObject
{
    CALVEX_CLASS(GUILayoutEntry, calvex::MObject);

public:
    // A null style becomes GUIStyle.none.
    void Ctor(calvex::Ref<GUIStyle> style, float minWidth, float maxWidth, float minHeight, float maxHeight);
    // The style is taken as given; then the options apply.
    void Ctor(calvex::Ref<GUIStyle> style, calvex::Ref<GUILayoutOptions> options, float minWidth,
              float maxWidth, float minHeight, float maxHeight);

    calvex::Ref<GUIStyle> get_style() { return m_Style; }
    // Stores the style and takes the stretch weights from it (ApplyStyleSettings).
    void set_style(calvex::Ref<GUIStyle> style);

    virtual calvex::Ref<RectOffset> get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(calvex::Ref<GUIStyle> style);
    // Options in order; a null array changes nothing. InvalidCastException for a value of the wrong type.
    virtual void ApplyOptions(calvex::Ref<GUILayoutOptions> options);
    virtual calvex::Ref<calvex::String> ToString();

    // Whether the entry is a spacer: sized, but left out of margins and spacing.
    bool IsSpacer() const;

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    calvex::Ref<GUIStyle> m_Style;

    static inline const Rect kDummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    // The debug text's nesting depth, in indentation steps of one space.
    static inline int32_t indent = 0;

protected:
    calvex::Ref<calvex::String> Indentation() const;
};

// Integer value nearest to v, ties to the even one, as the placing passes round positions and sizes.
float RoundToEven(float v);
} // namespace OrvelEngine
