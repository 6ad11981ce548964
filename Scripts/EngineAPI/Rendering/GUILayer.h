#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

// The screen-space GUI layer as scripts see it: hit tests of the layer and
// of single elements in screen pixels, and a GUI texture's pixel inset.
// Calls on a destroyed component raise a null-reference exception.
namespace OrvelEngine
{
class GUIElement : public Behaviour
{
    CALVEX_CLASS(GUIElement, Behaviour);

public:
    // Against the camera's pixel rectangle, or the whole screen without a camera.
    bool HitTest(Vector3 screenPosition, calvex::Ref<Camera> camera);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static bool INTERNAL_CALL_HitTest(calvex::Ref<GUIElement> self, Vector3& screenPosition,
                                      calvex::Ref<Camera> camera);
};

class GUITexture : public GUIElement
{
    CALVEX_CLASS(GUITexture, GUIElement);

public:
    void set_pixelInset(Rect inset);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    void INTERNAL_set_pixelInset(Rect& inset);
};

class GUILayer : public Behaviour
{
    CALVEX_CLASS(GUILayer, Behaviour);

public:
    // The topmost element under the point, or null.
    calvex::Ref<GUIElement> HitTest(Vector3 screenPosition);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static calvex::Ref<GUIElement> INTERNAL_CALL_HitTest(calvex::Ref<GUILayer> self, Vector3& screenPosition);
};
} // namespace OrvelEngine
