#pragma once

#include "Platform/Calvex/Calvex.h"

struct Coroutine;

namespace OrvelEngine
{
// The handle of a running coroutine; its first field is the native record.
class Coroutine : public calvex::MObject
{
    CALVEX_CLASS(Coroutine, calvex::MObject);
    // Tells the native coroutine its handle is gone (a finished one is freed).
    void Finalize();
    ::Coroutine* m_Record;
};
} // namespace OrvelEngine
