#include "Scripts/EngineAPI/GUI/GUITargetAttribute.h"

#include <cassert>

using calvex::ClassInfo;
using calvex::MethodInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
const MethodInfo* FindInstanceMethod(const ClassInfo* klass, std::string_view name)
{
    for (; klass != nullptr; klass = klass->parent)
        for (const auto& method : klass->methods)
            if (!method->IsStatic() && method->name == name)
                return method.get();
    return nullptr;
}
} // namespace

void GUITargetAttribute::Reflect(calvex::ClassBuilder<GUITargetAttribute>& r)
{
    r.Field("displayMask", &GUITargetAttribute::m_DisplayMask, Public);
    r.Method(".ctor", static_cast<void (GUITargetAttribute::*)()>(&GUITargetAttribute::Ctor));
    r.Method(".ctor", static_cast<void (GUITargetAttribute::*)(int32_t)>(&GUITargetAttribute::Ctor));
    r.Method("GetGUITargetAttrValue", &GUITargetAttribute::GetGUITargetAttrValue, Public | Static);
}

int32_t GUITargetAttribute::GetGUITargetAttrValue(Ref<MObject> type, Ref<calvex::String> name)
{
    const ClassInfo* klass = type.IsNull() ? nullptr : calvex::ClassOfTypeObject(type.Get());
    if (klass == nullptr || name.IsNull())
        return -1;
    const MethodInfo* method = FindInstanceMethod(klass, name->ToUtf8());
    if (method == nullptr)
        return -1;
    const ClassInfo* attributeClass = calvex::ClassOf<GUITargetAttribute>();
    for (const Ref<MObject>& attribute : calvex::NewMethodAttributes(method, attributeClass))
        if (attribute->GetClass() == attributeClass)
            return static_cast<GUITargetAttribute*>(attribute.Get())->m_DisplayMask;
    return -1;
}

void AddGUITarget(ClassInfo& klass, std::string_view method, int32_t displayMask)
{
    MethodInfo* found = nullptr;
    for (auto& candidate : klass.methods)
        if (!candidate->IsStatic() && candidate->name == method)
            found = candidate.get();
    assert(found != nullptr && "AddGUITarget names a method the class registers");
    if (found == nullptr)
        return;
    calvex::AddMethodAttribute(*found, calvex::ClassOf<GUITargetAttribute>(),
                               [displayMask]
                               { return Ref<MObject>(calvex::New<GUITargetAttribute>(displayMask).Get()); });
}
} // namespace OrvelEngine
