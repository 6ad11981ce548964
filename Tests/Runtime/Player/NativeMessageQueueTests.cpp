/*
 * Checks the queue that carries messages from native code to scripts: SendNativeMessage stores
 * them from any thread, and DeliverNativeMessages later finds the object by name and calls the
 * method, or prints what is missing. Successful calls show up in the list that TakeCalls empties,
 * failures in the lines a console hook collects in Printed(). The conversion of typed values to
 * script objects is tested on its own, without the queue.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/NativeMessageQueue.h"
#include "Runtime/Player/SendNativeMessage.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

std::vector<std::string>& Printed()
{
    static std::vector<std::string> s_Printed;
    return s_Printed;
}

// The console lines, and one message sent from inside delivery when a line names "Resend".
int RecordConsole(int32_t, const char* format, va_list arguments)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, arguments);
    Printed().push_back(line);
    // This runs in the middle of DeliverNativeMessages, so the queue has to accept a new message
    // while it is still working through the old ones.
    if (Printed().back() == "SendMessage: object Resend not found!\n")
        SendNativeMessage("Target", "TakeText", "sent while delivering");
    return 0;
}

// Messages to the game object "Target", which carries a Receiver script.
class NativeMessages : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Tags = static_cast<TagManager*>(
            Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTagManagerSlot, m_Tags);
        AddScript(*MakeObject("Target"), MakeScript("Receiver", "Game"));
        // Drops whatever setting up the script has recorded, so the tests see just the calls their
        // messages make.
        TakeCalls();
        Printed().clear();
        SetConsolePrintHook(&RecordConsole);
    }
    void TearDown() override
    {
        // The queue is global: what a failed test left in it is delivered while the hook and the
        // tag manager are still in place, and doesn't reach the next test.
        DeliverNativeMessages();
        SetConsolePrintHook(nullptr);
        GetManagerTable().SetManager(kTagManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    TagManager* m_Tags = nullptr;
};

TEST_F(NativeMessages, DeliveryCallsTheReceiverOrPrintsWhatIsMissingAndEmptiesTheQueue)
{
    SendNativeMessage("Target", "TakeText", "first");
    SendNativeMessage("Nobody", "TakeText", "lost");
    SendNativeMessage("Target", "NoSuchMethod", "lost too");
    SendNativeMessage("Resend", "TakeText", "");
    // A leading slash still finds the object, and a null text doesn't keep Ping from being called.
    SendNativeMessage("/Target", "Ping", nullptr);
    // Null names are taken as empty ones, which is why the line expected below has two spaces
    // after "object".
    SendNativeMessage(nullptr, nullptr, nullptr);
    EXPECT_EQ(TakeCalls(), Calls{}) << "nothing before the frame delivers";
    EXPECT_EQ(GetNativeMessageQueue().GetCount(), 6u);
    DeliverNativeMessages();
    // The message sent from the hook goes to the end of the queue, so it arrives after Ping, which
    // was queued before delivery began.
    EXPECT_EQ(TakeCalls(),
              (Calls{"Target:TakeText first", "Target:Ping", "Target:TakeText sent while delivering"}))
        << "a message queued during delivery is delivered in the same pass";
    EXPECT_EQ(Printed(), (std::vector<std::string>{
                             "SendMessage: object Nobody not found!\n",
                             "SendMessage: object Target does not have receiver for function NoSuchMethod!\n",
                             "SendMessage: object Resend not found!\n",
                             "SendMessage: object  not found!\n",
                         }));
    EXPECT_EQ(GetNativeMessageQueue().GetCount(), 0u);
    DeliverNativeMessages();
    EXPECT_EQ(TakeCalls(), Calls{}) << "each message once";
}

TEST_F(NativeMessages, ValuesConvertToBoxesStringsAndArraysUpToTenLevels)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    NativeMessageValue integer;
    integer.type = kNativeMessageInteger;
    integer.integer = -42;
    ScriptingObjectPtr boxed = NativeMessageValueToScripting(integer);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(GetScriptingClassOfObject(boxed), common.int32);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxScriptingObject(boxed)), -42);

    NativeMessageValue number;
    number.type = kNativeMessageFloat;
    number.number = 2.5f;
    boxed = NativeMessageValueToScripting(number);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(GetScriptingClassOfObject(boxed), common.single);
    EXPECT_EQ(*static_cast<float*>(UnboxScriptingObject(boxed)), 2.5f);

    NativeMessageValue text;
    text.type = kNativeMessageString;
    // The length is passed along because a plain C string would end at the zero byte and lose the
    // "b", here and in the comparison below.
    text.text = std::string("a\0b", 3);
    auto* string = static_cast<ScriptingStringPtr>(NativeMessageValueToScripting(text));
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(std::string(ScriptingStringToUtf8(string).view()), std::string("a\0b", 3)) << "by its length";

    NativeMessageValue unknown;
    // A type the conversion doesn't know gives null, not an empty object.
    unknown.type = 7;
    EXPECT_EQ(NativeMessageValueToScripting(unknown), nullptr);

    // Eleven arrays, each holding the next and an integer: what sits eleven levels deep (the innermost array
    // and the integer beside it) is none.
    NativeMessageValue nested;
    nested.type = kNativeMessageArray;
    nested.elements = {integer};
    // Ten rounds wrap the innermost array ten times, which makes eleven in all.
    for (int level = 1; level < 11; ++level)
    {
        NativeMessageValue outer;
        outer.type = kNativeMessageArray;
        outer.elements = {nested, integer};
        nested = outer;
    }
    ScriptingObjectPtr walk = NativeMessageValueToScripting(nested);
    for (int level = 1; level <= 10; ++level)
    {
        ASSERT_NE(walk, nullptr) << level;
        auto* array = static_cast<ScriptingArrayPtr>(walk);
        // The length is 2 even on level 10, where both elements are refused: they leave null
        // entries and don't shorten the array.
        ASSERT_EQ(GetScriptingArrayLength(array), 2u) << level;
        ScriptingObjectPtr beside = GetScriptingArrayRefElement(array, 1);
        if (level < 10)
        {
            ASSERT_NE(beside, nullptr) << level;
            EXPECT_EQ(*static_cast<int32_t*>(UnboxScriptingObject(beside)), -42);
        }
        else
        {
            EXPECT_EQ(beside, nullptr);
        }
        walk = GetScriptingArrayRefElement(array, 0);
    }
    EXPECT_EQ(walk, nullptr) << "the eleventh array arrives as none";
    // If the depth weren't counted down again on the way out, even this plain integer would now
    // come back as null.
    EXPECT_NE(NativeMessageValueToScripting(integer), nullptr) << "the depth count is back at zero";
}

using NativeMessagesThreaded = NativeMessages;

TEST_F(NativeMessagesThreaded, MessagesFromFourThreadsAllArriveInEachThreadsOrder)
{
    constexpr int kPerThread = 200;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 4; ++thread)
        senders.emplace_back(
            [thread]
            {
                for (int i = 0; i < kPerThread; ++i)
                    SendNativeMessage("Target", "TakeText",
                                      (std::to_string(thread) + ":" + std::to_string(i)).c_str());
            });
    // The main thread delivers while they send.
    for (int pass = 0; pass < 20; ++pass)
        DeliverNativeMessages();
    for (std::thread& sender : senders)
        sender.join();
    // The twenty passes above may all be over before the senders are; once they are joined nothing
    // more can be queued, and this pass takes the rest.
    DeliverNativeMessages();
    // Holds the index expected next from each thread. Calls of different threads may mix freely,
    // such as 0:0, 2:0, 0:1, but within one thread a lost, doubled or swapped message breaks the
    // count.
    int next[4] = {};
    for (const std::string& call : TakeCalls())
    {
        int thread = -1, index = -1;
        ASSERT_EQ(std::sscanf(call.c_str(), "Target:TakeText %d:%d", &thread, &index), 2) << call;
        ASSERT_TRUE(thread >= 0 && thread < 4) << call;
        EXPECT_EQ(index, next[thread]++) << call;
    }
    // The order check can't notice messages missing at the end of a thread's run, so each count
    // must also have reached 200.
    for (int count : next)
        EXPECT_EQ(count, kPerThread);
    // An empty console shows that no message failed to find its object or method.
    EXPECT_TRUE(Printed().empty());
}
} // namespace
