/*
 * Lets scripts hit-test GUI layers and elements and set a texture's pixel inset. Each call turns
 * its wrapper into the native object with GetNativeObjectOrThrow, converts the managed vector or
 * rectangle, and leaves the actual work to that object.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
ScriptingObjectPtr LayerHitTest(ScriptingObjectPtr self, OrvelEngine::Vector3* position)
{
    // Only x and y count; z is dropped. A miss comes back to the script as null.
    GUIElement* hit = GetNativeObjectOrThrow<GUILayer>(self)->HitTest(Vector2f(position->x, position->y));
    return hit != nullptr ? GetOrCreateScriptingObject(hit) : nullptr;
}

bool ElementHitTest(ScriptingObjectPtr self, OrvelEngine::Vector3* position, ScriptingObjectPtr camera)
{
    // Resolved before the camera, so an element that cannot be resolved raises whatever camera was
    // passed.
    GUIElement& element = *GetNativeObjectOrThrow<GUIElement>(self);
    // A destroyed camera counts as none: the whole screen.
    const Camera* view =
        camera != nullptr ? dynamic_cast<Camera*>(GetCachedPtrFromScriptingObject(camera)) : nullptr;
    return element.HitTest(Vector2f(position->x, position->y), view);
}

void SetPixelInset(ScriptingObjectPtr self, OrvelEngine::Rect* inset)
{
    // Copied field by field as position and size, not as two corners.
    GetNativeObjectOrThrow<GUITexture>(self)->SetPixelInset(
        Rectf{inset->x, inset->y, inset->width, inset->height});
}
} // namespace

void RegisterGUILayerBindings()
{
    RegisterBinding("OrvelEngine.GUILayer::INTERNAL_CALL_HitTest", &LayerHitTest);
    RegisterBinding("OrvelEngine.GUIElement::INTERNAL_CALL_HitTest", &ElementHitTest);
    RegisterBinding("OrvelEngine.GUITexture::INTERNAL_set_pixelInset", &SetPixelInset);
}
