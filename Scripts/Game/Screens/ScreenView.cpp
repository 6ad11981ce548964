/*
 * Runs a view's show and hide cycle as a state machine over the effects and colliders gathered
 * from its object. CollectParts fills both lists; Show and Hide then start the effects, and Update
 * watches them and finishes the transition. Whether that end comes at once or frames later, it
 * goes through OnShownDone or OnHidden, which set the final state and fire the stored callback.
 * Code that cannot work without the object reaches it through Object(), which raises when it is
 * gone, while the rectangle getters test for it and return zeros.
 */
#include "Scripts/Game/Screens/ScreenView.h"

#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace TouchGame
{
namespace
{
// The downcast is unchecked, so callers may pass only engine objects.
bool Exists(calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(object)));
}

// The slot is emptied before the call, so a callback can store a new one through ShowThen or
// HideThen without losing it on return, and a nested completion cannot fire the same callback
// twice.
void Call(Ref<calvex::DelegateList>& slot)
{
    if (slot.IsNull())
        return;
    Ref<calvex::DelegateList> callback = slot;
    slot = Ref<calvex::DelegateList>();
    ScreenView::Callback::FromList(callback)();
}
} // namespace

void ScreenView::Reflect(calvex::ClassBuilder<ScreenView>& r)
{
    using calvex::FA::Public;
    r.Field("name", &ScreenView::name, Public);
    r.Field("gameObject", &ScreenView::gameObject, Public);
    r.Field("layer", &ScreenView::layer, Public);
    r.Field("groupMask", &ScreenView::groupMask, Public);
    r.Field("effects", &ScreenView::effects, Public);
    r.Field("state", &ScreenView::state, Public);
    r.Field("onHidden", &ScreenView::onHidden, Public);
    r.Field("onShown", &ScreenView::onShown, Public);
    r.Field("colliders", &ScreenView::colliders, Public);
    r.Method(".ctor", &ScreenView::Ctor);
    r.Method("Show", &ScreenView::Show);
    r.Method("Hide", &ScreenView::Hide);
    r.Method("IsVisible", &ScreenView::IsVisible);
}

void ScreenView::Ctor()
{
    // Both lists must exist from here on, because the loops over them make no null test.
    effects = calvex::List<Ref<ShowHideEffect>>::New();
    colliders = calvex::List<Ref<OrvelEngine::Collider>>::New();
}

const Ref<OrvelEngine::GameObject>& ScreenView::Object()
{
    if (!Exists(gameObject.Get()))
        calvex::RaiseNullReference("The view has no object");
    return gameObject;
}

void ScreenView::Show()
{
    if (state == 1 || state == 2)
        return;
    // HideThen on an already hidden view only stores its callback, as Hide returns early. That
    // callback is delivered here, before the object is activated.
    if (state == 0)
        OnHidden();
    // When a hide is interrupted (state 3), this also turns the colliders back on.
    Activate();
    bool started = false;
    for (int32_t i = 0; i < effects->Count(); ++i)
    {
        Ref<ShowHideEffect> effect = effects->At(i);
        if (!effect.IsNull() && effect->playOnShow)
        {
            effect->Show();
            started = true;
        }
    }
    // Set before the hooks so that they see the new state. If one of two effects has playOnShow,
    // the state is 1 and Update finishes the show; if neither has, it is 2 and OnShownDone follows
    // OnShowEnd.
    state = started ? 1 : 2;
    OnShowBegin();
    OnRefresh();
    OnShowEnd();
    if (!started)
        OnShownDone();
}

void ScreenView::Hide()
{
    if (state == 0 || state == 3)
        return;
    // An interrupted show is completed first, so a waiting onShown callback still fires before the
    // hide begins.
    if (state == 1)
        OnShownDone();
    // Called only for its raise, which comes before any collider or effect is touched.
    Object();
    SetCollidersEnabled(false);
    bool started = false;
    for (int32_t i = 0; i < effects->Count(); ++i)
    {
        Ref<ShowHideEffect> effect = effects->At(i);
        if (!effect.IsNull() && effect->playOnHide)
        {
            effect->Hide(ShowHideEffect::Callback());
            started = true;
        }
    }
    if (started)
        state = 3;
    else
    {
        state = 0;
        Deactivate();
    }
    // When no effect started, the object is already inactive by the time this hook runs.
    OnHideBegin();
    if (!started)
        OnHidden();
}

void ScreenView::OnHidden()
{
    state = 0;
    SetCollidersEnabled(true);
    Call(onHidden);
}

void ScreenView::OnShownDone()
{
    state = 2;
    Call(onShown);
}

bool ScreenView::AnyEffectBusy()
{
    for (int32_t i = 0; i < effects->Count(); ++i)
    {
        Ref<ShowHideEffect> effect = effects->At(i);
        if (effect.IsNull())
            continue;
        // Waiting counts even on an inactive object, but playing counts only on an active one, so
        // a playing effect under a deactivated child cannot hold the view in state 1 or 3.
        if (effect->IsWaiting() || (effect->get_gameObject()->get_activeInHierarchy() && effect->IsPlaying()))
            return true;
    }
    return false;
}

void ScreenView::Update()
{
    if (state == 3 && !AnyEffectBusy())
    {
        // Deactivating comes first: if the onHidden callback calls Show, the object it activates
        // is not switched off again afterwards.
        Deactivate();
        OnHidden();
    }
    if (state == 1 && !AnyEffectBusy())
        OnShownDone();
    // Ticks come after the checks, so an effect that finishes in its Tick is noticed by the next
    // Update.
    for (int32_t i = 0; i < effects->Count(); ++i)
        if (const Ref<ShowHideEffect>& effect = effects->At(i); !effect.IsNull())
            effect->Tick();
}

// Runs no hook or callback and leaves the state as it was.
void ScreenView::Destroy()
{
    effects->Clear();
    if (Exists(gameObject.Get()))
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(gameObject.Get()));
    gameObject = Ref<OrvelEngine::GameObject>();
}

void ScreenView::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void ScreenView::ShowThen(const Callback& callback)
{
    // Stored before Show, which may complete within the call. It replaces a callback still
    // waiting, and on a view already in state 2 it stays stored until OnShownDone next runs.
    onShown = callback.List();
    Show();
}

void ScreenView::HideThen(const Callback& callback)
{
    onHidden = callback.List();
    Hide();
}

void ScreenView::Activate()
{
    Object()->SetActive(true);
    SetCollidersEnabled(true);
}

void ScreenView::Deactivate()
{
    Object()->SetActive(false);
}

void ScreenView::SetCollidersEnabled(bool enabled)
{
    for (int32_t i = 0; i < colliders->Count(); ++i)
        if (Ref<OrvelEngine::Collider> collider = colliders->At(i); Exists(collider.Get()))
            collider->set_enabled(enabled);
}

void ScreenView::CollectParts()
{
    Ref<OrvelEngine::Transform> root = Object()->get_transform();
    ObjectTools::CollectInSubtree<ShowHideEffect>(root, effects);
    for (int32_t i = 0; i < effects->Count(); ++i)
        effects->At(i)->Init();
    ObjectTools::CollectInSubtree<OrvelEngine::Collider>(root, colliders);
}

bool ScreenView::SetClickHandler(const Ref<calvex::String>& childName, const Callback& callback)
{
    return ObjectTools::SetClickHandlerByName(Object()->get_transform(), childName, callback);
}

OrvelEngine::Rect ScreenView::GetScreenRect()
{
    if (!Exists(gameObject.Get()))
        return OrvelEngine::Rect{0.0f, 0.0f, 0.0f, 0.0f};
    return ObjectTools::GetScreenRect(gameObject->get_transform());
}

OrvelEngine::Rect ScreenView::GetChildScreenRect(const Ref<calvex::String>& childName)
{
    if (!Exists(gameObject.Get()))
        return OrvelEngine::Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Ref<OrvelEngine::Transform> child =
        ObjectTools::FindActiveDescendant(gameObject->get_transform(), childName);
    return child.IsNull() ? OrvelEngine::Rect{0.0f, 0.0f, 0.0f, 0.0f} : ObjectTools::GetScreenRect(child);
}

void ScreenView::AttachTo(const Ref<OrvelEngine::GameObject>& parent)
{
    Ref<OrvelEngine::Transform> transform = Object()->get_transform();
    // Read before the parent changes, so the z kept is the one relative to the old parent.
    const float z = transform->get_localPosition().z;
    transform->set_parent(parent->get_transform());
    transform->set_localPosition(Vector3{0.0f, 0.0f, z});
    transform->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
}
} // namespace TouchGame
