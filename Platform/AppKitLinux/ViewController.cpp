#include "Platform/AppKitLinux/ViewController.h"

namespace appkit
{
ViewController::~ViewController() = default;

View* ViewController::GetView()
{
    if (m_View == nullptr)
        m_View = LoadView();
    return m_View.get();
}
} // namespace appkit
