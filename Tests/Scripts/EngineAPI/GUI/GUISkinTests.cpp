/*
 * Tests how a skin finds styles by name, what it logs when it can't, and how it becomes the
 * current one. Skins are created through ScriptableObject, which enables them, so their built-in
 * styles are ready before a test swaps in custom ones. Found styles are compared by address, and
 * messages are read from the fixture's log. The current skin and the change callback are static
 * and have to be reset after use.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <string>

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::GUISkin;
using OrvelEngine::GUIStyle;
using StyleArray = calvex::Array<Ref<GUIStyle>>;

Ref<calvex::String> Text(const char* utf8)
{
    return calvex::String::FromUtf8(utf8);
}

Ref<GUIStyle> Named(const char* name)
{
    const Ref<GUIStyle> style = New<GUIStyle>();
    style->set_name(Text(name));
    return style;
}

// Skins made here must not stay current past the test: their objects go with the registry.
class GUISkins : public ScriptFixture
{
protected:
    void TearDown() override
    {
        OrvelEngine::GUI::ReleaseSkins();
        ScriptFixture::TearDown();
    }
};

TEST_F(GUISkins, StylesAreFoundByNameInAnyCaseAndLaterCustomStylesShadowEarlierOnes)
{
    const Ref<GUISkin> skin = OrvelEngine::ScriptableObject::CreateInstance<GUISkin>();
    ASSERT_FALSE(skin.IsNull());
    EXPECT_EQ(skin->get_customStyles()->Length(), 1);
    EXPECT_FALSE(skin->get_settings().IsNull());
    EXPECT_EQ(skin->get_label()->get_name()->ToUtf8(), "label") << "enabled on creation";

    const Ref<GUIStyle> lower = Named("a");
    const Ref<GUIStyle> upper = Named("A");
    const Ref<GUIStyle> button = Named("Button");
    // Slot 2 stays null on purpose: building the name lookup has to step over it without a
    // message, which the empty log at the end confirms.
    const Ref<StyleArray> custom = StyleArray::New(4);
    (*custom)[0] = lower;
    (*custom)[1] = upper;
    (*custom)[3] = button;
    skin->set_customStyles(custom);
    struct Case
    {
        const char* name;
        GUIStyle* found;
    };
    // "a" and "A" share one key, so the style in slot 1 replaces the one in slot 0. "button" gives
    // the custom style in slot 3, not the built-in. "missing" gives null, and FindStyle says
    // nothing about it.
    for (const Case& c :
         {Case{"a", upper.Get()}, Case{"A", upper.Get()}, Case{"LABEL", skin->get_label().Get()},
          Case{"button", button.Get()}, Case{"missing", nullptr}})
        EXPECT_EQ(skin->FindStyle(Text(c.name)).Get(), c.found) << c.name;
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(GUISkins, AnUnknownNameWarnsAndGivesTheErrorStyleAndNullCustomStylesLogOnce)
{
    const Ref<GUISkin> skin = OrvelEngine::ScriptableObject::CreateInstance<GUISkin>();
    ASSERT_FALSE(skin.IsNull());
    // Unlike FindStyle, GetStyle doesn't hand back null for an unknown name.
    const Ref<GUIStyle> error = skin->GetStyle(Text("nowhere"));
    EXPECT_EQ(error.Get(), GUISkin::get_error().Get());
    EXPECT_TRUE(error->get_stretchHeight());
    EXPECT_EQ(error->m_Ptr->m_States[::GUIStyle::kNormal].m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(LogsContaining("Unable to find style 'nowhere'").size(), 1u);

    skin->set_customStyles(nullptr);
    // Counted before the next lookup, so the message comes from the setter itself.
    EXPECT_EQ(LogsContaining("custom styles are null").size(), 1u);
    EXPECT_EQ(skin->FindStyle(Text("textfield")).Get(), skin->GetStyleField(4).Get())
        << "built-ins still cached";

    // Destroys the object but not the reference: `skin` can still be called, and the lookup has to
    // notice the destroyed object by itself.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(skin.Get()));
    EXPECT_TRUE(skin->FindStyle(Text("label")).IsNull());
    EXPECT_EQ(LogsContaining("the skin is null or destroyed").size(), 1u);
}

int s_SkinChanges = 0;

void CountSkinChange()
{
    ++s_SkinChanges;
}

TEST_F(GUISkins, MakingASkinCurrentRunsTheChangeCallback)
{
    s_SkinChanges = 0;
    // Installed before the skin is created, so the count of 1 covers creation and MakeCurrent
    // together.
    GUISkin::set_skinChanged(GUISkin::SkinChangedDelegate::Bind<&CountSkinChange>());
    const Ref<GUISkin> skin = OrvelEngine::ScriptableObject::CreateInstance<GUISkin>();
    skin->MakeCurrent();
    EXPECT_EQ(GUISkin::get_current().Get(), skin.Get());
    EXPECT_EQ(s_SkinChanges, 1);
    // The callback is static and would otherwise go on counting in later tests.
    GUISkin::set_skinChanged(nullptr);
}
} // namespace
