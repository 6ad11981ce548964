/*
 * Ties a coroutine handle to its native record: the finalizer reports the handle's end through an
 * internal call, then drops the pointer.
 */
#include "Scripts/EngineAPI/Core/Coroutine.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
InternalCall<void(ObjectPtr)> s_ReleaseCoroutine{"OrvelEngine.Coroutine::ReleaseCoroutine()"};
} // namespace

void Coroutine::Reflect(calvex::ClassBuilder<Coroutine>& r)
{
    r.Native(&Coroutine::m_Record);
    r.Finalizer(&Coroutine::Finalize);
}

void Coroutine::Finalize()
{
    s_ReleaseCoroutine(this);
    // The call receives the handle itself, so the record is cleared only afterwards.
    m_Record = nullptr;
}
} // namespace OrvelEngine
