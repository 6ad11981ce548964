/*
 * Plays a fixed script keyed on the frame count: each frame number triggers a change to a graphic
 * or a log line that shows an earlier effect. Changes and the lines that read them sit in
 * different frames, so moving one step means checking its partner.
 */
#include "DrawingDirector.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/GraphicRegistry.h"

#include <string>

using calvex::Ref;
using OrvelEngine::Color;

namespace UISample
{
namespace
{
void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
}

Ref<OrvelEngine::GameObject> Find(const char* name)
{
    return OrvelEngine::GameObject::Find(calvex::NewString(name));
}

void LogCanvasCount(const char* name)
{
    // Find's result is used directly, so the named object must exist. A count of 1 prints "1
    // graphic", while 0 or 2 prints "graphics".
    Ref<OrvelEngine::Canvas> canvas = Find(name)->GetComponent<OrvelEngine::Canvas>();
    const int32_t count = OrvelEngine::UI::GraphicRegistry::GetGraphicsForCanvas(canvas).Count();
    Log(Format("%s holds %d graphic%s", name, count, count == 1 ? "" : "s"));
}

// A raycast at the centre of the element's rect, which is anchored and pivoted at the screen's bottom left.
void LogRaycast(const char* name, const Ref<OrvelEngine::UI::Graphic>& quad)
{
    Ref<OrvelEngine::RectTransform> rect = quad->get_rectTransform();
    const OrvelEngine::Vector2 at = rect->get_anchoredPosition();
    const OrvelEngine::Vector2 size = rect->get_sizeDelta();
    // Position plus half the size gives the centre: at (10, 20) with size (100, 50) the point is
    // (60, 45).
    const bool hit = quad->Raycast(OrvelEngine::Vector2{at.x + size.x / 2, at.y + size.y / 2}, nullptr);
    Log(Format("Raycast %s %s", name, hit ? "true" : "false"));
}
} // namespace

void DrawingDirector::Reflect(calvex::ClassBuilder<DrawingDirector>& r)
{
    using calvex::FA::Public;
    r.Field("red", &DrawingDirector::red, Public);
    r.Field("fader", &DrawingDirector::fader, Public);
    r.Field("negative", &DrawingDirector::negative, Public);
    r.Field("flat", &DrawingDirector::flat, Public);
    r.Field("flat2", &DrawingDirector::flat2, Public);
    r.Method(".ctor", &DrawingDirector::Ctor);
    r.Method<&DrawingDirector::Update>("Update");
}

// Dereferences red on every frame, so that reference must be set before the first call.
void DrawingDirector::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // The same colour every frame queues nothing; three sets in one frame rebuild once.
    red->set_color(red->get_color());
    // The last colour set, magenta, is the one that stays. The populated counts logged at frames 4
    // and 6 lie on either side of this step, so their difference shows the rebuilds.
    if (frame == 5)
        for (const Color c : {Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 0, 1, 1}})
            red->set_color(c);
    if (frame == 2)
    {
        LogCanvasCount("Canvas");
        LogCanvasCount("Over");
    }
    if (frame == 3)
    {
        LogRaycast("Red", red);
        LogRaycast("Flat", flat);
        LogRaycast("Flat2", flat2);
    }
    // The static_cast is valid only after the type check; a red of another graphic type logs
    // nothing.
    if ((frame == 4 || frame == 6) && calvex::IsInstanceOf(red.Get(), calvex::ClassOf<ColourQuad>()))
        Log(Format("Red populated %d", static_cast<ColourQuad*>(red.Get())->populated));
    if (frame == 7)
        negative->set_enabled(false);
    // Read one frame after negative is disabled, for comparison with the count from frame 2.
    if (frame == 8)
        LogCanvasCount("Canvas");
    if (frame == 10)
        fader->CrossFadeColor(Color{0, 0, 0, 1}, 0.2f, true, true);
    // Ten frames after the fade starts; at 0.02 s a frame that spans its 0.2 s.
    if (frame == 20)
    {
        const Color c = fader->get_color();
        Log(Format("Fader color %.2f %.2f %.2f %.2f", c.r, c.g, c.b, c.a));
    }
}
} // namespace UISample
