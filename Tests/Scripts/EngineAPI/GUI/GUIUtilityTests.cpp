/*
 * Checks how script GUI calls meet the engine's GUI state and copy buffer. Raised turns a thrown
 * script exception into its text, so failures are compared as strings, and no OnGUI call is opened
 * for any of the reads. The last test settles which exceptions count as an orderly end of a pass.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Core/Strings/CopyBuffer.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Scripts/EngineAPI/Core/OrvelException.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::ExitGUIException;
using OrvelEngine::GUIUtility;

using GUIUtilities = ScriptFixture;

TEST_F(GUIUtilities, OutsideAPassGUICallsRaiseAndStateReadsAreThoseOfAFreshState)
{
    EXPECT_EQ(GUIUtility::Internal_GetGUIDepth(), 0);
    EXPECT_EQ(Raised([] { GUIUtility::CheckInsideGUI(); }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
    EXPECT_EQ(GUIUtility::get_pixelsPerPoint(), 1.0f);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    EXPECT_EQ(GUIUtility::get_keyboardControl(), 0);
}

TEST_F(GUIUtilities, TheCopyBufferKeepsTextAcrossTheBoundaryAsUTF8)
{
    GUIUtility::set_systemCopyBuffer(calvex::String::FromUtf8("grüße ✓"));
    // Read from the engine's side too, so that two conversion errors that undo each other on the
    // way in and out cannot pass.
    EXPECT_EQ(std::string(GetCopyBuffer().c_str()), "grüße ✓");
    EXPECT_EQ(GUIUtility::get_systemCopyBuffer()->ToUtf8(), "grüße ✓");
    // Null is stored as empty text, so the getter still hands back a string object that can be
    // read.
    GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ(GUIUtility::get_systemCopyBuffer()->ToUtf8(), "");
}

TEST_F(GUIUtilities, OnlyTheExitMarkerItselfOrAsInnerExceptionEndsAPassInOrder)
{
    const Ref<calvex::Exception> marker = New<ExitGUIException>();
    const Ref<calvex::Exception> wrapped =
        New<OrvelEngine::OrvelException>(calvex::String::FromUtf8("outer"), marker);
    const Ref<calvex::Exception> plain = New<OrvelEngine::OrvelException>();
    const Ref<calvex::Exception> wrappedPlain =
        New<OrvelEngine::OrvelException>(calvex::String::FromUtf8("outer"), plain);
    struct Case
    {
        const char* name;
        Ref<calvex::Exception> exception;
        // The expected answer: true when the exception, or the one directly inside it, is the exit
        // marker.
        bool orderly;
    };
    for (const Case& c :
         {Case{"null", nullptr, false}, Case{"marker", marker, true}, Case{"inner marker", wrapped, true},
          Case{"other", plain, false}, Case{"inner other", wrappedPlain, false}})
        EXPECT_EQ(GUIUtility::EndGUIFromException(c.exception), c.orderly) << c.name;
}
} // namespace
