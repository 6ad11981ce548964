#pragma once

#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/EngineUI/Core/MaskableGraphic.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

// A sprite on a canvas, drawn stretched (Simple), nine-sliced (Sliced), with a repeated centre (Tiled) or
// partly (Filled: bars and radial sweeps by fillMode, fillFraction, sweepClockwise and fillStart). The
// substitute sprite, when set, is drawn in place of the own one (a selectable's sprite swap sets it);
// pixelsPerUnit and the hit test's mapping keep reading the own sprite. Layout gets the sprite's size (its
// least size when sliced or tiled) in rect units. With alphaHitThreshold below 1 a point hits
// only where the sprite's alpha reaches it (an unreadable texture logs once per test and lets it hit).
// Meshes stay below the vertex helper's limit: a tiled centre whose tiles would pass it uses fewer, larger
// tiles. Without a sprite the graphic's quad is drawn; an unknown type draws nothing.
namespace OrvelEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillMode : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

class Image : public MaskableGraphic,
              public ILayoutSizeSource,
              public ICanvasRaycastFilter,
              public ISerializationCallbackReceiver
{
    CALVEX_CLASS(Image, MaskableGraphic);

public:
    void Ctor();

    calvex::Ref<Sprite> get_sourceSprite() { return m_SourceSprite; }
    void set_sourceSprite(calvex::Ref<Sprite> value);
    // The getter answers the sprite drawn: the substitute when set, else the own one.
    calvex::Ref<Sprite> get_substituteSprite() { return activeSprite(); }
    void set_substituteSprite(calvex::Ref<Sprite> value);
    ImageType get_imageType() { return m_ImageType; }
    void set_imageType(ImageType value);
    bool get_keepAspect() { return m_KeepAspect; }
    void set_keepAspect(bool value);
    bool get_drawCenter() { return m_DrawCenter; }
    void set_drawCenter(bool value);
    FillMode get_fillMode() { return m_FillMode; }
    // A different mode starts again from origin 0.
    void set_fillMode(FillMode value);
    float get_fillFraction() { return m_FillFraction; }
    // Clamped to [0, 1].
    void set_fillFraction(float value);
    bool get_sweepClockwise() { return m_SweepClockwise; }
    void set_sweepClockwise(bool value);
    int32_t get_fillStart() { return m_FillStart; }
    void set_fillStart(int32_t value);
    float get_alphaHitThreshold() { return m_AlphaHitThreshold; }
    void set_alphaHitThreshold(float value) { m_AlphaHitThreshold = value; }

    calvex::Ref<Texture> get_mainTexture() override;
    bool get_hasBorder();
    // Sprite pixels per rect unit: the sprite's pixels per unit over the canvas's reference (100 each
    // without a sprite or canvas).
    float get_pixelsPerUnit();

    void OnPopulateMesh(calvex::Ref<VertexHelper> toFill) override;
    void SetNativeSize() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    void ComputeHorizontalSizes() override {}
    void ComputeVerticalSizes() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    bool IsRaycastLocationValid(Vector2 screenPoint, calvex::Ref<Camera> eventCamera) override;

    // Cuts a quad (positions and UVs, corners 0 lower left, 1 upper left, 2 upper right, 3 lower right) to
    // the part a hand sweeps from the corner through fill quarters of a turn; false when nothing is left.
    static bool RadialCutQuad(Vector3* positions, Vector3* uvs, float fill, bool clockwise, int32_t corner);
    static void RadialCutCorners(Vector3* points, float cos, float sin, bool invert, int32_t corner);
    // Four vertices (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y) and two triangles.
    static void AppendQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                           Vector2 uvMax);
    static void AppendQuad(VertexHelper& vh, const Vector3* positions, Color32 color, const Vector3* uvs);
    // Both borders of an axis shrink in proportion where the rect is smaller than their sum.
    static Vector4 FitBordersToRect(Vector4 border, Rect rect);

    calvex::Ref<Sprite> m_SourceSprite;
    calvex::Ref<Sprite> m_SubstituteSprite;
    ImageType m_ImageType;
    bool m_KeepAspect;
    bool m_DrawCenter;
    FillMode m_FillMode;
    float m_FillFraction;
    bool m_SweepClockwise;
    int32_t m_FillStart;
    float m_AlphaHitThreshold;

private:
    calvex::Ref<Sprite> activeSprite()
    {
        return m_SubstituteSprite != nullptr ? m_SubstituteSprite : m_SourceSprite;
    }
    Vector4 ComputeDrawingRect(bool preserve);
    void BuildSimpleMesh(const calvex::Ref<VertexHelper>& vh, bool preserve);
    void BuildSlicedMesh(const calvex::Ref<VertexHelper>& vh);
    void BuildTiledMesh(const calvex::Ref<VertexHelper>& vh);
    void BuildFilledMesh(const calvex::Ref<VertexHelper>& vh, bool preserve);
    Vector2 MapToSpriteSpace(Vector2 local, Rect rect);
};
} // namespace OrvelEngine::UI
