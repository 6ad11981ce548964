/*
 * Walks a transform hierarchy recursively and logs a line for each descendant, building its path
 * from the names on the way down.
 */
#include "Scripts/Samples/SampleBoneLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Samples/SampleLog.h"

namespace
{
void LogBelow(const char* tag, int32_t frame, calvex::Ref<OrvelEngine::Transform> parent,
              const std::string& path, const std::string& owner)
{
    // The child's line is logged before the recursion, so a parent always precedes its
    // descendants.
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        calvex::Ref<OrvelEngine::Transform> child = parent->GetChild(i);
        const std::string name = child->get_gameObject()->get_name()->ToUtf8();
        // The separator is left out at the top level: a child "Hips" gives "Hips", and its child
        // "Spine" gives "Hips/Spine".
        const std::string childPath = path.empty() ? name : path + "/" + name;
        const OrvelEngine::Vector3 p = child->get_localPosition();
        const OrvelEngine::Quaternion q = child->get_localRotation();
        SampleLog::Log(Format("%s frame %d %s %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", tag, frame,
                              owner.c_str(), childPath.c_str(), p.x, p.y, p.z, q.x, q.y, q.z, q.w));
        LogBelow(tag, frame, child, childPath, owner);
    }
}
} // namespace

void LogLocalTransformsBelow(const char* tag, int32_t frame, calvex::Ref<OrvelEngine::Transform> root,
                             const std::string& owner)
{
    // The empty path keeps the root's own name out of the paths; the root itself gets no line.
    LogBelow(tag, frame, root, "", owner);
}
