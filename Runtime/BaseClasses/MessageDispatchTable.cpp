#include "Runtime/BaseClasses/MessageDispatchTable.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>

namespace
{
constexpr int32_t kComponentClassID = 2;

MessageDispatchTable* s_Table = nullptr;
// Handlers registered by the class initializers, until the table is built.
dynamic_array<ClassMessageHandlers>* s_Pending = nullptr;
int32_t s_LargestComponentClassID = -1;

int32_t LargestComponentClassID()
{
    if (s_LargestComponentClassID < 0)
    {
        dynamic_array<int32_t> components(kMemTempAlloc);
        Object::CollectDerivedClassIDs(kComponentClassID, components, false);
        if (!components.empty())
            s_LargestComponentClassID = components.back();
    }
    return s_LargestComponentClassID;
}

ClassMessageHandlers* PendingRecord(int32_t classID)
{
    if (s_Pending == nullptr || classID < 0)
    {
        ORVEL_LOG_ERROR(
            FormatToTempString("Message handlers of class %d are registered outside start-up", classID)
                .c_str());
        return nullptr;
    }
    s_Pending->resize(size_t(std::max(classID, LargestComponentClassID())) + 1);
    return &(*s_Pending)[classID];
}

bool SameText(const char* a, const char* b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void ReportConflicts(const MessageDescriptor& first, const MessageDescriptor& second)
{
    const TempString definitions = FormatToTempString("There are conflicting definitions of the message: %s. "
                                                      "The parameter of one message has to be the same "
                                                      "across all definitions of that message.",
                                                      first.name);
    if (first.parameterClassID != second.parameterClassID)
        ORVEL_LOG_ERROR(definitions.c_str());
    if (!SameText(first.scriptParameterType, second.scriptParameterType))
        ORVEL_LOG_ERROR(definitions.c_str());
    if (first.options != second.options)
        ORVEL_LOG_ERROR(
            FormatToTempString("There are conflicting options of the message: %s", first.name).c_str());
}

template <typename T> void GrowTo(dynamic_array<T>& array, size_t size, const T& fill)
{
    if (array.size() < size)
        array.resize(size, fill);
}

void InheritFrom(ClassMessageHandlers& derived, const ClassMessageHandlers& base)
{
    const size_t size = std::max(derived.handlers.size(), base.handlers.size());
    GrowTo(derived.handlers, size, MessageHandler(nullptr));
    GrowTo(derived.parameterClassIDs, size, 0);
    for (size_t i = 0; i < base.handlers.size(); ++i)
    {
        if (derived.handlers[i] == nullptr && base.handlers[i] != nullptr)
        {
            derived.handlers[i] = base.handlers[i];
            derived.parameterClassIDs[i] = base.parameterClassIDs[i];
        }
    }
    if (derived.genericHandler == nullptr)
    {
        derived.genericHandler = base.genericHandler;
        derived.canHandle = base.canHandle;
    }
}

int32_t HighestRegisteredClassID()
{
    for (int32_t classID = kClassIDMatrixWidth - 1; classID >= 0; --classID)
    {
        if (Object::ClassIDToClassInfo(classID) != nullptr)
            return classID;
    }
    return -1;
}
} // namespace

const ClassMessageHandlers& MessageDispatchTable::GetClassHandlers(int32_t classID) const
{
    static const ClassMessageHandlers s_None;
    return static_cast<uint32_t>(classID) < static_cast<uint32_t>(m_ClassCount) ? m_Classes[classID] : s_None;
}

const char* MessageDispatchTable::GetMessageName(int32_t messageIndex) const
{
    return static_cast<uint32_t>(messageIndex) < m_Messages.size() ? m_Messages[messageIndex].name : "";
}

int32_t MessageDispatchTable::GetMessageParameterClassID(int32_t messageIndex) const
{
    return static_cast<uint32_t>(messageIndex) < m_Messages.size() ? m_Messages[messageIndex].parameterClassID
                                                                   : 0;
}

MessageDescriptor MessageDispatchTable::GetMessage(int32_t messageIndex) const
{
    if (static_cast<uint32_t>(messageIndex) < m_Messages.size())
        return m_Messages[messageIndex];
    return MessageDescriptor{nullptr, nullptr, -1, 0, 0};
}

int32_t MessageDispatchTable::FindMessageIndex(const char* name) const
{
    NameMap::const_iterator it = m_MessageIndices.find(name);
    return it == m_MessageIndices.end() ? -1 : it->second;
}

void MessageDispatchTable::Dispatch(const ClassMessageHandlers& handlers, Object* receiver,
                                    int32_t messageIndex, const MessageData& data)
{
    if (static_cast<uint32_t>(messageIndex) < handlers.handlers.size() && handlers.handlers[messageIndex])
        handlers.handlers[messageIndex](receiver, messageIndex, data);
    else if (handlers.genericHandler != nullptr)
        handlers.genericHandler(receiver, messageIndex, data);
}

bool MessageDispatchTable::CanHandle(const ClassMessageHandlers& handlers, Object* receiver,
                                     const MessageDescriptor& descriptor)
{
    const int32_t index = descriptor.messageIndex;
    if (static_cast<uint32_t>(index) < handlers.handlers.size() && handlers.handlers[index] != nullptr)
        return true;
    if (handlers.genericHandler == nullptr || (descriptor.options & kMessageSendToScripts) == 0)
        return false;
    return handlers.canHandle == nullptr || handlers.canHandle(receiver, index, MessageData{});
}

void CreateMessageDispatchTable()
{
    if (s_Table != nullptr)
        return;
    s_Table = OrvelNew<MessageDispatchTable>(kMemNewDelete);
    s_Pending = OrvelNew<dynamic_array<ClassMessageHandlers>>(kMemNewDelete, kMemNewDelete);
    s_LargestComponentClassID = -1;

    // Registered messages by name (byte order); a repeated name keeps its first definition.
    std::map<const char*, const MessageDescriptor*, MessageDispatchTable::CStringLess,
             LabelledAllocator<std::pair<const char* const, const MessageDescriptor*>, kMemTempAlloc>>
        byName;
    for (const MessageDescriptor* descriptor : GetMessageDescriptors())
    {
        if ((descriptor->options & kMessageNotRegistered) != 0)
            continue;
        auto inserted = byName.emplace(descriptor->name, descriptor);
        if (!inserted.second)
            ReportConflicts(*inserted.first->second, *descriptor);
    }

    for (const auto& entry : byName)
    {
        MessageDescriptor numbered = *entry.second;
        numbered.messageIndex = static_cast<int32_t>(s_Table->m_Messages.size());
        s_Table->m_Messages.push_back(numbered);
        s_Table->m_MessageIndices.emplace(numbered.name, numbered.messageIndex);
    }
    s_Table->m_MessageCount = static_cast<int32_t>(s_Table->m_Messages.size());
    for (MessageDescriptor* descriptor : GetMessageDescriptors())
        descriptor->messageIndex = s_Table->FindMessageIndex(descriptor->name);
}

void RegisterClassMessageHandler(int32_t classID, const MessageDescriptor& descriptor, MessageHandler handler,
                                 int32_t expectedParameterClassID)
{
    const int32_t index = descriptor.messageIndex;
    if (index < 0)
    {
        ORVEL_LOG_ERROR(FormatToTempString("The message %s has no index; its handler of class %d is ignored",
                                           descriptor.name, classID)
                            .c_str());
        return;
    }
    ClassMessageHandlers* record = PendingRecord(classID);
    if (record == nullptr)
        return;
    GrowTo(record->handlers, size_t(index) + 1, MessageHandler(nullptr));
    GrowTo(record->parameterClassIDs, size_t(index) + 1, 0);
    record->handlers[index] = handler;
    record->parameterClassIDs[index] = expectedParameterClassID;
}

void RegisterClassScriptMessageHandler(int32_t classID, MessageHandler genericHandler,
                                       CanHandleMessageCheck canHandle)
{
    ClassMessageHandlers* record = PendingRecord(classID);
    if (record == nullptr)
        return;
    record->genericHandler = genericHandler;
    record->canHandle = canHandle;
}

void BuildMessageDispatchTable()
{
    if (s_Table == nullptr)
    {
        ORVEL_LOG_ERROR("The message dispatch table is built before it was created");
        return;
    }
    dynamic_array<ClassMessageHandlers>& records = *s_Pending;
    records.resize(size_t(HighestRegisteredClassID() + 1));

    for (size_t classID = 0; classID < records.size(); ++classID)
    {
        const ClassInfo* info = Object::ClassIDToClassInfo(static_cast<int32_t>(classID));
        if (info == nullptr)
            continue;
        for (const ClassInfo* base = info->base; base != nullptr && base->classID != 0; base = base->base)
            InheritFrom(records[classID], records[base->classID]);
    }

    MessageDispatchTable& table = *s_Table;
    table.m_Classes = std::move(records);
    records.clear();
    table.m_ClassCount = static_cast<int32_t>(table.m_Classes.size());
    const size_t bitCount = size_t(table.m_ClassCount) * size_t(table.m_MessageCount);
    table.m_Supported.clear();
    table.m_Supported.resize((bitCount + 31) / 32, 0u);

    for (int32_t classID = 0; classID < table.m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& handlers = table.m_Classes[classID];
        for (int32_t index = 0; index < table.m_MessageCount; ++index)
        {
            const MessageDescriptor& message = table.m_Messages[index];
            const bool handled = table.Handles(classID, index);
            if (!handled && size_t(index) < handlers.handlers.size() && handlers.handlers[index] != nullptr)
                ORVEL_LOG_ERROR(FormatToTempString("The message: %s in the class with classID: %d uses a "
                                                   "parameter type that is different from the message's "
                                                   "parameter type: %d != %d.",
                                                   message.name, classID, handlers.parameterClassIDs[index],
                                                   message.parameterClassID)
                                    .c_str());
            table.SetSupportBit(classID, index, handled);
        }
    }
}

bool MessageDispatchTable::Handles(int32_t classID, int32_t messageIndex) const
{
    const ClassMessageHandlers& handlers = m_Classes[classID];
    const MessageDescriptor& message = m_Messages[messageIndex];
    if (size_t(messageIndex) < handlers.handlers.size() && handlers.handlers[messageIndex] != nullptr)
    {
        const int32_t expected = handlers.parameterClassIDs[messageIndex];
        return expected == 0 || expected == message.parameterClassID;
    }
    return handlers.genericHandler != nullptr && (message.options & kMessageSendToScripts) != 0;
}

void MessageDispatchTable::SetSupportBit(int32_t classID, int32_t messageIndex, bool on)
{
    const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageIndex);
    if (on)
        m_Supported[bit >> 5] |= 1u << (bit & 31);
    else
        m_Supported[bit >> 5] &= ~(1u << (bit & 31));
}

void SetMessageSupported(int32_t classID, int32_t messageIndex, bool on)
{
    if (s_Table == nullptr ||
        static_cast<uint32_t>(classID) >= static_cast<uint32_t>(s_Table->m_ClassCount) ||
        static_cast<uint32_t>(messageIndex) >= static_cast<uint32_t>(s_Table->m_MessageCount))
        return;
    s_Table->SetSupportBit(classID, messageIndex, on && s_Table->Handles(classID, messageIndex));
}

const MessageDispatchTable* GetMessageDispatchTable()
{
    return s_Table;
}

void DestroyMessageDispatchTable()
{
    OrvelDelete(s_Table, kMemNewDelete);
    OrvelDelete(s_Pending, kMemNewDelete);
    s_Table = nullptr;
    s_Pending = nullptr;
    s_LargestComponentClassID = -1;
}
