#include "Scripts/Samples/HumanoidBoneLogger.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Time.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;

void HumanoidBoneLogger::Ctor()
{
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void HumanoidBoneLogger::LateUpdate()
{
    ++m_Frames;
    const std::string owner = get_gameObject()->get_name()->ToUtf8();
    const OrvelEngine::Vector3 p = get_transform()->get_position();
    SampleLog::Log(Format("humanoid root frame %d %s dt %.9g %.9g %.9g %.9g", m_Frames, owner.c_str(),
                          double(OrvelEngine::Time::get_deltaTime()), p.x, p.y, p.z));
    LogBelow(get_transform(), "", owner);
}

void HumanoidBoneLogger::LogBelow(Ref<OrvelEngine::Transform> parent, const std::string& path,
                                  const std::string& owner)
{
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<OrvelEngine::Transform> child = parent->GetChild(i);
        const std::string name = child->get_gameObject()->get_name()->ToUtf8();
        const std::string childPath = path.empty() ? name : path + "/" + name;
        const OrvelEngine::Vector3 p = child->get_localPosition();
        const OrvelEngine::Quaternion q = child->get_localRotation();
        SampleLog::Log(Format("humanoid bone frame %d %s %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", m_Frames,
                              owner.c_str(), childPath.c_str(), p.x, p.y, p.z, q.x, q.y, q.z, q.w));
        LogBelow(child, childPath, owner);
    }
}

void HumanoidBoneLogger::Reflect(calvex::ClassBuilder<HumanoidBoneLogger>& r)
{
    r.Field("m_Frames", &HumanoidBoneLogger::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &HumanoidBoneLogger::Ctor);
    r.Method<&HumanoidBoneLogger::LateUpdate>("LateUpdate");
}
