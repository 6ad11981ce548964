/*
 * Serialises an object into a byte array and parses such an array back into an object, then chains
 * the two through a temporary array to copy one object onto another. The copy first compares the
 * classes and, where layouts are per object, the generated type trees, because the read pass is
 * given only the bytes and no description of them.
 */
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTree.h"

namespace
{
constexpr int32_t kCreatedFromCodeMode = 4;

bool HaveSameLayout(Object& source, Object& destination)
{
    if (!source.HasPerObjectLayout(destination))
        return true;
    TypeTree sourceTree(kMemTypeTree);
    TypeTree destinationTree(kMemTypeTree);
    // Hierarchy links are left out here as in the copy itself, so objects that differ only there
    // still match.
    GenerateObjectTypeTree(source, sourceTree, kIgnoreHierarchyLinks);
    GenerateObjectTypeTree(destination, destinationTree, kIgnoreHierarchyLinks);
    return TypeTree::Equals(sourceTree.Root(), destinationTree.Root());
}
} // namespace

bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options)
{
    bytes = dynamic_array<uint8_t>(bytes.get_memory_label());
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(options, kRunningPlatform);
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    const uint64_t written = writer.GetCachedWriter().GetPosition();
    // The left operand ends the writer first, so the array's size is compared only once writing is
    // over.
    if (!writer.GetCachedWriter().End() || written != bytes.size())
    {
        ORVEL_LOG_ERROR("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader(options, object.GetMemoryLabel());
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    object.VirtualTransferRead(reader);
    // Stopping short of the end passes; only an end position past the array fails, and by then the
    // object has taken its values.
    if (reader.GetCachedReader().End() > bytes.size())
    {
        ORVEL_LOG_ERROR("Error while reading serialized data.");
        return false;
    }
    return true;
}

bool CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID() || !HaveSameLayout(source, destination))
    {
        ORVEL_LOG_ERROR("Source and Destination Types do not match");
        return false;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Both passes need the same options, or the reader would expect fields the writer left out.
    if (!WriteObjectToVector(source, bytes, kIgnoreHierarchyLinks) ||
        !ReadObjectFromVector(destination, bytes, kIgnoreHierarchyLinks))
        return false;
    destination.AfterLoad(kCreatedFromCodeMode);
    return true;
}
