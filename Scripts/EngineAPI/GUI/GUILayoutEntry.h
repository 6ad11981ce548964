#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/GUI/GUILayoutOption.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <cmath>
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

    calvex::Ref<RectOffset> get_margin() { return calvex::Ref<RectOffset>(Margin()); }
    // The margin without a counted reference: the style's (kept by the style), a group's own.
    virtual RectOffset* Margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(calvex::Ref<GUIStyle> style);
    // Options in order; a null array changes nothing. InvalidCastException for a value of the wrong type.
    virtual void ApplyOptions(calvex::Ref<GUILayoutOptions> options);
    virtual calvex::Ref<calvex::String> ToString();

    // Whether the entry is a spacer: sized, but left out of margins and spacing.
    bool IsSpacer() const { return s_SpacerStyle != nullptr && m_Style.Get() == s_SpacerStyle; }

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
    // The spacers' style once the layout made it (GUILayoutUtility.spaceStyle), null before.
    static inline const GUIStyle* s_SpacerStyle = nullptr;

protected:
    calvex::Ref<calvex::String> Indentation() const;
};

// Integer value nearest to v, ties to the even one, as the placing passes round positions and sizes: the
// nearbyint of v's double. Adding and taking away 1.5 x 2^52 rounds a double so in the default rounding mode
// without nearbyint's library call; floats from 2^23 on (and NaN, infinities) are whole already. The sign
// goes back on so that -0.4 gives -0 as nearbyint does.
inline float RoundToEven(float v)
{
    if (!(std::fabs(v) < 8388608.0f))
        return v;
    constexpr double kShift = 6755399441055744.0;
    const double whole = (static_cast<double>(v) + kShift) - kShift;
    return std::copysign(static_cast<float>(whole), v);
}
} // namespace OrvelEngine
