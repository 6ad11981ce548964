#include "Runtime/Scene/SceneQueries.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr int32_t kCameraClassID = 20;

// Sending a message to every game object misses the cache on each one and
// again on its component list: the game objects further ahead are fetched,
// and the component lists of those nearer, whose game object has arrived by
// then. Only live objects are read: the lookups answer null for destroyed ones.
void PrefetchGameObjectAhead(const dynamic_array<int32_t>& gameObjects, size_t i)
{
    constexpr size_t kObjectAhead = 16;
    constexpr size_t kComponentsAhead = 8;
    if (i + kObjectAhead < gameObjects.size())
        __builtin_prefetch(GetInstanceIDMap()->FindObject(gameObjects[i + kObjectAhead]));
    if (i + kComponentsAhead < gameObjects.size())
        if (auto* gameObject = static_cast<Orvel::GameObject*>(
                GetInstanceIDMap()->FindObject(gameObjects[i + kComponentsAhead]));
            gameObject != nullptr && gameObject->GetComponentCount() != 0)
            __builtin_prefetch(&gameObject->GetComponentEntry(0));
}
} // namespace

void SendMessageToAllGameObjects(const MessageDescriptor& message, const MessageData& data)
{
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, true);
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        PrefetchGameObjectAhead(gameObjects, i);
        // A receiver may destroy other game objects.
        auto* gameObject = static_cast<Orvel::GameObject*>(GetInstanceIDMap()->FindObject(gameObjects[i]));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendNativeMessage(message, data);
    }
}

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
