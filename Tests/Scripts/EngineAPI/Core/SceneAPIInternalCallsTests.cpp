/*
 * Checks a fixed list of scene class calls from two sides: a slot with exactly that text must
 * exist in the script API, and the name must resolve to a native function. Registration runs
 * first, then the declared names are gathered from the slot list into a set, and then the fixed
 * list is walked against both. Names are compared as whole strings with their parameter lists, so
 * a changed parameter type makes a row fail even when the method name stays the same.
 */
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Every call the scene classes (objects, game objects, components,
// transforms, behaviours, coroutines, scriptable objects, lights) make.
const char* const kSceneCalls[] = {
    "OrvelEngine.Object::Internal_CloneSingle(OrvelEngine.Object)",
    "OrvelEngine.Object::Destroy(OrvelEngine.Object,System.Single)",
    "OrvelEngine.Object::DestroyImmediate(OrvelEngine.Object,System.Boolean)",
    "OrvelEngine.Object::FindObjectsOfType(System.Type)",
    "OrvelEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)",
    "OrvelEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvelEngine.Object,OrvelEngine.Vector3&,"
    "OrvelEngine.Quaternion&)",
    "OrvelEngine.Object::DestroyObject(OrvelEngine.Object,System.Single)",
    "OrvelEngine.Object::DontDestroyOnLoad(OrvelEngine.Object)",
    "OrvelEngine.Object::FindSceneObjectsOfType(System.Type)",
    "OrvelEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)",
    "OrvelEngine.Object::get_hideFlags()",
    "OrvelEngine.Object::set_hideFlags(OrvelEngine.HideFlags)",
    "OrvelEngine.Object::ToString()",
    "OrvelEngine.Object::get_name()",
    "OrvelEngine.Object::set_name(System.String)",
    "OrvelEngine.GameObject::get_transform()",
    "OrvelEngine.GameObject::GetComponent(System.Type)",
    "OrvelEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
    "OrvelEngine.GameObject::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)",
    "OrvelEngine.GameObject::Internal_AddComponentWithType(System.Type)",
    "OrvelEngine.GameObject::Internal_CreateGameObject(OrvelEngine.GameObject,System.String)",
    "OrvelEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)",
    "OrvelEngine.GameObject::GetComponentInParent(System.Type)",
    "OrvelEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
    "System.Boolean,System.Object)",
    "OrvelEngine.GameObject::get_layer()",
    "OrvelEngine.GameObject::set_layer(System.Int32)",
    "OrvelEngine.GameObject::SetActive(System.Boolean)",
    "OrvelEngine.GameObject::get_activeSelf()",
    "OrvelEngine.GameObject::get_activeInHierarchy()",
    "OrvelEngine.GameObject::get_tag()",
    "OrvelEngine.GameObject::set_tag(System.String)",
    "OrvelEngine.GameObject::Find(System.String)",
    "OrvelEngine.Component::GetComponent(System.String)",
    "OrvelEngine.Component::GetComponentsForListInternal(System.Type,System.Object)",
    "OrvelEngine.Component::CompareTag(System.String)",
    "OrvelEngine.Component::get_transform()",
    "OrvelEngine.Component::get_gameObject()",
    "OrvelEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
    "OrvelEngine.Component::SendMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)",
    "OrvelEngine.Component::BroadcastMessage(System.String,System.Object,OrvelEngine.SendMessageOptions)",
    "OrvelEngine.Component::SendMessageUpwards(System.String,System.Object,OrvelEngine.SendMessageOptions)",
    "OrvelEngine.Transform::INTERNAL_get_localPosition(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_set_localPosition(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_get_localRotation(OrvelEngine.Quaternion&)",
    "OrvelEngine.Transform::INTERNAL_set_localRotation(OrvelEngine.Quaternion&)",
    "OrvelEngine.Transform::get_parentInternal()",
    "OrvelEngine.Transform::set_parentInternal(OrvelEngine.Transform)",
    "OrvelEngine.Transform::SetParent(OrvelEngine.Transform,System.Boolean)",
    "OrvelEngine.Transform::get_childCount()",
    "OrvelEngine.Transform::GetChild(System.Int32)",
    "OrvelEngine.Behaviour::get_enabled()",
    "OrvelEngine.Behaviour::set_enabled(System.Boolean)",
    "OrvelEngine.Behaviour::get_isActiveAndEnabled()",
    "OrvelEngine.MonoBehaviour::Invoke(System.String,System.Single)",
    "OrvelEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)",
    "OrvelEngine.MonoBehaviour::Internal_CancelInvokeAll()",
    "OrvelEngine.MonoBehaviour::CancelInvoke(System.String)",
    "OrvelEngine.MonoBehaviour::Internal_IsInvokingAll()",
    "OrvelEngine.MonoBehaviour::IsInvoking(System.String)",
    "OrvelEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)",
    "OrvelEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)",
    "OrvelEngine.MonoBehaviour::StopCoroutine(System.String)",
    "OrvelEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)",
    "OrvelEngine.MonoBehaviour::StopCoroutine_Auto(OrvelEngine.Coroutine)",
    "OrvelEngine.MonoBehaviour::StopAllCoroutines()",
    "OrvelEngine.MonoBehaviour::get_useGUILayout()",
    "OrvelEngine.MonoBehaviour::set_useGUILayout(System.Boolean)",
    "OrvelEngine.ScriptableObject::Internal_CreateScriptableObject(OrvelEngine.ScriptableObject)",
    "OrvelEngine.ScriptableObject::CreateInstance(System.String)",
    "OrvelEngine.ScriptableObject::CreateInstanceFromType(System.Type)",
    "OrvelEngine.Transform::INTERNAL_get_position(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_set_position(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_get_rotation(OrvelEngine.Quaternion&)",
    "OrvelEngine.Transform::INTERNAL_set_rotation(OrvelEngine.Quaternion&)",
    "OrvelEngine.Transform::INTERNAL_get_localScale(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_set_localScale(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_get_lossyScale(OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_get_worldToLocalMatrix(OrvelEngine.Matrix4x4&)",
    "OrvelEngine.Transform::INTERNAL_get_localToWorldMatrix(OrvelEngine.Matrix4x4&)",
    "OrvelEngine.Transform::INTERNAL_CALL_TransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_CALL_TransformDirection(OrvelEngine.Transform,OrvelEngine.Vector3&,"
    "OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::INTERNAL_CALL_InverseTransformDirection(OrvelEngine.Transform,OrvelEngine."
    "Vector3&,OrvelEngine.Vector3&)",
    "OrvelEngine.Transform::SetAsFirstSibling()",
    "OrvelEngine.Transform::Find(System.String)",
    "OrvelEngine.Transform::IsChildOf(OrvelEngine.Transform)",
    "OrvelEngine.Transform::get_hasChanged()",
    "OrvelEngine.Transform::set_hasChanged(System.Boolean)",
    "OrvelEngine.Coroutine::ReleaseCoroutine()",
    "OrvelEngine.Light::INTERNAL_get_color(OrvelEngine.Color&)",
    "OrvelEngine.Light::INTERNAL_set_color(OrvelEngine.Color&)",
};

// The check runs one way: each listed row must be found, while a declared call that is not listed
// passes unnoticed. A new call in the API therefore needs no change here, but renaming or removing
// a listed one does.
TEST(SceneAPIInternalCalls, EveryRowIsDeclaredByTheAPIAndBound)
{
    // Has to come before the lookups below, which search what it registers. Without it the result
    // would depend on whether an earlier test in the same process had already registered the
    // calls.
    RegisterIncludedInternalCalls();
    // The set replaces a walk through the slot list for every row. Two slots with the same name
    // fold into one entry, so duplicates are not noticed by this test.
    std::set<std::string> declared;
    // The list ends with a null pointer. If no slot were linked in, the loop would not run, the
    // set would stay empty and each row below would be reported as not called.
    for (const auto* slot = OrvelEngine::InternalCallDeclaration::First(); slot != nullptr;
         slot = slot->Next())
        declared.insert(slot->Name());
    // Counts array elements, not source lines. Neighbouring literals with no comma between them
    // join into one string, so the row for INTERNAL_CALL_Internal_InstantiateSingle takes two
    // lines but counts once. Losing a comma between two rows would merge them and give 90, which
    // this line reports. The number has to change together with the list.
    EXPECT_EQ(std::size(kSceneCalls), 91u);
    // Both checks are EXPECT, so a failing row does not end the walk and one run names every row
    // that is wrong.
    for (const char* call : kSceneCalls)
    {
        // On a set, count gives 0 or 1, which serves as the truth value. The match is exact: a
        // space after a comma, or "Single" in place of "System.Single", would already miss.
        EXPECT_TRUE(declared.count(call)) << call << " is not called by the API";
        // The full text is resolved, although the binding may be registered under the shorter name
        // before the '('. This asks only whether a function is there; its signature is not
        // compared here.
        EXPECT_NE(calvex::ResolveInternalCall(call).function, nullptr) << call << " is not bound";
    }
}
} // namespace
