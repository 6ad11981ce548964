#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Dictionary.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/Screens/ScreenView.h"

namespace TouchGame
{
// The one owner of the views, by name: creates them on demand under one of nine layer roots (the children
// "0_Layer" ... "8_Layer" of "ViewLayers"), revives one scheduled for removal when it is asked for again,
// updates the visible ones each frame (its host calls Update) and destroys the scheduled ones after, hides
// groups and finds children across the visible views, in registration order. Views parked left of x -1000
// count as absent to the lookups. Every walk over the views takes a copy first, so callbacks may create
// and remove views; a view removed meanwhile is skipped. A second manager raises.
class ViewManager : public calvex::MObject
{
    CALVEX_CLASS(ViewManager, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Views = calvex::Dictionary<Ref<calvex::String>, Ref<ScreenView>>;

    Ref<calvex::Array<Ref<OrvelEngine::GameObject>>> layers;
    Ref<Views> views;
    Ref<OrvelEngine::Component> rootComponent;
    Ref<Views> pendingRemoval;
    bool flag;

    static inline Ref<ViewManager> Instance;

    // Raises when a manager exists; a missing layer root or layer child raises a null reference.
    void Ctor();

    template <class T> Ref<T> GetOrCreate(const Ref<calvex::String>& viewName, int32_t viewLayer)
    {
        Ref<ScreenView> found;
        if (pendingRemoval->TryGetValue(viewName, found))
        {
            pendingRemoval->Remove(viewName);
            return As<T>(found);
        }
        if (views->TryGetValue(viewName, found))
            return As<T>(found);
        Ref<T> view = calvex::New<T>();
        view->name = viewName;
        view->layer = viewLayer;
        views->Add(viewName, Ref<ScreenView>(view.Get()));
        Load(Ref<ScreenView>(view.Get()));
        return view;
    }
    template <class T> Ref<T> GetOrCreate(int32_t viewLayer = 0)
    {
        return GetOrCreate<T>(TypeName<T>(), viewLayer);
    }
    template <class T> Ref<T> Get() { return As<T>(Find(TypeName<T>())); }
    Ref<ScreenView> Find(const Ref<calvex::String>& viewName);
    void Remove(const Ref<ScreenView>& view, bool immediately);
    void Update();
    void RefreshView(const Ref<calvex::String>& viewName);
    void RefreshAll();
    void FrameAll();
    // The number of visible views of the groups that were hidden.
    int32_t HideGroup(int32_t mask);
    void HideAll();
    Ref<OrvelEngine::GameObject> FindVisibleChild(const Ref<calvex::String>& childName);
    Ref<OrvelEngine::GameObject> FindVisibleChild(const Ref<calvex::String>& childName,
                                                  Ref<ScreenView>& view);
    bool GetVisibleChildScreenRect(const Ref<calvex::String>& childName, OrvelEngine::Rect& rect);
    // A clone of the loader's prefab; null, with one error, when there is none.
    static Ref<OrvelEngine::GameObject> InstantiatePrefab(const Ref<calvex::String>& prefabName);

    bool get_flag() const { return flag; }
    void set_flag(bool value) { flag = value; }

private:
    template <class T> static Ref<T> As(const Ref<ScreenView>& view)
    {
        if (view.IsNull() || !calvex::IsInstanceOf(view.Get(), calvex::ClassOf<T>()))
            return Ref<T>();
        return Ref<T>(static_cast<T*>(view.Get()));
    }
    template <class T> static Ref<calvex::String> TypeName()
    {
        return calvex::NewString(std::string_view(calvex::ClassOf<T>()->name));
    }
    void Load(const Ref<ScreenView>& view);
    void DestroyView(const Ref<ScreenView>& view);
    // The registered views as they are now, for a walk whose calls may change the registry, and the
    // registry's version then.
    std::vector<Ref<ScreenView>> Snapshot(int32_t& version) const;
    // Still registered as itself: not removed by an earlier call of the walk (looked up only once the
    // registry changed).
    bool StillRegistered(const Ref<ScreenView>& view, int32_t version) const;
    static bool Parked(const Ref<ScreenView>& view);
};
} // namespace TouchGame
