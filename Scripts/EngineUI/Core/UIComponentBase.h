#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// The base of the UI module's components: each engine message it cares about becomes an overridable
// operation with an empty body, so a subclass (in this library or a game's) overrides only what it needs
// and calls the base version. The messages are registered under their engine names and dispatch
// virtually, so the engine reaches the most derived override.
namespace OrvelEngine::UI
{
class UIComponentBase : public MonoBehaviour
{
    CALVEX_CLASS(UIComponentBase, MonoBehaviour);

public:
    void Ctor();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, and its object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    // The native component is gone: this reference compares equal to none.
    bool IsDestroyed();
};
} // namespace OrvelEngine::UI
