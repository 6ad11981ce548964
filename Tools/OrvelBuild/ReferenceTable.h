#pragma once

#include "Runtime/BaseClasses/PersistentManagerInterface.h"

#include <cstdint>
#include <vector>

// Where each built object goes, for the write pass's references: an object
// of the written file is (0, local ID), one of another file its external
// number, given in the order the written file first refers to it. Installed
// as the persistent manager while the builder makes and writes objects: the
// objects it refers to are the ones the builder made, not ones of files.
// Places are kept in one array by instance ID (the builder hands out even IDs
// in sequence), not one allocation each among the objects.
class ReferenceTable : public PersistentManagerInterface
{
public:
    // instanceID > 0 and even; a second place for one ID replaces the first.
    void Place(int32_t instanceID, int32_t file, int64_t localID);
    // The file whose bytes are written next (-1: none; references are then null). Its externals
    // are its list of file numbers, appended to as references first name them.
    void SetWrittenFile(int32_t file, std::vector<int32_t>* externals);
    // Forgets every place.
    void Clear() { m_Places = std::vector<Location>(); }

    Object* LoadObject(int32_t instanceID) override;
    Object* FindOrProduceObjectForLoading(int32_t instanceID) override { return LoadObject(instanceID); }
    Object* FindLoadedPendingObject(int32_t) override { return nullptr; }
    bool IsObjectAvailable(int32_t instanceID) override { return LoadObject(instanceID) != nullptr; }
    void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID) override;
    void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) override;

private:
    struct Location
    {
        int32_t file = -1; // -1: no object has the ID
        int64_t localID = 0;
    };
    std::vector<Location> m_Places; // by instance ID / 2
    int32_t m_WrittenFile = -1;
    std::vector<int32_t>* m_Externals = nullptr;
};
