#include "Runtime/BaseClasses/MessageDescriptor.h"

namespace
{
dynamic_array<MessageDescriptor*>* s_Descriptors = nullptr;
} // namespace

void RegisterMessageDescriptor(MessageDescriptor& descriptor)
{
    if (s_Descriptors == nullptr)
        s_Descriptors = OrvelNew<dynamic_array<MessageDescriptor*>>(kMemNewDelete, kMemNewDelete);
    if (s_Descriptors != nullptr)
        s_Descriptors->push_back(&descriptor);
}

const dynamic_array<MessageDescriptor*>& GetMessageDescriptors()
{
    static const dynamic_array<MessageDescriptor*> s_None;
    return s_Descriptors ? *s_Descriptors : s_None;
}

void ClearMessageDescriptors()
{
    OrvelDelete(s_Descriptors, kMemNewDelete);
    s_Descriptors = nullptr;
}
