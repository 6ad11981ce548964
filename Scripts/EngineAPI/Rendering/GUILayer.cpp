/*
 * Answers GUI hit tests and sets a texture's pixel inset by handing raw object pointers and the
 * addresses of value arguments to engine call slots. References are unwrapped with Get and passed
 * on as they are, null included, so the called engine function decides what null means.
 */
#include "Scripts/EngineAPI/Rendering/GUILayer.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<bool(MObject*, Vector3*, MObject*)> s_ElementHitTest{
    "OrvelEngine.GUIElement::INTERNAL_CALL_HitTest(OrvelEngine.GUIElement,OrvelEngine.Vector3&,"
    "OrvelEngine.Camera)"};
// An instance method's signature text leaves out the object, so only Rect& is listed, yet the slot
// still takes the object first. The two hit tests are static and name theirs in the text.
InternalCall<void(MObject*, Rect*)> s_SetPixelInset{
    "OrvelEngine.GUITexture::INTERNAL_set_pixelInset(OrvelEngine.Rect&)"};
InternalCall<MObject*(MObject*, Vector3*)> s_LayerHitTest{
    "OrvelEngine.GUILayer::INTERNAL_CALL_HitTest(OrvelEngine.GUILayer,OrvelEngine.Vector3&)"};
} // namespace

void GUIElement::Reflect(calvex::ClassBuilder<GUIElement>& r)
{
    r.Method("HitTest", &GUIElement::HitTest, Public);
    r.Method("INTERNAL_CALL_HitTest", &GUIElement::INTERNAL_CALL_HitTest, Private | Static);
}

bool GUIElement::HitTest(Vector3 screenPosition, Ref<Camera> camera)
{
    return s_ElementHitTest(this, &screenPosition, camera.Get());
}

void GUITexture::Reflect(calvex::ClassBuilder<GUITexture>& r)
{
    r.Method("set_pixelInset", &GUITexture::set_pixelInset, Public);
    r.Method("INTERNAL_set_pixelInset", &GUITexture::INTERNAL_set_pixelInset, Private);
}

void GUITexture::set_pixelInset(Rect inset)
{
    s_SetPixelInset(this, &inset);
}

void GUILayer::Reflect(calvex::ClassBuilder<GUILayer>& r)
{
    r.Method("HitTest", &GUILayer::HitTest, Public);
    r.Method("INTERNAL_CALL_HitTest", &GUILayer::INTERNAL_CALL_HitTest, Private | Static);
}

Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition)
{
    // The slot returns a plain MObject pointer. static_cast makes no run-time check, so this
    // relies on the engine returning a GUIElement or null; null stays null through the cast.
    return Ref<GUIElement>(static_cast<GUIElement*>(s_LayerHitTest(this, &screenPosition)));
}

bool GUIElement::INTERNAL_CALL_HitTest(Ref<GUIElement> self, Vector3& screenPosition, Ref<Camera> camera)
{
    return s_ElementHitTest(self.Get(), &screenPosition, camera.Get());
}

void GUITexture::INTERNAL_set_pixelInset(Rect& inset)
{
    s_SetPixelInset(this, &inset);
}

Ref<GUIElement> GUILayer::INTERNAL_CALL_HitTest(Ref<GUILayer> self, Vector3& screenPosition)
{
    return Ref<GUIElement>(static_cast<GUIElement*>(s_LayerHitTest(self.Get(), &screenPosition)));
}
} // namespace OrvelEngine
