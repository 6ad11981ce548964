#pragma once

#include <cstdint>

// A fixed list of plain function pointers, kept in registration order without
// gaps. Registration and invocation never allocate; the same function may be
// registered more than once. Not synchronised: lists are filled during static
// initialisation or on the main thread and invoked by the thread that owns them.
constexpr uint32_t kMaxCallback = 64;

// Logs the "list is full" error; kept out of line so the template stays small.
void ReportCallbackArrayFull();

template <typename... Args> class CallbackArrayOf
{
public:
    using Function = void (*)(Args...);

    // Appends the function; a full list logs an error and drops it.
    void Register(Function function)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackArrayFull();
            return;
        }
        m_Functions[m_Count++] = function;
    }

    // Removes the first entry equal to the function; later entries move down.
    void Unregister(Function function)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Functions[i] != function)
                continue;
            for (uint32_t j = i + 1; j < m_Count; ++j)
                m_Functions[j - 1] = m_Functions[j];
            m_Functions[--m_Count] = nullptr;
            return;
        }
    }

    // Calls the entries in order. The count is read again after every call, so
    // a function registered by a callback runs in the same pass, and one
    // unregistered by a callback shifts the later entries under the index.
    void Invoke(Args... args) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            m_Functions[i](args...);
    }

    bool IsEmpty() const { return m_Count == 0; }
    uint32_t GetCount() const { return m_Count; }

private:
    Function m_Functions[kMaxCallback] = {};
    uint32_t m_Count = 0;
};

using CallbackArray = CallbackArrayOf<>;
