/*
 * Exercises masking and image sizing at set frames and logs the results. Actions and readings are
 * spread over frames: Raw2 is resized at 2 and measured at 3, the cull listener is added at 5 and
 * its target moved at 6. The cull result arrives through OnGoneCulled rather than by polling.
 */
#include "MaskDirector.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/GUI/UIStencilProperties.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/RawImage.h"

#include <string>

using calvex::Ref;
using OrvelEngine::Material;
using OrvelEngine::UI::Graphic;

namespace UISample
{
namespace
{
// Lines from this director carry no frame number.
void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
}

Ref<OrvelEngine::GameObject> Find(const char* name)
{
    return OrvelEngine::GameObject::Find(calvex::NewString(name));
}

int Read(const Ref<Material>& material, const char* property)
{
    // Material values are read as floats and cut to whole numbers, so 3.0 prints as 3.
    return static_cast<int>(material->GetFloat(calvex::NewString(std::string_view(property))));
}

Ref<Material> RenderedWith(const char* name)
{
    // Asks for the material used for drawing rather than the one assigned to the graphic, as that
    // is where the values set by masks show. The object must exist and carry a Graphic.
    return Find(name)->GetComponent<Graphic>()->get_materialForRendering();
}

Ref<OrvelEngine::RectTransform> RectOf(const char* name)
{
    return Find(name)->GetComponent<OrvelEngine::RectTransform>();
}

void LogStencils()
{
    using namespace OrvelEngine;
    const Ref<Material> checker = RenderedWith("Checker");
    Log(Format("Checker ref %d compare %d read %d write %d", Read(checker, kStencilRefProperty),
               Read(checker, kStencilCompareProperty), Read(checker, kStencilReadMaskProperty),
               Read(checker, kStencilWriteMaskProperty)));
    const Ref<Material> green = RenderedWith("Green");
    Log(Format("Green ref %d read %d", Read(green, kStencilRefProperty),
               Read(green, kStencilReadMaskProperty)));
    const Ref<Material> inner = RenderedWith("InnerMask");
    Log(Format("InnerMask ref %d read %d write %d compare %d", Read(inner, kStencilRefProperty),
               Read(inner, kStencilReadMaskProperty), Read(inner, kStencilWriteMaskProperty),
               Read(inner, kStencilCompareProperty)));
    // The mask's own graphic is read as well, with its pass operation and colour mask, since it
    // writes the stencil that its children test.
    const Ref<Material> box = RenderedWith("MaskBox");
    Log(Format("MaskBox ref %d pass %d compare %d colour mask %d", Read(box, kStencilRefProperty),
               Read(box, kStencilPassProperty), Read(box, kStencilCompareProperty),
               Read(box, kColourWriteMaskProperty)));
}
} // namespace

void MaskDirector::Reflect(calvex::ClassBuilder<MaskDirector>& r)
{
    r.Method(".ctor", &MaskDirector::Ctor);
    r.Method<&MaskDirector::Start>("Start");
    r.Method<&MaskDirector::Update>("Update");
    r.Method("OnGoneCulled", &MaskDirector::OnGoneCulled);
}

void MaskDirector::Start()
{
    // Done in Start, so the threshold is in place before this director's first Update.
    Find("Half")->GetComponent<OrvelEngine::UI::Image>()->set_alphaHitThreshold(0.5f);
}

void MaskDirector::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Sizes the rect from its texture one frame before it is measured.
    if (frame == 2)
        Find("Raw2")->GetComponent<OrvelEngine::UI::RawImage>()->SetNativeSize();
    if (frame == 3)
    {
        LogStencils();
        Log(Format("Fitted width %g", RectOf("Fitted")->get_rect().width));
        const OrvelEngine::Rect raw = RectOf("Raw2")->get_rect();
        Log(Format("Raw2 native %g x %g", raw.width, raw.height));
    }
    // Listening only once the first clipping pass has settled every target.
    if (frame == 5)
        Find("Gone")->GetComponent<OrvelEngine::UI::MaskableGraphic>()->get_onCullChanged()->AddListener(
            OrvelEngine::EventCallbackOf<bool>::Bind<&MaskDirector::OnGoneCulled>(this));
    // Moved a frame after the listener was added, so a cull change caused by the move is reported.
    // A move that leaves the culling as it was logs nothing.
    if (frame == 6)
        RectOf("Gone")->set_anchoredPosition(OrvelEngine::Vector2{120.0f, 10.0f});
}

void MaskDirector::OnGoneCulled(bool culled)
{
    // Runs inside the event and gets the new state as its argument, so it needs no lookup.
    Log(Format("Gone culled %s", culled ? "true" : "false"));
}
} // namespace UISample
