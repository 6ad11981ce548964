/*
 * Turns the preload asset list into instance IDs and registers the class, handing the
 * global-manager loading a callback that reads the list through a plain Object reference.
 */
#include "Runtime/Loading/PreloadData.h"

#include "Runtime/BaseClasses/GameManagerLoading.h"

// The global-manager loading looks preload data up by this ID.
static_assert(PreloadData::kClassID == 150);

PreloadData::PreloadData(int32_t label, CreationMode mode)
    : NamedObject(label, mode), m_Assets(kMemDynamicArray), m_Dependencies(kMemDynamicArray)
{
}

void PreloadData::GetAssetInstanceIDs(dynamic_array<int32_t>& output) const
{
    // Can stay uninitialised because the loop writes every slot.
    output.resize_uninitialized(m_Assets.size());
    for (size_t i = 0; i < m_Assets.size(); ++i)
        output[i] = m_Assets[i].GetInstanceID();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterClass_PreloadData()
{
    // The base goes in first since the registration below names it as parent; the check avoids
    // registering it twice.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(PreloadData::kClassID, NamedObject::kClassID, "PreloadData", sizeof(PreloadData),
                          &ProduceObject<PreloadData>, false);
    SetPreloadDataAssets([](const Object& preloadData, dynamic_array<int32_t>& assets)
                         { static_cast<const PreloadData&>(preloadData).GetAssetInstanceIDs(assets); });
}
