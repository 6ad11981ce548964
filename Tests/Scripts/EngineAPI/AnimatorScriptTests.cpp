#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/Animator.h"

#include <cstdint>

namespace
{
class AnimatorScript : public ScriptFixture
{
};

// Names hash as their UTF-8 bytes, so a state path and a non-ASCII name match what the builder stores.
TEST_F(AnimatorScript, StringToHashIsTheChecksumOfTheNameAndZeroForNothing)
{
    struct Case
    {
        const char* name; // null for a null string
        uint32_t hash;
    };
    const Case cases[] = {
        {nullptr, 0u},
        {"", 0u},
        {"abc", 0x352441C2u},
        {"Base Layer.Idle", 0x55694079u},
        {"Saut\xC3\xA9", 0xDF4E8AE4u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name == nullptr ? "null" : c.name);
        calvex::Ref<calvex::String> name;
        if (c.name != nullptr)
            name = calvex::String::FromUtf8(c.name);
        EXPECT_EQ(uint32_t(OrvelEngine::Animator::StringToHash(name)), c.hash);
    }
}
} // namespace
