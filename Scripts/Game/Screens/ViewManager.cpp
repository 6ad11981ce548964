/*
 * Keeps views registered by name, loads their prefabs under layer objects, and walks them for
 * updates, refreshes, hiding and child lookups. GetOrCreate in the header registers a new view
 * before it calls Load, so the view can already be found by name from its own OnLoaded. Walks that
 * call back into views go over Snapshot and ask StillRegistered first, because a callback may
 * change the registry. Deferred removals wait in pendingRemoval until the end of Update, and the
 * view stays registered until then.
 */
#include "Scripts/Game/Screens/ViewManager.h"

#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

#include <string>

using calvex::Ref;

namespace TouchGame
{
namespace
{
bool Exists(calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(object)));
}

Ref<calvex::String> Text(const std::string& text)
{
    return calvex::String::FromUtf8(text);
}

// A missing loader raises, while a missing prefab is logged and comes back as null, which callers
// must test.
Ref<OrvelEngine::GameObject> LoadedPrefab(const Ref<calvex::String>& prefabName)
{
    if (AssetLoader::Instance.IsNull())
        calvex::RaiseNullReference("There is no asset loader");
    Ref<OrvelEngine::GameObject> prefab = AssetLoader::Instance->LoadPrefab(prefabName);
    if (prefab.IsNull())
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(Text(kMissingViewPrefab + prefabName->ToUtf8()).Get()));
    return prefab;
}
} // namespace

void ViewManager::Reflect(calvex::ClassBuilder<ViewManager>& r)
{
    using calvex::FA::Private;
    r.Field("layers", &ViewManager::layers, Private);
    r.Field("views", &ViewManager::views, Private);
    r.Field("rootComponent", &ViewManager::rootComponent, calvex::FA::Public);
    r.Field("pendingRemoval", &ViewManager::pendingRemoval, Private);
    r.Field("flag", &ViewManager::flag, Private);
    r.StaticField("Instance", &ViewManager::Instance, calvex::FA::Public);
    r.Method(".ctor", &ViewManager::Ctor);
    r.Method("Update", &ViewManager::Update);
    r.Method("RefreshAll", &ViewManager::RefreshAll);
    r.Method("FrameAll", &ViewManager::FrameAll);
    r.Method("HideGroup", &ViewManager::HideGroup);
    r.Method("HideAll", &ViewManager::HideAll);
    r.Property("flag", &ViewManager::get_flag, &ViewManager::set_flag);
}

void ViewManager::Ctor()
{
    layers = calvex::Array<Ref<OrvelEngine::GameObject>>::New(kViewLayerCount);
    views = Views::New();
    pendingRemoval = Views::New();
    // A second manager raises until Instance has been cleared, as the host does when it is
    // destroyed.
    if (!Instance.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s", "");
    Instance = Ref<ViewManager>(this);
    Ref<OrvelEngine::GameObject> root = OrvelEngine::GameObject::Find(Text(kViewLayersName));
    if (!Exists(root.Get()))
        calvex::RaiseNullReference("There is no view layer root");
    for (int32_t i = 0; i < kViewLayerCount; ++i)
    {
        // Children are looked up by index plus suffix, so i = 0 asks for "0_Layer"; a gap in the
        // numbering raises here and not later in Load.
        Ref<OrvelEngine::Transform> child =
            root->get_transform()->FindChildByName(Text(std::to_string(i) + kLayerChildSuffix));
        if (child.IsNull())
            calvex::RaiseNullReference("A view layer is missing");
        (*layers)[static_cast<uint32_t>(i)] = child->get_gameObject();
    }
    rootComponent = Ref<OrvelEngine::Component>(root->GetComponent<WidgetKit::UIRoot>().Get());
}

// Without a prefab the load ends early: the view stays registered but has no game object and gets
// no OnLoaded.
void ViewManager::Load(const Ref<ScreenView>& view)
{
    Ref<OrvelEngine::GameObject> prefab = LoadedPrefab(view->name);
    if (prefab.IsNull())
        return;
    // The layer comes unchecked from GetOrCreate's caller; -1 would become 4294967295 in the
    // unsigned index below.
    if (view->layer < 0 || view->layer >= kViewLayerCount)
        calvex::RaiseIndexOutOfRange();
    view->gameObject = OrvelEngine::Object::CloneSingle(prefab);
    view->AttachTo((*layers)[static_cast<uint32_t>(view->layer)]);
    // Deactivating comes before OnLoaded, so a hook that activates the view is not overridden
    // afterwards.
    view->gameObject->SetActive(false);
    view->OnLoaded();
    view->CollectParts();
}

Ref<ScreenView> ViewManager::Find(const Ref<calvex::String>& viewName)
{
    Ref<ScreenView> found;
    views->TryGetValue(viewName, found);
    return found;
}

// OnRemove runs before Destroy and while the view is still registered, so the hook can still use
// both. The identity test spares a different view registered under the same name.
void ViewManager::DestroyView(const Ref<ScreenView>& view)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(Text(kViewRemoved + view->name->ToUtf8()).Get()));
    view->OnRemove();
    view->Destroy();
    if (Find(view->name).Get() == view.Get())
        views->Remove(view->name);
}

// Deferred removal is keyed by name, so scheduling a view twice leaves one entry. GetOrCreate
// takes that entry out again, which cancels the removal.
void ViewManager::Remove(const Ref<ScreenView>& view, bool immediately)
{
    if (immediately)
        DestroyView(view);
    else
        pendingRemoval->Set(view->name, view);
}

std::vector<Ref<ScreenView>> ViewManager::Snapshot(int32_t& version) const
{
    version = views->_version;
    std::vector<Ref<ScreenView>> all;
    all.reserve(static_cast<size_t>(views->Count()));
    for (int32_t i = 0; i < views->Count(); ++i)
        all.push_back(views->ValueAt(i));
    return all;
}

// An unchanged version answers without a lookup. Otherwise the name must still lead to this same
// object: if A's callback removes B during a walk over A, B and C, B is skipped and C is still
// visited.
bool ViewManager::StillRegistered(const Ref<ScreenView>& view, int32_t version) const
{
    if (views->_version == version)
        return true;
    Ref<ScreenView> found;
    return views->TryGetValue(view->name, found) && found.Get() == view.Get();
}

// False does not mean that the object exists: a view without one also counts as not parked.
bool ViewManager::Parked(const Ref<ScreenView>& view)
{
    return Exists(view->gameObject.Get()) &&
           view->gameObject->get_transform()->get_localPosition().x < kParkedViewX;
}

void ViewManager::Update()
{
    int32_t version = 0;
    // Snapshot runs once, before the first pass, so version is set by the time StillRegistered
    // reads it. A view created by one of these updates gets its own first Update on the next call.
    for (const Ref<ScreenView>& view : Snapshot(version))
        if (StillRegistered(view, version) && view->IsVisible())
            view->Update();
    // Destroying follows the updates, so a view scheduled for removal by one of them goes in this
    // same call.
    if (pendingRemoval->Count() == 0)
        return;
    // Removals that the destroyed views' hooks schedule wait for the next update.
    std::vector<Ref<ScreenView>> due;
    for (int32_t i = 0; i < pendingRemoval->Count(); ++i)
        due.push_back(pendingRemoval->ValueAt(i));
    pendingRemoval->Clear();
    for (const Ref<ScreenView>& view : due)
        DestroyView(view);
}

void ViewManager::RefreshView(const Ref<calvex::String>& viewName)
{
    Ref<ScreenView> view = Find(viewName);
    if (!view.IsNull() && view->IsVisible())
        view->OnRefresh();
}

void ViewManager::RefreshAll()
{
    int32_t version = 0;
    for (const Ref<ScreenView>& view : Snapshot(version))
        if (StillRegistered(view, version) && view->IsVisible())
            view->OnRefresh();
}

void ViewManager::FrameAll()
{
    int32_t version = 0;
    for (const Ref<ScreenView>& view : Snapshot(version))
        if (StillRegistered(view, version) && view->IsVisible())
            view->OnFrame();
}

// Visibility is tested before Hide, so with three views in the groups and one already hidden the
// result is 2.
int32_t ViewManager::HideGroup(int32_t mask)
{
    int32_t hidden = 0;
    int32_t version = 0;
    for (const Ref<ScreenView>& view : Snapshot(version))
        if (StillRegistered(view, version) && view->InGroup(mask) && view->IsVisible())
        {
            ++hidden;
            view->Hide();
        }
    return hidden;
}

void ViewManager::HideAll()
{
    int32_t version = 0;
    for (const Ref<ScreenView>& view : Snapshot(version))
        if (StillRegistered(view, version) && view->IsVisible())
            view->Hide();
}

Ref<OrvelEngine::GameObject> ViewManager::FindVisibleChild(const Ref<calvex::String>& childName)
{
    Ref<ScreenView> view;
    return FindVisibleChild(childName, view);
}

// The first match in registration order wins, and view is left untouched when nothing matches. The
// loop walks the registry itself and candidate refers into it, so the calls made here must not add
// or remove views.
Ref<OrvelEngine::GameObject> ViewManager::FindVisibleChild(const Ref<calvex::String>& childName,
                                                           Ref<ScreenView>& view)
{
    for (int32_t i = 0; i < views->Count(); ++i)
    {
        const Ref<ScreenView>& candidate = views->ValueAt(i);
        if (Parked(candidate) || !candidate->IsVisible() || !Exists(candidate->gameObject.Get()))
            continue;
        Ref<OrvelEngine::Transform> found =
            ObjectTools::FindDescendant(candidate->gameObject->get_transform(), childName);
        if (!found.IsNull())
        {
            view = candidate;
            return found->get_gameObject();
        }
    }
    return Ref<OrvelEngine::GameObject>();
}

bool ViewManager::GetVisibleChildScreenRect(const Ref<calvex::String>& childName, OrvelEngine::Rect& rect)
{
    for (int32_t i = 0; i < views->Count(); ++i)
    {
        const Ref<ScreenView>& candidate = views->ValueAt(i);
        if (Parked(candidate))
            continue;
        const OrvelEngine::Rect found = candidate->GetChildScreenRect(childName);
        // An all-zero rectangle means "not found"; one non-zero member is enough, so (0, 0, 120,
        // 40) is accepted.
        if (found.x != 0.0f || found.y != 0.0f || found.width != 0.0f || found.height != 0.0f)
        {
            rect = found;
            return true;
        }
    }
    rect = OrvelEngine::Rect{0.0f, 0.0f, 0.0f, 0.0f};
    return false;
}

Ref<OrvelEngine::GameObject> ViewManager::InstantiatePrefab(const Ref<calvex::String>& prefabName)
{
    Ref<OrvelEngine::GameObject> prefab = LoadedPrefab(prefabName);
    return prefab.IsNull() ? prefab : OrvelEngine::Object::CloneSingle(prefab);
}
} // namespace TouchGame
