/*
 * Answers questions about the attributes on a component class by walking from the class through
 * its bases and stopping short of MonoBehaviour. The queries share one chain builder but read it
 * differently: required components and the editor check go from the class upwards, the
 * multiple-inclusion query from the most basic class down. Markers are tested on the attribute
 * classes alone, while required components need attribute instances, since the instances' slots
 * hold the answer.
 */
#include "Scripts/EngineAPI/Core/AttributeHelperEngine.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <vector>

using calvex::ClassInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The classes from the type's own up to the last one below MonoBehaviour (or the root).
std::vector<const ClassInfo*> ChainBelowMonoBehaviour(const Ref<MObject>& type)
{
    std::vector<const ClassInfo*> chain;
    const ClassInfo* monoBehaviour = calvex::ClassOf<MonoBehaviour>();
    const ClassInfo* klass = type.IsNull() ? nullptr : calvex::ClassOfTypeObject(type.Get());
    // For C deriving from B deriving from MonoBehaviour the chain is C, B. MonoBehaviour itself
    // and a null type give an empty chain; a class that does not derive from MonoBehaviour is
    // followed until its parent is null.
    for (; klass != nullptr && klass != monoBehaviour; klass = klass->parent)
        chain.push_back(klass);
    return chain;
}

// Asks the class's own attributes only: markers are not inherited here.
bool CarriesItself(const ClassInfo* klass, const ClassInfo* attribute)
{
    for (const ClassInfo* own : klass->attributes)
        if (calvex::IsSubclassOf(own, attribute))
            return true;
    return false;
}

// Builds an array whose element class is System.Type, although the caller holds it as a plain
// object. Null entries stay in place as null elements, so the length equals that of the input.
Ref<MObject> TypeArray(const std::vector<MObject*>& types)
{
    const ClassInfo* typeClass = calvex::FindClassInImage(calvex::CorlibImage(), "System", "Type");
    auto* array = static_cast<calvex::Array<Ref<MObject>>*>(
        calvex::NewArrayOfClass(calvex::ArrayClassOf(typeClass), static_cast<int64_t>(types.size())));
    Ref<MObject> result(array);
    for (uint32_t i = 0; i < types.size(); ++i)
        (*array)[i] = Ref<MObject>(types[i]);
    return result;
}
} // namespace

void AttributeHelperEngine::Reflect(calvex::ClassBuilder<AttributeHelperEngine>& r)
{
    r.StaticCtor(&AttributeHelperEngine::StaticInit);
    r.Method("GetRequiredComponents", &AttributeHelperEngine::GetRequiredComponents, Public | Static);
    r.Method("CheckIsEditorScript", &AttributeHelperEngine::CheckIsEditorScript, Public | Static);
    r.Method("GetParentTypeDisallowingMultipleInclusion",
             &AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion, Public | Static);
}

void AttributeHelperEngine::StaticInit()
{
    auto single = [](const ClassInfo* element)
    { return Ref<MObject>(calvex::NewArrayOfClass(calvex::ArrayClassOf(element), 1)); };
    s_DisallowMultipleInclusionArray = single(calvex::ClassOf<DisallowMultipleInclusionAttribute>());
    s_RunInEditorArray = single(calvex::ClassOf<RunInEditorAttribute>());
    s_RequiredComponentsArray = single(calvex::ClassOf<RequiredComponentsAttribute>());
}

Ref<MObject> AttributeHelperEngine::GetRequiredComponents(Ref<MObject> type)
{
    const ClassInfo* attributeClass = calvex::ClassOf<RequiredComponentsAttribute>();
    const ClassInfo* monoBehaviour = calvex::ClassOf<MonoBehaviour>();
    bool listed = false;
    std::vector<MObject*> list;
    for (const ClassInfo* klass : ChainBelowMonoBehaviour(type))
    {
        // Instances come from this class only; the outer loop supplies those of the bases, so no
        // requirement is collected twice through inheritance.
        const std::vector<Ref<MObject>> attributes = calvex::NewOwnAttributes(klass, attributeClass);
        for (const Ref<MObject>& attribute : attributes)
        {
            auto& required = static_cast<RequiredComponentsAttribute&>(*attribute.Get());
            const std::vector<MObject*> slots = {required.m_Type0.Get(), required.m_Type1.Get(),
                                                 required.m_Type2.Get()};
            // The shortcut may return early because the next class up is MonoBehaviour, so no base
            // can add more, and nothing was collected before. It also serves a subclass without
            // requirements of its own: with one requirement T on its base, the result is T, null,
            // null.
            if (!listed && attributes.size() == 1 && klass->parent == monoBehaviour)
                return TypeArray(slots);
            // Set even when all three slots are null, so that such an attribute can yield an empty
            // array instead of null. Types named more than once are kept more than once.
            listed = true;
            for (MObject* slot : slots)
                if (slot != nullptr)
                    list.push_back(slot);
        }
    }
    return listed ? TypeArray(list) : Ref<MObject>();
}

bool AttributeHelperEngine::CheckIsEditorScript(Ref<MObject> type)
{
    for (const ClassInfo* klass : ChainBelowMonoBehaviour(type))
        if (CarriesItself(klass, calvex::ClassOf<RunInEditorAttribute>()))
            return true;
    return false;
}

Ref<MObject> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<MObject> type)
{
    const std::vector<const ClassInfo*> chain = ChainBelowMonoBehaviour(type);
    // Read backwards so that the most basic marked class wins: if C and its base B both carry the
    // marker, the answer is B.
    for (auto klass = chain.rbegin(); klass != chain.rend(); ++klass)
        if (CarriesItself(*klass, calvex::ClassOf<DisallowMultipleInclusionAttribute>()))
            return Ref<MObject>(calvex::TypeObjectOf(*klass));
    return Ref<MObject>();
}
} // namespace OrvelEngine
