/*
 * Forwards hit tests and the pixel inset to the engine through static call slots, passing the
 * object itself as the first argument. Values go as pointers to the method's own by-value
 * parameters.
 */
#include "Scripts/EngineAPI/GUILayer.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<bool(MObject*, Vector3*, MObject*)> s_ElementHitTest{
    "OrvelEngine.GUIElement::INTERNAL_CALL_HitTest(OrvelEngine.GUIElement,OrvelEngine.Vector3&,"
    "OrvelEngine.Camera)"};
// The setter's signature lists only the Rect&, as the leading MObject* is the instance it is
// called on; the two hit tests name their object as an explicit first parameter.
InternalCall<void(MObject*, Rect*)> s_SetPixelInset{
    "OrvelEngine.GUITexture::INTERNAL_set_pixelInset(OrvelEngine.Rect&)"};
InternalCall<MObject*(MObject*, Vector3*)> s_LayerHitTest{
    "OrvelEngine.GUILayer::INTERNAL_CALL_HitTest(OrvelEngine.GUILayer,OrvelEngine.Vector3&)"};
} // namespace

void GUIElement::Reflect(calvex::ClassBuilder<GUIElement>& r)
{
    r.Method("HitTest", &GUIElement::HitTest, Public);
}

bool GUIElement::HitTest(Vector3 screenPosition, Ref<Camera> camera)
{
    return s_ElementHitTest(this, &screenPosition, camera.Get());
}

void GUITexture::Reflect(calvex::ClassBuilder<GUITexture>& r)
{
    r.Method("set_pixelInset", &GUITexture::set_pixelInset, Public);
}

void GUITexture::set_pixelInset(Rect inset)
{
    s_SetPixelInset(this, &inset);
}

void GUILayer::Reflect(calvex::ClassBuilder<GUILayer>& r)
{
    r.Method("HitTest", &GUILayer::HitTest, Public);
}

Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition)
{
    // The slot returns a plain MObject*; static_cast makes no run-time type check and keeps null
    // as null.
    return Ref<GUIElement>(static_cast<GUIElement*>(s_LayerHitTest(this, &screenPosition)));
}
} // namespace OrvelEngine
