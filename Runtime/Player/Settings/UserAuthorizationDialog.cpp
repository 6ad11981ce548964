/*
 * Keeps one hidden game object in step with the record's wanted flag, creating or destroying it
 * when the update runs. The record holds an instance ID rather than a pointer, so an object
 * destroyed elsewhere simply fails the lookup and is made again on the next update.
 */
#include "Runtime/Player/Settings/UserAuthorizationDialog.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"

#include <string>

namespace
{
constexpr const char* kDialogClassName = "UserAuthorizationDialog";
constexpr uint32_t kHideInHierarchy = 1;

Orvel::GameObject* CreateDialogObject()
{
    Orvel::GameObject* gameObject = CreateGameObjectWithTransform("");
    if (gameObject == nullptr)
        return nullptr;
    const int32_t classID = Object::ClassIDOfName(kDialogClassName);
    std::string error;
    // A negative class ID skips AddComponent. Either failure is only logged and the object is
    // still returned, so its ID gets recorded and the next update finds it instead of creating and
    // logging again.
    if (classID < 0 || AddComponent(*gameObject, classID, error) == nullptr)
        LogString("Can't add component because the component 'UserAuthorizationDialog' can't be produced.", 0,
                  "", __LINE__, kLogModeError, gameObject->GetInstanceID(), 0, nullptr);
    gameObject->SetHideFlags(kHideInHierarchy);
    return gameObject;
}

} // namespace

UserAuthorizationDialogRecord& GetUserAuthorizationDialogRecord()
{
    static UserAuthorizationDialogRecord record;
    return record;
}

Object* UpdateUserAuthorizationDialog(UserAuthorizationDialogRecord& record)
{
    // The class check must come before the cast, since the ID may resolve to nothing or to an
    // object of another class.
    Object* existing = DereferenceInstanceID(record.instanceID);
    auto* gameObject = existing != nullptr && existing->IsDerivedFrom(Orvel::GameObject::kClassID)
                           ? static_cast<Orvel::GameObject*>(existing)
                           : nullptr;
    if (!record.wanted)
    {
        if (gameObject != nullptr)
            DestroyObjectImmediate(gameObject, true);
        record.instanceID = 0;
        return nullptr;
    }
    if (gameObject == nullptr)
    {
        gameObject = CreateDialogObject();
        // The record stays as it was, so the next update tries again.
        if (gameObject == nullptr)
            return nullptr;
        record.instanceID = gameObject->GetInstanceID();
    }
    return gameObject->GetComponentExactClass(MonoBehaviour::kClassID);
}
