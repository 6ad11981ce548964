/*
 * FixedUpdate and Update each keep a counter, and Update logs the pose when its own count is in
 * kLoggedFrames. m_Frames counts this script's Updates, so frame 1 is its first one, whatever the
 * engine's frame number is.
 */
#include "Scripts/Samples/PoseLogger.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/Samples/SampleLog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
// The last one shows whether the poses of frame 180 stayed put (sleeping bodies are not written).
constexpr int32_t kLoggedFrames[] = {1, 10, 30, 90, 180, 240};
} // namespace

void PoseLogger::Ctor()
{
    m_Steps = 0;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void PoseLogger::FixedUpdate()
{
    ++m_Steps;
}

void PoseLogger::Update()
{
    ++m_Frames;
    if (std::find(std::begin(kLoggedFrames), std::end(kLoggedFrames), m_Frames) == std::end(kLoggedFrames))
        return;
    calvex::Ref<OrvelEngine::Transform> transform = get_transform();
    const OrvelEngine::Vector3 position = transform->get_localPosition();
    OrvelEngine::Quaternion q = transform->get_localRotation();
    // q and -q are the same rotation. Keeping w non-negative holds the angle within -180 to 180: z
    // and w both -0.7071 would give -270, but after the flip they give 90.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    // Twice the half angle held in z and w, turned into degrees; it is the whole rotation only
    // while x and y are 0.
    const double angle =
        2.0 * std::atan2(static_cast<double>(q.z), static_cast<double>(q.w)) * 180.0 / std::numbers::pi;
    SampleLog::Log(Format("pose frame %d %s steps %d x %.9g y %.9g angle %.9g", m_Frames,
                          get_gameObject()->get_name()->ToUtf8().c_str(), m_Steps, position.x, position.y,
                          angle));
}

void PoseLogger::Reflect(calvex::ClassBuilder<PoseLogger>& r)
{
    r.Field("m_Steps", &PoseLogger::m_Steps, calvex::FA::Private);
    r.Field("m_Frames", &PoseLogger::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &PoseLogger::Ctor);
    r.Method<&PoseLogger::FixedUpdate>("FixedUpdate");
    r.Method<&PoseLogger::Update>("Update");
}
