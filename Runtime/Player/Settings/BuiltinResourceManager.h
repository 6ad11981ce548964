#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class Object;

// The index of the engine's built-in assets file ("Library/orvel default
// resources"): a fixed table of (name, class ID) pairs, each bound to the
// object with a fixed local ID in that file. Objects load on first request
// and stay loaded until UnloadAllResources. Main thread only.
class BuiltinResourceManager
{
public:
    // Name and class ID first in the order the lookups search them.
    struct Resource
    {
        const char* name; // the program's own text, not copied
        int32_t classID;
        int64_t localID;
        int32_t instanceID;
    };

    BuiltinResourceManager() : m_Resources(kMemResource) {}

    // Binds the whole table to the file and serves every name from then on; once, at graphics start-up.
    void RegisterResources();
    void RegisterResource(int64_t localID, const char* name, int32_t classID);
    // The object registered under exactly (classID, name), loaded on first request; null (logged) when it
    // is not registered, not in the file or of another class. Before RegisterResources only a few names
    // are answered (null without a message for the rest).
    Object* GetResource(int32_t classID, const char* name);
    // 0 when not registered; never loads.
    int32_t GetResourceInstanceID(int32_t classID, const char* name) const;
    // Destroys every loaded built-in object and forgets the table; only the early names are answered again.
    void UnloadAllResources();

    const char* GetFilePath() const { return m_FilePath.c_str(); }
    const dynamic_array<Resource>& GetResources() const { return m_Resources; }

private:
    const Resource* Find(int32_t classID, const char* name) const;

    dynamic_array<Resource> m_Resources;
    String m_FilePath;
    bool m_AllowAllNames = false;
};

// The one instance, created empty by the engine's initialisation table.
BuiltinResourceManager& GetBuiltinResourceManager();
// Null before that initialisation and after clean-up.
BuiltinResourceManager* GetBuiltinResourceManagerPtr();

// One entry of the built-in table: its local ID in the file, name and class.
struct BuiltinResourceEntry
{
    int64_t localID;
    const char* name;
    int32_t classID;
};
// Every built-in resource in registration order (also what the content builder writes).
const BuiltinResourceEntry* GetBuiltinResourceTable(size_t& count);
