#pragma once

#include "Platform/AppKitLinux/View.h"

#include <functional>
#include <string>

namespace appkit
{
// A view that acts when a finger lifts inside it (touch up inside), titled;
// it renders nothing.
class Button : public View
{
public:
    // The platform's button types: 0 custom, 1 rounded rectangle.
    explicit Button(int32_t type = 0, Rect frame = {}) : View(frame), m_Type(type) {}

    int32_t GetType() const { return m_Type; }
    const std::string& GetTitle() const { return m_Title; }
    void SetTitle(std::string title) { m_Title = std::move(title); }
    // Red, green, blue, alpha from 0 to 1.
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Replaces the action; empty: none.
    void SetAction(std::function<void()> action) { m_Action = std::move(action); }
    // What a finger lifting inside the button does.
    void SendAction();

    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;

private:
    int32_t m_Type;
    std::string m_Title;
    std::function<void()> m_Action;
};
} // namespace appkit
