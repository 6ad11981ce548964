/*
 * Turns instance IDs into file references while built objects are written, from places recorded
 * beforehand. An object must be placed, and the written file set, before a reference to it is
 * written; otherwise the reference comes out null.
 */
#include "Tools/OrvelBuild/ReferenceTable.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <algorithm>
#include <stdexcept>

void ReferenceTable::Place(int32_t instanceID, int32_t file, int64_t localID)
{
    if (instanceID <= 0 || instanceID % 2 != 0)
        throw std::invalid_argument("an object to place needs a positive, even instance ID");
    const size_t slot = size_t(instanceID) / 2;
    // At least doubles, so placing IDs in sequence seldom reallocates. Slots skipped over keep
    // file -1 and read as unplaced.
    if (slot >= m_Places.size())
        m_Places.resize(std::max(slot + 1, 2 * m_Places.size()));
    m_Places[slot] = {file, localID};
}

// Keeps the pointer, not a copy, so the list must live until another is set.
void ReferenceTable::SetWrittenFile(int32_t file, std::vector<int32_t>* externals)
{
    m_WrittenFile = file;
    m_Externals = externals;
}

Object* ReferenceTable::LoadObject(int32_t instanceID)
{
    return GetInstanceIDMap()->FindObject(instanceID);
}

void ReferenceTable::FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID)
{
    // The read pass of a built object takes instance IDs as they are.
    instanceID = reference.fileIndex;
}

void ReferenceTable::InstanceIDToFileReference(int32_t instanceID, FileReference& reference)
{
    reference = FileReference{};
    if (instanceID <= 0 || instanceID % 2 != 0 || size_t(instanceID) / 2 >= m_Places.size() ||
        m_WrittenFile < 0 || m_Externals == nullptr)
        return;
    const Location place = m_Places[size_t(instanceID) / 2];
    if (place.file < 0)
        return;
    reference.pathID = place.localID;
    if (place.file == m_WrittenFile)
        return;
    std::vector<int32_t>& externals = *m_Externals;
    auto at = std::find(externals.begin(), externals.end(), place.file);
    if (at == externals.end())
        at = externals.insert(externals.end(), place.file);
    // External numbers start at 1 because 0 means the written file itself: with externals {7}, a
    // first reference to file 9 appends it and gets 2.
    reference.fileIndex = static_cast<int32_t>(at - externals.begin()) + 1;
}
