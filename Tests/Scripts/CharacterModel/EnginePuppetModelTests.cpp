/*
 * Checks how an engine-bound model is loaded and how its calls reach the draw settings, from the
 * choice of settings by render type to culling, matrix, textures and the skip flag. Encoded bytes
 * go into a managed array for Load, or through the fixture's MakeEngine. The settings are absent
 * after loading and come into being on the first request or setter call, so several tests read the
 * drawSettings field directly to see that state without creating them. The last test feeds damaged
 * bytes and looks at the error raised.
 */
#include "Tests/Scripts/CharacterModel/EngineModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Tools/CharacterModelWriter/ModelEncoder.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace W = PuppetWriter;
using calvex::Ref;
using Puppet::EnginePuppetModel;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // With a start position of 0, rfind can match only at the very beginning, so the rest of the
    // text is not searched.
    return text.rfind(prefix, 0) == 0;
}

class EnginePuppetModelTest : public EngineModelFixture
{
protected:
    static Ref<calvex::Array<uint8_t>> Managed(const std::vector<uint8_t>& bytes)
    {
        // Load takes a managed array, so the encoder's vector is copied byte by byte into a new
        // one of the same length.
        Ref<calvex::Array<uint8_t>> array = calvex::Array<uint8_t>::New(int64_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            (*array)[uint32_t(i)] = bytes[i];
        return array;
    }
    std::vector<uint8_t> TriangleModel() const
    {
        return W::EncodeModel(OnePart({}, {Triangle("a", Puppet::kRootDeformerName)}));
    }
};

TEST_F(EnginePuppetModelTest, TheRenderTypeChoosesTheSettingsMadeOnFirstRequestWithCullingOffAndLocked)
{
    struct Case
    {
        const char* what;
        // A callable instead of a number lets the first row leave the render type out and so test
        // the default argument.
        std::function<Ref<EnginePuppetModel>(const Ref<calvex::Array<uint8_t>>&)> load;
        bool queued;
    };
    // Only type 1 leads to queued drawing; type 2 is there to show that another number gives the
    // immediate settings, as 0 does.
    const Case cases[] = {
        {"default", [](const auto& bytes) { return EnginePuppetModel::Load(bytes); }, false},
        {"type 0", [](const auto& bytes) { return EnginePuppetModel::Load(bytes, 0); }, false},
        {"type 1", [](const auto& bytes) { return EnginePuppetModel::Load(bytes, 1); }, true},
        {"type 2", [](const auto& bytes) { return EnginePuppetModel::Load(bytes, 2); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<EnginePuppetModel> model;
        ASSERT_EQ(Raised([&] { model = c.load(Managed(TriangleModel())); }), "<nothing raised>");
        // The field is read before GetDrawSettings, which would make the settings. The second
        // request must then return the same object.
        EXPECT_TRUE(model->drawSettings.IsNull());
        const Ref<Puppet::EngineDrawSettings> settings = model->GetDrawSettings();
        EXPECT_EQ(model->GetDrawSettings().Get(), settings.Get());
        EXPECT_EQ(calvex::IsInstanceOf(settings.Get(), calvex::ClassOf<Puppet::QueuedDrawContext>()),
                  c.queued);
        if (!c.queued)
        {
            // This has to be an ASSERT: the static_cast below is valid only for an
            // ImmediateDrawContext.
            ASSERT_TRUE(
                calvex::IsInstanceOf(settings.Get(), calvex::ClassOf<Puppet::ImmediateDrawContext>()));
            EXPECT_FALSE(static_cast<Puppet::ImmediateDrawContext&>(*settings).maskRendering);
        }
        EXPECT_FALSE(settings->GetCulling());
        EXPECT_TRUE(settings->IsCullingLocked());
        EXPECT_EQ(model->GetRenderMode() == EnginePuppetModel::kQueued, c.queued);
    }
}

TEST_F(EnginePuppetModelTest, CullingSetBeforeTheFirstDrawMakesTheSettingsAndHoldsAgainstTheDrawables)
{
    // The drawable asks for no culling.
    W::MeshDrawable open = Triangle("a", Puppet::kRootDeformerName);
    open.optionBits = 1 << 5;
    Ref<EnginePuppetModel> model = MakeEngine(OnePart({}, {open}));
    // No settings exist yet at this call, so the setter has to create them before it can store the
    // value.
    model->SetCulling(true);
    ASSERT_FALSE(model->drawSettings.IsNull());
    EXPECT_TRUE(model->drawSettings->IsCullingLocked());
    // The drawable is drawn with the opposite wish, so culling that is still on after Draw shows
    // that the lock kept the drawable from changing it.
    model->Update();
    model->Draw();
    EXPECT_TRUE(model->drawSettings->GetCulling());
    // The lock holds against drawables only; a call on the model still changes the value and
    // leaves the lock in place.
    model->SetCulling(false);
    EXPECT_FALSE(model->drawSettings->GetCulling());
    EXPECT_TRUE(model->drawSettings->IsCullingLocked());
}

TEST_F(EnginePuppetModelTest, TheMatrixAndTexturesReachTheSettings)
{
    Ref<EnginePuppetModel> model = MakeEngine(OnePart({}, {Triangle("a", Puppet::kRootDeformerName)}));
    OrvelEngine::Matrix4x4 matrix = OrvelEngine::Matrix4x4::Identity();
    // The identity equals its own transpose. An entry at 1 and one at 12 break that symmetry, so a
    // copy with rows and columns swapped would fail: the 0.5 would turn up at index 4.
    matrix.m[12] = 3.0f;
    matrix.m[1] = 0.5f;
    model->SetMatrix(matrix);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ((*model->drawSettings->GetMatrix())[i], matrix.m[i]) << i;
    Ref<OrvelEngine::Texture> texture = calvex::New<OrvelEngine::RenderTexture>(4, 4, 0, 0);
    // Setting index 2 first must grow the list to three entries, with null in the slots not yet
    // set.
    model->SetTexture(2, texture);
    ASSERT_EQ(model->drawSettings->GetTextures()->Count(), 3);
    EXPECT_TRUE(model->drawSettings->GetTextures()->At(0).IsNull());
    EXPECT_EQ(model->drawSettings->GetTextures()->At(2).Get(), texture.Get());
    OrvelEngine::Object::DestroyImmediate(texture);
}

TEST_F(EnginePuppetModelTest, TheSkipFlagStopsUpdateAndDraw)
{
    Ref<EnginePuppetModel> model = MakeEngine(OnePart({}, {Triangle("a", Puppet::kRootDeformerName)}));
    model->skipUpdate = true;
    model->Update();
    model->Draw();
    // The order heads are still null as long as no update has run, which makes them the sign of a
    // skipped Update here and of a completed one below.
    EXPECT_TRUE(model->state->orderHeads.IsNull()) << "not updated";
    // GetDrawSettings makes the settings if nothing has yet, so the count can be read even when
    // Draw did nothing.
    EXPECT_EQ(model->GetDrawSettings()->drawCount, 0);
    model->skipUpdate = false;
    model->Update();
    EXPECT_FALSE(model->state->orderHeads.IsNull());
    EXPECT_TRUE(LogsContaining(Puppet::kLogErrorSuffix).empty());
}

// Files whose reading fails give no model: the error reaches the caller.
TEST_F(EnginePuppetModelTest, ADamagedFileGivesNoModel)
{
    // Writes the same frame around every damaged list: the callback supplies just the part under
    // test, and the values after it are the same in each case.
    const auto specs = [](const std::function<void(W::ModelEncoder&)>& list)
    {
        W::ModelEncoder e;
        e.Header(11);
        e.BeginObject(W::kTagPuppetData);
        e.BeginObject(W::kTagParameterSpecList);
        list(e);
        e.BeginList(0);
        e.Int(1);
        e.Int(1);
        e.EndMarker();
        return e.TakeBytes();
    };
    std::vector<uint8_t> badMagic = TriangleModel();
    // Just the second byte differs from the bytes of the plain triangle model, so the error can be
    // traced to the header.
    badMagic[1] = 'x';
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* raised;
        // A piece of text that must occur somewhere in the error, while raised must stand at its
        // start.
        const char* names;
    };
    const Case cases[] = {
        {"bad magic", badMagic, "Puppet.ModelFormatException", "moc"},
        {"a definition naming a text",
         specs(
             [](W::ModelEncoder& e)
             {
                 e.BeginList(1);
                 e.BeginObject(W::kTagParameterSpec);
                 e.Float(0);
                 e.Float(1);
                 e.Float(0);
                 // A text stands where the definition's id belongs, so the cast fails and the
                 // error names the type that was expected.
                 e.StringObject("p");
             }),
         "System.InvalidCastException", "Puppet.ParameterId"},
        {"a text among the definitions",
         specs(
             [](W::ModelEncoder& e)
             {
                 e.BeginList(1);
                 // Here the text takes the place of the whole definition, one level higher than in
                 // the case before.
                 e.StringObject("p");
             }),
         "System.InvalidCastException", "Puppet.ParameterSpec"},
        {"no list of definitions", specs([](W::ModelEncoder& e) { e.Null(); }), "Puppet.ModelFormatException",
         "specs"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<EnginePuppetModel> model;
        const std::string raised = Raised([&] { model = EnginePuppetModel::Load(Managed(c.bytes), 1); });
        EXPECT_TRUE(StartsWith(raised, c.raised)) << raised;
        EXPECT_NE(raised.find(c.names), std::string::npos) << raised;
        // Load raises before the assignment takes place, so the reference keeps its initial null.
        EXPECT_TRUE(model.IsNull());
    }
}
} // namespace
