/*
 * Finds objects by name in a transform tree and puts the results to work: wiring clicks, setting
 * layers, measuring rectangles on screen and driving the music. SetClickHandlerByName hands what
 * FindDescendant finds to SetClickHandler. GetScreenRect starts from GetScreenPoint, prefers a box
 * collider and otherwise lets AddWidgetRect take the size from a widget. PlayMusic and StopMusic
 * share musicSource, which FindMusicSource fills by name, while IsMusicPlaying reads it as it
 * stands.
 */
#include "Scripts/Game/Screens/ObjectTools.h"

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIImageButton.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace TouchGame
{
namespace
{
bool Exists(calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(object)));
}

// A null on either side is a mismatch, so a search for a null name ends with nothing found. The
// transform itself is read before any test and must not be null.
bool NameIs(const Ref<Transform>& transform, const Ref<calvex::String>& name)
{
    Ref<calvex::String> own = transform->get_name();
    return !own.IsNull() && !name.IsNull() && own->View() == name->View();
}

void LogError(const char* text)
{
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(calvex::String::FromUtf8(text).Get()));
}

// The widget that stands for the object's rectangle, and whether it is the object's own.
Ref<WidgetKit::UIWidget> RectWidgetOf(const Ref<OrvelEngine::GameObject>& object, bool& own)
{
    // Set before each return so that the flag fits the widget. It is also false when no widget is
    // found, so a caller tests the widget before it uses the flag.
    own = true;
    if (Ref<WidgetKit::UIWidget> widget = object->GetComponent<WidgetKit::UIWidget>(); Exists(widget.Get()))
        return widget;
    own = false;
    if (Ref<WidgetKit::UIToggle> toggle = object->GetComponent<WidgetKit::UIToggle>(); Exists(toggle.Get()))
        return toggle->activeSprite;
    // The colour's target may be a different object, so the widget is taken from there. Without a
    // live target the answer is null, and an image button on the same object is not looked at.
    if (Ref<WidgetKit::UIButtonColor> colour = object->GetComponent<WidgetKit::UIButtonColor>();
        Exists(colour.Get()))
        return Exists(colour->target.Get()) ? colour->target->GetComponent<WidgetKit::UIWidget>()
                                            : Ref<WidgetKit::UIWidget>();
    if (Ref<WidgetKit::UIImageButton> image = object->GetComponent<WidgetKit::UIImageButton>();
        Exists(image.Get()))
        return Ref<WidgetKit::UIWidget>(image->target.Get());
    return Ref<WidgetKit::UIWidget>();
}
} // namespace

void ObjectTools::Reflect(calvex::ClassBuilder<ObjectTools>& r)
{
    using namespace calvex::MA;
    r.StaticField("musicSource", &ObjectTools::musicSource, calvex::FA::Private);
    r.Method("SetLayerRecursively", &ObjectTools::SetLayerRecursively, Public | Static);
    r.Method("FindActiveDescendant", &ObjectTools::FindActiveDescendant, Public | Static);
    r.Method("FindDescendant", &ObjectTools::FindDescendant, Public | Static);
    r.Method("GetScreenPoint", &ObjectTools::GetScreenPoint, Public | Static);
    r.Method("GetScreenRect", &ObjectTools::GetScreenRect, Public | Static);
    r.Method("PlayMusic", &ObjectTools::PlayMusic, Public | Static);
    r.Method("StopMusic", &ObjectTools::StopMusic, Public | Static);
    r.Method("IsMusicPlaying", &ObjectTools::IsMusicPlaying, Public | Static);
}

void ObjectTools::SetLayerRecursively(const Ref<GameObject>& object, int32_t layer)
{
    object->set_layer(layer);
    Ref<Transform> transform = object->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

Ref<Transform> ObjectTools::FindActiveDescendant(const Ref<Transform>& root, const Ref<calvex::String>& name)
{
    const int32_t count = root->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = root->GetChild(i);
        // Tested before the name, so an inactive child is not returned even when its name fits.
        // With an inactive "Ok" first and then an active "Panel" holding an inactive "Ok", the
        // answer is the one inside "Panel".
        if (!child->get_gameObject()->get_activeSelf())
            continue;
        if (NameIs(child, name))
            return child;
        if (Ref<Transform> below = FindDescendant(child, name); !below.IsNull())
            return below;
    }
    return Ref<Transform>();
}

Ref<Transform> ObjectTools::FindDescendant(const Ref<Transform>& root, const Ref<calvex::String>& name)
{
    if (!Exists(root.Get()))
        return Ref<Transform>();
    const int32_t count = root->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = root->GetChild(i);
        // A child is compared before its own subtree, and that subtree before the next sibling. If
        // the first child holds an "Ok" and the second child is itself named "Ok", the deeper one
        // under the first child wins.
        if (NameIs(child, name))
            return child;
        if (Ref<Transform> below = FindDescendant(child, name); !below.IsNull())
            return below;
    }
    return Ref<Transform>();
}

bool ObjectTools::SetClickHandler(const Ref<GameObject>& object,
                                  const WidgetKit::EventDelegate::Handler& callback)
{
    if (!Exists(object.Get()))
    {
        LogError(kNoClickObject);
        return false;
    }
    Ref<WidgetKit::UIButton> button = object->GetComponent<WidgetKit::UIButton>();
    if (!Exists(button.Get()))
        return false;
    WidgetKit::EventDelegate::Set(button->onClick, callback);
    return true;
}

bool ObjectTools::SetClickHandlerByName(const Ref<Transform>& root, const Ref<calvex::String>& name,
                                        const WidgetKit::EventDelegate::Handler& callback)
{
    // A name that is not found gives false without the error SetClickHandler logs, because that
    // call is not reached. Inactive buttons are wired too, as the search ignores the active flag.
    Ref<Transform> found = FindDescendant(root, name);
    return !found.IsNull() && SetClickHandler(found->get_gameObject(), callback);
}

Vector2 ObjectTools::GetScreenPoint(const Ref<Transform>& transform)
{
    Ref<OrvelEngine::Camera> camera = WidgetKit::UICamera::currentCamera;
    if (!Exists(transform.Get()) || !Exists(camera.Get()))
        return Vector2{0.0f, 0.0f};
    const Vector3 viewport = camera->WorldToViewportPoint(transform->get_position());
    const Vector3 screen = camera->ViewportToScreenPoint(viewport);
    // The camera counts y from the bottom, so it is taken from the screen height: at a height of
    // 960, a y of 300 becomes 660.
    return Vector2{screen.x, static_cast<float>(OrvelEngine::Screen::get_height()) - screen.y};
}

Rect ObjectTools::GetScreenRect(const Ref<Transform>& transform)
{
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    if (!Exists(transform.Get()))
        return rect;
    const Vector2 point = GetScreenPoint(transform);
    Ref<OrvelEngine::BoxCollider> box = transform->GetComponent<OrvelEngine::BoxCollider>();
    if (Exists(box.Get()))
    {
        // A kit root's scale is the screen's, not the object's own size.
        const bool unscaled = Exists(transform->GetComponent<WidgetKit::UIRoot>().Get());
        const Vector3 scale = unscaled ? Vector3{1.0f, 1.0f, 1.0f} : transform->get_localScale();
        const Vector3 size = box->get_size();
        const Vector3 centre = box->get_center();
        // Collider y grows upward and rectangle y downward, hence the minus before the centre.
        // Point (400, 300), scale 2, size 100 by 50 and centre (10, 5) give width 200, height 100,
        // x = 400 + 20 - 100 = 320 and y = 300 - 10 - 50 = 240.
        rect.width = scale.x * size.x;
        rect.height = scale.y * size.y;
        rect.x = point.x + scale.x * centre.x - rect.width / 2.0f;
        rect.y = point.y - scale.y * centre.y - rect.height / 2.0f;
        return rect;
    }
    // Without a collider the rectangle starts with no size; if AddWidgetRect finds no widget,
    // width and height stay 0 and the result is still returned.
    rect.x = point.x;
    rect.y = point.y - transform->get_localPosition().y;
    AddWidgetRect(transform, rect);
    return rect;
}

bool ObjectTools::AddWidgetRect(const Ref<Transform>& transform, Rect& rect)
{
    Ref<GameObject> object = transform->get_gameObject();
    bool own = true;
    Ref<WidgetKit::UIWidget> widget = RectWidgetOf(object, own);
    if (!Exists(widget.Get()))
    {
        if (Exists(object->GetComponent<WidgetKit::UISlider>().Get()))
            LogError(kSliderHasNoRect);
        return false;
    }
    Ref<Transform> widgetTransform = widget->get_transform();
    if (!own)
    {
        rect.x += widgetTransform->get_localPosition().x;
        rect.y += widgetTransform->get_localPosition().y;
    }
    rect.width = widgetTransform->get_localScale().x;
    rect.height = widgetTransform->get_localScale().y;
    // Pivots 1, 4 and 7 are the middle column, 2, 5 and 8 the right one, and other values leave x
    // alone. With x 400 and width 100, pivot 4 gives 350, pivot 2 gives 300 and pivot 0 keeps 400.
    switch (static_cast<int32_t>(widget->GetPivot()))
    {
    case 1:
    case 7:
    case 4:
        rect.x -= rect.width / 2.0f;
        break;
    case 2:
    case 5:
    case 8:
        rect.x -= rect.width;
        break;
    default:
        break;
    }
    switch (static_cast<int32_t>(widget->GetPivot()))
    {
    case 3:
    case 4:
    case 5:
        rect.y += rect.height / 2.0f;
        break;
    case 6:
    case 7:
    case 8:
        rect.y += rect.height;
        break;
    default:
        break;
    }
    return true;
}

bool ObjectTools::FindMusicSource()
{
    if (Exists(musicSource.Get()))
        return true;
    Ref<GameObject> holder = GameObject::Find(calvex::String::FromUtf8(kMusicName));
    if (!Exists(holder.Get()))
        return false;
    // A holder without an audio source leaves musicSource null, so the next call searches by name
    // again.
    musicSource = holder->GetComponent<OrvelEngine::AudioSource>();
    return Exists(musicSource.Get());
}

void ObjectTools::PlayMusic(const Ref<OrvelEngine::AudioClip>& clip)
{
    if (!FindMusicSource() || !Exists(clip.Get()))
        return;
    // Both halves are needed: the same clip, once stopped, has to be started again. Clips are
    // compared by identity.
    if (musicSource->get_clip().Get() == clip.Get() && musicSource->get_isPlaying())
        return;
    musicSource->set_clip(clip);
    musicSource->Play();
}

void ObjectTools::StopMusic()
{
    if (FindMusicSource())
        musicSource->Stop();
}

bool ObjectTools::IsMusicPlaying()
{
    return Exists(musicSource.Get()) && musicSource->get_isPlaying();
}
} // namespace TouchGame
