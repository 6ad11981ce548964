#pragma once

#include "Platform/AppKitLinux/View.h"

#include <functional>
#include <vector>

namespace appkit
{
// One item of a toolbar: a view of the caller's, or a system Done (0) or
// Cancel (1) button whose action runs when it is tapped.
struct BarButtonItem
{
    enum class Kind
    {
        kCustomView,
        kDone,
        kCancel,
    };
    Kind kind = Kind::kDone;
    View* customView = nullptr;
    std::function<void()> action;
};

// A bar of items. The system buttons sit at its right end, kButtonWidth
// points each in the order given; custom views keep their own frames. A
// touch that ends on a button taps it.
class Toolbar : public View
{
public:
    static constexpr float kButtonWidth = 77.0f;

    using View::View;
    const std::vector<BarButtonItem>& GetItems() const { return m_Items; }
    void SetItems(std::vector<BarButtonItem> items) { m_Items = std::move(items); }
    // The button under a point of the toolbar, null when none.
    const BarButtonItem* ButtonAt(Point point) const;

    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;

private:
    std::vector<BarButtonItem> m_Items;
};
} // namespace appkit
