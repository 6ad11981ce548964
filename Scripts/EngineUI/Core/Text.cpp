/*
 * Turns a string and its font settings into quads and into preferred sizes for layout. Setters
 * store a value and mark the element dirty; the later rebuild reaches OnPopulateMesh, which builds
 * generator settings, runs the draw generator and scales its vertices back to rect units. Size
 * queries take the same settings through the layout generator. Enabling and disabling pair the
 * tracking with the font tracker, which calls back when the font's texture is rebuilt, and
 * m_FillingMesh guards against that callback arriving in the middle of a fill.
 */
#include "Scripts/EngineUI/Core/Text.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/FontUpdateTracker.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::UI
{
namespace
{
bool IsNullOrEmpty(const Ref<String>& s)
{
    return s == nullptr || s->Length() == 0;
}

// The generator's last four vertices are never drawn.
constexpr int32_t kUndrawnVertices = 4;
} // namespace

void Text::Reflect(calvex::ClassBuilder<Text>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutSizeSource>();
    r.Field("m_FontData", &Text::m_FontData, Private).Attr<SerializeField>();
    r.Field("m_Content", &Text::m_Content, Private).Attr<SerializeField>();
    // The generators, the fill flag and the scratch quad are working state that can be made again,
    // so only the font data and the string are serialized.
    r.Field("m_DrawGenerator", &Text::m_DrawGenerator, Private | NotSerialized);
    r.Field("m_LayoutGenerator", &Text::m_LayoutGenerator, Private | NotSerialized);
    r.Field("m_FillingMesh", &Text::m_FillingMesh, Private | NotSerialized);
    r.Field("m_QuadScratch", &Text::m_QuadScratch, Private | NotSerialized);
    r.Method(".ctor", &Text::Ctor);
    r.Method("get_text", &Text::get_text, kVirtual);
    r.Method("set_text", &Text::set_text, kVirtual);
    r.Property("font", &Text::get_font, &Text::set_font);
    r.Property("fontSize", &Text::get_fontSize, &Text::set_fontSize);
    r.Property("fontStyle", &Text::get_fontStyle, &Text::set_fontStyle);
    r.Property("autoSize", &Text::get_autoSize, &Text::set_autoSize);
    r.Property("autoSizeMin", &Text::get_autoSizeMin, &Text::set_autoSizeMin);
    r.Property("autoSizeMax", &Text::get_autoSizeMax, &Text::set_autoSizeMax);
    r.Property("alignment", &Text::get_alignment, &Text::set_alignment);
    r.Property("vertexPlacementFlag", &Text::get_vertexPlacementFlag, &Text::set_vertexPlacementFlag);
    r.Property("richText", &Text::get_richText, &Text::set_richText);
    r.Property("horizontalOverflow", &Text::get_horizontalOverflow, &Text::set_horizontalOverflow);
    r.Property("verticalOverflow", &Text::get_verticalOverflow, &Text::set_verticalOverflow);
    r.Property("lineSpacing", &Text::get_lineSpacing, &Text::set_lineSpacing);
    r.Property("drawGenerator", &Text::get_drawGenerator);
    r.Property("layoutGenerator", &Text::get_layoutGenerator);
    r.Property("pixelsPerUnit", &Text::get_pixelsPerUnit);
    r.Method("MakeGeneratorSettings", &Text::MakeGeneratorSettings);
    r.Method("AnchorPivot", &Text::AnchorPivot, calvex::MA::Public | calvex::MA::Static);
    r.Method("OnFontTextureRebuilt", &Text::OnFontTextureRebuilt);
    r.Method("get_mainTexture", &Text::get_mainTexture, kVirtual);
    r.Method("UpdateGeometry", &Text::UpdateGeometry, kVirtual);
    r.Method("ComputeHorizontalSizes", &Text::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &Text::ComputeVerticalSizes, kVirtual);
    r.Method("get_minWidth", &Text::get_minWidth, kVirtual);
    r.Method("get_preferredWidth", &Text::get_preferredWidth, kVirtual);
    r.Method("get_flexibleWidth", &Text::get_flexibleWidth, kVirtual);
    r.Method("get_minHeight", &Text::get_minHeight, kVirtual);
    r.Method("get_preferredHeight", &Text::get_preferredHeight, kVirtual);
    r.Method("get_flexibleHeight", &Text::get_flexibleHeight, kVirtual);
    r.Method("get_layoutPriority", &Text::get_layoutPriority, kVirtual);
}

void Text::Ctor()
{
    m_FontData = FontData::get_defaultFontData();
    m_Content = calvex::NewString("");
    m_FillingMesh = false;
    // One quad's worth of vertices, reused for every glyph so that filling the mesh does not
    // allocate an array each time.
    m_QuadScratch = calvex::Array<UIVertex>::New(4);
    MaskableGraphic::Ctor();
    set_useLegacyMeshGeneration(false);
}

// Null and the empty string count as the same value: null is stored as an empty string, and going
// from one to the other marks nothing dirty.
void Text::set_text(Ref<String> value)
{
    if (IsNullOrEmpty(value))
    {
        if (IsNullOrEmpty(m_Content))
            return;
        m_Content = calvex::NewString("");
        SetVerticesDirty();
        return;
    }
    if (m_Content == value)
        return;
    m_Content = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

// Shared by the plain setters. SetValue writes the field and reports whether it changed, so
// setting fontSize from 14 to 14 causes no rebuild. layoutToo is false for settings that should
// not trigger a new layout pass.
template <class T> void Text::SetSetting(T& field, const T& value, bool layoutToo)
{
    if (!PropertySetter::SetValue(field, value))
        return;
    SetVerticesDirty();
    if (layoutToo)
        SetLayoutDirty();
}

void Text::set_font(Ref<Font> value)
{
    // The comparison works on a local copy, so m_FontData still holds the old font when
    // UntrackText runs below.
    Ref<Font> stored = m_FontData->m_Font;
    if (!PropertySetter::SetReference(stored, value))
        return;
    const Ref<Text> self(this);
    // Tracking goes by font, so the element must leave the old font's list before the field
    // changes and join the new one after. In another order it would stay listed under a font it no
    // longer uses.
    FontUpdateTracker::UntrackText(self);
    m_FontData->m_Font = std::move(value);
    FontUpdateTracker::TrackText(self);
    SetAllDirty();
}

void Text::set_fontSize(int32_t value)
{
    SetSetting(m_FontData->m_FontSize, value, true);
}
void Text::set_fontStyle(FontStyle value)
{
    SetSetting(m_FontData->m_FontStyle, value, true);
}
void Text::set_autoSize(bool value)
{
    SetSetting(m_FontData->m_BestFit, value, true);
}
void Text::set_autoSizeMin(int32_t value)
{
    SetSetting(m_FontData->m_MinSize, value, true);
}
void Text::set_autoSizeMax(int32_t value)
{
    SetSetting(m_FontData->m_MaxSize, value, true);
}
void Text::set_alignment(TextAnchor value)
{
    SetSetting(m_FontData->m_Alignment, value, true);
}
void Text::set_vertexPlacementFlag(bool value)
{
    SetSetting(m_FontData->m_AlignmentSwitch, value, false);
}
void Text::set_richText(bool value)
{
    SetSetting(m_FontData->m_RichText, value, true);
}
void Text::set_horizontalOverflow(int32_t value)
{
    SetSetting(m_FontData->m_HorizontalOverflow, value, true);
}
void Text::set_verticalOverflow(int32_t value)
{
    SetSetting(m_FontData->m_VerticalOverflow, value, true);
}
void Text::set_lineSpacing(float value)
{
    SetSetting(m_FontData->m_LineSpacing, value, true);
}

Ref<TextGenerator> Text::get_drawGenerator()
{
    // Created on first use. The string's length is passed as a starting size when there is text.
    if (m_DrawGenerator == nullptr)
        m_DrawGenerator = IsNullOrEmpty(m_Content) ? calvex::New<TextGenerator>()
                                                   : calvex::New<TextGenerator>(m_Content->Length());
    return m_DrawGenerator;
}

Ref<TextGenerator> Text::get_layoutGenerator()
{
    if (m_LayoutGenerator == nullptr)
        m_LayoutGenerator = calvex::New<TextGenerator>();
    return m_LayoutGenerator;
}

// The generator works in scaled units and callers divide its results by this number. A static font
// of size 32 shown at fontSize 16 gives 2, so its glyphs are drawn at half size.
float Text::get_pixelsPerUnit()
{
    const Ref<Canvas> canvas = get_canvas();
    if (canvas == nullptr)
        return 1.0f;
    const Ref<Font> font = get_font();
    // A missing font skips this branch and takes the canvas's scale factor, as a dynamic font
    // does.
    if (font != nullptr && !font->get_dynamic())
    {
        const int32_t own = font->get_fontSize();
        // Rules out a division by zero and a zero or negative scale.
        if (m_FontData->m_FontSize < 1 || own < 1)
            return 1.0f;
        return static_cast<float>(own) / static_cast<float>(m_FontData->m_FontSize);
    }
    return canvas->get_scaleFactor();
}

// Used for drawing and for both size queries, which differ only in the extents they pass. A
// setting added here therefore affects the mesh and the layout alike.
TextGeneratorSettings Text::MakeGeneratorSettings(Vector2 extents)
{
    const FontData& data = *m_FontData;
    TextGeneratorSettings s;
    s.font = data.m_Font;
    s.color = m_Color;
    // A static font has glyphs of one size only, so the size fields keep their defaults and the
    // scale factor does the resizing.
    if (data.m_Font != nullptr && data.m_Font->get_dynamic())
    {
        s.fontSize = data.m_FontSize;
        s.resizeTextMinSize = data.m_MinSize;
        s.resizeTextMaxSize = data.m_MaxSize;
    }
    s.textAnchor = data.m_Alignment;
    s.alignByGeometry = data.m_AlignmentSwitch;
    s.scaleFactor = get_pixelsPerUnit();
    s.pivot = get_rectTransform()->get_pivot();
    s.richText = data.m_RichText;
    s.lineSpacing = data.m_LineSpacing;
    s.fontStyle = data.m_FontStyle;
    s.resizeTextForBestFit = data.m_BestFit;
    s.updateBounds = false;
    s.horizontalOverflow = data.m_HorizontalOverflow;
    s.verticalOverflow = data.m_VerticalOverflow;
    s.generationExtents = extents;
    s.generateOutOfBounds = false;
    return s;
}

// Gives fractions of the rect, with x running from left to right and y from bottom to top, so the
// upper anchors have y 1.
Vector2 Text::AnchorPivot(TextAnchor alignment)
{
    switch (alignment)
    {
    case TextAnchor::UpperLeft:
        return Vector2{0.0f, 1.0f};
    case TextAnchor::UpperCenter:
        return Vector2{0.5f, 1.0f};
    case TextAnchor::UpperRight:
        return Vector2{1.0f, 1.0f};
    case TextAnchor::MiddleLeft:
        return Vector2{0.0f, 0.5f};
    case TextAnchor::MiddleCenter:
        return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight:
        return Vector2{1.0f, 0.5f};
    case TextAnchor::LowerLeft:
        return Vector2{0.0f, 0.0f};
    case TextAnchor::LowerCenter:
        return Vector2{0.5f, 0.0f};
    case TextAnchor::LowerRight:
        return Vector2{1.0f, 0.0f};
    }
    return Vector2{0.0f, 0.0f};
}

// The font's own texture comes first because the glyph coordinates refer to it. The element's
// material is asked next, and the base class's texture is the last resort.
Ref<Texture> Text::get_mainTexture()
{
    const Ref<Font> font = get_font();
    if (font != nullptr)
    {
        const Ref<Material> material = font->get_material();
        if (material != nullptr)
        {
            Ref<Texture> texture = material->GetFixedPropertyTexture();
            if (texture != nullptr)
                return texture;
        }
    }
    if (m_Material != nullptr)
        return m_Material->GetFixedPropertyTexture();
    return Graphic::get_mainTexture();
}

// OnFontTextureRebuilt also calls this directly, so the font test here covers that path as well as
// the normal rebuild.
void Text::UpdateGeometry()
{
    if (get_font() != nullptr)
        Graphic::UpdateGeometry();
}

void Text::OnPopulateMesh(Ref<VertexHelper> vh)
{
    if (get_font() == nullptr)
        return;
    // Populate may request glyphs that make a dynamic font rebuild its texture, which calls
    // OnFontTextureRebuilt on this same element. The flag makes that call return, so the generator
    // is not invalidated while its result is being read.
    m_FillingMesh = true;
    const Rect r = get_rectTransform()->get_rect();
    const TextGeneratorSettings settings = MakeGeneratorSettings(Vector2{r.width, r.height});
    get_drawGenerator()->Populate(get_text(), settings);

    const Vector2 pivot = AnchorPivot(m_FontData->m_Alignment);
    // The anchor point in rect units: with x -50, width 100 and UpperCenter, x is -50 + 0.5 * 100
    // = 0.
    const Vector2 point{Mathf::Lerp(r.x, r.x + r.width, pivot.x), Mathf::Lerp(r.y, r.y + r.height, pivot.y)};
    const Vector2 snapped = PixelAdjustPoint(point);
    // Only the distance moved by snapping is kept, and every vertex gets the same one. A point at
    // 10.3 snapped to 10 shifts the whole text by -0.3 and leaves glyph spacing alone.
    const Vector2 offset{snapped.x - point.x, snapped.y - point.y};
    const bool shift = offset.x != 0.0f || offset.y != 0.0f;

    const Ref<calvex::List<UIVertex>> vertices = get_drawGenerator()->get_verts();
    const float scale = 1.0f / get_pixelsPerUnit();
    // With 24 generated vertices 20 are drawn, as 5 quads. With fewer than 4 the count is
    // negative, the loop does not run and the mesh stays cleared.
    const int32_t n = vertices->Count() - kUndrawnVertices;
    vh->Clear();
    for (int32_t i = 0; i < n; ++i)
    {
        // The position within the current quad, running 0, 1, 2, 3 and then 0 again.
        const int32_t k = i & 3;
        UIVertex& v = m_QuadScratch->At(k);
        v = vertices->At(i);
        v.position = Vector3{v.position.x * scale, v.position.y * scale, v.position.z * scale};
        // The offset is already in rect units, so it is added after scaling.
        if (shift)
        {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        // The scratch array holds a complete glyph only after its fourth vertex; the next turn
        // starts overwriting it.
        if (k == 3)
            vh->AddQuad(m_QuadScratch);
    }
    m_FillingMesh = false;
}

// Zero extents are passed because the width is asked for without a limit from the current rect.
// The result is divided back to rect units: 300 at a scale of 2 gives 150.
float Text::get_preferredWidth()
{
    const TextGeneratorSettings settings = MakeGeneratorSettings(Vector2{0.0f, 0.0f});
    return get_layoutGenerator()->GetPreferredWidth(m_Content, settings) / get_pixelsPerUnit();
}

// Wrapping depends on the width, so the height is measured against the rect's current width.
// Layout has to settle the width before it asks for this.
float Text::get_preferredHeight()
{
    const TextGeneratorSettings settings =
        MakeGeneratorSettings(Vector2{get_rectTransform()->get_rect().width, 0.0f});
    return get_layoutGenerator()->GetPreferredHeight(m_Content, settings) / get_pixelsPerUnit();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // The element receives no texture callbacks while it is untracked, so a layout kept from
    // before may point at old glyph positions. Invalidating forces a new one.
    get_drawGenerator()->Invalidate();
    FontUpdateTracker::TrackText(Ref<Text>(this));
}

// Undoes OnEnable in reverse order, leaving the tracker before the base class shuts down.
void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(Ref<Text>(this));
    MaskableGraphic::OnDisable();
}

void Text::OnFontTextureRebuilt()
{
    const Ref<Text> self(this);
    // A destroyed element can still be listed, so it removes itself here and touches nothing else.
    if (IsDestroyed())
    {
        FontUpdateTracker::UntrackText(self);
        return;
    }
    if (m_FillingMesh)
        return;
    // Done before the active test, so an inactive element also drops its outdated glyph
    // coordinates and lays out anew when it is next drawn.
    get_drawGenerator()->Invalidate();
    if (!IsActive())
        return;
    // During a layout or graphics pass the mesh is refilled at once, so that this pass already
    // shows the new texture coordinates. Outside a pass, marking everything dirty leaves the work
    // to the next one.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}
} // namespace OrvelEngine::UI
