/*
 * Reads native text assets through their script objects: get_text and ToString stop at the first
 * NUL, while get_bytes gives back everything stored. A script object that outlives its native
 * asset raises on access.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"

#include <string>

namespace
{
class TextAssetScript : public ScriptFixture
{
};

TEST_F(TextAssetScript, TheTextEndsAtTheFirstNulWhileTheBytesHoldAllOfIt)
{
    struct Case
    {
        std::string stored;
        std::string text;
    };
    // The first case needs the explicit length 9, four letters, the NUL and four more, because a
    // string made from the bare literal would end at "head". The second holds two-byte UTF-8
    // characters, which must come through unchanged.
    const Case cases[] = {
        {std::string("head\0tail", 9), "head"},
        {"plain \xC3\xA9t\xC3\xA9", "plain \xC3\xA9t\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        auto* native = static_cast<::TextAsset*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::TextAsset>(kMemBaseObject, kCreationModeNormal)));
        native->AssignText(c.stored);
        auto* asset = static_cast<OrvelEngine::TextAsset*>(GetOrCreateScriptingObject(native));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(calvex::FullNameOf(asset->GetClass()), "OrvelEngine.TextAsset");
        EXPECT_EQ(asset->get_text()->ToUtf8(), c.text);
        EXPECT_EQ(asset->ToString()->ToUtf8(), c.text);
        calvex::Ref<calvex::Array<uint8_t>> bytes = asset->get_bytes();
        ASSERT_FALSE(bytes.IsNull());
        // Building the string with the array's length keeps an embedded NUL in the comparison and
        // also works for the empty array.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length())),
                  c.stored);
    }
}

TEST_F(TextAssetScript, ADestroyedAssetRaisesNullReference)
{
    auto* native = static_cast<::TextAsset*>(
        Object::RegisterWithNewInstanceID(ProduceObject<::TextAsset>(kMemBaseObject, kCreationModeNormal)));
    // The reference is taken while the native asset still exists and keeps the script object alive
    // for the calls after the destruction.
    calvex::Ref<OrvelEngine::TextAsset> asset(
        static_cast<OrvelEngine::TextAsset*>(GetOrCreateScriptingObject(native)));
    DestroyObjectInstance(native);
    // Only the start of the text is compared, so the exception type is fixed and its message is
    // not.
    EXPECT_EQ(Raised([&] { asset->get_text(); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([&] { asset->get_bytes(); }).rfind("System.NullReferenceException", 0), 0u);
}
} // namespace
