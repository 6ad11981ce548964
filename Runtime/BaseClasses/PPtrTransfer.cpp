/*
 * Moves a pointer's instance ID through each kind of transfer pass. The writer and readers handle
 * a file ID followed by a path ID, converting through the persistent manager's hooks when the pass
 * works on a serialized file and carrying the raw ID in the file ID otherwise. The remapper
 * touches no fields, and the type tree builder only describes them.
 */
#include "Runtime/BaseClasses/PPtrTransfer.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

namespace
{
// Both halves of a stored reference are hidden from the editor's inspector.
constexpr uint32_t kReferenceFieldFlags = 0x1;

bool UsesFileReferences(uint32_t options)
{
    return (options & kReadWriteFromSerializedFile) != 0;
}

template <typename Reader> void ReadPPtr(int32_t& instanceID, Reader& transfer)
{
    // Both fields are read before the mode is tested, so the stream advances past the whole pair
    // even when the path ID goes unused.
    FileReference reference;
    transfer.Transfer(reference.fileIndex, "m_FileID");
    transfer.Transfer(reference.pathID, "m_PathID");
    if (UsesFileReferences(transfer.GetOptions()))
        FileReferenceToInstanceID(reference, instanceID);
    else
        instanceID = reference.fileIndex;
}
} // namespace

void TransferPPtr(int32_t& instanceID, BinaryStreamWriter& transfer)
{
    // In memory, ID 42 is written as 42 and 0. For a file the hook overwrites both halves, so an
    // ID that belongs to no file is stored as 0 and 0, not as its raw value.
    FileReference reference{instanceID, 0};
    if (UsesFileReferences(transfer.GetOptions()))
        InstanceIDToFileReference(instanceID, reference);
    transfer.Transfer(reference.fileIndex, "m_FileID");
    transfer.Transfer(reference.pathID, "m_PathID");
}

void TransferPPtr(int32_t& instanceID, BinaryStreamReader& transfer)
{
    ReadPPtr(instanceID, transfer);
}

void TransferPPtr(int32_t& instanceID, SwappedBinaryStreamReader& transfer)
{
    ReadPPtr(instanceID, transfer);
}

void TransferPPtr(int32_t& instanceID, TolerantBinaryReader& transfer)
{
    if (UsesFileReferences(transfer.GetOptions()))
    {
        // A half that was not stored counts as 0.
        FileReference reference;
        transfer.Transfer(reference.fileIndex, "m_FileID");
        transfer.Transfer(reference.pathID, "m_PathID");
        FileReferenceToInstanceID(reference, instanceID);
        return;
    }
    // Without a stored "m_FileID" the pointer keeps its value.
    transfer.Transfer(instanceID, "m_FileID");
}

void TransferPPtr(int32_t& instanceID, PPtrRemapper& transfer)
{
    transfer.RemapInstanceID(instanceID);
}

void TransferPPtr(int32_t& instanceID, TypeTreeBuilder& transfer)
{
    // A placeholder that gives the second node its 64-bit type; names and order must match what
    // the writer emits.
    int64_t pathID = 0;
    transfer.Transfer(instanceID, "m_FileID", kReferenceFieldFlags);
    transfer.Transfer(pathID, "m_PathID", kReferenceFieldFlags);
}
