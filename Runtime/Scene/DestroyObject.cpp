/*
 * Destroys components, whole game object hierarchies and other objects, at once or after a delay.
 * DestroyObjectImmediate sorts the object by kind and sends components and game objects through
 * their own checks; the delayed form ends in the same function. A hierarchy goes in two passes
 * over the transform tree: one marks and counts, the next collects into a batch that is then
 * flushed. A component on a game object can be deleted by its own callbacks, so it is looked up
 * again after Deactivate and after WillDestroy.
 */
#include "Runtime/Scene/DestroyObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Scene/ComponentRelations.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>

namespace
{
constexpr int32_t kRectTransformClassID = 224;
constexpr int32_t kAssetBundleClassID = 142;
constexpr int32_t kScriptComponentClassID = 114;
constexpr int32_t kDestroyDeactivationMode = 2;
constexpr int32_t kComponentDestroyDeactivationMode = 1;
constexpr const char* kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate on the "
                                        "same object in OnDisable or OnDestroy.";
constexpr const char* kBeingActivated =
    "Cannot destroy GameObject while it is being activated or deactivated.";

void LogDestroyError(const std::string& message, const Object* context)
{
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError,
              context != nullptr ? context->GetInstanceID() : 0, 0, nullptr);
}

bool StillExists(int32_t instanceID, const Object* object)
{
    // Compares the registered pointer without dereferencing object, which may already be deleted.
    // Checking the ID together with the address also tells the component apart from a new object
    // placed in the same memory.
    return GetInstanceIDMap()->FindObject(instanceID) == object;
}

void DestroyComponentImmediate(Orvel::Component& component, bool skipDependencyCheck)
{
    Orvel::GameObject* owner = component.GetGameObject();
    // A component without a game object has nothing to be detached from and nothing that requires
    // it, so none of the refusals below apply.
    if (owner == nullptr)
    {
        component.WillDestroy();
        DestroyObjectInstance(&component);
        return;
    }
    if (IsDestroyImmediateDisallowed())
    {
        LogDestroyError("Destroying components immediately is not permitted during physics trigger/contact, "
                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                        &component);
        return;
    }
    if (owner->IsBeingDestroyed())
    {
        LogDestroyError(kDestroyedTwice, nullptr);
        return;
    }
    if (owner->IsActivationInProgress())
    {
        LogDestroyError("Cannot destroy Component while GameObject is being activated or deactivated.",
                        owner);
        return;
    }
    std::string error;
    if (!skipDependencyCheck && !CanRemoveComponent(component, error))
    {
        LogDestroyError(error, &component);
        return;
    }
    // CanRemoveComponent's own transform refusal matches the exact Transform class ID only; this
    // test stands outside it and so holds with skipDependencyCheck set too.
    if (component.GetCachedClassID() == kRectTransformClassID)
    {
        LogDestroyError(
            Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                   "object, please call 'Destroy' on the game object instead. Destroying the "
                   "RectTransform component is not allowed.",
                   owner->GetName()),
            &component);
        return;
    }
    // Read while the component is still alive, since the ID cannot be fetched from a deleted
    // object after the callbacks.
    const int32_t instanceID = component.GetInstanceID();
    if (owner->IsActiveInHierarchy())
    {
        component.Deactivate(kComponentDestroyDeactivationMode);
        if (!StillExists(instanceID, &component))
            return;
    }
    component.WillDestroy();
    if (!StillExists(instanceID, &component))
        return;
    // The index is looked up only now because Deactivate and WillDestroy may have added or removed
    // components and shifted it.
    const int32_t index = owner->GetComponentIndex(&component);
    if (index < 0)
        LogDestroyError("Component Removing internal failure", nullptr);
    else
        owner->RemoveComponentAtIndex(static_cast<size_t>(index));
    DestroyObjectInstance(&component);
}

// Marks every game object of the hierarchy as being destroyed; answers the object count.
size_t MarkHierarchy(Orvel::GameObject& gameObject)
{
    // A refused game object counts as 0 and its children are not visited, so a 0 for the root
    // tells the caller that nothing was marked.
    if (gameObject.IsActivationInProgress())
    {
        LogDestroyError(kBeingActivated, &gameObject);
        return 0;
    }
    gameObject.WillDestroy();
    // One for the game object itself plus its components: a root with 3 components and a child
    // with 2 gives 4 + 3 = 7, the size the deletion batch is begun with.
    size_t count = gameObject.GetComponentCount() + 1;
    if (Transform* transform = gameObject.GetTransform())
    {
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (Orvel::GameObject* child = transform->GetChild(i).GetGameObject())
                count += MarkHierarchy(*child);
        }
    }
    return count;
}

// Children first, then each game object's components, then the game object.
void CollectHierarchy(Orvel::GameObject& gameObject, DeletionBatch& batch)
{
    Transform* transform = gameObject.GetTransform();
    if (transform != nullptr)
    {
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (Orvel::GameObject* child = transform->GetChild(i).GetGameObject())
                CollectHierarchy(*child, batch);
        }
    }
    if (gameObject.IsActivationInProgress())
    {
        if (transform != nullptr)
            transform->RemoveFromParent(true);
        LogDestroyError(kBeingActivated, &gameObject);
        return;
    }
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToDeletionBatch(gameObject.GetComponentAtIndex(i), batch);
    AddToDeletionBatch(&gameObject, batch);
}
} // namespace

bool CanRemoveComponent(const Orvel::Component& component, std::string& error)
{
    const Orvel::GameObject* owner = component.GetGameObject();
    error.clear();
    // The error stays empty here: the component is not on a game object, so there is no dependant
    // to name.
    if (owner == nullptr || owner->GetComponentIndex(&component) < 0)
        return false;
    const int32_t classID = component.GetCachedClassID();
    if (classID == Transform::kClassID)
    {
        error = Format(
            "Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
            "call 'Destroy' on the game object instead. Destroying the transform component is not "
            "allowed.",
            owner->GetName());
        return false;
    }
    const ScriptComponentSupport* scripts = GetScriptComponentSupport();
    const bool isScript = classID == kScriptComponentClassID;
    const ScriptClassHandle scriptClass =
        isScript && scripts != nullptr ? scripts->scriptClassOf(component) : nullptr;
    std::string dependants;
    int32_t sameKind = 0;
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
    {
        const Orvel::ComponentEntry& entry = owner->GetComponentEntry(i);
        const dynamic_array<int32_t>& required = RequiredComponentClasses(entry.classID);
        // The binary search needs the sorted order that RequiredComponentClasses promises. A
        // dependent class that occurs twice is also listed twice.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependants.empty())
                dependants += ", ";
            dependants += Object::ClassNameOfID(entry.classID);
        }
        // Scripts share one class ID, so they are of the same kind only when their script classes
        // match. A null scriptClass matches nothing, and testing it first also guards scripts,
        // which is non-null whenever scriptClass is.
        if (isScript)
            sameKind += entry.classID == kScriptComponentClassID && scriptClass != nullptr &&
                        entry.component != nullptr && scripts->scriptClassOf(*entry.component) == scriptClass;
        else
            sameKind += entry.classID == classID;
    }
    // The component counts itself, so 2 means that another of its kind remains to satisfy the
    // dependants. With one holder of a required class sameKind is 1 and removal is refused; with
    // two it is 2 and either may go.
    if (dependants.empty() || sameKind >= 2)
        return true;
    const std::string description = isScript && scriptClass != nullptr
                                        ? std::string(scripts->scriptClassName(scriptClass)) + " (Script)"
                                        : std::string(Object::ClassNameOfID(classID));
    error = Format("Can't remove %s because %s depends on it", description.c_str(), dependants.c_str());
    return false;
}

void DestroyGameObjectHierarchyImmediate(Orvel::GameObject& gameObject)
{
    gameObject.Deactivate(kDestroyDeactivationMode);
    const size_t count = MarkHierarchy(gameObject);
    // Detached before the batch runs, so the father's child list does not keep a transform that is
    // about to be deleted.
    if (Transform* transform = gameObject.GetTransform())
        transform->RemoveFromParent(true);
    if (count == 0)
        return;
    DeletionBatch batch;
    BeginDeletionBatch(batch, count);
    CollectHierarchy(gameObject, batch);
    FlushDeletionBatch(batch);
}

void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (auto* component = dynamic_cast<Orvel::Component*>(object))
    {
        DestroyComponentImmediate(*component, skipDependencyCheck);
        return;
    }
    if (auto* found = dynamic_cast<Orvel::GameObject*>(object))
    {
        Orvel::GameObject& gameObject = *found;
        const Transform* transform = gameObject.GetTransform();
        // The father matters as well: detaching the child changes his child list, which must not
        // happen while his own activation is running.
        const Orvel::GameObject* fatherObject = transform != nullptr && transform->GetParent() != nullptr
                                                    ? transform->GetParent()->GetGameObject()
                                                    : nullptr;
        if (IsDestroyImmediateDisallowed())
            LogDestroyError(
                "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                "animation event callbacks or OnValidate. You must use Destroy instead.",
                &gameObject);
        else if (gameObject.IsBeingDestroyed())
            LogDestroyError(kDestroyedTwice, nullptr);
        else if (gameObject.IsActivationInProgress() ||
                 (fatherObject != nullptr && fatherObject->IsActivationInProgress()))
            LogDestroyError(kBeingActivated, &gameObject);
        else
            DestroyGameObjectHierarchyImmediate(gameObject);
        return;
    }
    if (object->IsDerivedFrom(kAssetBundleClassID))
    {
        LogDestroyError(
            "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
            "an AssetBundle.",
            object);
        return;
    }
    DestroyObjectInstance(object);
}

namespace
{
// With the component-removal checks applied: a delayed destroy must not
// leave a game object without the components others require.
void DestroyDelayedObject(Object* object, void*)
{
    DestroyObjectImmediate(object, false);
}

// The first two modes let whichever pass comes first take the call; the last one makes a pending
// call run at shutdown.
constexpr uint32_t kDestroyDelayedMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll;
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    // The call is registered under the instance ID instead of the pointer, which could go stale
    // during the delay.
    GetDelayedCallManager().CallDelayed(&DestroyDelayedObject,
                                        object != nullptr ? object->GetInstanceID() : 0, nullptr, nullptr,
                                        kDestroyDelayedMode, delay, 0.0f);
}
