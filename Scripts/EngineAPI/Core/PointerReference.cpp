/*
 * Compares managed holders of native pointers by pointer value, with Equals handing its work to
 * the equality operator.
 */
#include "Scripts/EngineAPI/Core/PointerReference.h"

#include "Platform/Calvex/Runtime.h"

namespace OrvelEngine
{
using calvex::MA::Public;
using calvex::MA::Static;

void PointerReference::Reflect(calvex::ClassBuilder<PointerReference>& r)
{
    r.Field("m_Ptr", &PointerReference::m_Ptr, calvex::FA::Private);
    r.Method("op_Equality", &PointerReference::op_Equality, Public | Static);
    r.Method("op_Inequality", &PointerReference::op_Inequality, Public | Static);
    r.Method("Equals", &PointerReference::Equals);
    r.Method("GetHashCode", &PointerReference::GetHashCode);
}

bool PointerReference::op_Equality(calvex::Ref<PointerReference> a, calvex::Ref<PointerReference> b)
{
    if (a.IsNull() && b.IsNull())
        return true;
    // Exactly one side is null here, so the other one's pointer decides: null against a holder of
    // 0 is true, against a holder of 16 false.
    if (a.IsNull() || b.IsNull())
        return (a.IsNull() ? b : a)->m_Ptr == 0;
    return a->m_Ptr == b->m_Ptr;
}

bool PointerReference::Equals(calvex::Ref<calvex::MObject> other)
{
    // An object that is no holder is compared as null, so a holder of pointer zero answers true
    // for it.
    const bool holder =
        !other.IsNull() && calvex::IsInstanceOf(other.Get(), calvex::ClassOf<PointerReference>());
    return op_Equality(holder ? calvex::Ref<PointerReference>(static_cast<PointerReference*>(other.Get()))
                              : calvex::Ref<PointerReference>(),
                       calvex::Ref<PointerReference>(this));
}
} // namespace OrvelEngine
