#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"

// The Shapes sample's script: at the end of every frame (once the frame has
// begun on the device) it clears the screen to a grey background and draws
// two quads in immediate mode, the left one with its
// left material, the right one with its right material (set in the scene).
// Once changeFrame frames have been drawn it sets the left material's
// "_Color" to (changeRed, changeGreen, changeBlue, 1) and logs it.
class ShapeDrawer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ShapeDrawer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Material> left; // set in the scene
    calvex::Ref<OrvelEngine::Material> right;
    int32_t changeFrame;
    float changeRed;
    float changeGreen;
    float changeBlue;

    void Ctor();
    void Start();
    void Update();
    calvex::Enumerator DrawEveryFrame();

private:
    void DrawQuad(const calvex::Ref<OrvelEngine::Material>& material, float fromX, float toX);

    int32_t m_Frames;
};
