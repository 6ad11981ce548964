#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

// What must be loaded before a scene or the global settings can be used:
// a shared-assets file keeps one at local ID 1. m_Assets are read ahead of
// the scene's own objects; m_Dependencies name asset bundles whose preload
// assets come too. Only loaded from files, never created at run time.
class PreloadData : public NamedObject
{
public:
    static constexpr int32_t kClassID = 150;

    PreloadData(int32_t label, CreationMode mode);
    ~PreloadData() override = default;

    int32_t GetClassID() const override { return kClassID; }
    bool SkipReferenceScan() const override { return true; }

    // Sets output's length to the asset count and copies their instance IDs in file order (0 for null).
    void GetAssetInstanceIDs(dynamic_array<int32_t>& output) const;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<String> m_Dependencies;
};

// Registers PreloadData (and NamedObject first when it is not registered yet).
void RegisterClass_PreloadData();
