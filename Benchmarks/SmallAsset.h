#pragma once

// The small asset the loading benchmarks write and read: a name, two numbers
// and a short array. Each benchmark program includes this once.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/ObjectTransfer.h"

namespace
{
class SmallAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 290;
    SmallAsset(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    int32_t m_Count = 0;
    float m_Scale = 0;
    dynamic_array<int32_t> m_Values;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SmallAsset)
} // namespace
