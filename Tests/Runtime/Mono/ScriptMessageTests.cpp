/*
 * Checks that native messages sent to a game object reach the matching handlers of its script, and
 * that the script's method cache is filled by method name and signature. The tests drive script
 * components through the shared fixture, then compare the calls the scripts recorded and the
 * errors logged. TakeCalls hands over the record and empties it, so an expectation covers just the
 * messages sent since the previous one.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoScriptCache.h"

namespace
{
using Calls = std::vector<std::string>;
using ScriptMessages = ScriptFixture;
} // namespace

TEST_F(ScriptMessages, EngineMessagesReachTheirHandlersWithTheirArgument)
{
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("MessageScript"));
    TakeCalls();
    MessageData pause;
    // The bool travels as an integer tagged with its parameter type, so the handler records true
    // rather than 1.
    pause.SetInt(1, kMessageParameterBool);
    hero->SendNativeMessage(kApplicationPause, pause);
    MessageData force;
    force.SetFloat(2.5f);
    hero->SendNativeMessage(kJointBreak, force);
    hero->SendNativeMessage(kBecameVisible, MessageData());
    hero->SendNativeMessage(kApplicationFocus, pause);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Pause true", "hero:Break 2.500000"}))
        << "a handler that takes a parameter its message has not, or two, is never called";
    EXPECT_EQ(
        LogsContaining("Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message "
                       "will be ignored.")
            .size(),
        1u);
    EXPECT_EQ(
        LogsContaining("Script error: OnApplicationFocus\nThe message must have 0 or 1 parameters.\nThe "
                       "message will be ignored.")
            .size(),
        1u);

    behaviour->SetEnabled(false);
    hero->SendNativeMessage(kApplicationPause, pause);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Pause true"}))
        << "disabled components still receive ordinary messages";
}

TEST_F(ScriptMessages, FixedSlotsFollowTheNamesAndReturnTypes)
{
    MonoScript* script = MakeScript("Coroutines");
    AddScript(*MakeObject("co"), script);
    const MonoScriptCache* cache = script->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    // The vector holds the fixed slots plus one for each message in the dispatch table, so its
    // length grows with that table.
    EXPECT_EQ(cache->methods.size(),
              size_t(kScriptMessageFixedSlots + GetMessageDispatchTable()->GetMessageCount()));
    EXPECT_TRUE(cache->methods[kSlotStart].IsNull()) << "a Start returning an enumerator is only a coroutine";
    EXPECT_FALSE(cache->methods[kSlotCoroutineStart].IsNull());
    EXPECT_FALSE(cache->methods[kSlotUpdate].IsNull());
    EXPECT_TRUE(cache->methods[kSlotFixedUpdate].IsNull());
    EXPECT_TRUE(LogsContaining("Script error").empty());
    EXPECT_STREQ(GetScriptMessageSlotName(21), "OnStateEnter") << "the animation module's, among the classes";
}
