#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

// The script fixture with the widget kit's assembly loaded and opened after
// the engine's, as a game that links the kit has it.
class WidgetKitFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // A runtime script asset for a class of the kit.
    MonoScript* MakeKitScript(const char* className);
};
