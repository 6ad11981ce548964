#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/MonoScript.h"

namespace
{
// The owner link is a hierarchy link: followed by the ID collector, hidden,
// and left out of object copies.
constexpr uint32_t kHierarchyLinkFlags = 0x10041;
constexpr uint32_t kHiddenFieldFlags = 0x1;
constexpr int32_t kBehaviourClassID = 8;
} // namespace

MonoBehaviour::MonoBehaviour(int32_t label, CreationMode mode) : EditorExtension(label, mode)
{
}

int32_t MonoBehaviour::GetScriptExecutionOrder() const
{
    Object* script = DereferenceInstanceIDOfClass(m_Script.GetInstanceID(), MonoScript::kClassID);
    return script != nullptr ? static_cast<MonoScript*>(script)->GetExecutionOrder() : 0;
}

template <typename TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetOptions() & kIgnoreHierarchyLinks) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kHierarchyLinkFlags);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kHiddenFieldFlags);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

void RegisterClass_MonoBehaviour()
{
    Object::RegisterClass(MonoBehaviour::kClassID, kBehaviourClassID, "MonoBehaviour", sizeof(MonoBehaviour),
                          &ProduceObject<MonoBehaviour>, false);
}
