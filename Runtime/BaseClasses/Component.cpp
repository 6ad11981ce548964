#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

namespace Orvel
{
const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : Object::ClassNameOf(this);
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::CheckConsistency()
{
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) >= 0)
        return;
    const std::string message = Format(
        "CheckConsistency: GameObject does not reference component %s. Fixing.", Object::ClassNameOf(this));
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError, m_GameObject->GetInstanceID(), 0, nullptr);
    m_GameObject->AddComponentInternal(this);
}

void Component::SendNativeMessage(const MessageDescriptor& message, const MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendNativeMessage(message, data);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Component)

void RegisterClass_Component()
{
    if (Object::ClassIDToClassInfo(EditorExtension::kClassID) == nullptr)
        RegisterClass_EditorExtension();
    Object::RegisterClass(Component::kClassID, EditorExtension::kClassID, "Component", sizeof(Component),
                          &ProduceObject<Component>, false);
}
} // namespace Orvel
