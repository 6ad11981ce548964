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

Ref<ColourQuad> Quad(const char* name)
{
    return Find(name)->GetComponent<ColourQuad>();
}

void LogCanvasCount(const char* name)
{
    Ref<OrvelEngine::Canvas> canvas = Find(name)->GetComponent<OrvelEngine::Canvas>();
    const int32_t count = OrvelEngine::UI::GraphicRegistry::GetGraphicsForCanvas(canvas).Count();
    Log(Format("%s holds %d graphic%s", name, count, count == 1 ? "" : "s"));
}

// A raycast at the centre of the element's rect, which is anchored and pivoted at the screen's bottom left.
void LogRaycast(const char* name)
{
    Ref<ColourQuad> quad = Quad(name);
    Ref<OrvelEngine::RectTransform> rect = quad->get_rectTransform();
    const OrvelEngine::Vector2 at = rect->get_anchoredPosition();
    const OrvelEngine::Vector2 size = rect->get_sizeDelta();
    const bool hit = quad->Raycast(OrvelEngine::Vector2{at.x + size.x / 2, at.y + size.y / 2}, nullptr);
    Log(Format("Raycast %s %s", name, hit ? "true" : "false"));
}
} // namespace

void DrawingDirector::Reflect(calvex::ClassBuilder<DrawingDirector>& r)
{
    r.Method(".ctor", &DrawingDirector::Ctor);
    r.Method<&DrawingDirector::Update>("Update");
}

void DrawingDirector::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    Ref<ColourQuad> red = Quad("Red");
    // The same colour every frame queues nothing; three sets in one frame rebuild once.
    red->set_color(red->get_color());
    if (frame == 5)
        for (const Color c : {Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 0, 1, 1}})
            red->set_color(c);
    if (frame == 2)
    {
        LogCanvasCount("Canvas");
        LogCanvasCount("Over");
    }
    if (frame == 3)
        for (const char* name : {"Red", "Flat", "Flat2"})
            LogRaycast(name);
    if (frame == 4 || frame == 6)
        Log(Format("Red populated %d", red->populated));
    if (frame == 7)
        Quad("Negative")->set_enabled(false);
    if (frame == 8)
        LogCanvasCount("Canvas");
    if (frame == 10)
        Quad("Fader")->CrossFadeColor(Color{0, 0, 0, 1}, 0.2f, true, true);
    if (frame == 20)
    {
        const Color c = Quad("Fader")->get_color();
        Log(Format("Fader color %.2f %.2f %.2f %.2f", c.r, c.g, c.b, c.a));
    }
}
} // namespace UISample
