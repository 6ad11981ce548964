/*
 * Tests how engine messages are numbered, bound to classes and delivered. The order is fixed:
 * messages get their indices first, then a test registers handlers by class ID, then the build
 * step works out inheritance and the support bits. Handlers here only append to a global list, so
 * a test sends messages and reads from the list who received what. Receivers are made-up or null
 * pointers, which works because nothing dereferences them.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <string>
#include <vector>

namespace
{
struct Delivery
{
    Object* receiver;
    std::string handler;
    std::string message;
    int32_t payload;
};
// Global because handlers are plain function pointers without state of their own; SetUp clears it
// so that deliveries do not leak between tests.
std::vector<Delivery> g_Deliveries;

// Each tag makes a separate function that records its own number, so the list shows which
// registration ran and not just which object received the message.
template <int kTag> void Handler(Object* receiver, int32_t index, const MessageData& data)
{
    g_Deliveries.push_back({receiver, "native" + std::to_string(kTag),
                            GetMessageDispatchTable()->GetMessageName(index), data.GetInt()});
}

void ScriptHandler(Object* receiver, int32_t index, const MessageData& data)
{
    g_Deliveries.push_back(
        {receiver, "script", GetMessageDispatchTable()->GetMessageName(index), data.GetInt()});
}

bool g_ScriptsListen = true;
bool ScriptCanHandle(Object*, int32_t, const MessageData& data)
{
    // Accepts only an empty payload. CanHandle is given no data by its callers, so this also
    // checks that it asks the question with an empty MessageData.
    return g_ScriptsListen && data.kind == 0 && data.value == 0;
}

// The included classes and messages, numbered; each test registers handlers
// and then builds the dispatch table.
class MessageDispatch : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        g_Deliveries.clear();
        g_ScriptsListen = true;
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        // Numbers the messages before any handler is registered; a message without an index can't
        // be bound to a class.
        CreateMessageDispatchTable();
    }

    static const MessageDispatchTable& Table() { return *GetMessageDispatchTable(); }

    static bool Supports(int32_t classID, const MessageDescriptor& message)
    {
        return Table().IsSupported(classID, message.messageIndex);
    }

    // What a sender does: skip classes that do not handle the message, dispatch to the rest.
    static void Send(const std::vector<std::pair<int32_t, Object*>>& receivers,
                     const MessageDescriptor& message, const MessageData& data)
    {
        for (const auto& receiver : receivers)
        {
            // The check decides who receives a message, and Dispatch then goes to the handler
            // directly.
            if (Supports(receiver.first, message))
                MessageDispatchTable::Dispatch(Table().GetClassHandlers(receiver.first), receiver.second,
                                               message.messageIndex, data);
        }
    }
};
} // namespace

TEST_F(MessageDispatch, NumbersRegisteredMessagesInNameOrder)
{
    EXPECT_EQ(Table().GetMessageCount(), 70);
    // Indices are written back into the global descriptors, which is why these can be used as
    // indices. With 70 messages they run from 0 to 69.
    EXPECT_EQ(kForceRecreateCollider.messageIndex, 0);
    EXPECT_EQ(kWillRenderObject.messageIndex, 69);
    EXPECT_EQ(kDestroyedComponent.messageIndex, -1) << "not registered";
    EXPECT_EQ(Table().FindMessageIndex("OnDestroyedComponent"), -1);

    for (int32_t index = 0; index < Table().GetMessageCount(); ++index)
    {
        const MessageDescriptor message = Table().GetMessage(index);
        EXPECT_EQ(message.messageIndex, index);
        EXPECT_EQ(Table().FindMessageIndex(message.name), index);
        EXPECT_STREQ(Table().GetMessageName(index), message.name);
        EXPECT_EQ(Table().GetMessageParameterClassID(index), message.parameterClassID);
        if (index > 0)
        {
            // Strictly less, so two messages with the same name would fail as well as a wrong
            // order.
            EXPECT_LT(std::string(Table().GetMessageName(index - 1)), std::string(message.name));
        }
    }
    const MessageDescriptor quit = Table().GetMessage(kDisconnectedFromServer.messageIndex);
    EXPECT_STREQ(quit.name, "OnDisconnectedFromServer");
    const MessageDescriptor failed = Table().GetMessage(kFailedToConnect.messageIndex);
    EXPECT_STREQ(failed.scriptParameterType, "NetworkConnectionError");
    EXPECT_EQ(failed.parameterClassID, kMessageParameterInt);
}

TEST_F(MessageDispatch, UnknownMessagesAndClassesAreNeverSupported)
{
    RegisterClassMessageHandler(25, kTransformChanged, &Handler<1>, 0);
    BuildMessageDispatchTable();
    // One below the first index, one past the last (69), and one far outside. Each query must
    // answer with its neutral value instead of reading past the table.
    for (int32_t index : {-1, 70, 1000})
    {
        EXPECT_FALSE(Table().IsSupported(25, index)) << index;
        EXPECT_STREQ(Table().GetMessageName(index), "");
        EXPECT_EQ(Table().GetMessageParameterClassID(index), 0);
        EXPECT_EQ(Table().GetMessage(index).name, nullptr);
    }
    EXPECT_FALSE(Table().IsSupported(-1, kTransformChanged.messageIndex));
    // The table covers class IDs 0 to 320, so 321 is the first one outside it. The message itself
    // is handled by class 25, so only the class can be the reason for the refusal.
    EXPECT_FALSE(Table().IsSupported(321, kTransformChanged.messageIndex));
    EXPECT_EQ(Table().FindMessageIndex("OnNoSuchMessage"), -1);
    EXPECT_TRUE(Table().GetClassHandlers(5000).handlers.empty());
    MessageDispatchTable::Dispatch(Table().GetClassHandlers(25), nullptr, 500, MessageData{});
    EXPECT_TRUE(g_Deliveries.empty()) << "an index past the handlers reaches no handler";
}

TEST_F(MessageDispatch, HandlersAreInheritedAndOverridden)
{
    // Classes 23 and 212 both derive from 25. Class 23 replaces the layers handler and adds one of
    // its own, while 212 registers nothing and must end up with what 25 has.
    RegisterClassMessageHandler(25, kTransformChanged, &Handler<25>, kMessageParameterInt); // Renderer
    RegisterClassMessageHandler(25, kLayersChanged, &Handler<25>, 0);
    RegisterClassMessageHandler(23, kLayersChanged, &Handler<23>, 0); // MeshRenderer
    RegisterClassMessageHandler(23, kDidModifyMesh, &Handler<23>, 0);
    BuildMessageDispatchTable();

    EXPECT_EQ(Table().GetClassCount(), 321);
    const struct
    {
        int32_t classID;
        const MessageDescriptor& message;
        bool supported;
    } cases[] = {
        {25, kTransformChanged, true}, {23, kTransformChanged, true}, {212, kTransformChanged, true},
        {23, kLayersChanged, true},    {212, kLayersChanged, true},   {25, kDidModifyMesh, false},
        {212, kDidModifyMesh, false},  {2, kTransformChanged, false}, {4, kTransformChanged, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Supports(c.classID, c.message), c.supported) << c.classID << " " << c.message.name;

    // Distinct made-up addresses, used only to recognize the receiver in the recorded deliveries.
    Object* renderer = reinterpret_cast<Object*>(0x25);
    Object* meshRenderer = reinterpret_cast<Object*>(0x23);
    Object* spriteRenderer = reinterpret_cast<Object*>(0x212);
    Object* transform = reinterpret_cast<Object*>(0x4);
    const std::vector<std::pair<int32_t, Object*>> receivers{
        {25, renderer}, {23, meshRenderer}, {212, spriteRenderer}, {4, transform}};
    MessageData data;
    data.SetInt(7);
    Send(receivers, kLayersChanged, data);
    Send(receivers, kDidModifyMesh, MessageData{});
    // The layers message reaches 25, 23 and 212, the mesh message only 23, which makes four. Class
    // 4 has no handler and is skipped both times.
    ASSERT_EQ(g_Deliveries.size(), 4u);
    const std::vector<std::string> expected{"native25 OnLayersChanged", "native23 OnLayersChanged",
                                            "native25 OnLayersChanged", "native23 OnDidModifyMesh"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(g_Deliveries[i].handler + " " + g_Deliveries[i].message, expected[i]) << i;
    // The third delivery ran the handler of class 25 on the sprite renderer: the function is
    // inherited, but the receiver stays the object itself.
    EXPECT_EQ(g_Deliveries[2].receiver, spriteRenderer);
    EXPECT_EQ(g_Deliveries[0].payload, 7);
}

TEST_F(MessageDispatch, ScriptComponentsHandleExactlyTheScriptMessages)
{
    // One handler serves all script messages, instead of one registration for each message. The
    // second function is asked by CanHandle.
    RegisterClassScriptMessageHandler(114, &ScriptHandler, &ScriptCanHandle); // MonoBehaviour
    BuildMessageDispatchTable();
    for (int32_t index = 0; index < Table().GetMessageCount(); ++index)
    {
        const MessageDescriptor message = Table().GetMessage(index);
        const bool forScripts = (message.options & kMessageSendToScripts) != 0;
        EXPECT_EQ(Table().IsSupported(114, index), forScripts) << message.name;
        // Class 8 is the base of 114; a handler goes down to derived classes and not up to the
        // base.
        EXPECT_FALSE(Table().IsSupported(8, index)) << "the base class has no generic handler";
        EXPECT_EQ(MessageDispatchTable::CanHandle(Table().GetClassHandlers(114), nullptr, message),
                  forScripts);
    }
    EXPECT_FALSE(Supports(114, kTransformChanged));

    // Only CanHandle sees this change. The support bit was set when the table was built, and
    // Dispatch does not ask the check, so the Send below still delivers to the script.
    g_ScriptsListen = false;
    EXPECT_FALSE(MessageDispatchTable::CanHandle(Table().GetClassHandlers(114), nullptr, kApplicationQuit))
        << "the can-handle check decides for script messages";
    Object* script = reinterpret_cast<Object*>(0x114);
    // Class 20 has no handler in this test and is skipped, which leaves one delivery.
    Send({{114, script}, {20, nullptr}}, kApplicationQuit, MessageData{});
    ASSERT_EQ(g_Deliveries.size(), 1u);
    EXPECT_EQ(g_Deliveries[0].handler, "script");
    EXPECT_EQ(g_Deliveries[0].message, "OnApplicationQuit");
}

TEST_F(MessageDispatch, CanHandlePrefersNativeHandlers)
{
    // The same message is registered with kMessageParameterInt in other tests and with 0 here, and
    // it is supported both ways.
    RegisterClassMessageHandler(20, kTransformChanged, &Handler<20>, 0); // Camera
    BuildMessageDispatchTable();
    const ClassMessageHandlers& camera = Table().GetClassHandlers(20);
    EXPECT_TRUE(MessageDispatchTable::CanHandle(camera, nullptr, kTransformChanged));
    EXPECT_FALSE(MessageDispatchTable::CanHandle(camera, nullptr, kLayersChanged));
    // This message was never numbered, so its index is -1 and must not match any handler.
    EXPECT_FALSE(MessageDispatchTable::CanHandle(camera, nullptr, kDestroyedComponent));
}

TEST_F(MessageDispatch, MismatchedParameterTypeLeavesTheMessageUnhandled)
{
    // The quit message has parameter type 0, so a handler that declares a bool does not fit. The
    // pause handler, on the same class with the same declared type, does fit and shows that only
    // the wrong binding is dropped.
    RegisterClassMessageHandler(25, kApplicationQuit, &Handler<25>, kMessageParameterBool); // Renderer
    RegisterClassMessageHandler(25, kApplicationPause, &Handler<25>, kMessageParameterBool);
    // Capture has to start before the build, because the types are compared there and not at
    // registration.
    PrintedLogCapture log;
    BuildMessageDispatchTable();
    // A format string: %d is filled with each class ID below. The mismatch is reported once for
    // the class that registered the handler and once for each class that inherited it.
    const std::string mismatch =
        "The message: OnApplicationQuit in the class with classID: %d uses a parameter "
        "type that is different from the message's parameter type: 100001 != 0.";
    for (int32_t classID : {25, 23, 212})
    {
        EXPECT_EQ(log.Count(FormatToTempString(mismatch.c_str(), classID).c_str()), 1) << classID;
        EXPECT_FALSE(Supports(classID, kApplicationQuit)) << "inherited handlers are checked too";
        EXPECT_TRUE(Supports(classID, kApplicationPause));
    }
}

TEST_F(MessageDispatch, OneSupportBitTurnsOffAndBackOnOnlyWhereHandled)
{
    RegisterClassMessageHandler(25, kTransformChanged, &Handler<25>, kMessageParameterInt);
    RegisterClassMessageHandler(25, kLayersChanged, &Handler<25>, 0);
    BuildMessageDispatchTable();
    // Changes the bit of this class and message alone; the handler stays bound, which is why the
    // bit can be set again below.
    SetMessageSupported(25, kTransformChanged.messageIndex, false);
    EXPECT_FALSE(Supports(25, kTransformChanged));
    EXPECT_TRUE(Supports(25, kLayersChanged));
    EXPECT_TRUE(Supports(23, kTransformChanged)); // the derived class keeps its own bit
    SetMessageSupported(25, kTransformChanged.messageIndex, true);
    EXPECT_TRUE(Supports(25, kTransformChanged));
    // A bit can only be on where a handler exists, otherwise a sender would be told to dispatch to
    // nothing.
    SetMessageSupported(4, kTransformChanged.messageIndex, true); // no handler: stays off
    EXPECT_FALSE(Supports(4, kTransformChanged));
    SetMessageSupported(100000, kTransformChanged.messageIndex, true); // outside the table: nothing
}

TEST_F(MessageDispatch, HandlersOfUnnumberedMessagesAreIgnored)
{
    PrintedLogCapture log;
    // The complaint comes from the registration itself, so the capture is already running at this
    // point.
    RegisterClassMessageHandler(20, kDestroyedComponent, &Handler<20>, 0);
    EXPECT_EQ(log.Count("OnDestroyedComponent has no index"), 1);
    BuildMessageDispatchTable();
    // Goes over all indices, since a stray index of -1 could have set the bit of some other
    // message.
    for (int32_t index = 0; index < Table().GetMessageCount(); ++index)
        EXPECT_FALSE(Table().IsSupported(20, index));
}

TEST_F(FreshObjectRegistry, ConflictingDefinitionsAreReportedAndTheFirstKept)
{
    // Uses the plain registry fixture and replaces the global list of messages with its own. Until
    // that list is restored at the end, use EXPECT and not ASSERT: an ASSERT that fails returns at
    // once and would skip the restoring.
    ClearMessageDescriptors();
    MessageDescriptor first{"OnTriggerEnter", nullptr, -1, 56, kMessageSendToScripts};
    MessageDescriptor otherParameter{"OnTriggerEnter", nullptr, -1, 53, kMessageSendToScripts};
    MessageDescriptor otherOptions{"OnTriggerEnter", nullptr, -1, 56, kMessageOptionNone};
    MessageDescriptor otherScriptType{"OnTriggerEnter", "NetworkPlayer", -1, 56, kMessageSendToScripts};
    // Starts with index 12 so that the check for -1 shows the index being reset, not merely left
    // alone.
    MessageDescriptor unregistered{"OnLeftOut", nullptr, 12, 0, kMessageNotRegistered};
    // Registered last but first by name, so it must get index 0 and push OnTriggerEnter to 1.
    MessageDescriptor later{"OnAardvark", nullptr, -1, 0, kMessageOptionNone};
    for (MessageDescriptor* d :
         {&first, &otherParameter, &otherOptions, &otherScriptType, &unregistered, &later})
        RegisterMessageDescriptor(*d);

    PrintedLogCapture log;
    CreateMessageDispatchTable();
    const std::string conflict =
        "There are conflicting definitions of the message: OnTriggerEnter. The parameter "
        "of one message has to be the same across all definitions of that message.";
    // Parameter 53 against 56 gives one report, and "NetworkPlayer" against no script type gives
    // the other. Differing options have a message of their own, counted next.
    EXPECT_EQ(log.Count(conflict), 2) << "one for the parameter, one for the script type";
    EXPECT_EQ(log.Count("There are conflicting options of the message: OnTriggerEnter"), 1);

    const MessageDispatchTable& table = *GetMessageDispatchTable();
    // Six definitions become two messages: the four of OnTriggerEnter share one entry, OnAardvark
    // is the second, and the one marked as not registered is left out.
    EXPECT_EQ(table.GetMessageCount(), 2);
    EXPECT_EQ(later.messageIndex, 0);
    EXPECT_EQ(first.messageIndex, 1);
    EXPECT_EQ(otherParameter.messageIndex, 1) << "every definition learns the index";
    EXPECT_EQ(unregistered.messageIndex, -1);
    EXPECT_EQ(table.GetMessageParameterClassID(1), 56) << "the first definition stays";

    // The registered descriptors are local variables that the registry writes indices into, so
    // they must be dropped before this function ends. The included messages are then put back for
    // the tests that follow.
    ClearMessageDescriptors();
    RegisterIncludedMessages();
}
