/*
 * Draws a sprite at the mouse position as a cursor and lets other code change its picture. Awake
 * publishes the component as the shared `instance`, which the static Set and Clear work through;
 * Start finds the camera and sprite and remembers the initial picture for Clear to restore. Update
 * then places the object under the pointer, through the camera if there is one.
 */
#include "Scripts/WidgetKit/Examples/UICursor.h"

#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UICursor::Reflect(calvex::ClassBuilder<UICursor>& r)
{
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("uiCamera", &UICursor::uiCamera, calvex::FA::Public);
    r.Field("mTrans", &UICursor::cachedTransform, runTime);
    r.Field("mSprite", &UICursor::sprite, runTime);
    r.Field("mAtlas", &UICursor::initialAtlas, runTime);
    r.Field("mSpriteName", &UICursor::initialSprite, runTime);
    r.Method<&UICursor::Awake>("Awake");
    r.Method<&UICursor::OnDestroy>("OnDestroy");
    r.Method<&UICursor::Start>("Start");
    r.Method<&UICursor::Update>("Update");
    r.Method("Set", &UICursor::Set);
    r.Method("Clear", &UICursor::Clear);
}

void UICursor::Awake()
{
    instance = Ref<UICursor>(this);
}

void UICursor::OnDestroy()
{
    // Another cursor may have taken over `instance` since; only the one still registered clears
    // it.
    if (instance.Get() == this)
        instance = Ref<UICursor>();
}

void UICursor::Start()
{
    cachedTransform = get_transform();
    sprite = GetComponentInChildren<UISprite>();
    // A camera assigned beforehand is kept; otherwise the one for this object's layer is used.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(uiCamera.Get())))
        uiCamera = WidgetTools::CameraForLayer(get_gameObject()->get_layer());
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(sprite.Get())))
        return;
    // Read before any Set can succeed, since Set needs the sprite found just above; Clear
    // therefore restores the original picture.
    initialAtlas = sprite->GetAtlas();
    initialSprite = sprite->GetSpriteName();
    // Raises the cursor to at least depth 100 and leaves a higher depth as it is.
    if (sprite->GetDepth() < 100)
        sprite->SetDepth(100);
}

void UICursor::Update()
{
    if (cachedTransform.IsNull())
        return;
    const Vector3 pointer = OrvelEngine::Input::get_mousePosition();
    const auto width = static_cast<float>(OrvelEngine::Screen::get_width());
    const auto height = static_cast<float>(OrvelEngine::Screen::get_height());
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(uiCamera.Get())))
    {
        // Without a camera, local units are taken as pixels from the screen centre: a pointer at
        // 500 on a screen 800 wide gives x = 100.
        cachedTransform->set_localPosition(Vector3{std::nearbyint(pointer.x - width * 0.5f),
                                                   std::nearbyint(pointer.y - height * 0.5f), 0.0f});
        return;
    }
    const auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    // The clamp holds the cursor at the screen edge when the pointer leaves it, and the size tests
    // avoid a division by zero.
    const Vector3 viewport{clamp01(width > 0.0f ? pointer.x / width : 0.0f),
                           clamp01(height > 0.0f ? pointer.y / height : 0.0f), 0.0f};
    cachedTransform->set_position(uiCamera->ViewportToWorldPoint(viewport));
    if (uiCamera->get_orthographic())
    {
        // The world position has to be set first, as the local one read here follows from it.
        // Rounding puts the sprite on whole local units; a perspective camera skips this step.
        Vector3 local = cachedTransform->get_localPosition();
        local.x = std::nearbyint(local.x);
        local.y = std::nearbyint(local.y);
        cachedTransform->set_localPosition(local);
    }
}

void UICursor::Set(const Ref<UIAtlas>& atlas, const Ref<calvex::String>& spriteName)
{
    // The instance is tested first because the second test reads through it. A call before Start
    // has found a sprite is dropped, not stored for later.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(instance.Get())) ||
        !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(instance->sprite.Get())))
        return;
    instance->sprite->SetAtlas(atlas);
    instance->sprite->SetSpriteName(spriteName);
    instance->sprite->SnapToPixels();
    // Places the cursor at once with its new picture, without waiting for the next frame.
    instance->Update();
}

void UICursor::Clear()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(instance.Get())))
        return;
    // If Start has not run or found no sprite, the initial values were not recorded, but Set then
    // returns before using them.
    Set(instance->initialAtlas, instance->initialSprite);
}
} // namespace WidgetKit
