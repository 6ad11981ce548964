/*
 * Counts frames in LateUpdate and logs the owner's world position, then hands the same frame
 * number and owner name to a helper that logs the transforms below it. The shared number lets a
 * reader join the root line with the bone lines of its frame.
 */
#include "Scripts/Samples/HumanoidBoneLogger.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Samples/SampleBoneLog.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;

void HumanoidBoneLogger::Ctor()
{
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void HumanoidBoneLogger::LateUpdate()
{
    // Raised before logging, so the first frame is 1.
    ++m_Frames;
    const std::string owner = get_gameObject()->get_name()->ToUtf8();
    const OrvelEngine::Vector3 p = get_transform()->get_position();
    SampleLog::Log(Format("humanoid root frame %d %s dt %.9g %.9g %.9g %.9g", m_Frames, owner.c_str(),
                          double(OrvelEngine::Time::get_deltaTime()), p.x, p.y, p.z));
    LogLocalTransformsBelow("humanoid bone", m_Frames, get_transform(), owner);
}

void HumanoidBoneLogger::Reflect(calvex::ClassBuilder<HumanoidBoneLogger>& r)
{
    r.Field("m_Frames", &HumanoidBoneLogger::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &HumanoidBoneLogger::Ctor);
    r.Method<&HumanoidBoneLogger::LateUpdate>("LateUpdate");
}
