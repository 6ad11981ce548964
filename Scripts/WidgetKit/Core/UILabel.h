#pragma once

#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/WidgetKit/Core/LabelRebuilds.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cstdint>

// The kit's text widget: its content drawn with a bitmap font asset (a
// UIFont, followed to the end of its redirects) or directly with an engine
// font. Changing a setting marks the text for layout; the text is wrapped
// (and shrunk or the widget grown, by the overflow method) before any result
// is read or the geometry filled. Geometry is the printed glyphs placed by
// the pivot, with shadow or outline copies drawn under the text. Queries map
// a local or world point to the character, word or link there. At most one
// of the two fonts is set. Main thread only: the text layout and the query
// buffers are shared by every label.
namespace WidgetKit
{
class UILabel : public UIWidget
{
    CALVEX_CLASS(UILabel, UIWidget);

    using Font = OrvelEngine::Font;
    using String = calvex::String;

    enum class Overflow : int32_t
    {
        ShrinkContent = 0,
        TruncateContent = 1,
        ExpandBoth = 2,
        ExpandHeight = 3,
    };
    enum class EffectMode : int32_t
    {
        None = 0,
        DropShadow = 1,
        FourWayOutline = 2,
        EightWayOutline = 3,
    };
    // Only Always shrinks an engine-font label by its real font size.
    enum class CrispMode : int32_t
    {
        Off = 0,
        DesktopOnly = 1,
        Always = 2,
    };
    enum class TextAlignment : int32_t
    {
        Auto = 0, // from the pivot's column
        Left = 1,
        Center = 2,
        Right = 3,
        Justify = 4,
    };
    enum class SymbolMode : int32_t
    {
        None = 0,
        Plain = 1,
        Tinted = 2,
    };

    // Stored.
    CrispMode crispMode;
    Ref<Font> engineFont;
    Ref<UIFont> bitmapFont;
    Ref<String> content;
    int32_t requestedSize;
    int32_t requestedStyle;
    TextAlignment textAlignment;
    bool encodingEnabled;
    int32_t lineLimit;
    EffectMode effectMode;
    Color effectTint;
    SymbolMode symbolMode;
    Vector2 effectOffset;
    Overflow overflowMethod;
    Ref<Material> materialOverride;
    bool gradientEnabled;
    Color gradientUpper;
    Color gradientLower;
    int32_t charSpacing;
    int32_t lineSpacing;
    bool fineSpacingEnabled;
    float charSpacingFine;
    float lineSpacingFine;
    bool legacyShrinkToFit;
    int32_t legacyMaxLineWidth;
    int32_t legacyMaxLineHeight;
    float legacyLineWidth;
    bool legacyMultiline;
    // Run-time.
    Ref<Font> boundEngineFont;
    float density;
    bool needsLayout;
    Ref<String> laidOutText;
    bool premultipliedShader;
    Vector2 printedExtent;
    float layoutScale;
    int32_t printedFontSize;
    int32_t lastLaidOutWidth;
    int32_t lastLaidOutHeight;

    // Every initialised label not disabled since, and the query buffers.
    static Ref<BufferList<Ref<UILabel>>> allLabels;
    static bool rebuildHandlerRegistered;
    static Ref<BufferList<Vector3>> scratchVerts;
    static Ref<BufferList<int32_t>> scratchIndices;

    void Ctor();

    // Text and fonts.
    Ref<String> GetText() const { return content; }
    // Nothing happens for the same text; null stores the empty text.
    void SetText(const Ref<String>& value);
    Ref<calvex::MObject> GetFont();
    // A UIFont becomes the bitmap font; an engine Font the engine font; anything else clears the engine font.
    void SetFont(const Ref<calvex::MObject>& value);
    Ref<UIFont> GetBitmapFont() const { return bitmapFont; }
    void SetBitmapFont(const Ref<UIFont>& value);
    Ref<Font> GetEngineFont() const { return engineFont; }
    void SetEngineFont(const Ref<Font>& value);
    void BindEngineFont(const Ref<Font>& value);
    bool HasFont() const { return !bitmapFont.IsNull() || !engineFont.IsNull(); }
    // requestedSize with an engine font, the bitmap font's default size, else 16.
    int32_t GetBaseSize();
    Ref<Material> GetMaterial() override;
    void SetMaterial(const Ref<Material>& value) override;

    // Settings; a setter of an unchanged value does nothing.
    int32_t GetRequestedSize() const { return requestedSize; }
    void SetRequestedSize(int32_t value); // clamped to 0 .. 256
    int32_t GetRequestedStyle() const { return requestedStyle; }
    void SetRequestedStyle(int32_t value);
    TextAlignment GetTextAlignment() const { return textAlignment; }
    void SetTextAlignment(TextAlignment value);
    bool GetGradientEnabled() const { return gradientEnabled; }
    void SetGradientEnabled(bool value);
    Color GetGradientUpper() const { return gradientUpper; }
    void SetGradientUpper(Color value);
    Color GetGradientLower() const { return gradientLower; }
    void SetGradientLower(Color value);
    int32_t GetCharSpacingInt() const { return charSpacing; }
    void SetCharSpacingInt(int32_t value);
    int32_t GetLineSpacingInt() const { return lineSpacing; }
    void SetLineSpacingInt(int32_t value);
    bool GetFineSpacingEnabled() const { return fineSpacingEnabled; }
    void SetFineSpacingEnabled(bool value);
    float GetCharSpacingFine() const { return charSpacingFine; }
    void SetCharSpacingFine(float value);
    float GetLineSpacingFine() const { return lineSpacingFine; }
    void SetLineSpacingFine(float value);
    // The fine spacings when enabled, else the whole ones.
    float GetCharSpacing() const;
    float GetLineSpacing() const;
    bool GetEncodingEnabled() const { return encodingEnabled; }
    void SetEncodingEnabled(bool value);
    SymbolMode GetSymbolMode() const { return symbolMode; }
    void SetSymbolMode(SymbolMode value);
    Overflow GetOverflowMethod() const { return overflowMethod; }
    void SetOverflowMethod(Overflow value);
    EffectMode GetEffectMode() const { return effectMode; }
    void SetEffectMode(EffectMode value);
    Color GetEffectTint() const { return effectTint; }
    void SetEffectTint(Color value);
    Vector2 GetEffectOffset() const { return effectOffset; }
    void SetEffectOffset(Vector2 value);
    int32_t GetLineLimit() const { return lineLimit; }
    void SetLineLimit(int32_t value); // negative values store 0

    // Older names.
    [[deprecated("Use UILabel.bitmapFont instead")]] Ref<UIFont> GetFontAsset() const { return bitmapFont; }
    [[deprecated("Use UILabel.bitmapFont instead")]] void SetFontAsset(const Ref<UIFont>& value)
    {
        SetBitmapFont(value);
    }
    [[deprecated("Use 'width' instead")]] int32_t GetLineWidth() const { return width; }
    [[deprecated("Use 'width' instead")]] void SetLineWidth(int32_t value) { SetWidth(value); }
    [[deprecated("Use 'height' instead")]] int32_t GetLineHeight() const { return height; }
    [[deprecated("Use 'height' instead")]] void SetLineHeight(int32_t value) { SetHeight(value); }
    bool GetMultiLine() const { return lineLimit != 1; }
    void SetMultiLine(bool value);
    [[deprecated("Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead")]] bool
    GetShrinkToFit() const
    {
        return overflowMethod == Overflow::ShrinkContent;
    }
    [[deprecated("Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead")]] void
    SetShrinkToFit(bool value);

    // Results of the layout, laid out first when needed.
    Ref<String> GetLaidOutText();
    Vector2 GetTextExtent();
    Vector2 GetLocalDimensions() override;
    Vector3* GetLocalCorners() override;
    Vector3* GetWorldCorners() override;
    Vector4 GetDrawRect() override;
    Vector3* GetEdgeMidpoints(const Ref<Transform>& relativeTo) override;
    bool ShrinksCrisply() const;
    bool GetNeedsLayout() const { return needsLayout; }
    void SetNeedsLayout(bool value);
    // Expanding labels count as anchored, so that anchors never fight the auto-size.
    bool HasHorizontalAnchor() override;
    bool HasVerticalAnchor() override;

    // Processing.
    void LayOutText();
    void LayOutText(bool legacy, bool applySettings);
    // Lays out when the label has a font.
    void Reprocess();
    void MarkChanged() override;
    // Copies the label's settings into the text layout.
    void ApplyLayoutSettings();
    void SnapToPixels() override;
    // Sizes the widget to its text at natural size, raised to even.
    void FitToText();
    void UpgradeFromScale() override;
    void StartRect() override;
    void ResolveAnchors() override;
    void InitializeRect() override;
    void OnEnable() override;
    void OnDisable() override;
    // Requests every affected label's characters, then rebuilds each of them.
    static void OnFontTextureRebuilt(Ref<Font> font);
    // Sets the bitmap font of every enabled label active in the hierarchy whose font uses accepts
    // to null and back, which rebuilds it; the fonts and atlases reach labels through it.
    static void RebuildLabelsUsing(const LabelRebuilds::UsesFont& uses);

    // Geometry.
    void FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                      BufferList<Color32>& cols) override;
    // Places the text block by the pivot; the offset applied.
    Vector2 ApplyPivotOffset(BufferList<Vector3>& verts, int32_t first);
    // Moves and recolours [start, end) as an effect copy and appends the text's own copy.
    void AddEffectPass(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                       int32_t start, int32_t end, float x, float y);
    void BuildCaretAndSelection(int32_t start, int32_t end, const Ref<WidgetGeometry>& caret,
                                const Ref<WidgetGeometry>& highlight, Color caretColor, Color highlightColor);

    // Queries, on the laid-out text; neutral values without a font.
    int32_t GetCharacterAtPosition(Vector3 world, bool precise);
    int32_t GetCharacterAtPosition(Vector2 local, bool precise);
    [[deprecated("Use UILabel.GetCharacterAtPosition instead")]] int32_t CharacterIndexAt(Vector3 world)
    {
        return GetCharacterAtPosition(world, false);
    }
    [[deprecated("Use UILabel.GetCharacterAtPosition instead")]] int32_t CharacterIndexAt(Vector2 local)
    {
        return GetCharacterAtPosition(local, false);
    }
    Ref<String> WordAtPosition(Vector3 world);
    Ref<String> WordAtPosition(Vector2 local);
    Ref<String> WordAtIndex(int32_t index);
    Ref<String> LinkAtPosition(Vector3 world);
    Ref<String> LinkAtPosition(Vector2 local);
    Ref<String> LinkAtIndex(int32_t index);
    // Up 273, down 274, home 278, end 279.
    int32_t NavigateIndex(int32_t index, int32_t key);
    int32_t OffsetToFit(const Ref<String>& text);
    bool WrapInto(const Ref<String>& text, Ref<String>& wrapped);
    bool WrapInto(const Ref<String>& text, Ref<String>& wrapped, int32_t maxHeight);

    // Event targets of the controls: the current bar's value, its percent, the current popup's selection.
    void ShowCurrentProgress();
    void ShowCurrentPercent();
    void ShowCurrentSelection();

private:
    void ChangeLayout();
    void ChangeAndReprocess();
    void FitText(bool legacy, float regionX, float regionY);
    float FontScale() const;
    bool UsesPackedFont();
    bool UsesPremultipliedFont();
    void PrintPositions(bool precise);
    void ClearScratch();
};
} // namespace WidgetKit
