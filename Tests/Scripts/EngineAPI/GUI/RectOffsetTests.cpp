/*
 * Covers the script handle over an engine rectangle offset: the sums per axis, and who frees the
 * record. A handle made alone owns its record and frees it in Cleanup, while one made over a
 * source object works on a record that is not its own to free.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <array>

namespace
{
using OrvelEngine::RectOffset;

using RectOffsetHandles = ScriptFixture;

TEST_F(RectOffsetHandles, SidesSumAcrossEachAxis)
{
    const calvex::Ref<RectOffset> offset = calvex::New<RectOffset>();
    EXPECT_EQ((std::array{offset->get_left(), offset->get_right(), offset->get_top(), offset->get_bottom()}),
              (std::array{0, 0, 0, 0}));
    offset->set_left(5);
    offset->set_right(7);
    offset->set_top(1);
    offset->set_bottom(2);
    EXPECT_EQ(offset->get_horizontal(), 12);
    EXPECT_EQ(offset->get_vertical(), 3);
    EXPECT_EQ(offset->ToString()->ToUtf8(), "RectOffset (l:5 r:7 t:1 b:2)");
    // INT32_MAX + 1 must come out as INT32_MIN, as in unchecked C# arithmetic; a plain signed sum
    // in C++ would be undefined.
    offset->set_left(INT32_MAX);
    offset->set_right(1);
    EXPECT_EQ(offset->get_horizontal(), INT32_MIN) << "the sum wraps";
}

TEST_F(RectOffsetHandles, CleanupFreesOnceAndAHandleOverASourceNeverFrees)
{
    const calvex::Ref<RectOffset> owned = calvex::New<RectOffset>();
    owned->Cleanup();
    EXPECT_EQ(Raised([&] { owned->Cleanup(); }), "<nothing raised>");
    EXPECT_EQ(Raised([&] { (void)owned->get_left(); }), "System.NullReferenceException: GetRef");

    ::RectOffset record{3, 4, 5, 6};
    const calvex::Ref<calvex::MObject> source = calvex::New<OrvelEngine::GUIStyle>();
    {
        // The inner scope drops this handle before the collection below, so a wrong free of the
        // stack record would show there.
        const calvex::Ref<RectOffset> view = calvex::New<RectOffset>(source, &record);
        EXPECT_EQ(view->get_vertical(), 11);
        view->set_top(9);
    }
    calvex::CollectGarbage();
    EXPECT_EQ(record.m_Top, 9) << "the view wrote the source's record and left it alive";
}
} // namespace
