#include "Runtime/Scene/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Scene/Transform.h"

namespace
{
constexpr int32_t kRectTransformClassID = 224;
constexpr int32_t kCreatedFromCodeMode = 4;
} // namespace

Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, std::string& error)
{
    if (classID == Transform::kClassID && gameObject.GetComponentExactClass(Transform::kClassID) != nullptr)
    {
        error =
            Format("Can't add a %s component because one is already added.", Object::ClassNameOfID(classID));
        return nullptr;
    }
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr || !object->IsDerivedFrom(Orvel::Component::kClassID))
    {
        if (object != nullptr)
            DestroyObjectInstance(object);
        error = Format("Can't add component because the component '%s' can't be produced.",
                       Object::ClassNameOfID(classID));
        return nullptr;
    }
    Orvel::Component* component = static_cast<Orvel::Component*>(object);
    component->Reset();
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetFull();
    if (classID == Transform::kClassID || classID == kRectTransformClassID)
        gameObject.CheckTransformComponent(classID == Transform::kClassID, true);
    MessageData data;
    data.SetPointer(component, Orvel::Component::kClassID);
    gameObject.SendNativeMessage(kDidAddComponent, data);
    component->AfterLoad(kCreatedFromCodeMode);
    return component;
}

void SetupNewGameObject(Orvel::GameObject& gameObject, const char* name)
{
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.AfterLoad(kCreatedFromCodeMode);
    gameObject.Activate();
}

Orvel::GameObject* CreateGameObjectWithTransform(const char* name)
{
    Object* object = Object::Produce(Orvel::GameObject::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        return nullptr;
    Orvel::GameObject* gameObject = static_cast<Orvel::GameObject*>(object);
    SetupNewGameObject(*gameObject, name != nullptr ? name : "New Game Object");
    std::string error;
    if (AddComponent(*gameObject, Transform::kClassID, error) == nullptr)
        LogString(error.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, nullptr);
    return gameObject;
}

Orvel::GameObject* CreateGameObjectWithComponents(const char* name,
                                                  std::initializer_list<const char*> classNames)
{
    Object* object = Object::Produce(Orvel::GameObject::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        return nullptr;
    Orvel::GameObject* gameObject = static_cast<Orvel::GameObject*>(object);
    SetupNewGameObject(*gameObject, name);
    for (const char* className : classNames)
    {
        const int32_t classID = Object::ClassIDOfName(className);
        std::string error;
        if (classID < 0 || !IsDerivedFromClassID(classID, Orvel::Component::kClassID))
            error = Format(classID < 0 ? "Can't add component because class '%s' doesn't exist!"
                                       : "Can't add component because '%s' is not derived from Component.",
                           className);
        else if (AddComponent(*gameObject, classID, error) != nullptr)
            continue;
        LogString(error.c_str(), 0, "", __LINE__, kLogModeError, 0, 0, nullptr);
    }
    return gameObject;
}

const dynamic_array<int32_t>& GetConflictingComponentClasses(int32_t)
{
    static const dynamic_array<int32_t> kNone(kMemBaseObject);
    return kNone;
}
