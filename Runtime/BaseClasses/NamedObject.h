#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Core/Strings/InternedString.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ObjectTransfer.h"

// The base of every named asset: carries the serialized name "m_Name".
class NamedObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 130;

    NamedObject(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    ~NamedObject() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Never null; "" until a name is set.
    const char* GetName() const override { return m_Name.c_str(); }
    // Replaces the name, under the object's own label, only when the text differs.
    void SetName(const char* name) override;

    // "m_Name" as a string (meta flag 1); a name read replaces the current one.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        String name(GetName());
        transfer.Transfer(name, "m_Name", 0x1);
        SetName(name.c_str());
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    InternedString m_Name;
};

// Registers NamedObject (abstract) and its bases.
void RegisterClass_NamedObject();
