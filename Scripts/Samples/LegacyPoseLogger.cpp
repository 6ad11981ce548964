/*
 * Holds two frame-counting scripts: one logs its object's local pose in LateUpdate, the other
 * moves its object once in Update. Each instance counts its own frames and raises the counter
 * before using it, so the first call is frame 1.
 */
#include "Scripts/Samples/LegacyPoseLogger.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Samples/SampleLog.h"

void LegacyPoseLogger::Ctor()
{
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LegacyPoseLogger::LateUpdate()
{
    ++m_Frames;
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    const OrvelEngine::Vector3 p = transform->get_localPosition();
    // Stays -1 without a child, which keeps that case apart from 0 for an inactive one.
    int32_t active = -1;
    // activeSelf is the child's own switch, so an inactive parent does not change the logged
    // value.
    if (transform->get_childCount() > 0)
        active = transform->GetChild(0)->get_gameObject()->get_activeSelf() ? 1 : 0;
    SampleLog::Log(Format("legacy frame %d %s time %.9g x %.9g y %.9g z %.9g active %d", m_Frames,
                          get_gameObject()->get_name()->ToUtf8().c_str(),
                          double(OrvelEngine::Time::get_time()), p.x, p.y, p.z, active));
}

void LegacyPoseLogger::Reflect(calvex::ClassBuilder<LegacyPoseLogger>& r)
{
    r.Field("m_Frames", &LegacyPoseLogger::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &LegacyPoseLogger::Ctor);
    r.Method<&LegacyPoseLogger::LateUpdate>("LateUpdate");
}

void LegacyCameraMover::Ctor()
{
    m_Frames = 0;
    // The counter is already 1 at the first comparison, so this default 0 means no move until a
    // scene sets a frame.
    frame = 0;
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LegacyCameraMover::Update()
{
    // Equality, not "at least", makes this a single move: with frame 3 the third Update sets the
    // world position and later ones leave it alone.
    if (++m_Frames == frame)
        get_transform()->set_position(OrvelEngine::Vector3{x, y, z});
}

void LegacyCameraMover::Reflect(calvex::ClassBuilder<LegacyCameraMover>& r)
{
    r.Field("m_Frames", &LegacyCameraMover::m_Frames, calvex::FA::Private);
    r.Field("frame", &LegacyCameraMover::frame, calvex::FA::Public);
    r.Field("x", &LegacyCameraMover::x, calvex::FA::Public);
    r.Field("y", &LegacyCameraMover::y, calvex::FA::Public);
    r.Field("z", &LegacyCameraMover::z, calvex::FA::Public);
    r.Method(".ctor", &LegacyCameraMover::Ctor);
    r.Method<&LegacyCameraMover::Update>("Update");
}
