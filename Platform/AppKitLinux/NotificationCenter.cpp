/*
 * Keeps a list of observers and calls the matching ones directly from Post, which returns after
 * the last of them. The object pointer is passed on and plays no part in the matching.
 */
#include "Platform/AppKitLinux/NotificationCenter.h"

#include <algorithm>

namespace appkit
{
NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter s_Center;
    return s_Center;
}

NotificationCenter::Token NotificationCenter::AddObserver(std::string name, Observer observer)
{
    const Token token = m_NextToken++;
    m_Observers.push_back({token, std::move(name), std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(Token token)
{
    // An unknown or already removed token changes nothing.
    std::erase_if(m_Observers, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::Post(std::string name, const void* object, std::any userInfo)
{
    const Notification notification{std::move(name), object, std::move(userInfo)};
    // Observers may add or remove observers: run over a copy.
    const std::vector<Entry> observers = m_Observers;
    // Because of the copy, an observer removed during this post is still called, and one added now
    // first hears the next post.
    for (const Entry& entry : observers)
    {
        if (entry.name.empty() || entry.name == notification.name)
            entry.observer(notification);
    }
}
} // namespace appkit
