// orvel-sample-data: writes the small serialized file the build ships as its
// sample data (two text assets and a reference to a shared-assets file), so
// `orvel-data inspect` and `dump` have a real file to show.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A text asset as stored: its name and its text.
class SampleTextAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 49;
    SampleTextAsset(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }

    String m_Script;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SampleTextAsset)

bool WriteSample(const char* path)
{
    const struct
    {
        int64_t pathID;
        const char* name;
        const char* text;
    } kTexts[] = {
        {1, "readme", "Sample data of the Orvel engine, written by the build."},
        {2, "credits", "Orvel engine team"},
    };
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    for (const auto& text : kTexts)
    {
        SampleTextAsset asset(kMemBaseObject, kCreationModeNormal);
        asset.SetName(text.name);
        asset.m_Script = String(text.text);
        writer.AddObject(text.pathID, asset);
    }
    const uint32_t guid[4] = {0x5eed0001, 0, 0, 0};
    writer.AddExternal("sharedassets0.assets", guid, 2);
    return writer.WriteToPath(path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        ConsolePrintf("Usage: orvel-sample-data <output-file>\n");
        return 2;
    }
    InitializeMemory();
    CreateClassRegistryStorage();
    RegisterClass_NamedObject();
    Object::RegisterClass(SampleTextAsset::kClassID, NamedObject::kClassID, "TextAsset",
                          sizeof(SampleTextAsset), &ProduceObject<SampleTextAsset>, false);
    bool written = WriteSample(argv[1]);
    if (!written)
        ConsolePrintf("orvel-sample-data: unable to write '%s'\n", argv[1]);
    DestroyClassRegistryStorage();
    CleanupMemory();
    return written ? 0 : 1;
}
