#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// The scene component that turns the engine's mouse button 0 (the first
// finger on a device) into touches of the model manager's characters: began
// at the press, moved in each held frame whose pointer moved, ended at the
// release. A press also moves the touch effect to the widget kit's last event
// position seen through its current event camera, and starts the effect's
// wave tween (0.3 s from alpha 1, width 256 to alpha 0, width 400). It must
// run after the kit's event camera in a frame (the manifest's script
// execution order), so that the event position is this frame's. At start the
// touch camera (the object named kTouchCameraName) chooses screen-space
// location when orthographic; without it the manager keeps ray location. On
// Android the back key quits.
namespace Puppet
{
class ModelInputUpdater : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ModelInputUpdater, OrvelEngine::MonoBehaviour);

public:
    static constexpr int32_t kAndroidPlatform = 11;
    static constexpr int32_t kBackKey = 27;

    // -1, -1 while no button is held.
    float lastMouseX;
    float lastMouseY;
    // Set in the scene; its object carries the kit's widget the wave tween grows and fades.
    calvex::Ref<OrvelEngine::Component> touchEffect;

    void Ctor();
    void Start();
    void Update();

private:
    void ShowTouchEffect();
};
} // namespace Puppet
