#include "Scripts/WidgetKit/Core/WidgetDebug.h"

#include "Platform/Calvex/CompositeFormat.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <string>

using calvex::Ref;
using calvex::String;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Past this many lines the oldest goes before a new one is kept.
constexpr int32_t kKeptLines = 20;

void Label(const Ref<String>& text)
{
    OrvelEngine::GUILayout::Label(text, Ref<OrvelEngine::GUILayoutOptions>());
}
} // namespace

bool WidgetDebug::raycastDebug = false;
Ref<calvex::List<Ref<String>>> WidgetDebug::overlayLines;
Ref<WidgetDebug> WidgetDebug::overlayInstance;

void WidgetDebug::Reflect(calvex::ClassBuilder<WidgetDebug>& r)
{
    r.StaticField("raycastDebug", &WidgetDebug::raycastDebug, calvex::FA::Private);
    r.StaticField("overlayLines", &WidgetDebug::overlayLines, calvex::FA::Private);
    r.StaticField("overlayInstance", &WidgetDebug::overlayInstance, calvex::FA::Private);
    r.Method("SetRaycastDebug", &WidgetDebug::SetRaycastDebug);
    r.Method("Log", static_cast<void (*)(Ref<String>)>(&WidgetDebug::Log));
    r.Method("Clear", &WidgetDebug::Clear);
    r.Method("DrawBounds", &WidgetDebug::DrawBounds);
    r.Method("OnGUI", &WidgetDebug::OnGUI);
}

calvex::List<Ref<String>>& WidgetDebug::Lines()
{
    if (overlayLines.IsNull())
        overlayLines = calvex::List<Ref<String>>::New();
    return *overlayLines;
}

void WidgetDebug::SetRaycastDebug(bool on)
{
    if (!OrvelEngine::Application::get_isPlaying())
        return;
    raycastDebug = on;
    if (on)
        EnsureInstance();
}

void WidgetDebug::EnsureInstance()
{
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(overlayInstance.Get())))
        return;
    Ref<OrvelEngine::GameObject> object =
        calvex::New<OrvelEngine::GameObject>(String::FromUtf8(kDebugOverlayName));
    overlayInstance = object->AddComponent<WidgetDebug>();
    OrvelEngine::Object::DontDestroyOnLoad(Ref<OrvelEngine::Object>(object.Get()));
}

void WidgetDebug::Log(Ref<String> text)
{
    if (!OrvelEngine::Application::get_isPlaying())
    {
        OrvelEngine::Debug::Log(Ref<calvex::MObject>(text.Get()));
        return;
    }
    calvex::List<Ref<String>>& lines = Lines();
    if (lines.Count() > kKeptLines)
        lines.RemoveAt(0);
    lines.Add(text);
    EnsureInstance();
}

void WidgetDebug::Log(Ref<calvex::Array<Ref<calvex::MObject>>> objects)
{
    std::u16string text;
    const uint32_t count = objects.IsNull() ? 0 : objects->Length();
    const std::u16string separator = calvex::Utf8ToUtf16(kListSeparator);
    for (uint32_t i = 0; i < count; ++i)
        text += (i == 0 ? std::u16string() : separator) + calvex::ObjectText((*objects)[i].Get());
    Log(calvex::NewString(text));
}

void WidgetDebug::Clear()
{
    Lines().Clear();
}

void WidgetDebug::DrawBounds(OrvelEngine::Bounds box)
{
    const Vector3 lo = Vector3::Subtract(box.m_Center, box.m_Extents);
    const Vector3 hi = Vector3::Add(box.m_Center, box.m_Extents);
    const float z = box.m_Center.z;
    const OrvelEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    OrvelEngine::Debug::DrawLine(Vector3{lo.x, lo.y, z}, Vector3{hi.x, lo.y, z}, red);
    OrvelEngine::Debug::DrawLine(Vector3{lo.x, lo.y, z}, Vector3{lo.x, hi.y, z}, red);
    OrvelEngine::Debug::DrawLine(Vector3{hi.x, lo.y, z}, Vector3{hi.x, hi.y, z}, red);
    OrvelEngine::Debug::DrawLine(Vector3{lo.x, hi.y, z}, Vector3{hi.x, hi.y, z}, red);
}

void WidgetDebug::OnGUI()
{
    calvex::List<Ref<String>>& lines = Lines();
    if (lines.Count() == 0)
    {
        const Ref<OrvelEngine::GameObject>& hovered = UICamera::hoveredObject;
        if (raycastDebug && OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(hovered.Get())) &&
            OrvelEngine::Application::get_isPlaying())
        {
            std::string path = WidgetTools::GetHierarchyPath(hovered)->ToUtf8();
            std::erase(path, '"');
            Label(String::FromUtf8(kDebugHoveredPrefix + path));
        }
        return;
    }
    for (int32_t i = 0; i < lines.Count(); ++i)
        Label(lines.At(i));
}
} // namespace WidgetKit
