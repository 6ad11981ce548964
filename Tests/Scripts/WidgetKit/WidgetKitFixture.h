#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

// The script fixture with the widget kit's assembly loaded and opened after
// the engine's, as a game that links the kit has it.
class WidgetKitFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The text engine's settings are process-wide; every test starts from their defaults, so one that
    // set some and failed before putting them back changes nothing another measures.
    static void ResetTextSettings();

    // A runtime script asset for a class of the kit.
    MonoScript* MakeKitScript(const char* className);
};
