#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <algorithm>
#include <cstring>

namespace
{
// The once-only messages, kept sorted by instance ID, then mode, then text
// (bytewise, a prefix before the longer text). The texts are owned copies
// under the label Utility.
class LogOnceSet
{
public:
    ~LogOnceSet() { Clear(); }

    // True when the key was new and has been added (or could not be stored).
    bool Insert(const char* message, uint32_t mode, int32_t instanceID)
    {
        Mutex::AutoLock lock(m_Mutex);
        Key probe{instanceID, mode, message, strlen(message)};
        Key* position = std::lower_bound(m_Keys.begin(), m_Keys.end(), probe, &Less);
        if (position != m_Keys.end() && !Less(probe, *position))
            return false;
        size_t index = static_cast<size_t>(position - m_Keys.begin());
        size_t wanted = m_Keys.size() == m_Keys.capacity() ? std::max<size_t>(1, m_Keys.size() * 2) : 0;
        char* text = static_cast<char*>(ORVEL_MALLOC(kMemUtility, probe.length + 1));
        if (text == nullptr || !m_Keys.reserve(wanted))
        {
            if (text != nullptr)
                ORVEL_FREE(kMemUtility, text);
            return true;
        }
        memcpy(text, message, probe.length + 1);
        probe.text = text;
        m_Keys.insert(m_Keys.begin() + index, probe);
        return true;
    }

    void Clear()
    {
        Mutex::AutoLock lock(m_Mutex);
        for (Key& key : m_Keys)
            ORVEL_FREE(kMemUtility, const_cast<char*>(key.text));
        m_Keys.clear();
    }

private:
    struct Key
    {
        int32_t instanceID;
        uint32_t mode;
        const char* text;
        size_t length;
    };

    static bool Less(const Key& a, const Key& b)
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        int order = memcmp(a.text, b.text, std::min(a.length, b.length));
        return order != 0 ? order < 0 : a.length < b.length;
    }

    // Any thread may log once; the set guards itself.
    Mutex m_Mutex;
    dynamic_array<Key> m_Keys{kMemUtility};
};

RuntimeStatic<LogOnceSet> s_LogOnceSet(kMemUtility, 16, "LogMessages", "", kRuntimeStaticCreateOnInitialize);
} // namespace

void LogStringOnce(const char* message, uint32_t mode, int32_t instanceID)
{
    if (message == nullptr)
        message = "";
    LogOnceSet* set = s_LogOnceSet.Get();
    if (set != nullptr && !set->Insert(message, mode, instanceID))
        return;
    LogString(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearLogStringOnceMessages()
{
    if (LogOnceSet* set = s_LogOnceSet.Get())
        set->Clear();
}
