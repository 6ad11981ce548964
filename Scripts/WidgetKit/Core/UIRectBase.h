#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/RectAnchor.h"

#include <cstdint>

// The base of every rectangle of the kit (widgets and panels): caches its
// object and transform, ties each edge to another object through an anchor,
// resolves the anchors at most once a frame (a rect always after the rects
// it is tied to; a cycle ends after one visit of each), and keeps the tree
// of enabled parent and child rects through which alpha changes pass down.
// Sides arrays hold four points: left, top, right and bottom edge midpoints.
namespace WidgetKit
{
class UIRoot;

class UIRectBase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIRectBase, OrvelEngine::MonoBehaviour);

    using GameObject = OrvelEngine::GameObject;
    using Transform = OrvelEngine::Transform;
    using Camera = OrvelEngine::Camera;
    using Vector3 = OrvelEngine::Vector3;
    template <class T> using Ref = calvex::Ref<T>;

    enum class AnchorUpdateMode : int32_t
    {
        WhenEnabled = 0,
        EveryFrame = 1,
        // Resolved on the first update after start, and after that only on
        // the first update after the targets are cached again.
        AtStart = 2,
    };

    Ref<RectAnchor> anchorLeft;
    Ref<RectAnchor> anchorRight;
    Ref<RectAnchor> anchorBottom;
    Ref<RectAnchor> anchorTop;
    AnchorUpdateMode anchorUpdate;
    Ref<GameObject> cachedGameObject;
    Ref<Transform> cachedTransform;
    Ref<BufferList<Ref<UIRectBase>>> children;
    bool changed;
    bool started;
    bool parentFound;
    bool anchorsDirty;
    int32_t anchorFrame;
    bool anchorsCached;
    Ref<UIRoot> cachedRoot;
    Ref<UIRectBase> cachedParent;
    bool rootFound;
    Ref<Camera> anchorCamera;
    float finalAlpha;

    void Ctor();

    virtual bool HasHorizontalAnchor();
    virtual bool HasVerticalAnchor();
    virtual bool AcceptsAnchors() { return true; }
    virtual float GetAlpha() = 0;
    virtual void SetAlpha(float alpha) = 0;
    // finalAlpha brought up to date for the frame.
    virtual float ComputeFinalAlpha(int32_t frame) = 0;
    // Bottom-left, top-left, top-right, bottom-right, in an array of the rect.
    virtual Vector3* GetLocalCorners() = 0;
    virtual Vector3* GetWorldCorners() = 0;
    virtual void MarkAlphaDirty(bool includeChildren);
    // The base: the anchor camera's sides at the ray distance, or four times
    // the rect's position; in relativeTo's space when given.
    virtual Vector3* GetEdgeMidpoints(const Ref<Transform>& relativeTo);
    virtual void OnEnable();
    virtual void InitializeRect();
    virtual void OnDisable();
    virtual void ResolveAnchors() = 0;
    // Places and sizes the rect in its parent's space and re-derives its anchor offsets.
    virtual void SetRectangle(float x, float y, float width, float height) = 0;
    // After the transform was re-parented.
    virtual void OnParentChanged();
    virtual void StartRect() = 0;
    virtual void UpdateRect() {}

    const Ref<GameObject>& GetCachedGameObject();
    const Ref<Transform>& GetCachedTransform()
    {
        return cachedTransform ? cachedTransform : CacheTransform();
    }
    Ref<Camera> GetAnchorCamera();
    bool HasAllAnchors();
    // Inline: tweens and movers ask it on every write of a position.
    bool HasAnyAnchor()
    {
        if (!anchorLeft->HasTarget() && !anchorRight->HasTarget() && !anchorTop->HasTarget() &&
            !anchorBottom->HasTarget())
            return false;
        return AcceptsAnchors();
    }
    const Ref<UIRectBase>& GetParentRect();
    // The root of the topmost rect's hierarchy; only that rect caches it.
    Ref<UIRoot> GetRootComponent();
    float GetRayDistance();
    // The anchor's target as the anchor camera sees it through the target's
    // camera, in the parent's space, x and y rounded; the rect's own local
    // position without either camera.
    Vector3 GetAnchorLocalPosition(const Ref<RectAnchor>& anchor, const Ref<Transform>& parent);
    void RefreshAnchors();
    void AnchorTo(const Ref<Transform>& target);
    void AnchorTo(const Ref<GameObject>& target);
    void AnchorTo(const Ref<GameObject>& target, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void CacheAnchorTargets();
    void RecacheAndRefreshAnchors();
    void FindAnchorCamera(const Ref<RectAnchor>& anchor);

    // Script messages.
    void Start();
    void Update();

protected:
    // The anchors in resolution order: left, bottom, right, top.
    RectAnchor* AnchorAt(int32_t index);

private:
    const Ref<Transform>& CacheTransform();
    Ref<UIRectBase> FindParentRect();
    void RegisterWithParent();
    void LeaveParent();
};
} // namespace WidgetKit
