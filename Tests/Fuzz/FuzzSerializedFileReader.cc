// Feeds arbitrary bytes to the serialized-file reader: the header, metadata
// and tables, every object through the read pass the file calls for, and the
// data tool's field printer over each object's stored tree.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/OrvelData/StoredFieldPrinter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Caps the work for one input, since a file's object table may list many entries.
constexpr size_t kMaximumObjectsRead = 64;

// The object type every table entry is read into. Its fields cover an integer, a float, an array
// and a string.
class FuzzAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 290;
    FuzzAsset(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }

    int32_t m_Count = 0;
    float m_Scale = 0;
    dynamic_array<int32_t> m_Values;
    String m_Text;

    // The order of these calls is the layout a plain stream read expects, with the base class's
    // fields first. The names are what a read against a stored tree matches, so both order and
    // names matter.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Text, "m_Text");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(FuzzAsset)

bool Initialize()
{
    // Runs once, from the static in the entry point. NamedObject is registered before FuzzAsset,
    // which names it as its base class.
    StartQuietFuzzing();
    CreateClassRegistryStorage();
    RegisterClass_NamedObject();
    Object::RegisterClass(FuzzAsset::kClassID, NamedObject::kClassID, "FuzzAsset", sizeof(FuzzAsset),
                          &ProduceObject<FuzzAsset>, false);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size < 1)
        return 0;
    // Bit 0 of the first byte sets the open option and bit 1 sets a flag for the printer below, so
    // a first byte of 3 turns on both. The file itself starts at the second byte.
    const uint32_t options = (data[0] & 1) ? kSerializedFileAnyVersionHidden : 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    SerializedAssetFile file;
    if (file.InitializeRead(source, options, 0, -1) != kSerializedFileOpened)
        return 0;
    size_t read = 0;
    for (const auto& [localID, entry] : file.GetObjectTable())
    {
        // The counter is compared before it is raised, so 64 objects are read and the loop stops
        // on reaching a 65th.
        if (read++ == kMaximumObjectsRead)
            break;
        // A new asset for each entry keeps values read for one object from showing up in the next.
        FuzzAsset asset;
        const TypeTree* stored = nullptr;
        bool tolerant = false;
        file.ReadObject(localID, 1, true, &stored, &tolerant, asset);
        dynamic_array<uint8_t> objectBytes(kMemTempAlloc);
        // Printing needs both the stored tree and the object's raw bytes; an entry lacking either
        // is skipped and the loop goes on.
        if (stored == nullptr || !file.ReadObjectBytes(localID, objectBytes))
            continue;
        std::string output;
        StoredFieldError error;
        // The text and the error are both discarded; the run is there to exercise the printer on
        // bytes that may not fit their tree.
        PrintStoredFields(stored->Root(), objectBytes.data(), objectBytes.size(), file.IsByteSwapped(),
                          (data[0] & 2) != 0, "", output, error);
    }
    return 0;
}
