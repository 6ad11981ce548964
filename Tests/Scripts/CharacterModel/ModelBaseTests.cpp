/*
 * Loads models, motions, expressions, physics and poses through the model base from files kept in
 * memory, then checks what the base keeps, logs and raises. Model files are encoded on the spot by
 * ModelFile, so that canvas size and triangle corners are known numbers. The hit tests build on
 * the loading: they need an accepted model, whose matrix maps the canvas to view units, and an
 * Update that computes the points.
 */
#include "Tests/Scripts/CharacterModel/ModelBaseFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using namespace Puppet;
namespace W = PuppetWriter;

// The text Raised gives when the call went through, so one comparison covers both success and the
// raised message.
constexpr const char* kNothing = "<nothing raised>";

struct Mesh
{
    const char* id;
    std::vector<float> points; // three x, y pairs on the canvas
};

// A model file of one part whose triangles sit straight on the canvas.
std::vector<uint8_t> ModelFile(int32_t width, int32_t height, const std::vector<Mesh>& meshes = {})
{
    W::PuppetData data;
    data.canvasWidth = width;
    data.canvasHeight = height;
    data.parameters = {{"angle", -1.0f, 1.0f, 0.0f}};
    W::PuppetPart part;
    part.id = "base";
    for (const Mesh& m : meshes)
    {
        W::MeshDrawable mesh;
        mesh.id = m.id;
        mesh.target = kRootDeformerName;
        // A single key at angle 0 means that orders, opacities and points below each hold one
        // entry, and that there is nothing to blend between.
        mesh.keys = W::KeyGrid{{{"angle", 1, {0.0f}}}};
        mesh.orders = {500};
        mesh.opacities = {1.0f};
        mesh.pointCount = 3;
        mesh.triangleCount = 1;
        mesh.indices = {0, 1, 2};
        mesh.points = {m.points};
        mesh.uvs = {0, 0, 1, 0, 0, 1};
        part.drawables.push_back(mesh);
    }
    data.parts = {part};
    return W::EncodeModel(data);
}

using ModelBaseLoading = ModelBaseFixture;

TEST_F(ModelBaseLoading, TheCanvasLongerSideSpansTheViewAboutItsCentreWithYUp)
{
    struct Case
    {
        int32_t width, height;
        float scale;
    } cases[] = {{800, 600, 0.0025f}, {600, 800, 0.0025f}, {512, 256, 2.0f / 512}};
    // The scale is 2 / longer side, so 800 x 600 gives 0.0025. The longer side then runs from -1
    // to 1, and the shorter one spans 600 * 0.0025 = 1.5, from -0.75 to 0.75.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Each case writes over the same path, and the same base loads again, so the matrix must
        // follow the newest model.
        AddFile("m.moc", ModelFile(c.width, c.height));
        ASSERT_EQ(Raised([&] { base->LoadModelData(S("m.moc")); }), kNothing);
        const Ref<ModelMatrix> matrix = base->GetModelMatrix();
        ASSERT_FALSE(matrix.IsNull());
        EXPECT_FLOAT_EQ(matrix->GetXScale(), c.scale);
        // Negative because canvas y grows downwards while view y grows upwards: canvas y 0 lands
        // at +halfY.
        EXPECT_FLOAT_EQ(matrix->GetYScale(), -c.scale);
        const float halfX = c.width * c.scale / 2, halfY = c.height * c.scale / 2;
        EXPECT_FLOAT_EQ(matrix->TransformX(0), -halfX);
        EXPECT_FLOAT_EQ(matrix->TransformX(static_cast<float>(c.width)), halfX);
        EXPECT_FLOAT_EQ(matrix->TransformY(0), halfY);
        EXPECT_FLOAT_EQ(matrix->TransformY(static_cast<float>(c.height)), -halfY);
    }
}

TEST_F(ModelBaseLoading, ARejectedModelIsKeptWithoutAMatrixAfterOneLineAndAStaleCodeRejectsNothing)
{
    std::vector<uint8_t> cut = ModelFile(800, 600, {{"body", {100, 100, 300, 100, 100, 400}}});
    cut.resize(cut.size() - 4); // no end marker: error flag 1, no data
    AddFile("good.moc", ModelFile(800, 600, {{"body", {100, 100, 300, 100, 100, 400}}}));
    AddFile("cut.moc", cut);
    const std::string rejected = std::string("log ") + kModelRejectedPrefix;
    struct Case
    {
        const char* path;
        int32_t staleCode; // left by another model's frame before the load
        int32_t loadCode;  // reported during the load
        bool accepted;
    } cases[] = {
        {"good.moc", 0, 0, true},
        {"good.moc", PuppetRuntime::kUpdateErrorCode, 0, true},
        {"good.moc", 0, PuppetRuntime::kUpdateErrorCode, false},
        {"cut.moc", 0, 0, false},
    };
    // The second and third cases use the same error code and differ only in when it is set. Left
    // over from before the load it must be ignored; set during the load it must reject the model.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.staleCode << " " << c.loadCode);
        // A new base for each case, so that a matrix from an accepted load cannot be mistaken for
        // one from a rejected load.
        base = calvex::New<ModelBase>();
        PuppetRuntime::SetErrorCode(c.staleCode);
        platform->errorCode = c.loadCode;
        ASSERT_EQ(Raised([&] { base->LoadModelData(S(c.path)); }), kNothing);
        ASSERT_FALSE(base->GetModel().IsNull()) << "the model is kept either way";
        EXPECT_EQ(!base->GetModelMatrix().IsNull(), c.accepted);
        std::vector<std::string> expected{std::string("model ") + c.path};
        if (!c.accepted)
            expected.push_back(rejected + c.path);
        EXPECT_EQ(TakeCalls(), expected);
        EXPECT_EQ(PuppetRuntime::TakeErrorCode(), 0) << "the load's code is taken";
        base->GetModel()->Update();
        // Back on the canvas, x is (-0.5 + 1) * 400 = 200 and y is (0.75 - 0.25) * 400 = 200,
        // inside the body's box. Without a matrix the same test must answer false and not raise.
        EXPECT_EQ(base->HitTestSimple(S("body"), -0.5f, 0.25f), c.accepted) << "the view point of (200, 200)";
        EXPECT_TRUE(TakeCalls().empty()) << "nothing more is logged";
    }
}

TEST_F(ModelBaseLoading, LoaderFailuresReachTheCallerAndDebugModeLogsEveryPath)
{
    AddFile("m.moc", ModelFile(400, 400));
    AddFile("idle.mtn", "PARAM_A=0,1\n");
    base->debugMode = true;
    ASSERT_EQ(Raised([&] { base->LoadModelData(S("m.moc")); }), kNothing);
    ASSERT_EQ(Raised([&] { base->LoadTexture(2, S("tex_02.png")); }), kNothing);
    // The file is still read and logged when the name is null; the motion is just not entered in
    // the map.
    ASSERT_EQ(Raised([&] { base->LoadMotion(nullptr, S("idle.mtn")); }), kNothing);
    EXPECT_EQ(base->motions->Count(), 0) << "a motion without a name is not kept";
    // The log line comes before the platform call it announces, so a load that fails still leaves
    // its path in the log.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               std::string("log ") + kLoadModelPrefix + "m.moc",
                               "model m.moc",
                               std::string("log ") + kLoadTexturePrefix + "tex_02.png",
                               "texture 2 tex_02.png",
                               std::string("log ") + kLoadMotionPrefix + "idle.mtn",
                               "bytes idle.mtn",
                           }));
    base->debugMode = false;

    struct Case
    {
        const char* what;
        std::function<void()> load;
        const char* raised;
    } cases[] = {
        {"missing motion", [&] { base->LoadMotion(S("idle:0"), S("none.mtn")); },
         "System.NullReferenceException: no file none.mtn"},
        {"missing model", [&] { base->LoadModelData(S("none.moc")); },
         "System.NullReferenceException: The character model could not be loaded: none.moc"},
        {"no platform",
         [&]
         {
             // The manager stays null for the rest of the test, so this case has to come last.
             // TearDown registers the earlier one again.
             ModelPlatform::SetManager(nullptr);
             base->LoadMotion(S("idle:0"), S("idle.mtn"));
         },
         "System.NullReferenceException: "},
    };
    // The raised text is compared as a prefix, since more may follow the message. A missing motion
    // raises inside the platform, while a missing model comes back as null and the base raises its
    // own message.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.load).rfind(c.raised, 0), 0u) << Raised(c.load);
        EXPECT_EQ(base->motions->Count(), 0);
    }
}

TEST_F(ModelBaseLoading, AMotionKeyLoadedTwiceKeepsTheLaterMotion)
{
    AddFile("a.mtn", "PARAM_A=0,1\n");
    AddFile("b.mtn", "PARAM_A=1,0,1\n");
    Ref<PuppetMotion> first, second;
    ASSERT_EQ(Raised([&] { first = base->LoadMotion(S("idle:0"), S("a.mtn")); }), kNothing);
    ASSERT_EQ(Raised([&] { second = base->LoadMotion(S("idle:0"), S("b.mtn")); }), kNothing);
    // The second load replaces the entry under its key and does not add another. The map must then
    // hold the very object that the second call returned.
    ASSERT_EQ(base->motions->Count(), 1);
    EXPECT_EQ(base->motions->Get(S("idle:0")).Get(), second.Get());
    EXPECT_NE(first.Get(), second.Get());
}

TEST_F(ModelBaseLoading, ExpressionsPhysicsAndPoseLoadFromTheirFilesAndARefusedFileLeavesNone)
{
    AddFile("smile.exp.json", R"({"parameters":[{"id":"mouth","value":1}]})");
    AddFile("physics.json", R"({"hairs": []})");
    AddFile("pose.json", R"({"partsVisible": [{"group": [{"id": "ArmA"}, {"id": "ArmB"}]}]})");
    // The key here is "hair" where the accepted file has "hairs", and the bad pose has no
    // "partsVisible".
    AddFile("bad-physics.json", R"({"hair": []})");
    AddFile("bad-pose.json", R"({"fadeIn": 100})");
    ASSERT_EQ(Raised([&] { base->LoadExpression(S("smile"), S("smile.exp.json")); }), kNothing);
    ASSERT_EQ(Raised([&] { base->LoadPhysics(S("physics.json")); }), kNothing);
    ASSERT_EQ(Raised([&] { base->LoadPose(S("pose.json")); }), kNothing);
    ASSERT_EQ(base->expressions->Count(), 1);
    EXPECT_TRUE(
        calvex::IsInstanceOf(base->expressions->Get(S("smile")).Get(), calvex::ClassOf<ExpressionMotion>()));
    ASSERT_FALSE(base->physics.IsNull());
    EXPECT_EQ(base->physics->hairs->Count(), 0) << "an empty hair list loads";
    ASSERT_FALSE(base->pose.IsNull());
    EXPECT_EQ(base->pose->partsGroups->Count(), 1);

    // The good files were loaded first on purpose: a null afterwards shows that a refused file
    // also removes what was loaded earlier. Refusal does not raise; it leaves one log line per
    // file.
    ASSERT_EQ(Raised([&] { base->LoadPhysics(S("bad-physics.json")); }), kNothing);
    ASSERT_EQ(Raised([&] { base->LoadPose(S("bad-pose.json")); }), kNothing);
    EXPECT_TRUE(base->physics.IsNull());
    EXPECT_TRUE(base->pose.IsNull());
    EXPECT_EQ(LogsContaining("bad-physics.json").size(), 1u);
    EXPECT_EQ(LogsContaining("bad-pose.json").size(), 1u);
    // Unlike a refused file, a missing one raises, and the platform's message reaches the caller
    // unchanged.
    EXPECT_EQ(Raised([&] { base->LoadPose(S("none.json")); }),
              "System.NullReferenceException: no file none.json");
}

using HitAreas = ModelBaseFixture;

TEST_F(HitAreas, BoxesStartAtTheCanvasForMinimaAndZeroForMaxima)
{
    AddFile("m.moc", ModelFile(800, 600,
                               {
                                   {"body", {100, 100, 300, 100, 100, 400}},
                                   {"left", {-50, 30, -10, 20, -40, 50}},
                                   {"above", {30, -30, 10, -20, 40, -5}},
                                   {"beyond", {900, 700, 950, 700, 900, 800}},
                               }));
    ASSERT_EQ(Raised([&] { base->LoadModelData(S("m.moc")); }), kNothing);
    // The boxes are taken from the transformed points, which an update has to compute first.
    base->GetModel()->Update();
    struct Case
    {
        const char* id;
        bool found;
        float minX, maxX, minY, maxY;
    } cases[] = {
        {"body", true, 100, 300, 100, 400},   {"left", true, -50, 0, 20, 50}, // maxX starts at 0
        {"above", true, 10, 40, -30, 0},                                      // maxY starts at 0
        {"beyond", true, 800, 950, 600, 800}, // the minima start at the canvas size
        {"absent", false, 0, 0, 0, 0},
    };
    // Maxima start at 0 and minima at the canvas size. The corners of "left" reach x = -10 at
    // most, yet its maxX is 0; those of "beyond" start at x = 900, yet its minX is 800.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Starting at -1 shows that the zeros expected for "absent" are written by the call even
        // when it returns false.
        float minX = -1, maxX = -1, minY = -1, maxY = -1;
        EXPECT_EQ(base->GetHitAreaBounds(S(c.id), minX, maxX, minY, maxY), c.found);
        EXPECT_FLOAT_EQ(minX, c.minX);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
        EXPECT_FLOAT_EQ(minY, c.minY);
        EXPECT_FLOAT_EQ(maxY, c.maxY);
    }
    // View units: x = canvas x / 400 - 1, y = 0.75 - canvas y / 400.
    struct Hit
    {
        const char* id;
        float x, y;
        bool hits;
    } hits[] = {
        {"body", -0.5f, 0.25f, true},  // (200, 200)
        {"body", -0.75f, 0.5f, true},  // (100, 100), a corner
        {"body", -0.2f, 0.25f, false}, // (320, 200)
        {"body", -0.5f, -0.3f, false}, // (200, 420)
        {"absent", 0.0f, 0.0f, false},
    };
    // Points on the edge count as hits. The first miss is right of the box, at x = 320 against a
    // maximum of 300, and the second is below it, at y = 420 against 400. An unknown id is a miss
    // and not an error.
    for (const Hit& h : hits)
    {
        SCOPED_TRACE(testing::Message() << h.id << " " << h.x << " " << h.y);
        EXPECT_EQ(base->HitTestSimple(S(h.id), h.x, h.y), h.hits);
    }
}
} // namespace
