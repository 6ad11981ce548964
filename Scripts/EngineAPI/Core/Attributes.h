#pragma once

#include "Platform/Calvex/Calvex.h"

// The attribute classes the engine reads from script classes and fields.
// Markers attach with ClassBuilder::Attr before any member; a required
// component attaches with RequireComponent.
namespace OrvelEngine
{
// On a field: data stored under the former name is read into it too
// (managed namespace "OrvelEngine.Serialization").
class FormerlySerializedAsAttribute : public calvex::MObject
{
    CALVEX_CLASS(FormerlySerializedAsAttribute, calvex::MObject);
    void Ctor(calvex::Ref<calvex::String> formerName) { m_FormerName = formerName; }
    calvex::Ref<calvex::String> get_formerName() { return m_FormerName; }
    calvex::Ref<calvex::String> m_FormerName;
};

// On a private field: serialized like a public one.
class SerializeField : public calvex::MObject
{
    CALVEX_CLASS(SerializeField, calvex::MObject);
};

// On a component class: a game object holds at most one component of the
// class, its subclasses included.
class DisallowMultipleInclusionAttribute : public calvex::MObject
{
    CALVEX_CLASS(DisallowMultipleInclusionAttribute, calvex::MObject);
};

// On a component class: the script runs in the editor too.
class RunInEditorAttribute : public calvex::MObject
{
    CALVEX_CLASS(RunInEditorAttribute, calvex::MObject);
};

// On a component class: adding it adds the named component classes first
// when the game object lacks them. The constructor sets the first type only.
class RequiredComponentsAttribute : public calvex::MObject
{
    CALVEX_CLASS(RequiredComponentsAttribute, calvex::MObject);
    void Ctor(calvex::Ref<calvex::MObject> requiredComponent) { m_Type0 = requiredComponent; }
    calvex::Ref<calvex::MObject> m_Type0;
    calvex::Ref<calvex::MObject> m_Type1;
    calvex::Ref<calvex::MObject> m_Type2;
};

// Attaches RequiredComponentsAttribute(typeof(required)) to a class as it
// registers; required is an engine component class or a script class.
void RequireComponent(calvex::ClassInfo& klass, const calvex::ClassInfo* required);
template <class R, class T> void RequireComponent(calvex::ClassBuilder<T>& r)
{
    RequireComponent(r.Class(), calvex::ClassOf<R>());
}

// Registers the attribute classes with the engine API assembly.
void RegisterAttributeClasses(calvex::AssemblyBuilder& assembly);
} // namespace OrvelEngine
