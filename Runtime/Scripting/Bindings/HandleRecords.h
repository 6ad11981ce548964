#pragma once

#include "Runtime/Mono/ScriptingExceptions.h"

#include "Platform/Calvex/MObject.h"

#include <cstdint>

// The native records of handle objects (curves, gradients, offsets), which a
// handle keeps in its first field after the header: made by the handle's
// Init, freed by its Cleanup. Freeing zeroes the field, so that later calls
// raise NullReferenceException "GetRef" and a second clean-up does nothing.
template <class T> T*& HandleRecordField(ScriptingObjectPtr handle)
{
    return *reinterpret_cast<T**>(reinterpret_cast<uint8_t*>(handle) + calvex::kObjectHeaderSize);
}

// Nothing for a null handle or an empty field.
template <class T> void FreeHandleRecord(ScriptingObjectPtr handle)
{
    if (handle == nullptr)
        return;
    T*& record = HandleRecordField<T>(handle);
    delete record;
    record = nullptr;
}

// A new default record; one the handle already holds is freed, not leaked.
// A null handle raises "GetRef".
template <class T> T* NewHandleRecord(ScriptingObjectPtr handle)
{
    if (handle == nullptr)
        RaiseNullException("GetRef");
    FreeHandleRecord<T>(handle);
    T* record = new T();
    HandleRecordField<T>(handle) = record;
    return record;
}
