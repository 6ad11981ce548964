#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <map>

class Object;

using MessageHandler = void (*)(Object* receiver, int32_t messageIndex, const MessageData& data);
using CanHandleMessageCheck = bool (*)(Object* receiver, int32_t messageIndex, const MessageData& data);

// The native handlers of one class, indexed by message index.
struct ClassMessageHandlers
{
    dynamic_array<MessageHandler> handlers{kMemNewDelete};
    dynamic_array<int32_t> parameterClassIDs =
        dynamic_array<int32_t>(kMemNewDelete); // what each handler expects; 0 accepts any
    MessageHandler genericHandler = nullptr;   // script components only
    CanHandleMessageCheck canHandle = nullptr;
};

// Which class handles which message, and with what. Built on the main thread
// during start-up; afterwards only single support bits change
// (SetMessageSupported); messages are sent on the main thread.
class MessageDispatchTable
{
public:
    // Whether the class handles the message: one bit, no call.
    bool IsSupported(int32_t classID, int32_t messageIndex) const
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(m_ClassCount) ||
            static_cast<uint32_t>(messageIndex) >= static_cast<uint32_t>(m_MessageCount))
            return false;
        const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageIndex);
        return (m_Supported[bit >> 5] >> (bit & 31)) & 1u;
    }
    // The handlers of a class; empty for a class ID outside the table.
    const ClassMessageHandlers& GetClassHandlers(int32_t classID) const;

    int32_t GetClassCount() const { return m_ClassCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }
    // "" and 0 for an index outside the table.
    const char* GetMessageName(int32_t messageIndex) const;
    int32_t GetMessageParameterClassID(int32_t messageIndex) const;
    // A copy of the numbered descriptor (name null outside the table).
    MessageDescriptor GetMessage(int32_t messageIndex) const;
    // The index of a numbered message, or -1.
    int32_t FindMessageIndex(const char* name) const;

    // Calls the class's handler for the message, else its generic handler.
    static void Dispatch(const ClassMessageHandlers& handlers, Object* receiver, int32_t messageIndex,
                         const MessageData& data);
    static bool CanHandle(const ClassMessageHandlers& handlers, Object* receiver,
                          const MessageDescriptor& descriptor);

private:
    friend void CreateMessageDispatchTable();
    friend void BuildMessageDispatchTable();
    friend void SetMessageSupported(int32_t classID, int32_t messageIndex, bool on);

    // Whether the class's registered handlers take the message.
    bool Handles(int32_t classID, int32_t messageIndex) const;
    void SetSupportBit(int32_t classID, int32_t messageIndex, bool on);

    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    using NameMap = std::map<const char*, int32_t, CStringLess,
                             LabelledAllocator<std::pair<const char* const, int32_t>, kMemNewDelete>>;

    dynamic_array<uint32_t> m_Supported = dynamic_array<uint32_t>(kMemPermanent);
    dynamic_array<ClassMessageHandlers> m_Classes{kMemNewDelete};
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
    dynamic_array<MessageDescriptor> m_Messages{kMemNewDelete};
    NameMap m_MessageIndices;
};

// Creates the table and numbers the messages of the descriptor list; once,
// during engine start without graphics, before the class initializers.
void CreateMessageDispatchTable();
// Class initializers register their handlers between creation and build.
void RegisterClassMessageHandler(int32_t classID, const MessageDescriptor& descriptor, MessageHandler handler,
                                 int32_t expectedParameterClassID);
void RegisterClassScriptMessageHandler(int32_t classID, MessageHandler genericHandler,
                                       CanHandleMessageCheck canHandle);
// Completes the table (inheritance, support bits); during graphics start-up.
void BuildMessageDispatchTable();
// Null before creation and after destruction.
const MessageDispatchTable* GetMessageDispatchTable();
// Turns the delivery of one message to one class off, or back on where the
// class handles it (never on for a class without a handler); main thread,
// after the build. Nothing outside the table.
void SetMessageSupported(int32_t classID, int32_t messageIndex, bool on);
// Frees the table and the registration records; nothing when there is none.
void DestroyMessageDispatchTable();
