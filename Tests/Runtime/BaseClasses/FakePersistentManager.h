/*
 * Stands in for the persistent manager in object tests, with no files behind it. A test fills the
 * tables through the setters and then runs engine code, which reaches this object through the
 * installed interface pointer. The tables for loading, pending objects, references and
 * availability are separate, so an ID known to one need not be known to the others. The public
 * counters show which calls the tested code made.
 */
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"

#include <map>
#include <utility>

// An in-memory persistent manager: file references are a table, "loading" an
// ID registers an object prepared for it, and every call is counted. It
// installs itself for its lifetime.
class FakePersistentManager : public PersistentManagerInterface
{
public:
    FakePersistentManager() { SetPersistentManagerInterface(this); }
    // Leaves no manager installed rather than putting an earlier one back, so the lifetimes of two
    // fakes must not overlap.
    ~FakePersistentManager() override { SetPersistentManagerInterface(nullptr); }

    // A stored object: its ID, where it lives, whether its class can be produced.
    void AddStoredObject(int32_t instanceID, FileReference reference, bool available = true)
    {
        m_References[instanceID] = reference;
        m_Available[instanceID] = available;
    }
    // LoadObject of the ID registers this object under it.
    void SetLoadable(int32_t instanceID, Object* object) { m_Loadable[instanceID] = object; }
    void SetPending(int32_t instanceID, Object* object) { m_Pending[instanceID] = object; }

    Object* LoadObject(int32_t instanceID) override
    {
        ++loadCalls;
        auto it = m_Loadable.find(instanceID);
        if (it == m_Loadable.end())
            return nullptr;
        Object* object = it->second;
        // A prepared object loads once: a second LoadObject of the same ID is counted but returns
        // null. The pointer is copied out first because erase invalidates the iterator.
        m_Loadable.erase(it);
        object->SetInstanceID(instanceID);
        Object::RegisterLoadedObject(object);
        return object;
    }
    // Reads the same table as FindLoadedPendingObject and leaves the entry in place; only the
    // counters tell the two calls apart.
    Object* FindOrProduceObjectForLoading(int32_t instanceID) override
    {
        ++produceCalls;
        auto it = m_Pending.find(instanceID);
        return it != m_Pending.end() ? it->second : nullptr;
    }
    Object* FindLoadedPendingObject(int32_t instanceID) override
    {
        ++pendingCalls;
        auto it = m_Pending.find(instanceID);
        return it != m_Pending.end() ? it->second : nullptr;
    }
    void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) override
    {
        auto it = m_References.find(instanceID);
        // An unknown ID leaves the caller's reference as it was.
        if (it != m_References.end())
            reference = it->second;
    }
    void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID) override
    {
        ++referenceLookups;
        // The null reference 0/0 leaves the caller's instanceID untouched, although the lookup has
        // been counted.
        if (reference.fileIndex == 0 && reference.pathID == 0)
            return;
        for (const auto& [id, stored] : m_References)
        {
            if (stored.fileIndex == reference.fileIndex && stored.pathID == reference.pathID)
            {
                instanceID = id;
                return;
            }
        }
        // An unseen reference gets a new even ID, 20002 first and then 20004. It is stored, so
        // asking again gives the same ID, but it has no entry in m_Available and counts as
        // unavailable.
        m_NextInstanceID += 2;
        m_References[m_NextInstanceID] = reference;
        instanceID = m_NextInstanceID;
    }
    bool IsObjectAvailable(int32_t instanceID) override
    {
        auto it = m_Available.find(instanceID);
        return it != m_Available.end() && it->second;
    }

    int loadCalls = 0;
    int produceCalls = 0;
    int pendingCalls = 0;
    int referenceLookups = 0;

private:
    std::map<int32_t, FileReference> m_References;
    std::map<int32_t, bool> m_Available;
    std::map<int32_t, Object*> m_Loadable;
    std::map<int32_t, Object*> m_Pending;
    int32_t m_NextInstanceID = 20000;
};
