#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// A managed holder of a native pointer. Two holders are equal when their
// pointers are; a holder of pointer zero equals null, as a released native
// object should.
namespace OrvelEngine
{
class PointerReference : public calvex::MObject
{
    CALVEX_CLASS(PointerReference, calvex::MObject);

public:
    static bool op_Equality(calvex::Ref<PointerReference> a, calvex::Ref<PointerReference> b);
    static bool op_Inequality(calvex::Ref<PointerReference> a, calvex::Ref<PointerReference> b)
    {
        return !op_Equality(a, b);
    }
    // The equality operator with the other object taken as a holder (null when it is none).
    bool Equals(calvex::Ref<calvex::MObject> other);
    int32_t GetHashCode() { return static_cast<int32_t>(m_Ptr); }

    intptr_t m_Ptr;
};
} // namespace OrvelEngine
