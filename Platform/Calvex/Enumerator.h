#pragma once

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Ref.h"

#include <coroutine>
#include <exception>
#include <type_traits>

namespace calvex
{
class Enumerator;

// System.Collections.IEnumerator as scripts see it.
class IEnumerator
{
public:
    virtual bool MoveNext() = 0;
    virtual Ref<MObject> get_Current() = 0;
    virtual void Reset() = 0;

protected:
    ~IEnumerator() = default;
};

// The managed object that owns a suspended coroutine frame. MoveNext resumes
// to the next co_yield; get_Current gives the yielded object. An exception in
// the body is re-raised by that MoveNext, and every later MoveNext is false.
class EnumeratorObject final : public MObject, public IEnumerator
{
public:
    explicit EnumeratorObject(NoInit tag) noexcept : MObject(tag) {}
    ~EnumeratorObject() override;

    bool MoveNext() override;
    Ref<MObject> get_Current() override;
    void Reset() override;

private:
    friend class Enumerator;
    friend struct Promise;
    std::coroutine_handle<> m_Frame;
    struct Promise* m_Promise;
    bool m_Finished;
};

struct Promise
{
    Promise() = default;
    // A member coroutine keeps its object alive while the frame exists.
    template <class Self, class... Args>
    requires std::is_base_of_v<MObject, std::remove_cvref_t<Self>>
    explicit Promise(Self& self, Args&...) : self(&self) {}

    Enumerator get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) noexcept
    {
        current = nullptr;
        return {};
    }
    template <class T> std::suspend_always yield_value(const Ref<T>& value) noexcept
    {
        current = Ref<MObject>::FromObject(value.Object());
        return {};
    }
    std::suspend_always yield_value(Enumerator&& nested) noexcept;

    Ref<MObject> self;
    Ref<MObject> current;
    std::exception_ptr error;
};

// The return type of coroutine methods; maps to System.Collections.IEnumerator.
// It is the enumerator object itself, held by reference.
class Enumerator
{
public:
    using promise_type = Promise;

    Enumerator() = default;
    explicit Enumerator(Ref<EnumeratorObject> object) : m_Object(std::move(object)) {}

    const Ref<EnumeratorObject>& Object() const { return m_Object; }
    bool MoveNext() { return m_Object->MoveNext(); }
    Ref<MObject> Current() { return m_Object->get_Current(); }

private:
    Ref<EnumeratorObject> m_Object;
};

inline std::suspend_always Promise::yield_value(Enumerator&& nested) noexcept
{
    current = Ref<MObject>::FromObject(nested.Object().Object());
    return {};
}
} // namespace calvex
