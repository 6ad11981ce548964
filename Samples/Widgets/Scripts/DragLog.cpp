/*
 * Logs which children sit under the named containers on chosen frames. Awake sets s_StartFrame,
 * Update counts from it, and Probe has Children build one line for each container name. Parents
 * are looked up again at each probe, so an item that has moved between containers is listed where
 * it is at that moment.
 */
#include "DragLog.h"
#include "SessionLog.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <cstdio>
#include <string>
#include <string_view>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;

namespace Widgets
{
namespace
{
// The frame count the log's frames count from: the drag scene's first.
int32_t s_StartFrame = 0;

void Log(int32_t frame, const std::string& line)
{
    WriteSessionLine("drag", frame, line);
}

// Builds a line such as "Bag: Sword (0, 0), Shield (40, -40)", in the parent's child order. A
// container that isn't found gives "Bag missing" and one without children gives "Bag: none", so
// the two cases can be told apart in the log.
std::string Children(const Ref<calvex::String>& name)
{
    const Ref<GameObject> object = GameObject::Find(name);
    if (!object)
        return name->ToUtf8() + " missing";
    const Ref<Transform> parent = object->get_transform();
    std::string line = name->ToUtf8() + ":";
    if (parent->get_childCount() == 0)
        return line + " none";
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        const Ref<Transform> child = parent->GetChild(i);
        const OrvelEngine::Vector3 at = child->get_localPosition();
        // A %g number takes at most 13 characters here, so two of them with the brackets and comma
        // fit easily.
        char position[64];
        // Adding 0 turns a grid's -0 into 0.
        std::snprintf(position, sizeof position, " (%g, %g)", static_cast<double>(at.x) + 0.0,
                      static_cast<double>(at.y) + 0.0);
        line += (i == 0 ? " " : ", ") + child->get_gameObject()->get_name()->ToUtf8() + position;
    }
    return line;
}
} // namespace

void DragLog::Reflect(calvex::ClassBuilder<DragLog>& r)
{
    using calvex::FA::Public;
    r.Field("containers", &DragLog::containers, Public);
    r.Field("probeFrames", &DragLog::probeFrames, Public);
    r.Field("lastFrame", &DragLog::lastFrame, Public);
    r.Field("nextScene", &DragLog::nextScene, Public);
    r.Method(".ctor", &DragLog::Ctor);
    r.Method<&DragLog::Awake>("Awake");
    r.Method<&DragLog::Update>("Update");
}

void DragLog::Ctor()
{
    lastFrame = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void DragLog::Awake()
{
    s_StartFrame = OrvelEngine::Time::get_frameCount();
    Log(0, "session starts");
}

void DragLog::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - s_StartFrame;
    // The frame is handed on to Probe, so all lines of one probe carry the same stamp.
    for (uint32_t i = 0; probeFrames && i < probeFrames->Length(); ++i)
        if ((*probeFrames)[i] == frame)
            Probe(frame);
    // Comes after the probes, so the last frame can be a probe frame too.
    if (frame == lastFrame)
        OrvelEngine::Application::LoadScene(nextScene);
}

void DragLog::Probe(int32_t frame)
{
    for (uint32_t i = 0; containers && i < containers->Length(); ++i)
        Log(frame, Children((*containers)[i]));
}
} // namespace Widgets
