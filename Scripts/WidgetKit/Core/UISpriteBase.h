#pragma once

#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cstdint>

// The base of the image widgets: how an image is laid out over the widget's
// drawing rectangle (simple, nine-sliced, tiled, filled, or nine cells each
// hidden, stretched or tiled), its fill, flip and colour. A subclass finds
// the outer (whole image) and inner (image without borders) rectangles in
// normalised texture space, y up, and calls Fill from its FillGeometry;
// every quad goes out as bottom-left, top-left, top-right, bottom-right at
// z = 0. A fill never leaves more than kMaxFillVertices in the streams: the
// quads beyond are dropped with one warning per widget. Main thread only:
// the generators share class-wide scratch arrays.
namespace WidgetKit
{
class UISpriteBase : public UIWidget
{
    CALVEX_CLASS(UISpriteBase, UIWidget);

    using Rect = OrvelEngine::Rect;

    // Stored as int: the numbers must stay.
    enum class DrawType : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
        Advanced = 4,
    };
    enum class FillMode : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    enum class EdgeType : int32_t
    {
        Hidden = 0,
        Sliced = 1, // one stretched quad
        Tiled = 2,  // repeated at the texture's pixel size
    };
    enum class FlipMode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
    };

    // The most vertices one widget's fill leaves: the largest multiple of
    // four a draw call still uploads.
    static constexpr int32_t kMaxFillVertices = 64996;

    DrawType drawType;
    FillMode fillMode;
    float fillAmount;
    bool invertFill;
    FlipMode flip;
    Rect innerUV; // working state of the last fill
    Rect outerUV;
    EdgeType centerType;
    EdgeType leftType;
    EdgeType rightType;
    EdgeType bottomType;
    EdgeType topType;
    bool fillLimitWarned; // run-time: the vertex limit was reported once

    void Ctor();

    // Virtual operations the image widgets add.
    virtual DrawType GetDrawType() { return drawType; }
    // Marks the widget changed when the value differs.
    virtual void SetDrawType(DrawType value);
    virtual bool IsPremultipliedAlpha() { return false; }
    // Widget units per texture pixel: scales borders and tile sizes.
    virtual float GetPixelSize() { return 1.0f; }
    // 2, or for sliced and advanced types the scaled borders' sum raised to even.
    int32_t GetMinWidth() override;
    int32_t GetMinHeight() override;

    FlipMode GetFlip() const { return flip; }
    // Marks the widget changed when the value differs.
    void SetFlip(FlipMode value);
    FillMode GetFillMode() const { return fillMode; }
    float GetFillAmount() const { return fillAmount; }
    bool GetInvertFill() const { return invertFill; }
    // The fill setters only raise the changed flag on a different value; the
    // amount is clamped to [0, 1] first.
    void SetFillMode(FillMode value);
    void SetFillAmount(float value);
    void SetInvertFill(bool value);
    bool HasBorder();
    // The outer rectangle as (s0, t0, s1, t1), swapped along the flipped axes.
    Vector4 GetDrawingUVs();
    // Colour rgb with the inherited alpha, premultiplied when the widget is,
    // then to linear space when the engine renders in it.
    Color32 GetDrawingColor();

    // Stores both rectangles, then appends the quads of the draw type.
    void Fill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
              const Rect& outer, const Rect& inner);

    // Cuts one quad (four positions and four texture coordinates, in corner
    // order) for a radial sweep of `fill` pivoting on `corner`; false when
    // nothing of it is drawn.
    static bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner);
    static void RadialCutCorner(Vector2* points, float cos, float sin, bool invert, int32_t corner);
    // One quad over (x0..x1, y0..y1) with texture (s0..s1, t0..t1); each
    // colour channel clamped to [0, 1], times 255, truncated.
    static void AddQuad(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                        float x0, float x1, float y0, float y1, float s0, float s1, float t0, float t1,
                        Color color);

protected:
    // The kit's default shader, looked up by its name (null when missing).
    static Ref<OrvelEngine::Shader> FindDefaultShader();
    // Whether the shader exists and its name carries the kit's premultiplied marker.
    static bool IsPremultipliedShader(const Ref<OrvelEngine::Shader>& shader);
    // The drawing rectangle of the image widgets: (x0, y0, x1, y1) less the
    // border widths (fw, fh), cut to the draw region.
    Vector4 CutToDrawRegion(float x0, float y0, float x1, float y1, float fw, float fh) const;
    // Letterboxes an image of width / height ratio `aspect` in the widget.
    void FitDrawRegion(float aspect);
    // Fills from the image's rectangle in texture pixels (y up): the inner
    // rectangle is it less the unscaled border; then onPostFill runs.
    void FillFromPixels(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                        Rect outer, float textureWidth, float textureHeight);

private:
    // Positions and texture coordinates of the nine-cell grid and the radial
    // cuts, shared by every instance.
    static Vector2 s_Positions[4];
    static Vector2 s_TexCoords[4];

    void SimpleFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols);
    void SlicedFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols);
    void TiledFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols);
    void FilledFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols);
    void AdvancedFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols);
    // Writes the nine-cell grid of the drawing rectangle and the scaled
    // border into the scratch arrays.
    void BuildGrid(Vector4 rect, Vector4 border);
    // Appends one quad unless that would pass the vertex limit; the first
    // refusal warns. False when refused: the fill stops there.
    bool Emit(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols, float x0,
              float x1, float y0, float y1, float s0, float s1, float t0, float t1, Color32 color);
    // The quad whose corners stand in the scratch arrays.
    bool EmitCorners(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                     Color32 color);
    // One cell of the advanced fill: its grid column and row.
    bool EmitCell(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols, int32_t x,
                  int32_t y, Color32 color);
    bool TileAcross(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                    int32_t row, Vector2 tile, Color32 color);
    bool TileAlong(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                   int32_t column, Vector2 tile, Color32 color);
    bool TileBoth(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                  Vector2 tile, Color32 color);
};
} // namespace WidgetKit
