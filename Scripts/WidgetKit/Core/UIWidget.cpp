/*
 * Keeps a widget's size, pivot, colour, depth and anchors, and turns them into vertices for the
 * panel that draws it. Setters mostly raise flags: changed asks for a new fill, moved for a new
 * transform of the existing vertices, and RebuildGeometry consumes both. AttachToPanel and
 * DetachFromPanel tie the widget to its panel, and the panel matrix may be used only in between.
 * The final alpha and that matrix are cached by frame number, with -1 forcing a new computation.
 */
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Color;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
// A factor outside 0..1 stops at the nearer end. A NaN counts as 0, because fmax returns its other
// argument.
float ClampedLerp(float from, float to, float t)
{
    return from + (to - from) * std::fmin(std::fmax(t, 0.0f), 1.0f);
}

float SqrDistance(Vector3 a, Vector3 b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}

// A column (0 left, 1 middle, 2 right) or row (0 top, 1 middle, 2 bottom) of
// a pivot code; codes outside 0..8 count as the middle.
int32_t PivotColumn(UIWidget::Pivot pivot)
{
    const auto code = static_cast<int32_t>(pivot);
    return code >= 0 && code <= 8 ? code % 3 : 1;
}

int32_t PivotRow(UIWidget::Pivot pivot)
{
    const auto code = static_cast<int32_t>(pivot);
    return code >= 0 && code <= 8 ? code / 3 : 1;
}

// A size difference made even downwards (two's complement: -3 becomes -4).
int64_t EvenDownwards(int64_t difference)
{
    return difference & ~int64_t{1};
}

// Shared by the setters a plain widget does not support; the message starts with the class name of
// the actual widget, so the subclass lacking the override can be found.
[[noreturn]] void RaiseNotImplemented(const calvex::MObject* widget, const char* text)
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("NotImplementedException"), "%s%s",
                           widget->GetClass()->name.c_str(), text);
}
} // namespace

void UIWidget::Ctor()
{
    color = Color{1, 1, 1, 1};
    pivot = Pivot::Center;
    // InitializeRect tests for exactly this default size before it takes over a size from the
    // scale, so the two places have to change together.
    width = 100;
    height = 100;
    aspectRatio = 1.0f;
    geometry = calvex::New<WidgetGeometry>();
    fillEnabled = true;
    playMode = true;
    drawRegion = Vector4{0, 0, 1, 1};
    visibleByAlpha = true;
    visibleByPanel = true;
    inFront = true;
    // No frame has the number -1, so the first request for the alpha or the matrix computes it.
    alphaFrame = -1;
    matrixFrame = -1;
    UIRectBase::Ctor();
}

// The rectangle around the transform's origin, which is the pivot: a width of 100 with a pivot
// offset of 0.5 runs from -50 to 50, with an offset of 0 from 0 to 100.
UIWidget::LocalRect UIWidget::GetLocalRect()
{
    const Vector2 offset = GetPivotOffset();
    const float x0 = -offset.x * static_cast<float>(width);
    const float y0 = -offset.y * static_cast<float>(height);
    return LocalRect{x0, y0, x0 + static_cast<float>(width), y0 + static_cast<float>(height)};
}

Vector2 UIWidget::GetPivotOffset()
{
    return WidgetMath::GetPivotOffset(static_cast<int32_t>(pivot));
}

void UIWidget::SetAlpha(float alpha)
{
    if (color.a == alpha)
        return;
    color.a = alpha;
    MarkAlphaDirty(true);
}

// Leaves the widget's own visibility flags out. MarkAlphaDirty decides visibility from this value;
// if it used the final alpha, which is 0 for a hidden widget, the widget could not become visible
// again.
float UIWidget::ComputeInheritedAlpha(int32_t frame)
{
    const Ref<UIRectBase>& parent = GetParentRect();
    return parent ? parent->ComputeFinalAlpha(frame) * color.a : color.a;
}

float UIWidget::ComputeFinalAlpha(int32_t frame)
{
    // Computed once a frame, since children ask their parents for it too. MarkAlphaDirty resets
    // alphaFrame when the value must be found again within the same frame.
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        finalAlpha = visibleByAlpha && inFront ? ComputeInheritedAlpha(frame) : 0.0f;
    }
    return finalAlpha;
}

// Takes an inherited alpha the caller already has and applies the same visibility rule as
// ComputeFinalAlpha, without walking up the parents. A value already stored for the frame stays.
void UIWidget::KeepFinalAlpha(int32_t frame, float inherited)
{
    if (alphaFrame == frame)
        return;
    alphaFrame = frame;
    finalAlpha = visibleByAlpha && inFront ? inherited : 0.0f;
}

// The order is lower left, upper left, upper right, lower right. The result points into the
// corners buffer, which GetWorldCorners and GetEdgeMidpoints overwrite as well, so copy what has
// to outlive the next call.
Vector3* UIWidget::GetLocalCorners()
{
    const LocalRect r = GetLocalRect();
    corners[0] = Vector3{r.x0, r.y0, 0};
    corners[1] = Vector3{r.x0, r.y1, 0};
    corners[2] = Vector3{r.x1, r.y1, 0};
    corners[3] = Vector3{r.x1, r.y0, 0};
    return corners;
}

Vector3* UIWidget::GetWorldCorners()
{
    const LocalRect r = GetLocalRect();
    Ref<Transform> t = GetCachedTransform();
    corners[0] = t->TransformPoint(r.x0, r.y0, 0);
    corners[1] = t->TransformPoint(r.x0, r.y1, 0);
    corners[2] = t->TransformPoint(r.x1, r.y1, 0);
    corners[3] = t->TransformPoint(r.x1, r.y0, 0);
    return corners;
}

// The order is left, top, right, bottom, in the same shared buffer as the corners. Without
// relativeTo the points stay in world space.
Vector3* UIWidget::GetEdgeMidpoints(const Ref<Transform>& relativeTo)
{
    const LocalRect r = GetLocalRect();
    const float cx = (r.x0 + r.x1) * 0.5f;
    const float cy = (r.y0 + r.y1) * 0.5f;
    Ref<Transform> t = GetCachedTransform();
    corners[0] = t->TransformPoint(r.x0, cy, 0);
    corners[1] = t->TransformPoint(cx, r.y1, 0);
    corners[2] = t->TransformPoint(r.x1, cy, 0);
    corners[3] = t->TransformPoint(cx, r.y0, 0);
    if (relativeTo)
        for (Vector3& side : corners)
            side = relativeTo->InverseTransformPoint(side);
    return corners;
}

void UIWidget::MarkAlphaDirty(bool includeChildren)
{
    changed = true;
    alphaFrame = -1;
    if (!panel)
        return;
    // The panel is asked only if its answer can matter; otherwise the widget counts as visible to
    // it.
    const bool byPanel =
        hideWhenOffScreen || panel->HasCumulativeClipping() ? panel->IsVisible(Ref<UIWidget>(this)) : true;
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Visibility goes first, because ComputeFinalAlpha reads the flag set here. With an own alpha
    // of 0.5 under a parent at 0.001 the product is 0.0005, and the widget is hidden.
    SetVisibility(ComputeInheritedAlpha(frame) > 0.001f, byPanel);
    ComputeFinalAlpha(frame);
    if (includeChildren)
        UIRectBase::MarkAlphaDirty(true);
}

Vector2 UIWidget::GetLocalDimensions()
{
    const LocalRect r = GetLocalRect();
    return Vector2{r.x1 - r.x0, r.y1 - r.y0};
}

Vector4 UIWidget::GetDrawRect()
{
    const LocalRect r = GetLocalRect();
    const Vector4 region = drawRegion;
    // The exact tests return the rectangle's own edge for a full region, free of rounding from the
    // interpolation. On a widget from -100 to 100, a region starting at 0.25 moves the left edge
    // to -50.
    return Vector4{region.x == 0.0f ? r.x0 : ClampedLerp(r.x0, r.x1, region.x),
                   region.y == 0.0f ? r.y0 : ClampedLerp(r.y0, r.y1, region.y),
                   region.z == 1.0f ? r.x1 : ClampedLerp(r.x0, r.x1, region.z),
                   region.w == 1.0f ? r.y1 : ClampedLerp(r.y0, r.y1, region.w)};
}

void UIWidget::SetMaterial(const Ref<Material>&)
{
    RaiseNotImplemented(this, kNoMaterialSetter);
}

calvex::Ref<OrvelEngine::Texture> UIWidget::GetMainTexture()
{
    Ref<Material> material = GetMaterial();
    return material ? material->GetTexture(calvex::NewString(std::string_view("_MainTex"))) : nullptr;
}

void UIWidget::SetMainTexture(const Ref<OrvelEngine::Texture>&)
{
    RaiseNotImplemented(this, kNoTextureSetter);
}

calvex::Ref<OrvelEngine::Shader> UIWidget::GetShader()
{
    Ref<Material> material = GetMaterial();
    return material ? material->get_shader() : nullptr;
}

void UIWidget::SetShader(const Ref<OrvelEngine::Shader>&)
{
    RaiseNotImplemented(this, kNoShaderSetter);
}

bool UIWidget::HasBatchKey(const BatchKey& key)
{
    // Compares objects, not contents: two materials with equal settings are still different keys.
    return GetMaterial().Get() == key.material.Get() && GetMainTexture().Get() == key.texture.Get() &&
           GetShader().Get() == key.shader.Get();
}

void UIWidget::ReadBatchKey(BatchKey& key)
{
    key.material = GetMaterial();
    key.texture = GetMainTexture();
    key.shader = GetShader();
}

void UIWidget::MarkChanged()
{
    // An inactive widget keeps its flag as it was; when it joins a panel later, MarkAlphaDirty
    // raises it.
    if (!WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        return;
    changed = true;
    // In play the panel picks the change up in its next update.
    if (!playMode && panel)
    {
        RequestRebuild();
        MatchPanelLayer();
    }
}

void UIWidget::Awake()
{
    cachedGameObject = get_gameObject();
    playMode = OrvelEngine::Application::get_isPlaying();
}

// The caller resets the scale afterwards, so it has to be read here first. Mirrored objects have a
// negative scale, hence the absolute values.
void UIWidget::UpgradeFromScale()
{
    const Vector3 scale = GetCachedTransform()->get_localScale();
    width = WidgetMath::RoundToInt(std::fabs(scale.x));
    height = WidgetMath::RoundToInt(std::fabs(scale.y));
    WidgetTools::FitCollider(GetCachedGameObject(), true);
}

void UIWidget::SnapToPixels()
{
    Ref<Transform> t = GetCachedTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3{WidgetMath::Round(p.x), WidgetMath::Round(p.y), WidgetMath::Round(p.z)});
    const Vector3 s = t->get_localScale();
    // Keeps only the sign of the scale, and with it any mirroring: -2 becomes -1, while 0 and 3
    // become 1.
    t->set_localScale(Vector3{s.x < 0.0f ? -1.0f : 1.0f, s.y < 0.0f ? -1.0f : 1.0f, 1.0f});
}

calvex::Delegate<void(calvex::Ref<OrvelEngine::Material>)> UIWidget::GetRenderCallback() const
{
    return UIDrawCall::RenderCallback::FromList(onRender);
}

void UIWidget::SetRenderCallback(const calvex::Delegate<void(Ref<Material>)>& callback)
{
    const UIDrawCall::RenderCallback old = GetRenderCallback();
    if (callback == old)
        return;
    using Chain = UIDrawCall::RenderCallback;
    // The draw call's chain can hold callbacks of other widgets. Only this widget's old ones are
    // taken out, and the new ones are added to what remains.
    if (drawCall && drawCall->onRender && !old.IsEmpty())
        drawCall->onRender = Chain::Remove(Chain::FromList(drawCall->onRender), old).List();
    onRender = callback.List();
    if (drawCall)
        drawCall->onRender = Chain::Combine(Chain::FromList(drawCall->onRender), callback).List();
}

void UIWidget::SetDrawRegion(Vector4 region)
{
    if (!Vector4::NotEqual(drawRegion, region))
        return;
    drawRegion = region;
    if (autoFitCollider)
        FitCollider();
    MarkChanged();
}

void UIWidget::MoveEdges(int64_t left, int64_t bottom, int64_t right, int64_t top)
{
    WidgetMath::AdjustWidget(Ref<UIWidget>(this), static_cast<float>(left), static_cast<float>(bottom),
                             static_cast<float>(right), static_cast<float>(top));
}

// Values below the minimum are raised to it, and a width that follows the height cannot be set. On
// an anchored widget the edges are moved instead of the size being stored directly, since
// ResolveAnchors derives the size from the anchors.
void UIWidget::SetWidth(int32_t value)
{
    const int32_t w = value < GetMinWidth() ? GetMinWidth() : value;
    if (w == width || aspectMode == AspectRatioMode::WidthFollowsHeight)
        return;
    if (!HasHorizontalAnchor())
    {
        SetSize(w, height);
        return;
    }
    // In 64 bits: stored sizes may be anywhere in the int range.
    const int64_t grow = int64_t{w} - width;
    if (anchorLeft->HasTarget() && anchorRight->HasTarget())
    {
        // With both sides anchored, the side the pivot is on stays in place. From the middle both
        // edges move by the same whole amount: growing from 100 to 105 gives a difference of 5,
        // made even to 4, so each edge moves out by 2. A difference of 1 would round to 0 and is
        // skipped.
        const int32_t column = PivotColumn(pivot);
        if (column == 0)
            MoveEdges(0, 0, grow, 0);
        else if (column == 2)
            MoveEdges(-grow, 0, 0, 0);
        else if (grow != 0 && grow != 1)
            MoveEdges(-EvenDownwards(grow) / 2, 0, EvenDownwards(grow) / 2, 0);
    }
    else if (anchorLeft->HasTarget())
        MoveEdges(0, 0, grow, 0);
    else
        MoveEdges(-grow, 0, 0, 0);
}

void UIWidget::SetHeight(int32_t value)
{
    const int32_t h = value < GetMinHeight() ? GetMinHeight() : value;
    if (h == height || aspectMode == AspectRatioMode::HeightFollowsWidth)
        return;
    if (!HasVerticalAnchor())
    {
        SetSize(width, h);
        return;
    }
    const int64_t grow = int64_t{h} - height;
    if (anchorBottom->HasTarget() && anchorTop->HasTarget())
    {
        // Rows count from the top while y grows upwards, so a top pivot sends the growth to the
        // bottom edge as a negative move.
        const int32_t row = PivotRow(pivot);
        if (row == 0)
            MoveEdges(0, -grow, 0, 0);
        else if (row == 2)
            MoveEdges(0, 0, 0, grow);
        else if (grow != 0 && grow != 1)
            MoveEdges(0, -EvenDownwards(grow) / 2, 0, EvenDownwards(grow) / 2);
    }
    else if (anchorBottom->HasTarget())
        MoveEdges(0, 0, 0, grow);
    else
        MoveEdges(0, -grow, 0, 0);
}

bool UIWidget::AspectApplies() const
{
    // A stored ratio of 0, a negative or a non-finite one would give sizes of
    // no meaning (or a division by 0): the widget then sizes freely.
    return aspectMode != AspectRatioMode::Free && aspectRatio > 0.0f && std::isfinite(aspectRatio);
}

void UIWidget::SetSize(int32_t newWidth, int32_t newHeight)
{
    if (newWidth == width && newHeight == height)
        return;
    width = newWidth;
    height = newHeight;
    // While no ratio applies, the stored one follows the size, so 200 by 100 leaves a ratio of 2
    // for a later change of mode. With HeightFollowsWidth and that ratio, a width of 300 gives a
    // height of 150 whatever height was passed.
    if (!AspectApplies())
        aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    else if (aspectMode == AspectRatioMode::WidthFollowsHeight)
        width = WidgetMath::RoundToInt(static_cast<float>(height) * aspectRatio);
    else
        height = WidgetMath::RoundToInt(static_cast<float>(width) / aspectRatio);
    // Makes RefreshPanelMatrix discard the stored panel bounds and report the change to onChanged.
    moved = true;
    if (autoFitCollider)
        FitCollider();
    MarkChanged();
}

void UIWidget::SetColor(Color value)
{
    if (!Color::NotEqual(color, value))
        return;
    // Children inherit the alpha but not the colour, so they are marked only if the alpha differs.
    const bool alphaChanged = color.a != value.a;
    color = value;
    MarkAlphaDirty(alphaChanged);
}

void UIWidget::SetPivot(Pivot value)
{
    if (value == pivot)
        return;
    // Copied by value, because the second GetWorldCorners call reuses the buffer. Moving the
    // transform by the difference between the two corners keeps the rectangle where it was: at a
    // width of 100 and a scale of 1, going from a centre to a left pivot moves the position 50 to
    // the left.
    const Vector3 before = GetWorldCorners()[0];
    pivot = value;
    changed = true;
    const Vector3 after = GetWorldCorners()[0];
    Ref<Transform> t = GetCachedTransform();
    const float localZ = t->get_localPosition().z;
    const Vector3 position = t->get_position();
    t->set_position(Vector3{position.x + before.x - after.x, position.y + before.y - after.y, position.z});
    const Vector3 moved = t->get_localPosition();
    // The world move can disturb the local z under a rotated parent, so the old one is put back.
    t->set_localPosition(Vector3{WidgetMath::Round(moved.x), WidgetMath::Round(moved.y), localZ});
}

// Unlike SetPivot, this leaves the transform alone, so the rectangle shifts around it.
void UIWidget::SetStoredPivot(Pivot value)
{
    if (value == pivot)
        return;
    pivot = value;
    if (autoFitCollider)
        FitCollider();
    MarkChanged();
}

void UIWidget::SetDepth(int32_t value)
{
    if (value == depth)
        return;
    // The widget leaves the panel under its old depth and rejoins under the new one, so the depth
    // does not change while it is listed.
    if (panel)
        panel->RemoveWidget(Ref<UIWidget>(this));
    depth = value;
    if (!panel)
        return;
    panel->AddWidget(Ref<UIWidget>(this));
    if (!OrvelEngine::Application::get_isPlaying())
    {
        panel->SortWidgets();
        panel->RequestRebuild();
    }
}

// Puts the panel's depth above the widget's: depth 5 in a panel of depth 2 gives 2005. The ranges
// meet at 1000, so depth 1000 in panel 0 equals depth 0 in panel 1.
int32_t UIWidget::GetHitDepth()
{
    if (!panel)
        AttachToPanel();
    // Saturated: depths near the int limits would overflow.
    return panel ? WidgetMath::SaturateToInt(double(depth) + 1000.0 * double(panel->GetDepth())) : depth;
}

Vector3 UIWidget::GetLocalMiddle()
{
    const LocalRect r = GetLocalRect();
    return Vector3{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f, 0};
}

Vector3 UIWidget::GetWorldMiddle()
{
    return GetCachedTransform()->TransformPoint(GetLocalMiddle());
}

bool UIWidget::HasCollider()
{
    return static_cast<bool>(GetComponent<OrvelEngine::BoxCollider>()) ||
           static_cast<bool>(GetComponent<OrvelEngine::BoxCollider2D>());
}

void UIWidget::FitCollider()
{
    if (WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        WidgetTools::FitCollider(GetCachedGameObject(), false);
}

int32_t UIWidget::CompareForDrawOrder(const Ref<UIWidget>& a, const Ref<UIWidget>& b)
{
    const int32_t panels = UIPanel::CompareDepth(a->panel, b->panel);
    return panels != 0 ? panels : CompareWithinPanel(a, b);
}

// At equal depth the material decides, so widgets sharing one sort next to each other, and those
// without a material come last. Comparing instead of subtracting keeps extreme depths from
// overflowing.
int32_t UIWidget::CompareWithinPanel(const Ref<UIWidget>& a, const Ref<UIWidget>& b)
{
    if (a->depth != b->depth)
        return a->depth < b->depth ? -1 : 1;
    const Ref<Material> left = a->GetMaterial();
    const Ref<Material> right = b->GetMaterial();
    if (left == right)
        return 0;
    if (!right)
        return -1;
    if (!left)
        return 1;
    return left->GetInstanceID() < right->GetInstanceID() ? -1 : 1;
}

OrvelEngine::Bounds UIWidget::ComputeBounds()
{
    return ComputeBounds(nullptr);
}

OrvelEngine::Bounds UIWidget::ComputeBounds(const Ref<Transform>& relativeTo)
{
    const Vector3* points = relativeTo ? GetWorldCorners() : GetLocalCorners();
    const OrvelEngine::Matrix4x4 toRelative =
        relativeTo ? relativeTo->get_worldToLocalMatrix() : OrvelEngine::Matrix4x4::Identity();
    // Starts as a box of no size at the first corner; one starting at the origin would always
    // include the origin.
    OrvelEngine::Bounds bounds =
        OrvelEngine::Bounds::Make(toRelative.MultiplyPointAffine(points[0]), Vector3{0, 0, 0});
    for (int32_t i = 1; i < 4; ++i)
        bounds.Encapsulate(toRelative.MultiplyPointAffine(points[i]));
    return bounds;
}

// An existing draw call only has to be marked dirty. Without one, a shown widget that has vertices
// tries to join a panel, which does nothing if it is already in one.
void UIWidget::RequestRebuild()
{
    if (drawCall)
        drawCall->isDirty = true;
    else if (IsShown() && HasGeometry())
        AttachToPanel();
}

void UIWidget::DetachFromPanel()
{
    // The stored bounds are in the space of the panel being left.
    panelBoundsValid = false;
    if (panel)
    {
        panel->RemoveWidget(Ref<UIWidget>(this));
        panel = nullptr;
    }
    drawCall = nullptr;
}

calvex::Ref<UIPanel> UIWidget::FindResponsiblePanel()
{
    return UIPanel::Find(GetCachedTransform(), true, GetCachedGameObject()->get_layer());
}

calvex::Ref<UIPanel> UIWidget::AttachToPanel()
{
    // A widget that has not started, is inactive or already has a panel is left as it is, so
    // callers may call this freely. The result is null if no panel is found, and UpdateRect then
    // tries again.
    if (!started || panel || !WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        return panel;
    Ref<UIPanel> found = FindResponsiblePanel();
    if (!found)
        return panel;
    // Set before the calls below, which read it. MarkAlphaDirty also raises changed, so the
    // panel's next rebuild fills the widget.
    panel = found;
    parentFound = false;
    panel->AddWidget(Ref<UIWidget>(this));
    MatchPanelLayer();
    MarkAlphaDirty(true);
    return panel;
}

void UIWidget::MatchPanelLayer()
{
    if (!panel)
        return;
    const int32_t layer = panel->GetCachedGameObject()->get_layer();
    Ref<GameObject> object = GetCachedGameObject();
    if (layer == object->get_layer())
        return;
    OrvelEngine::Debug::LogWarning(
        calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(kLayerMismatchWarning)).Get()),
        Ref<OrvelEngine::Object>(this));
    object->set_layer(layer);
}

bool UIWidget::SetVisibility(bool byAlpha, bool byPanel)
{
    if (visibleByAlpha == byAlpha && visibleByPanel == byPanel)
        return false;
    changed = true;
    visibleByAlpha = byAlpha;
    visibleByPanel = byPanel;
    return true;
}

// Needs a panel. The product takes a point from the widget through the world into the panel's
// space; StorePanelBounds resets matrixFrame when the transform has changed within the frame.
void UIWidget::UpdateLocalToPanel(int32_t frame)
{
    if (matrixFrame == frame)
        return;
    localToPanel =
        OrvelEngine::Matrix4x4::Multiply(panel->worldToLocal, GetCachedTransform()->get_localToWorldMatrix());
    matrixFrame = frame;
}

// Tells the panel whether the widget needs work. The transform change noted in takenChange is used
// up here and may raise moved, which is why moved is tested again afterwards.
bool UIWidget::RefreshPanelMatrix(int32_t frame)
{
    // Only the test below tells whether the place in the panel is still the one the extent has.
    if (moved || !panel || panel->staticWidgets)
        panelBoundsValid = false;
    else if (takenChange != Transform::Change::None)
    {
        const Transform::Change change = takenChange;
        takenChange = Transform::Change::None;
        TakeTransformChange(change, frame);
    }
    if (moved)
        return ReportMove();
    return changed;
}

void UIWidget::TakeTransformChange(Transform::Change change, int32_t frame)
{
    // A scroll view moves the panel's object: its items are flagged from above, yet keep their
    // place in it.
    const bool kept =
        change == Transform::Change::Inherited && placedOnPanel && panelBoundsValid && PanelBoundsFitRect();
    if (!kept && StorePanelBounds(GetCachedTransform(), frame))
        moved = true;
}

bool UIWidget::ReportMove()
{
    if (onChanged)
        ChangedHandler::CallList(onChanged.Get());
    return true;
}

bool UIWidget::PanelBoundsFitRect() const
{
    // GetLocalRect depends on exactly these three values, and they can change without any change
    // to the transform.
    return panelBoundsPivot == pivot && panelBoundsWidth == width && panelBoundsHeight == height;
}

bool UIWidget::StorePanelBounds(const Ref<Transform>& t, int32_t frame)
{
    // The matrix cached for this frame may be older than the transform change, so it is dropped
    // first.
    matrixFrame = -1;
    UpdateLocalToPanel(frame);
    // Through the panel matrix, not the world: one transform query for every corner.
    const LocalRect r = GetLocalRect();
    const Vector3 inPanel[4] = {localToPanel.MultiplyPointAffine(Vector3{r.x0, r.y0, 0}),
                                localToPanel.MultiplyPointAffine(Vector3{r.x0, r.y1, 0}),
                                localToPanel.MultiplyPointAffine(Vector3{r.x1, r.y1, 0}),
                                localToPanel.MultiplyPointAffine(Vector3{r.x1, r.y0, 0})};
    panelBounds = UIPanel::CornerBounds(inPanel);
    panelBoundsPivot = pivot;
    panelBoundsWidth = width;
    panelBoundsHeight = height;
    panelBoundsValid = true;
    placedOnPanel = t->get_parent().Get() == panel->GetCachedTransform().Get();
    // Squared distances: moves of up to 0.001 units do not count. The last corners are replaced
    // only when a move is reported, so slow drift adds up; at 0.0004 a frame it is noticed in the
    // third frame. The bounds above are stored either way.
    if (!(SqrDistance(inPanel[0], lastCorner0) > 0.000001f) &&
        !(SqrDistance(inPanel[2], lastCorner2) > 0.000001f))
        return false;
    lastCorner0 = inPanel[0];
    lastCorner2 = inPanel[2];
    return true;
}

Vector4 UIWidget::GetPanelBounds()
{
    if (panelBoundsValid && PanelBoundsFitRect())
        return panelBounds;
    // Without usable stored bounds the corners are taken through the world again; the result is
    // not kept, as only StorePanelBounds updates the stored state.
    const Vector3* world = GetWorldCorners();
    Vector3 inPanel[4];
    for (int i = 0; i < 4; ++i)
        inPanel[i] = panel->worldToLocal.MultiplyPointAffine(world[i]);
    return UIPanel::CornerBounds(inPanel);
}

bool UIWidget::RebuildGeometry(int32_t frame)
{
    // The vertices carry colours, so a different alpha on a visible widget calls for a new fill
    // even if no setter was called on it, for example when a parent faded.
    finalAlpha = ComputeFinalAlpha(frame);
    if (visibleByAlpha && lastAlpha != finalAlpha)
        changed = true;
    lastAlpha = finalAlpha;
    // Most widgets of a panel neither changed nor moved in a frame: that answer costs no more than this.
    if (!changed && !moved)
        return false;
    return RebuildChangedGeometry(frame);
}

// Returns true if the vertices the panel has copied are out of date, which includes a widget that
// had some and now has none.
bool UIWidget::RebuildChangedGeometry(int32_t frame)
{
    if (changed)
    {
        // Cleared before the fill, so a change raised while FillGeometry runs is kept for the next
        // rebuild.
        changed = false;
        if (visibleByAlpha && finalAlpha > 0.001f && GetShader())
        {
            // Read before the buffers are cleared: a fill that yields nothing matters to the panel
            // only if there were vertices before.
            const bool hadVertices = geometry->HasVertices();
            if (fillEnabled)
            {
                geometry->Clear();
                FillGeometry(*geometry->verts, *geometry->uvs, *geometry->cols);
            }
            if (!geometry->HasVertices())
                return hadVertices;
            UpdateLocalToPanel(frame);
            geometry->ApplyTransform(localToPanel);
            moved = false;
            return true;
        }
        // Hidden, or without a shader: the old vertices are dropped and reported once, after which
        // there is nothing left to report.
        if (geometry->HasVertices())
        {
            if (fillEnabled)
                geometry->Clear();
            moved = false;
            return true;
        }
    }
    else if (geometry->HasVertices())
    {
        // The widget only moved, so its filled vertices are put through the new matrix without
        // another fill.
        UpdateLocalToPanel(frame);
        geometry->ApplyTransform(localToPanel);
        moved = false;
        return true;
    }
    moved = false;
    return false;
}

void UIWidget::WriteGeometry(BufferList<Vector3>& vertices, BufferList<Vector2>& texCoords,
                             BufferList<Color32>& colours, BufferList<Vector3>* normals,
                             BufferList<Vector4>* tangents)
{
    geometry->WriteToBuffers(vertices, texCoords, colours, normals, tangents);
}

namespace
{
// A point across an anchor's target sides plus its pixels. The rect's own
// resolution interpolates unclamped: offsets outside 0..1 reach beyond the target.
float Across(const Vector3* sides, int32_t from, int32_t to, const RectAnchor& anchor, bool horizontal)
{
    const float a = horizontal ? sides[from].x : sides[from].y;
    const float b = horizontal ? sides[to].x : sides[to].y;
    // With sides at -100 and 100, a relative offset of 1 and an absolute one of -10 give 90, which
    // is 10 units inside the right side.
    return WidgetMath::Lerp(a, b, anchor.relativeOffset) + static_cast<float>(anchor.absoluteOffset);
}
} // namespace

UIWidget::Edges UIWidget::SharedTargetEdges(const Ref<Transform>& parent)
{
    // The four anchors have the same target here, so its sides are fetched once and serve them
    // all.
    if (const Vector3* sides = anchorLeft->GetSides(parent))
    {
        inFront = true;
        return Edges{Across(sides, 0, 2, *anchorLeft, true), Across(sides, 0, 2, *anchorRight, true),
                     Across(sides, 3, 1, *anchorBottom, false), Across(sides, 3, 1, *anchorTop, false)};
    }
    // A target that is neither a rect nor a camera: its position through the cameras.
    const Vector3 q = GetAnchorLocalPosition(anchorLeft, parent);
    // Only a widget that hides off screen cares about a point behind the camera; with inFront
    // false, ComputeFinalAlpha gives 0.
    inFront = !hideWhenOffScreen || q.z >= 0.0f;
    return Edges{q.x + static_cast<float>(anchorLeft->absoluteOffset),
                 q.x + static_cast<float>(anchorRight->absoluteOffset),
                 q.y + static_cast<float>(anchorBottom->absoluteOffset),
                 q.y + static_cast<float>(anchorTop->absoluteOffset)};
}

float UIWidget::AnchoredEdge(const Ref<RectAnchor>& anchor, const Ref<Transform>& parent, bool horizontal,
                             float current)
{
    if (!anchor->HasTarget())
        return current;
    if (const Vector3* sides = anchor->GetSides(parent))
        return horizontal ? Across(sides, 0, 2, *anchor, true) : Across(sides, 3, 1, *anchor, false);
    // A plain position has no extent, so the relative offset has nothing to act on and only the
    // pixels count.
    const Vector3 q = GetAnchorLocalPosition(anchor, parent);
    return (horizontal ? q.x : q.y) + static_cast<float>(anchor->absoluteOffset);
}

UIWidget::Edges UIWidget::SeparateEdges(const Ref<Transform>& parent, Vector3 position, Vector2 pivotOffset)
{
    inFront = true;
    // An edge without a target stays where it is.
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // At x = 30 with a pivot offset of 0.5 and a width of 100, the edges without a target stay at
    // -20 and 80.
    const float ownLeft = position.x - pivotOffset.x * w;
    const float ownBottom = position.y - pivotOffset.y * h;
    return Edges{AnchoredEdge(anchorLeft, parent, true, ownLeft),
                 AnchoredEdge(anchorRight, parent, true, ownLeft + w),
                 AnchoredEdge(anchorBottom, parent, false, ownBottom),
                 AnchoredEdge(anchorTop, parent, false, ownBottom + h)};
}

void UIWidget::ResolveAnchors()
{
    Ref<Transform> t = GetCachedTransform();
    const Vector3 p = t->get_localPosition();
    const Ref<Transform> parent = t->get_parent();
    const Vector2 po = GetPivotOffset();
    const bool sharedTarget = anchorLeft->target == anchorBottom->target &&
                              anchorLeft->target == anchorRight->target &&
                              anchorLeft->target == anchorTop->target;
    const Edges e = sharedTarget ? SharedTargetEdges(parent) : SeparateEdges(parent, p, po);

    // The pivot point is interpolated back from the edges: 10 and 110 with an offset of 0.5 give a
    // position of 60 and a width of 100.
    const Vector3 position{WidgetMath::Round(WidgetMath::Lerp(e.left, e.right, po.x)),
                           WidgetMath::Round(WidgetMath::Lerp(e.bottom, e.top, po.y)), p.z};
    int32_t newWidth = WidgetMath::FloorHalfUp(e.right - e.left);
    int32_t newHeight = WidgetMath::FloorHalfUp(e.top - e.bottom);
    if (AspectApplies() && aspectMode == AspectRatioMode::WidthFollowsHeight)
        newWidth = WidgetMath::RoundToInt(static_cast<float>(newHeight) * aspectRatio);
    else if (AspectApplies())
        newHeight = WidgetMath::RoundToInt(static_cast<float>(newWidth) / aspectRatio);
    // The minimums come last, so they win over both the anchors and the aspect ratio.
    newWidth = std::max(newWidth, GetMinWidth());
    newHeight = std::max(newHeight, GetMinHeight());

    // A squared distance again, so shifts below about 0.03 units are ignored. A widget behind the
    // camera is moved but not marked for a new fill.
    if (SqrDistance(p, position) > 0.001f)
    {
        t->set_localPosition(position);
        changed = changed || inFront;
    }
    if (newWidth != width || newHeight != height)
    {
        // Written directly, since SetWidth and SetHeight would send the new size back through the
        // anchors.
        width = newWidth;
        height = newHeight;
        changed = changed || inFront;
        if (autoFitCollider)
            FitCollider();
    }
}

void UIWidget::SetRectangle(float x, float y, float rectWidth, float rectHeight)
{
    const Vector2 po = GetPivotOffset();
    Ref<Transform> t = GetCachedTransform();
    // Places the pivot on whole units. For x = 10 and a width of 101 with a centred pivot, the
    // position is floor(60.5 + 0.5) = 61 and the width becomes 100, so the widget spans 11 to 111.
    const float px = std::floor(ClampedLerp(x, x + rectWidth, po.x) + 0.5f);
    const float py = std::floor(ClampedLerp(y, y + rectHeight, po.y) + 0.5f);
    int32_t w = WidgetMath::FloorHalfUp(rectWidth);
    int32_t h = WidgetMath::FloorHalfUp(rectHeight);
    // A centred widget keeps even sizes, so that its edges stay on whole units.
    if (po.x == 0.5f)
        w &= ~1;
    if (po.y == 0.5f)
        h &= ~1;
    if (w < GetMinWidth())
        w = GetMinWidth();
    if (h < GetMinHeight())
        h = GetMinHeight();
    t->set_localPosition(Vector3{px, py, t->get_localPosition().z});
    SetWidth(w);
    SetHeight(h);
    if (!HasAnyAnchor())
        return;
    const Ref<Transform> parent = t->get_parent();
    // Anchors are set last and from the rectangle as given, because SetWidth and SetHeight may
    // have moved their edges. Sides without a target are skipped.
    if (anchorLeft->HasTarget())
        anchorLeft->SetHorizontal(parent, x);
    if (anchorRight->HasTarget())
        anchorRight->SetHorizontal(parent, x + rectWidth);
    if (anchorBottom->HasTarget())
        anchorBottom->SetVertical(parent, y);
    if (anchorTop->HasTarget())
        anchorTop->SetVertical(parent, y + rectHeight);
}

void UIWidget::InitializeRect()
{
    UIRectBase::InitializeRect();
    DetachFromPanel();
    moved = true;
    Ref<Transform> t = GetCachedTransform();
    const Vector3 scale = t->get_localScale();
    // An object from the scale-based era: its size was its scale.
    if (width == 100 && height == 100 && Vector3::LengthOf(scale) > 8.0f)
    {
        // An ordinary scale of (1, 1, 1) has a length of about 1.7, well below the limit of 8. A
        // scale of (64, 32, 1) becomes a widget of 64 by 32, and the scale is reset only after it
        // has been read.
        UpgradeFromScale();
        t->set_localScale(Vector3{1, 1, 1});
    }
    // Anchors resolve before the first frame.
    Update();
}

void UIWidget::OnEnable()
{
    // Set before the base class runs, so that whatever it calls already finds the widget enabled.
    activeAndEnabled = true;
    UIRectBase::OnEnable();
}

void UIWidget::OnDisable()
{
    activeAndEnabled = false;
    DetachFromPanel();
    UIRectBase::OnDisable();
}

void UIWidget::OnParentChanged()
{
    UIRectBase::OnParentChanged();
    // A move within the same panel keeps the draw call; only a different responsible panel makes
    // the widget leave and join again.
    if (panel && FindResponsiblePanel() != panel)
    {
        DetachFromPanel();
        AttachToPanel();
    }
}

void UIWidget::StartRect()
{
    AttachToPanel();
}

void UIWidget::UpdateRect()
{
    if (!panel)
        AttachToPanel();
}

void UIWidget::OnApplicationPause(bool paused)
{
    // Only the return from a pause asks for a new fill.
    if (!paused)
        MarkChanged();
}

void UIWidget::OnDestroy()
{
    // After OnDisable the panel is already null, so detaching a second time does no harm.
    DetachFromPanel();
}

void UIWidget::Reflect(calvex::ClassBuilder<UIWidget>& r)
{
    constexpr uint16_t kStored = calvex::FA::Public;
    // For callbacks, panel and draw call links and other state that belongs to the running scene
    // and is not saved with the widget.
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Field("color", &UIWidget::color, kStored);
    r.Field("pivot", &UIWidget::pivot, kStored);
    r.Field("width", &UIWidget::width, kStored);
    r.Field("height", &UIWidget::height, kStored);
    r.Field("depth", &UIWidget::depth, kStored);
    r.Field("onChanged", &UIWidget::onChanged, kState);
    r.Field("onPostFill", &UIWidget::onPostFill, kState);
    r.Field("onRender", &UIWidget::onRender, kState);
    r.Field("autoFitCollider", &UIWidget::autoFitCollider, kStored);
    r.Field("hideWhenOffScreen", &UIWidget::hideWhenOffScreen, kStored);
    r.Field("aspectMode", &UIWidget::aspectMode, kStored);
    r.Field("aspectRatio", &UIWidget::aspectRatio, kStored);
    r.Field("hitTest", &UIWidget::hitTest, kState);
    r.Field("panel", &UIWidget::panel, kState);
    r.Field("geometry", &UIWidget::geometry, kState);
    r.Field("fillEnabled", &UIWidget::fillEnabled, kState);
    r.Native(&UIWidget::playMode);
    r.Field("drawRegion", &UIWidget::drawRegion, kStored);
    r.Native(&UIWidget::localToPanel);
    r.Native(&UIWidget::visibleByAlpha);
    r.Native(&UIWidget::visibleByPanel);
    r.Native(&UIWidget::inFront);
    r.Native(&UIWidget::lastAlpha);
    r.Native(&UIWidget::moved);
    r.Field("drawCall", &UIWidget::drawCall, kState);
    r.Native(&UIWidget::corners);
    r.Native(&UIWidget::alphaFrame);
    r.Native(&UIWidget::matrixFrame);
    r.Native(&UIWidget::lastCorner0);
    r.Native(&UIWidget::lastCorner2);
    r.Native(&UIWidget::panelBounds);
    r.Native(&UIWidget::panelBoundsPivot);
    r.Native(&UIWidget::panelBoundsWidth);
    r.Native(&UIWidget::panelBoundsHeight);
    r.Native(&UIWidget::panelBoundsValid);
    r.Native(&UIWidget::takenChange);
    r.Native(&UIWidget::placedOnPanel);
    r.Native(&UIWidget::activeAndEnabled);
    r.Method(".ctor", &UIWidget::Ctor);
    r.Method<&UIWidget::Awake>("Awake");
    r.Method<&UIWidget::OnApplicationPause>("OnApplicationPause");
    r.Method<&UIWidget::OnDestroy>("OnDestroy");
    r.Method("MarkChanged", &UIWidget::MarkChanged);
}
} // namespace WidgetKit
