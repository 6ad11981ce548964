#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

// The script fixture with the widget kit's assembly loaded and opened after
// the engine's, as a game that links the kit has it.
class WidgetKitFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    // Panels leave the kit's list of panels only when disabled, and the
    // scene's teardown destroys without that: they are disabled first, so
    // that no test meets another's panels.
    void TearDown() override;

    // A runtime script asset for a class of the kit.
    MonoScript* MakeKitScript(const char* className);
};
