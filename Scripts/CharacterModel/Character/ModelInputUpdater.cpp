/*
 * Polls the pointer once per frame and passes presses, moves and releases to ModelManager. Start
 * settles how the manager locates touches, and Update then sends a press, any moves and a release
 * in that order. The last pointer position is kept between frames so that a held but still pointer
 * sends nothing.
 */
#include "Scripts/CharacterModel/Character/ModelInputUpdater.h"

#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Tweens/TweenWave.h"

namespace Puppet
{
namespace
{
using OrvelEngine::Input;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

constexpr float kEffectSeconds = 0.3f;
// The wave tween's pairs: the effect's alpha and width.
constexpr Vector2 kEffectFrom{1.0f, 256.0f};
constexpr Vector2 kEffectTo{0.0f, 400.0f};
} // namespace

void ModelInputUpdater::Reflect(calvex::ClassBuilder<ModelInputUpdater>& r)
{
    r.Field("lastMouseX", &ModelInputUpdater::lastMouseX, calvex::FA::Private);
    r.Field("lastMouseY", &ModelInputUpdater::lastMouseY, calvex::FA::Private);
    r.Field("touchEffect", &ModelInputUpdater::touchEffect, calvex::FA::Public);
    r.Method(".ctor", &ModelInputUpdater::Ctor);
    r.Method("Start", &ModelInputUpdater::Start);
    r.Method("Update", &ModelInputUpdater::Update);
}

void ModelInputUpdater::Ctor()
{
    lastMouseX = -1.0f;
    lastMouseY = -1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ModelInputUpdater::Start()
{
    const calvex::Ref<OrvelEngine::GameObject> object =
        OrvelEngine::GameObject::Find(calvex::NewString(kTouchCameraName));
    // Leaves the manager's touch setting as it was.
    if (object.IsNull())
        return;
    const bool orthographic = object->GetComponent<OrvelEngine::Camera>()->get_orthographic();
    // A perspective camera is only reported; the value false is still passed on below.
    if (!orthographic)
        PuppetLog::Log(kPerspectiveTouchCameraMessage);
    ModelManager::GetInstance()->SetScreenSpaceTouch(orthographic);
}

// Needs touchEffect to be set and the kit to have a current camera, as both are used directly.
void ModelInputUpdater::ShowTouchEffect()
{
    const Vector2 at = WidgetKit::UICamera::lastEventPosition;
    const Vector3 world = WidgetKit::UICamera::currentCamera->ScreenToWorldPoint(Vector3{at.x, at.y, 0.0f});
    touchEffect->get_transform()->set_position(world);
    WidgetKit::TweenWave::Begin(touchEffect->get_gameObject(), kEffectSeconds, kEffectFrom, kEffectTo);
}

void ModelInputUpdater::Update()
{
    const Vector3 pointer = Input::get_mousePosition();
    // The press must be tested before the held state: the button also counts as held in the frame
    // it goes down, so the other order would report a press as a move.
    if (Input::GetMouseButtonDown(0))
    {
        // Storing the press point keeps the next frame from sending a false move. After a press at
        // (100, 200), a frame at the same point sends nothing and one at (101, 200) sends
        // TouchMoved.
        lastMouseX = pointer.x;
        lastMouseY = pointer.y;
        ModelManager::GetInstance()->TouchBegan(pointer.x, pointer.y, pointer.z);
        ShowTouchEffect();
    }
    else if (Input::GetMouseButton(0))
    {
        // A motionless held pointer is no move (and skips the back key too).
        if (pointer.x == lastMouseX && pointer.y == lastMouseY)
            return;
        lastMouseX = pointer.x;
        lastMouseY = pointer.y;
        ModelManager::GetInstance()->TouchMoved(pointer.x, pointer.y, pointer.z);
    }
    else if (Input::GetMouseButtonUp(0))
    {
        lastMouseX = -1.0f;
        lastMouseY = -1.0f;
        // The release carries its own position, so movement in this last frame still reaches the
        // manager although no TouchMoved is sent for it.
        ModelManager::GetInstance()->TouchEnded(pointer.x, pointer.y, pointer.z);
    }
    // The platform is compared first, so the same key does not quit elsewhere.
    if (OrvelEngine::Application::get_platform() == kAndroidPlatform && Input::GetKey(kBackKey))
        OrvelEngine::Application::Quit();
}
} // namespace Puppet
