#include "Runtime/Scene/SceneQueries.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr int32_t kCameraClassID = 20;
} // namespace

Behaviour* FindMainCamera()
{
    const Orvel::ActiveGameObjectList& tagged = Orvel::GetActiveGameObjectLists().tagged;
    for (const Orvel::ActiveListNode* node = tagged.First(); node != tagged.End(); node = node->next)
    {
        if (node->owner->GetTag() != kMainCameraTag)
            continue;
        auto* camera = dynamic_cast<Behaviour*>(node->owner->GetComponentExactClass(kCameraClassID));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}
