#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class Object;
namespace Orvel
{
class GameObject;
class Component;
} // namespace Orvel

// Creating game objects and adding components by the component rules: one
// transform per object, conflicting classes, classes allowed once, required
// companions added first (depth first, in table order), abstract classes and
// the script components' own rules. Refusals are message texts the caller
// logs; an absent error string (null) only skips the text. Main thread only.

// The scripting layer's handle of a managed class; opaque to the scene graph.
using ScriptClassHandle = const void*;

// One planned or accepted addition.
struct ComponentRequest
{
    int32_t classID;
    ScriptClassHandle scriptClass;
};
using ComponentRequestList = dynamic_array<ComponentRequest>;

// What the component rules ask of the scripting layer about script
// components (class 114). Installed by the scripting subsystem; without it a
// script component is produced and attached with no script and no further rules.
struct ScriptComponentSupport
{
    // Binds a new script component to its script asset, or (asset null)
    // creates its managed instance for the class.
    void (*setUpScriptComponent)(Orvel::Component& component, ScriptClassHandle scriptClass,
                                 Object* scriptAsset);
    // The runtime script asset of a class, or null.
    Object* (*findScriptAsset)(ScriptClassHandle scriptClass);
    // The class of the runtime script registered under a class name, or null.
    ScriptClassHandle (*findScriptClassByName)(const char* className);
    // The script's kind and the single-instance rule; false with the refusal text.
    bool (*checkScriptComponent)(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass,
                                 std::string* error);
    // The classes the script class requires that neither the game object nor
    // an accepted request provides yet, in declaration order.
    void (*collectRequiredComponents)(Orvel::GameObject& gameObject, ScriptClassHandle scriptClass,
                                      const ComponentRequestList& inProgress, ComponentRequestList& out);
    // The script class of a script component (null when it has none) and a class's name.
    ScriptClassHandle (*scriptClassOf)(const Orvel::Component& component);
    const char* (*scriptClassName)(ScriptClassHandle scriptClass);
};
// The support outlives every use; null removes it.
void SetScriptComponentSupport(const ScriptComponentSupport* support);
const ScriptComponentSupport* GetScriptComponentSupport();

// Creates, resets and attaches one component without the rules; null with the
// reason when the class cannot be produced or is a second Transform, or when a
// script destroyed its component while it was set up.
Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, ScriptClassHandle scriptClass,
                               Object* scriptAsset, std::string* error);
Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, std::string& error);
// AddComponent with the script asset of the class (when it has one).
Orvel::Component* AddComponentFromScriptClass(Orvel::GameObject& gameObject, int32_t classID,
                                              ScriptClassHandle scriptClass, std::string* error);
// Plans the addition (requirements first, the requested class last) and
// fails without adding anything when a rule refuses.
bool CanAddComponent(Orvel::GameObject& gameObject, int32_t classID, ScriptClassHandle scriptClass,
                     ComponentRequestList& plan, ComponentRequestList& inProgress, std::string* error);
// True for a concrete class; else the text names its concrete subclasses.
bool CheckRequiredClassIsConcrete(Orvel::GameObject& gameObject, int32_t classID, std::string* error);
// Plans, then performs the plan; the component asked for, or null. Requirements
// added before a later addition failed stay on the object; the failures'
// texts are appended to error.
Orvel::Component* AddComponentWithRequirements(Orvel::GameObject& gameObject, int32_t classID,
                                               ScriptClassHandle scriptClass, std::string* error);
// An engine class name (a leading "OrvelEngine." is dropped) or the class
// name of a runtime script.
Orvel::Component* AddComponentByName(Orvel::GameObject& gameObject, const char* className,
                                     std::string* error);

// Reset, name, AfterLoad (4), then Activate.
void SetupNewGameObject(Orvel::GameObject& gameObject, const char* name);
// A new registered, active game object (label BaseObject) named name, then one
// AddComponentByName per class name in order; each refusal is logged as an error.
Orvel::GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> classNames);
// As CreateGameObject, with the hide flags set right after registration; with
// activate false the object is set up but stays inactive.
Orvel::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                                 std::initializer_list<const char*> classNames);
// A new active game object carrying a Transform; null gives "New Game Object".
Orvel::GameObject* CreateGameObjectWithTransform(const char* name);
