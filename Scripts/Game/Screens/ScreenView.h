#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"

namespace TouchGame
{
// A named screen part: its object is cloned from the prefab of its name, placed under one of the view
// manager's nine layer roots and shown and hidden through the show and hide effects found on it.
// States: 0 hidden, 1 showing, 2 shown, 3 hiding. A show or hide with no effect to play completes within
// the call; otherwise Update (every frame while visible) completes it once no effect is busy. Colliders are
// off while hiding. onShown and onHidden are one-shot. Subclasses add behaviour through the hooks. A view
// without an object (its prefab was missing) raises a null reference on show or hide.
class ScreenView : public calvex::MObject
{
    CALVEX_CLASS(ScreenView, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Callback = calvex::Delegate<void()>;

    Ref<calvex::String> name;
    Ref<OrvelEngine::GameObject> gameObject;
    int32_t layer;
    int32_t groupMask;
    Ref<calvex::List<Ref<ShowHideEffect>>> effects;
    int32_t state;
    Ref<calvex::DelegateList> onHidden;
    Ref<calvex::DelegateList> onShown;
    Ref<calvex::List<Ref<OrvelEngine::Collider>>> colliders;

    void Ctor();

    virtual void Hide();
    virtual void Show();
    virtual void Destroy();
    virtual void OnHidden();
    virtual void OnShownDone();
    virtual void OnRemove() {}
    virtual void OnLoaded() {}
    virtual void OnHideBegin() {}
    virtual void OnShowBegin() {}
    virtual void OnRefresh() {}
    virtual void OnShowEnd() {}
    virtual void OnFrame() {}
    virtual void Update();

    bool InGroup(int32_t mask) const { return (groupMask & mask) > 0; }
    bool IsVisible() const { return state != 0; }
    void SetVisible(bool visible);
    void ShowThen(const Callback& callback);
    void HideThen(const Callback& callback);
    void Activate();
    void Deactivate();
    void SetCollidersEnabled(bool enabled);
    // Every effect and collider of the object's hierarchy (the first per object, the object first, then
    // depth first), and each effect's Init.
    void CollectParts();
    bool SetClickHandler(const Ref<calvex::String>& childName, const Callback& callback);
    OrvelEngine::Rect GetScreenRect();
    // The active descendant's rectangle; empty without an object or such a child.
    OrvelEngine::Rect GetChildScreenRect(const Ref<calvex::String>& childName);
    // Keeps the local z; at (0, 0) under the parent with scale 1.
    void AttachTo(const Ref<OrvelEngine::GameObject>& parent);
    template <class T> Ref<T> FindChild(const Ref<calvex::String>& childName)
    {
        return ObjectTools::FindDescendantComponent<T>(Object()->get_transform(), childName);
    }

protected:
    // The object; a null reference raise without one.
    const Ref<OrvelEngine::GameObject>& Object();

private:
    bool AnyEffectBusy();
};
} // namespace TouchGame
