/*
 * Declares the open generic list class and registers one closed instance for each element type the
 * core uses. The definition is returned so that later registration code can hang instances for its
 * own element types on it.
 */
#include "Scripts/WidgetKit/Core/BufferList.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
using calvex::ClassInfo;

const ClassInfo* RegisterBufferLists(calvex::AssemblyBuilder& a)
{
    ClassInfo* definition =
        calvex::DeclareClass(a.GetImage(), kManagedNamespace, "BufferList`1", nullptr, calvex::TA::Public);
    // The definition must be complete before the calls below, because each instance stores this
    // pointer as its genericDefinitionClass.
    definition->genericDefinition = true;
    definition->byValue = calvex::TypeInfo{calvex::kTypeGenericInst, definition};

    using namespace OrvelEngine;
    RegisterBufferListOf<calvex::Ref<calvex::MObject>>(a, definition, calvex::ClassOf<calvex::MObject>());
    RegisterBufferListOf<Vector3>(a, definition, calvex::ClassOf<Vector3>());
    RegisterBufferListOf<Vector2>(a, definition, calvex::ClassOf<Vector2>());
    RegisterBufferListOf<Vector4>(a, definition, calvex::ClassOf<Vector4>());
    RegisterBufferListOf<Color32>(a, definition, calvex::ClassOf<Color32>());
    RegisterBufferListOf<Color>(a, definition, calvex::ClassOf<Color>());
    RegisterBufferListOf<int32_t>(a, definition, calvex::ClassOf<int32_t>());
    RegisterBufferListOf<float>(a, definition, calvex::ClassOf<float>());
    return definition;
}
} // namespace WidgetKit
