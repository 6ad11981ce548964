#include "Runtime/Scene/SceneQueries.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr int32_t kCameraClassID = 20;

// Whether one of the game object's components handles the message (a script component, when its script
// has the method).
bool HoldsReceiver(const Orvel::GameObject& gameObject, const MessageDispatchTable& table,
                   const MessageDescriptor& message)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        if (entry.component != nullptr && table.IsSupported(entry.classID, message.messageIndex) &&
            MessageDispatchTable::CanHandle(table.GetClassHandlers(entry.classID), entry.component, message))
            return true;
    }
    return false;
}

// The game objects a message to all of them reaches, by ascending instance ID: each listed one that holds
// a receiver as listing, marked in receives.
void ListGameObjects(const MessageDispatchTable& table, const MessageDescriptor& message,
                     dynamic_array<int32_t>& gameObjects, dynamic_array<bool>& receives)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, true);
    gameObjects.reserve(objects.size());
    receives.reserve(objects.size());
    // Each game object and then its component list miss the cache: both are fetched a few ahead.
    constexpr size_t kObjectAhead = 16;
    constexpr size_t kComponentsAhead = 8;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (i + kObjectAhead < objects.size())
            __builtin_prefetch(objects[i + kObjectAhead]);
        if (i + kComponentsAhead < objects.size())
            if (auto* ahead = static_cast<Orvel::GameObject*>(objects[i + kComponentsAhead]);
                ahead->GetComponentCount() != 0)
                __builtin_prefetch(&ahead->GetComponentEntry(0));
        auto* gameObject = static_cast<Orvel::GameObject*>(objects[i]);
        gameObjects.push_back(gameObject->GetInstanceID());
        receives.push_back(HoldsReceiver(*gameObject, table, message));
    }
}
} // namespace

void SendMessageToAllGameObjects(const MessageDescriptor& message, const MessageData& data)
{
    const MessageDispatchTable* table = GetMessageDispatchTable();
    if (table == nullptr || message.messageIndex < 0)
        return;
    dynamic_array<int32_t> gameObjects(kMemTempAlloc);
    dynamic_array<bool> receives(kMemTempAlloc);
    ListGameObjects(*table, message, gameObjects, receives);
    // Only game objects that held a receiver are visited, until a receiver adds a component anywhere: from
    // then on every listed game object is, as any may hold a receiver now.
    const uint32_t additions = Orvel::GetComponentAdditionCount();
    for (size_t i = 0; i < gameObjects.size(); ++i)
    {
        if (!receives[i] && Orvel::GetComponentAdditionCount() == additions)
            continue;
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
