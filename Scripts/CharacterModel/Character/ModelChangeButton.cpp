/*
 * Sizes an on-screen texture at Start and turns presses on it into ChangeModel calls. Update
 * handles touches and OnMouseDown handles the pointer; they test OnTouchDevice in opposite ways,
 * so a press is handled by one of them, not both.
 */
#include "Scripts/CharacterModel/Character/ModelChangeButton.h"

#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

namespace Puppet
{
namespace
{
constexpr int32_t kTouchBegan = 0;

bool OnTouchDevice()
{
    const int32_t platform = OrvelEngine::Application::get_platform();
    return platform == ModelChangeButton::kIPhonePlatform || platform == ModelChangeButton::kAndroidPlatform;
}
} // namespace

void ModelChangeButton::Reflect(calvex::ClassBuilder<ModelChangeButton>& r)
{
    r.Method(".ctor", &ModelChangeButton::Ctor);
    r.Method("Start", &ModelChangeButton::Start);
    r.Method("Update", &ModelChangeButton::Update);
    r.Method("OnMouseDown", &ModelChangeButton::OnMouseDown);
}

void ModelChangeButton::Ctor()
{
    OrvelEngine::MonoBehaviour::Ctor();
}

void ModelChangeButton::Start()
{
    // Integer division keeps the side in whole pixels: a height of 1080 gives 77.
    const float side = static_cast<float>(OrvelEngine::Screen::get_height() / 14);
    // The object must carry a GUITexture; Update relies on it as well.
    GetComponent<OrvelEngine::GUITexture>()->set_pixelInset({0.0f, 0.0f, side, side});
}

void ModelChangeButton::Update()
{
    if (!OnTouchDevice())
        return;
    const calvex::Ref<OrvelEngine::GUITexture> texture = GetComponent<OrvelEngine::GUITexture>();
    for (int32_t i = 0; i < OrvelEngine::Input::get_touchCount(); ++i)
    {
        const OrvelEngine::Touch touch = OrvelEngine::Input::GetTouch(i);
        const OrvelEngine::Vector3 point{touch.m_Position.x, touch.m_Position.y, 0.0f};
        // The phase test makes one tap one switch, since a finger resting on the button has left
        // the began phase. Two fingers that land on it in the same frame switch twice.
        if (texture->HitTest(point, OrvelEngine::Camera::get_main()) && touch.m_Phase == kTouchBegan)
            ModelManager::GetInstance()->ChangeModel();
    }
}

void ModelChangeButton::OnMouseDown()
{
    if (!OnTouchDevice())
        ModelManager::GetInstance()->ChangeModel();
}
} // namespace Puppet
