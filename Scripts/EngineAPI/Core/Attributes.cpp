/*
 * Registers the engine's attribute classes and their members with the runtime, and attaches
 * component requirements to other classes. Markers register no members, as their presence on a
 * class or field is all they say. A requirement travels as a callback that builds the attribute
 * object, whose slots AttributeHelperEngine later reads.
 */
#include "Scripts/EngineAPI/Core/Attributes.h"

namespace OrvelEngine
{
using calvex::FA::Public;

void FormerlySerializedAsAttribute::Reflect(calvex::ClassBuilder<FormerlySerializedAsAttribute>& r)
{
    r.Field("m_FormerName", &FormerlySerializedAsAttribute::m_FormerName, calvex::FA::Private);
    r.Method(".ctor", &FormerlySerializedAsAttribute::Ctor);
    r.Property("formerName", &FormerlySerializedAsAttribute::get_formerName);
}

void SerializeField::Reflect(calvex::ClassBuilder<SerializeField>&)
{
}

void DisallowMultipleInclusionAttribute::Reflect(calvex::ClassBuilder<DisallowMultipleInclusionAttribute>&)
{
}

void RunInEditorAttribute::Reflect(calvex::ClassBuilder<RunInEditorAttribute>&)
{
}

void RequiredComponentsAttribute::Reflect(calvex::ClassBuilder<RequiredComponentsAttribute>& r)
{
    // All three slots are registered as public fields, though the constructor takes one type; the
    // second and third are not reachable through its parameter.
    r.Field("m_Type0", &RequiredComponentsAttribute::m_Type0, Public);
    r.Field("m_Type1", &RequiredComponentsAttribute::m_Type1, Public);
    r.Field("m_Type2", &RequiredComponentsAttribute::m_Type2, Public);
    r.Method(".ctor", &RequiredComponentsAttribute::Ctor);
}

void RequireComponent(calvex::ClassInfo& klass, const calvex::ClassInfo* required)
{
    // Captures the pointer by value, so the callback does not depend on this function's parameter
    // still existing. Each run makes a new type reference and a new attribute object.
    auto construct = [required]
    {
        calvex::Ref<calvex::MObject> type(calvex::TypeObjectOf(required));
        return calvex::Ref<calvex::MObject>(calvex::New<RequiredComponentsAttribute>(type).Get());
    };
    calvex::AddClassAttribute(klass, calvex::ClassOf<RequiredComponentsAttribute>(), construct);
}

void RegisterAttributeClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kEngine = "OrvelEngine";
    a.Class<FormerlySerializedAsAttribute>("OrvelEngine.Serialization", "FormerlySerializedAsAttribute");
    a.Class<SerializeField>(kEngine, "SerializeField");
    a.Class<DisallowMultipleInclusionAttribute>(kEngine, "DisallowMultipleInclusionAttribute");
    a.Class<RunInEditorAttribute>(kEngine, "RunInEditorAttribute");
    a.Class<RequiredComponentsAttribute>(kEngine, "RequiredComponentsAttribute");
}
} // namespace OrvelEngine
