/*
 * Joins a coroutine frame to a managed enumerator object so that MoveNext can step through its
 * body. get_return_object allocates the object and hands it the frame, which the object's
 * destructor destroys. The coroutine starts suspended, so none of its body runs before the first
 * MoveNext.
 */
#include "Platform/Calvex/Enumerator.h"

#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Types.h"

namespace calvex
{
Enumerator Promise::get_return_object()
{
    Ref<EnumeratorObject> object(
        static_cast<EnumeratorObject*>(Heap::NewObject(ClassOf<EnumeratorObject>())));
    if (object.IsNull())
    {
        std::coroutine_handle<Promise>::from_promise(*this).destroy();
        RaiseOutOfMemory();
    }
    object->m_Frame = std::coroutine_handle<Promise>::from_promise(*this);
    object->m_Promise = this;
    return Enumerator(std::move(object));
}

EnumeratorObject::~EnumeratorObject()
{
    if (m_Frame)
        m_Frame.destroy();
}

bool EnumeratorObject::MoveNext()
{
    // Resuming a coroutine that has reached its final suspend is undefined, so m_Finished must
    // stop the call here.
    if (m_Finished || !m_Frame)
        return false;
    Ref<EnumeratorObject> keep(this); // the body may drop the last reference to its enumerator
    m_Frame.resume();
    if (m_Promise->error)
    {
        // The state is settled before the rethrow, which leaves this function at once.
        m_Finished = true;
        m_Promise->current = nullptr;
        std::exception_ptr error = std::move(m_Promise->error);
        m_Promise->error = nullptr;
        std::rethrow_exception(error);
    }
    if (m_Frame.done())
    {
        m_Finished = true;
        m_Promise->current = nullptr;
        return false;
    }
    return true;
}

Ref<MObject> EnumeratorObject::get_Current()
{
    return m_Promise != nullptr ? m_Promise->current : nullptr;
}

void EnumeratorObject::Reset()
{
    RaiseFormatted(SystemExceptionClass("NotSupportedException"), "%s",
                   "Reset is not supported by compiled iterators.");
}
} // namespace calvex
