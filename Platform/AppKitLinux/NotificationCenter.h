#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace appkit
{
struct Notification
{
    std::string name;
    const void* object = nullptr;
    // Whatever the poster hands along, unchanged (a dictionary, a token, ...).
    std::any userInfo;
};

// Named broadcasts within the process. Observers run synchronously, in the
// order they were added, on the posting thread (the main thread here).
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = uint64_t;

    static NotificationCenter& Default();

    // An empty name observes every notification.
    Token AddObserver(std::string name, Observer observer);
    void RemoveObserver(Token token);
    void Post(std::string name, const void* object, std::any userInfo = {});

private:
    struct Entry
    {
        Token token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    Token m_NextToken = 1;
};
} // namespace appkit
