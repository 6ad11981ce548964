#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <cstdint>
#include <initializer_list>

// The script fixture with the character library's assembly loaded and opened
// after the engine's and the widget kit's, as a game that links the library has it.
class CharacterModelFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static calvex::Ref<calvex::Array<uint8_t>> BytesOf(std::initializer_list<uint8_t> bytes);
};
