// Runs the read passes of every engine class start-up registers over
// arbitrary object bytes: the native and byte-swapped reads, and the tolerant read against the
// class's own layout and against the same layout with its first field renamed
// (so the fields after it are found by search). The input is a 16-bit
// little-endian class ID, then the object's bytes. An ID no class has picks one
// by position instead, so any input reaches a class; seeds name theirs by ID,
// so classes added later do not move them to another class.
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
struct ProducibleClass
{
    int32_t classID;
    TypeTree* tree;
    TypeTree* renamed;
};

std::vector<ProducibleClass>* s_Classes = nullptr;

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    RegisterDefaultTypeConversions();
    s_Classes = new std::vector<ProducibleClass>();
    for (int32_t classID = 0; classID < kClassIDMatrixWidth; ++classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        if (object == nullptr)
            continue;
        TypeTree* tree = new TypeTree(kMemTypeTree);
        GenerateObjectTypeTree(*object, *tree, 0);
        TypeTree* renamed = new TypeTree(*tree);
        TypeTreeIterator first = renamed->Root().FirstChild();
        if (!first.IsNull())
            renamed->SetFieldName(first, "m_NotStoredAnyMore");
        s_Classes->push_back({classID, tree, renamed});
        DestroyObjectInstance(object);
    }
    return true;
}

template <typename Reader> void ReadNatively(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    Reader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    if constexpr (std::is_same_v<Reader, BinaryStreamReader>)
        object.VirtualTransferRead(reader);
    else
        object.VirtualTransferSwappedRead(reader);
    reader.GetCachedReader().End();
}

void ReadTolerantly(Object& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes,
                    uint32_t options)
{
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader.Init(stored.Root(), 0, static_cast<int64_t>(bytes.size()), options, kMemBaseObject)
        .Start(&source, 0, bytes.size());
    object.VirtualTransferSafeRead(reader);
    reader.GetCachedReader().End();
}
// Light probes check their cells at load; a query afterwards shows that what
// was kept cannot lead the walk outside the arrays.
void ProbeAfterRead(Object& object)
{
    if (object.GetClassID() != LightProbes::kClassID)
        return;
    auto& probes = static_cast<LightProbes&>(object);
    probes.AfterLoad(0);
    int32_t hint = 0;
    float weights[4];
    float t = 0.0f;
    SphericalHarmonicsL2 out;
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(0.3f, 0.6f, 0.2f), Vector3f(50, -20, 7)})
        probes.GetInterpolatedProbe(p, hint, weights, t, out, 1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size < 2 || s_Classes->empty())
        return 0;
    const int32_t wanted = int32_t(data[0]) | int32_t(data[1]) << 8;
    const ProducibleClass* chosen = &(*s_Classes)[size_t(wanted) % s_Classes->size()];
    for (const ProducibleClass& candidate : *s_Classes)
        if (candidate.classID == wanted)
            chosen = &candidate;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 2, data + size);
    Object* object = Object::Produce(chosen->classID, 0, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        return 0;
    ReadNatively<BinaryStreamReader>(*object, bytes);
    ReadNatively<SwappedBinaryStreamReader>(*object, bytes);
    ReadTolerantly(*object, *chosen->tree, bytes, 0);
    ReadTolerantly(*object, *chosen->renamed, bytes, kSwapEndianess);
    ProbeAfterRead(*object);
    DestroyObjectInstance(object);
    return 0;
}
