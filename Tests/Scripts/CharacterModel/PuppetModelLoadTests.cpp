/*
 * Loads encoded model files and checks what the model keeps. Most tests build a valid file, spoil
 * one thing, load it into a fresh model and look at four results: the text of the raised
 * exception, the error flags, whether data is set, and how often the state was initialised. A load
 * either succeeds as a whole or leaves data null and the state uninitialised. Failures come in two
 * forms: malformed content raises, while an unsupported version or a missing end marker only sets
 * a flag and logs.
 */
#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"
#include "Tests/Scripts/CharacterModel/TestModelFile.h"

#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Tools/CharacterModelWriter/ModelEncoder.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::PuppetModel;
namespace W = PuppetWriter;

constexpr const char* kNothing = "<nothing raised>";
constexpr const char* kFormatError = "Puppet.ModelFormatException: ";
constexpr const char* kEndOfStream = "Puppet.EndOfModelStreamException: ";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of a long
    // message is not scanned.
    return text.rfind(prefix, 0) == 0;
}

class PuppetModelLoad : public ModelFileFixture
{
protected:
    void SetUp() override
    {
        ModelFileFixture::SetUp();
        Fresh();
    }
    // A new model whose state counts its initialisations.
    void Fresh()
    {
        model = calvex::New<PuppetModel>();
        // The counting state is built for this model and then put in place of the one the model
        // had, so it must be installed before Load for its count to mean anything.
        inits = calvex::New<CountingState>(model);
        model->state = inits;
    }

    Ref<PuppetModel> model;
    Ref<CountingState> inits;
};

TEST_F(PuppetModelLoad, AGoodFileIsKeptAndItsStateInitialisedOnce)
{
    // The versions lie on both sides of 8, from which the end marker is required, and run up to
    // 11, the newest one accepted.
    for (int32_t version : {0, 7, 8, 10, 11})
    {
        SCOPED_TRACE(version);
        TestModelFile file;
        file.version = version;
        Fresh();
        ASSERT_EQ(Load(model, file.Bytes()), kNothing);
        // The checks further down go through data, so a null here has to end the test.
        ASSERT_FALSE(model->data.IsNull());
        EXPECT_EQ(model->errorFlags, 0);
        EXPECT_FALSE(model->skipUpdate);
        EXPECT_EQ(model->get_CanvasWidth(), 512.0f);
        EXPECT_EQ(model->get_CanvasHeight(), 256.0f);
        EXPECT_EQ(inits->initCalls, 1);
        EXPECT_EQ(model->formatVersion, version);
        // The file's parameter, registered at its default with its range.
        ASSERT_EQ(inits->paramCount, 1);
        // Pointers can be compared because each parameter name has a single identifier object.
        EXPECT_EQ((*inits->paramIds)[0].Get(), Puppet::ParameterId::Get("angle").Get());
        EXPECT_EQ(inits->GetParamFloat(0), 0.0f);
        EXPECT_EQ(inits->GetParamMin(0), -1.0f);
        EXPECT_EQ(inits->GetParamMax(0), 1.0f);
        const auto& mesh = static_cast<Puppet::MeshDrawable&>(*(*(*model->data->parts)[0]->drawables)[0]);
        ASSERT_FALSE(mesh.indices.IsNull());
        EXPECT_EQ(mesh.indices->Length(), 3u);
        EXPECT_EQ((*mesh.indices)[2], 2);
        EXPECT_EQ(mesh.clipIds.IsNull(), true);
    }
}

TEST_F(PuppetModelLoad, HeaderOutcomes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string raised;
        int32_t flags;
        const char* logged;
    };
    TestModelFile v7;
    v7.version = 7;
    TestModelFile v8;
    v8.version = 8;
    // The marker is left out on purpose: the same lack that is fine in version 7 must set the flag
    // in version 8.
    v8.endMarker = false;
    TestModelFile wrongMarker;
    std::vector<uint8_t> wrong = wrongMarker.Bytes();
    // Flipping one bit in the last byte spoils the marker but leaves the file's length and content
    // alone; a wrong marker counts as a missing one.
    wrong.back() ^= 1;
    std::vector<uint8_t> badMagic = v7.Bytes();
    // The file must start with the letters m, o, c; this changes the third.
    badMagic[2] = 'd';
    // The version 12 row ends right after the version byte. It expects a flag and no exception, so
    // loading must stop at the version and read nothing more. The row with only the magic ends
    // before the version and does raise.
    const std::vector<Case> cases{
        {"bad magic", badMagic, kFormatError, 0, nullptr},
        {"version 7 without a marker", v7.Bytes(), kNothing, 0, nullptr},
        {"version 8 without a marker", v8.Bytes(), kNothing, PuppetModel::kMissingEndMarker, nullptr},
        {"a wrong marker", wrong, kNothing, PuppetModel::kMissingEndMarker, nullptr},
        {"version 12", {'m', 'o', 'c', 12}, kNothing, PuppetModel::kUnsupportedVersion, "12"},
        {"only magic", {'m', 'o', 'c'}, kEndOfStream, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        // The log is emptied for each row, so that its size below counts this load alone.
        m_Log.clear();
        const std::string raised = Load(model, c.bytes);
        EXPECT_TRUE(StartsWith(raised, c.raised)) << raised;
        EXPECT_EQ(model->errorFlags, c.flags);
        // No exception is not enough: a flagged load returns normally and still keeps no data.
        const bool kept = c.raised == kNothing && c.flags == 0;
        EXPECT_EQ(model->data.IsNull(), !kept);
        EXPECT_EQ(inits->initCalls, kept ? 1 : 0);
        // Each flagged outcome logs one message; an exception logs nothing, since it carries its
        // own text.
        EXPECT_EQ(m_Log.size(), c.flags != 0 ? 1u : 0u);
        if (c.logged != nullptr)
        {
            ASSERT_EQ(m_Log.size(), 1u);
            // The message must give both the newest supported version, 11, and the version found.
            EXPECT_NE(m_Log[0].message.find("11"), std::string::npos) << m_Log[0].message;
            EXPECT_NE(m_Log[0].message.find(c.logged), std::string::npos) << m_Log[0].message;
        }
    }
}

TEST_F(PuppetModelLoad, ALegacyPartAmongThePartsIsAnInvalidCast)
{
    W::PuppetData data;
    W::PuppetPart old;
    old.id = "old";
    old.legacy = true;
    data.parts = {old};
    // The file itself is well formed, but the list of parts holds a record of another class. The
    // error must name both the class found and the class wanted.
    const std::string raised = Load(model, W::EncodeModel(data));
    EXPECT_TRUE(StartsWith(raised, "System.InvalidCastException")) << raised;
    EXPECT_NE(raised.find("Puppet.LegacyPart"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Puppet.PuppetPart"), std::string::npos) << raised;
    EXPECT_TRUE(model->data.IsNull());
}

TEST_F(PuppetModelLoad, MissingRecordsAreRefusedByName)
{
    struct Case
    {
        const char* what;
        bool nullRoot;
        bool nullSpecs;
        const char* names;
    };
    for (const Case& c : {Case{"no root", true, false, "PuppetData \"\" root"},
                          Case{"no parameter list", false, true, "PuppetData \"\" parameterSpecs"},
                          Case{"a null part", false, false, "PuppetData \"\" parts"}})
    {
        SCOPED_TRACE(c.what);
        // The records are written one by one here, which allows nulls where a complete model has
        // objects.
        W::ModelEncoder e;
        e.Header(11);
        // With a null root nothing follows but the end marker.
        if (c.nullRoot)
            e.Null();
        else
        {
            e.BeginObject(W::kTagPuppetData);
            if (c.nullSpecs)
                e.Null();
            else
            {
                e.BeginObject(W::kTagParameterSpecList);
                // An empty list is valid, so in the third case the null part is the only thing
                // wrong.
                e.BeginList(0);
            }
            // The list has one entry and that entry is null. This also holds when the parameter
            // list is missing, so that case shows the parameter list being reported ahead of the
            // parts.
            e.BeginList(1);
            e.Null();
            e.Int(1);
            e.Int(1);
        }
        e.EndMarker();
        Fresh();
        const std::string raised = Load(model, e.Bytes());
        EXPECT_TRUE(StartsWith(raised, kFormatError)) << raised;
        EXPECT_NE(raised.find(c.names), std::string::npos) << raised;
        EXPECT_TRUE(model->data.IsNull());
    }
}

TEST_F(PuppetModelLoad, EveryCutRaisesTheEndOfStreamErrorAndKeepsNothing)
{
    for (int32_t version : {0, 7, 11})
    {
        TestModelFile file;
        file.version = version;
        const std::vector<uint8_t> whole = file.Bytes();
        // Version 11 ends in the marker, whose absence is a flag of its own.
        const size_t longest = version >= 8 ? whole.size() - 4 : whole.size();
        for (size_t length = 0; length < longest; ++length)
        {
            // A new model for each length makes sure that data and the count come from this cut
            // only.
            Fresh();
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
            const std::string raised = Load(model, cut);
            // Assertions stop at the first bad length; otherwise one fault could be reported again
            // for every later cut.
            ASSERT_TRUE(StartsWith(raised, kEndOfStream))
                << version << " cut at " << length << ": " << raised;
            ASSERT_TRUE(model->data.IsNull());
            ASSERT_EQ(inits->initCalls, 0);
        }
    }
}

TEST_F(PuppetModelLoad, TheValidatorRefusesWhatLaterStepsWouldTrust)
{
    struct Case
    {
        const char* what;
        // Spoils a single aspect of an otherwise valid file, so that the refusal can be traced to
        // it.
        std::function<void(TestModelFile&)> change;
        const char* names; // the record and the field the message must name
    };
    const std::vector<Case> cases{
        {"index outside the points",
         [](TestModelFile& f) {
             // The valid file uses the indices 0, 1 and 2, so 3 is the first one outside its
             // points.
             f.indices = {0, 1, 3};
         },
         "MeshDrawable \"head\" indices"},
        {"negative index",
         [](TestModelFile& f) {
             f.indices = {0, -1, 2};
         },
         "MeshDrawable \"head\" indices"},
        {"fewer indices than triangles", [](TestModelFile& f) { f.triangleCount = 2; }, "indices"},
        {"too many points", [](TestModelFile& f) { f.pointCount = 65536; }, "pointCount"},
        {"negative points", [](TestModelFile& f) { f.pointCount = -3; }, "pointCount"},
        {"negative triangles", [](TestModelFile& f) { f.triangleCount = -1; }, "triangleCount"},
        {"point array short of the count", [](TestModelFile& f) { f.points[1].pop_back(); }, "pointsPerKey"},
        {"fewer point arrays than combinations", [](TestModelFile& f) { f.points.pop_back(); },
         "pointsPerKey"},
        {"uvs short of the count", [](TestModelFile& f) { f.uvs.pop_back(); }, "uvs"},
        {"key count above its array", [](TestModelFile& f) { f.keyCount = 3; },
         "AffineDeformer \"body\" keyGrid.axes.keys"},
        {"negative key count", [](TestModelFile& f) { f.keyCount = -2; }, "keyCount"},
        {"fewer frames than combinations", [](TestModelFile& f) { f.frameScale = {1}; },
         "AffineDeformer \"body\" frames"},
        {"fewer orders than combinations", [](TestModelFile& f) { f.orders = {500}; }, "orders"},
        {"fewer opacities than combinations", [](TestModelFile& f) { f.opacities = {1}; }, "opacities"},
        {"fewer deformer opacities", [](TestModelFile& f) { f.deformerOpacities = {1}; }, "opacities"},
        {"negative rows", [](TestModelFile& f) { f.rows = -1; }, "GridDeformer \"torso\" rows"},
        {"negative columns", [](TestModelFile& f) { f.columns = -5; }, "columns"},
        {"grid short of its lattice", [](TestModelFile& f) { f.columns = 2; }, "grids"},
        {"lattice over the point limit, keyed by no combination",
         [](TestModelFile& f)
         {
             // No keys means no combinations, so there is no grid array whose length could
             // contradict the lattice. The lattice of a million points or more must be refused for
             // its size alone.
             f.keyCount = 0;
             f.keys = {};
             f.rows = 1000;
             f.columns = 1000;
         },
         "GridDeformer \"torso\" grids"},
        {"draw order beyond 2^20",
         [](TestModelFile& f) {
             // 1048577, one more than the largest order that is accepted; the limit itself loads
             // in the last test.
             f.orders = {500, (1 << 20) + 1};
         },
         "orders"},
        {"draw order below -2^20",
         [](TestModelFile& f) {
             // −1048577, one below the smallest accepted order.
             f.orders = {-(1 << 20) - 1, 500};
         },
         "orders"},
        {"too many drawables", [](TestModelFile& f) { f.extraDrawables = 32767; }, "drawables"},
        {"NaN default", [](TestModelFile& f) { f.defaultValue = kNaN; },
         "ParameterSpec \"angle\" defaultValue"},
        {"infinite key", [](TestModelFile& f) { f.keys[1] = INFINITY; }, "keys"},
        {"NaN frame", [](TestModelFile& f) { f.frameScale[0] = kNaN; }, "frames"},
        {"NaN point", [](TestModelFile& f) { f.points[0][3] = kNaN; }, "pointsPerKey"},
        {"NaN grid point", [](TestModelFile& f) { f.grids[0][0] = -INFINITY; }, "grids"},
        {"NaN opacity", [](TestModelFile& f) { f.opacities[1] = kNaN; }, "opacities"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestModelFile file;
        // The file is built afresh for each row, so changes do not add up.
        c.change(file);
        Fresh();
        // The range is shared by the whole process and earlier loads may have widened it, so it is
        // read just before this load and not assumed to have a fixed starting value.
        const int32_t minOrder = Puppet::Drawable::get_TotalMinOrder();
        const int32_t maxOrder = Puppet::Drawable::get_TotalMaxOrder();
        const std::string raised = Load(model, file.Bytes());
        EXPECT_TRUE(StartsWith(raised, kFormatError)) << raised;
        // The message has to point to the field, and in many rows to the record too, so that a
        // refusal for some other reason does not pass.
        EXPECT_NE(raised.find(c.names), std::string::npos) << raised;
        EXPECT_TRUE(model->data.IsNull());
        EXPECT_EQ(inits->initCalls, 0);
        // A refused file leaves the process-wide draw-order range as it was.
        EXPECT_EQ(Puppet::Drawable::get_TotalMinOrder(), minOrder);
        EXPECT_EQ(Puppet::Drawable::get_TotalMaxOrder(), maxOrder);
    }
}

TEST_F(PuppetModelLoad, FilesTrueToTheirCountsLoadAtTheLimits)
{
    TestModelFile file;
    // Both ends of the accepted range, −1048576 and 1048576, one for each key combination.
    file.orders = {-(1 << 20), 1 << 20};
    // One point fewer than the refused 65536; the highest valid index is then 65534.
    file.pointCount = 65535;
    file.indices = {0, 65534, 65534};
    // One array per key combination, each with an x and a y per point: 2 · 65535 = 131070 floats.
    file.points = {std::vector<float>(2 * 65535, 0.0f), std::vector<float>(2 * 65535, 1.0f)};
    file.uvs = std::vector<float>(2 * 65535, 0.5f);
    file.extraDrawables = 2;
    ASSERT_EQ(Load(model, file.Bytes()), kNothing);
    // Orders beyond these values are refused, so files loaded earlier in the process cannot have
    // pushed the range further out.
    EXPECT_EQ(Puppet::Drawable::get_TotalMinOrder(), -(1 << 20));
    EXPECT_EQ(Puppet::Drawable::get_TotalMaxOrder(), 1 << 20);
    const auto& mesh = static_cast<Puppet::MeshDrawable&>(*(*(*model->data->parts)[0]->drawables)[0]);
    // Read as a signed 16-bit number, 65534 would come out as −2.
    EXPECT_EQ((*mesh.indices)[1], 65534); // kept whole in 16 bits, no sign
}
} // namespace
