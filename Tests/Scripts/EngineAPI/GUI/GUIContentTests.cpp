/*
 * Checks how GUI contents are built, copied and reused, and how styles and controls treat empty
 * and null ones. The first test needs only the script environment; the measuring and drawing tests
 * also need the IMGUI manager, which their fixture creates when there is none. Failures are
 * observed in two ways: exceptions come back as text from Raised, and logged complaints are
 * counted with LogsContaining.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/IMGUIManager.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <array>

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::GUI;
using OrvelEngine::GUIContent;
using OrvelEngine::GUIStyle;

Ref<calvex::String> Text(const char* utf8)
{
    return calvex::String::FromUtf8(utf8);
}

using GUIContents = ScriptFixture;

TEST_F(GUIContents, ContentsCopyTheirFieldsAndTemporariesAreEmptiedAfterAPass)
{
    // A default content holds empty strings for text and tooltip, not null, so both can be read
    // without a check. Only the image starts out null.
    const Ref<GUIContent> empty = New<GUIContent>();
    EXPECT_EQ(empty->get_text()->ToUtf8(), "");
    EXPECT_EQ(empty->m_Tooltip->ToUtf8(), "");
    EXPECT_TRUE(empty->m_Image.IsNull());
    const Ref<GUIContent> source = New<GUIContent>(Text("Orvel"));
    source->m_Tooltip = Text("tip");
    const Ref<GUIContent> copy = New<GUIContent>(source);
    EXPECT_EQ(copy->get_text()->ToUtf8(), "Orvel");
    EXPECT_EQ(copy->m_Tooltip->ToUtf8(), "tip");
    // The typed null reference selects the copying constructor. Searching backwards from position
    // 0 matches only at the start, so this is a prefix test that leaves the rest of the message
    // free.
    EXPECT_EQ(
        Raised([] { (void)New<GUIContent>(Ref<GUIContent>()); }).rfind("System.NullReferenceException", 0),
        0u);
    EXPECT_EQ(GUIContent::get_none()->get_text()->ToUtf8(), "");
    // Both calls return the same object, so a change made to it would show up wherever it is used.
    EXPECT_EQ(GUIContent::get_none().Get(), GUIContent::get_none().Get());

    const Ref<GUIContent> temp = GUIContent::TempText(Text("label"));
    // The second call overwrites the text seen through the first reference, so a temporary must be
    // used up before the next one is requested.
    EXPECT_EQ(GUIContent::TempText(Text("again")).Get(), temp.Get()) << "one shared temporary";
    EXPECT_EQ(temp->get_text()->ToUtf8(), "again");
    GUIContent::ClearTempContents();
    // Clearing leaves the text null but the tooltip an empty string, unlike a default content,
    // where both are empty strings.
    EXPECT_TRUE(temp->get_text().IsNull());
    EXPECT_EQ(temp->m_Tooltip->ToUtf8(), "");
}

// Styles measuring and drawing contents against display 0's GUI state.
class GUIContentMeasures : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Whether a manager exists has to be noted before the create call, so that TearDown leaves
        // alone one that something else set up.
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
    }
    void TearDown() override
    {
        if (m_Created)
            DestroyIMGUIManager();
        ScriptFixture::TearDown();
    }

private:
    bool m_Created = false;
};

TEST_F(GUIContentMeasures, AFixedStyleMeasuresItsSizeAndANullContentMeasuresAsEmptyAfterALog)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    style->set_fixedWidth(10.0f);
    style->set_fixedHeight(20.0f);
    style->set_imagePosition(OrvelEngine::ImagePosition::ImageOnly);
    const OrvelEngine::Vector2 size = style->CalcSize(GUIContent::get_none());
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. Comparing arrays checks both components at once.
    EXPECT_EQ((std::array{size.x, size.y}), (std::array{10.0f, 20.0f}));
    // No complaint may be logged yet, so the single one counted below must come from the null
    // content.
    EXPECT_TRUE(LogsContaining("GUIContent is null").empty());

    const OrvelEngine::Vector2 nullSize = style->CalcSize(nullptr);
    EXPECT_EQ((std::array{nullSize.x, nullSize.y}), (std::array{10.0f, 20.0f}));
    EXPECT_EQ(LogsContaining("GUIContent is null. Use GUIContent.none.").size(), 1u);
}

TEST_F(GUIContentMeasures, ControlDrawsRefuseANullContentAndLabelsNeedAPass)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    style->Draw(OrvelEngine::Rect{0.0f, 0.0f, 10.0f, 10.0f}, Ref<GUIContent>(), 0);
    EXPECT_EQ(LogsContaining("GUIStyle.Draw needs a content").size(), 1u);
    // Draw stops with a message of its own. The measuring path's message would appear here if the
    // null content had travelled further.
    EXPECT_TRUE(LogsContaining("GUIContent is null").empty()) << "nothing reached the native draw";

    // The fixture opens no OnGUI call, and both the style and the content are valid, so the
    // exception can only come from the check for a running pass.
    EXPECT_EQ(Raised(
                  [&] {
                      GUI::Label(OrvelEngine::Rect{0.0f, 0.0f, 10.0f, 10.0f}, GUIContent::get_none(), style);
                  }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
}
} // namespace
