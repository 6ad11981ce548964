#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <cstddef>

// The kit's foundation: the one allocator and error sink of the process.
// While a foundation lives, every block Bullet and the kit allocate comes from
// its allocator; errors the kit reports go to its error callback when their
// code is in the error level. One foundation at a time.
namespace pkit
{
class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // A block of size bytes aligned to 16, or null.
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* pointer) = 0;
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

class Foundation
{
public:
    // Reports are passed on only when their code is in this mask.
    void setErrorLevel(int32_t mask) { m_ErrorLevel = mask; }
    int32_t getErrorLevel() const { return m_ErrorLevel; }
    // Ends the foundation; Bullet allocates from the C heap again.
    void release();

    AllocatorCallback& getAllocator() { return m_Allocator; }
    ErrorCallback& getErrorCallback() { return m_Errors; }

private:
    friend Foundation* CreateFoundation(uint32_t, AllocatorCallback&, ErrorCallback&);
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors)
    {
    }
    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    int32_t m_ErrorLevel = kErrorAll;
};

constexpr uint32_t kKitVersion = 0x03030100;

// Null when version is not the kit's or a foundation already lives.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
// The living foundation, or null.
Foundation* GetFoundation();

// A kit error, passed to the foundation's callback (dropped without one).
void ReportError(ErrorCode code, const char* message, const char* file, int line);

// Kit objects allocate through the foundation.
void* KitAllocate(size_t size, const char* typeName);
void KitFree(void* pointer);

// Base of the kit's objects: their storage comes from the foundation's allocator.
struct KitAllocated
{
    static void* operator new(size_t size) { return KitAllocate(size, "pkit object"); }
    static void operator delete(void* pointer) { KitFree(pointer); }
};
} // namespace pkit
