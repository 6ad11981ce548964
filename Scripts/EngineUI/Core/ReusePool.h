#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <cstdint>
#include <vector>

// A pool of reusable managed objects of one class M, handed out last returned first, with an optional
// action on take and on return. It never shrinks and has no upper bound. Only a return of the item
// returned last is caught as a repeat (logged as an error; the item is pushed all the same).
namespace OrvelEngine::UI
{
template <class M> class ReusePool
{
public:
    using Item = calvex::Ref<M>;
    using Action = void (*)(const Item&);

    explicit ReusePool(Action onTake = nullptr, Action onReturn = nullptr)
        : m_OnTake(onTake), m_OnReturn(onReturn)
    {
    }

    Item Take()
    {
        Item item;
        if (m_Idle.empty())
        {
            item = M::New();
            ++m_CreatedCount;
        }
        else
        {
            item = std::move(m_Idle.back());
            m_Idle.pop_back();
        }
        if (m_OnTake != nullptr)
            m_OnTake(item);
        return item;
    }

    void Return(Item item)
    {
        if (!m_Idle.empty() && m_Idle.back().Object() == item.Object())
            Debug::LogError(calvex::Ref<calvex::MObject>(calvex::NewString(kPoolReturnedTwice).Get()));
        if (m_OnReturn != nullptr)
            m_OnReturn(item);
        m_Idle.push_back(std::move(item));
    }

    // Lets go of the idle items, which no longer count as made: the next takes make new ones. For a
    // pool in a C++ static at the scripting runtime's shutdown, whose objects must not outlive it.
    void ReleaseIdle()
    {
        m_CreatedCount -= idleCount();
        m_Idle.clear();
    }

    int32_t createdCount() const { return m_CreatedCount; }
    int32_t idleCount() const { return static_cast<int32_t>(m_Idle.size()); }
    int32_t activeCount() const { return m_CreatedCount - idleCount(); }

private:
    std::vector<Item> m_Idle;
    Action m_OnTake;
    Action m_OnReturn;
    int32_t m_CreatedCount = 0;
};
} // namespace OrvelEngine::UI
