#include "Platform/AppKitLinux/ViewController.h"

namespace appkit
{
ViewController::~ViewController() = default;

View* ViewController::GetView()
{
    if (m_View == nullptr)
        SetView(LoadView());
    return m_View;
}

void ViewController::SetView(std::unique_ptr<View> view)
{
    m_OwnedView = std::move(view);
    m_View = m_OwnedView.get();
}

void ViewController::SetSharedView(View* view)
{
    m_OwnedView.reset();
    m_View = view;
}
} // namespace appkit
