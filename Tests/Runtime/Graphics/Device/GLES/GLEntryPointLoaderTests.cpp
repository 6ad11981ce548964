/*
 * Checks which function address the GL loader puts into each entry, given what the program image
 * exports, which extensions are advertised and which level is in use. A fake supplies the three
 * lookups the loader works with and gives each name a unique address per source, so a test can
 * tell from the pointer alone which name was resolved and where. The table of cases covers single
 * entries, and two further tests cover the whole entry table and the exact names asked of the
 * driver. No function is ever called through these addresses.
 */
#include "Runtime/Graphics/Device/GLES/GLEntryPointLoaderGLES.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// A program image exporting some names and a driver that, like Mesa, answers
// every name it is asked for with a stub of its own.
struct FakeGL
{
    // Names found in the image. Any name not in this set resolves to null through the exported
    // lookup.
    std::set<std::string> exports;
    std::set<std::string> advertised;
    // The address of the mapped char stands for the function. Map nodes do not move when others
    // are inserted, so a name keeps one address for the life of the fake, and the two maps give
    // the same name different addresses.
    std::map<std::string, char> exportedFunctions;
    std::map<std::string, char> driverStubs;
    // Records each request in order, repeats included, so tests can check which names reached the
    // driver.
    std::vector<std::string> askedOfDriver;

    // Indexing creates the entry on first use, so a test can ask for the expected address after
    // loading and get the one the loader received, or a fresh one that matches nothing if the
    // loader never took it.
    void* Exported(const std::string& name) { return &exportedFunctions[name]; }
    void* Stub(const std::string& name) { return &driverStubs[name]; }

    // The lambdas capture this, so the returned sources must not be used after the fake is gone.
    GLSymbolSources Sources()
    {
        GLSymbolSources sources;
        sources.exported = [this](const char* name)
        { return exports.count(name) != 0 ? Exported(name) : nullptr; };
        sources.driver = [this](const char* name)
        {
            askedOfDriver.push_back(name);
            return Stub(name);
        };
        sources.hasExtension = [this](const char* name) { return advertised.count(name) != 0; };
        return sources;
    }

    // Runs both passes in order over the same table. The core pass has to come first, because the
    // fallback pass decides between keeping, replacing and filling what is already there. An
    // exported glDrawBuffers stays, for instance, while an advertised multisample EXT function
    // takes the place of the core one.
    GLEntryPoints Load(int level)
    {
        GLEntryPoints gl;
        const GLSymbolSources sources = Sources();
        LoadGLCoreEntryPoints(gl, sources);
        LoadGLFallbackEntryPoints(gl, level, sources);
        return gl;
    }
};

// Where the expected address comes from: nowhere, the image's exports or the driver's stubs.
enum class From
{
    Null,
    Image,
    Driver,
};

// One loader setup and the single entry to inspect after it. The name may be null only together
// with From::Null, since the other two values look it up.
struct LoaderCase
{
    const char* what;
    std::vector<std::string> exports;
    std::vector<std::string> advertised;
    int level;
    GLEntry entry;
    From from;
    const char* name; // the function expected in the entry
};

class GLEntryPointLoaderTest : public testing::TestWithParam<LoaderCase>
{
};

// The expected pointer is built after the load from the same fake, which works because a name's
// address never changes. Comparing addresses checks the name and the source together: the driver's
// stub for a name does not equal the image's export of it.
TEST_P(GLEntryPointLoaderTest, EntryHoldsTheRealFunctionOrNull)
{
    const LoaderCase& c = GetParam();
    SCOPED_TRACE(c.what);
    FakeGL fake;
    fake.exports.insert(c.exports.begin(), c.exports.end());
    fake.advertised.insert(c.advertised.begin(), c.advertised.end());
    const GLEntryPoints gl = fake.Load(c.level);
    void* expected = nullptr;
    if (c.from == From::Image)
        expected = fake.Exported(c.name);
    else if (c.from == From::Driver)
        expected = fake.Stub(c.name);
    EXPECT_EQ(gl.Get(c.entry), expected);
}

// The cases keep only the c_str() pointers of these strings, so the strings need static lifetime.
const std::string kCoreRSM = "glRenderbufferStorageMultisample";
const std::string kExtRSM = "glRenderbufferStorageMultisampleEXT";
const std::string kMSAAExt = "GL_EXT_multisampled_render_to_texture";

// Three kinds of name behave differently here. Unsuffixed names come from the image only, so
// DrawBuffer stays null when it is not exported. Gated names need their extension advertised: an
// exported glDiscardFramebufferEXT alone leaves InvalidateFramebuffer null. The multisample EXT
// name is taken when it is exported or when its extension is advertised, and then it wins over the
// core function. Level matters too: with GL_KHR_debug, ObjectLabel resolves to glObjectLabelKHR at
// level 4 but to glObjectLabel at level 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLEntryPointLoaderTest,
    testing::Values(LoaderCase{"core function kept when its EXT pair is not advertised",
                               {kCoreRSM},
                               {},
                               2,
                               GLEntry::RenderbufferStorageMultisample,
                               From::Image,
                               kCoreRSM.c_str()},
                    LoaderCase{"advertised EXT pair replaces the core function",
                               {kCoreRSM},
                               {kMSAAExt},
                               2,
                               GLEntry::RenderbufferStorageMultisample,
                               From::Driver,
                               kExtRSM.c_str()},
                    LoaderCase{"exported EXT pair replaces the exported core function",
                               {kCoreRSM, kExtRSM},
                               {},
                               2,
                               GLEntry::RenderbufferStorageMultisample,
                               From::Image,
                               kExtRSM.c_str()},
                    LoaderCase{"label function of an advertised extension comes from the driver",
                               {},
                               {"GL_EXT_debug_label"},
                               2,
                               GLEntry::LabelObjectEXT,
                               From::Driver,
                               "glLabelObjectEXT"},
                    LoaderCase{"label function without its extension stays null",
                               {},
                               {},
                               2,
                               GLEntry::LabelObjectEXT,
                               From::Null,
                               nullptr},
                    LoaderCase{"unsuffixed name the image lacks stays null",
                               {},
                               {"GL_EXT_debug_label"},
                               2,
                               GLEntry::DrawBuffer,
                               From::Null,
                               nullptr},
                    LoaderCase{"gated name exported but its extension not advertised",
                               {"glDiscardFramebufferEXT"},
                               {},
                               1,
                               GLEntry::InvalidateFramebuffer,
                               From::Null,
                               nullptr},
                    LoaderCase{"gated name with its extension",
                               {},
                               {"GL_EXT_discard_framebuffer"},
                               1,
                               GLEntry::InvalidateFramebuffer,
                               From::Driver,
                               "glDiscardFramebufferEXT"},
                    LoaderCase{"first of two gated alternatives wins",
                               {},
                               {"GL_EXT_draw_buffers", "GL_NV_draw_buffers"},
                               1,
                               GLEntry::DrawBuffers,
                               From::Driver,
                               "glDrawBuffersEXT"},
                    LoaderCase{"second gated alternative alone",
                               {},
                               {"GL_NV_draw_buffers"},
                               1,
                               GLEntry::DrawBuffers,
                               From::Driver,
                               "glDrawBuffersNV"},
                    LoaderCase{"core function is never replaced by a gated one",
                               {"glDrawBuffers"},
                               {"GL_EXT_draw_buffers"},
                               2,
                               GLEntry::DrawBuffers,
                               From::Image,
                               "glDrawBuffers"},
                    LoaderCase{"debug labels take the KHR name on ES levels",
                               {},
                               {"GL_KHR_debug"},
                               4,
                               GLEntry::ObjectLabel,
                               From::Driver,
                               "glObjectLabelKHR"},
                    LoaderCase{"debug labels take the unsuffixed name on desktop levels",
                               {"glObjectLabel"},
                               {"GL_KHR_debug"},
                               7,
                               GLEntry::ObjectLabel,
                               From::Image,
                               "glObjectLabel"},
                    LoaderCase{"desktop name is not looked up on ES levels",
                               {"glObjectLabel"},
                               {},
                               2,
                               GLEntry::ObjectLabel,
                               From::Null,
                               nullptr},
                    LoaderCase{"queries fall back to the EXT names of either query extension",
                               {},
                               {"GL_EXT_occlusion_query_boolean"},
                               1,
                               GLEntry::GenQueries,
                               From::Driver,
                               "glGenQueriesEXT"},
                    LoaderCase{"buffer storage from the image's unsuffixed name",
                               {"glBufferStorage"},
                               {"GL_EXT_buffer_storage"},
                               2,
                               GLEntry::BufferStorage,
                               From::Image,
                               "glBufferStorage"}));

TEST(GLEntryPointLoader, WithoutExtensionsTheDriverIsNeverAskedAndOnlyExportsAreLoaded)
{
    FakeGL fake;
    // The EXT name is included to show that an exported label function is loaded even though its
    // extension is not advertised.
    fake.exports = {"glClear", "glDrawArrays", "glLabelObjectEXT"};
    const GLEntryPoints gl = fake.Load(1);
    // The driver would return a non-null stub for whatever it is asked, so an empty record is the
    // proof that no entry was filled from it.
    EXPECT_TRUE(fake.askedOfDriver.empty());
    // Walks the whole entry table, so an entry wrongly filled under another name fails as well.
    // Only the three exported names may be non-null.
    for (size_t index = 0; index < kGLEntryCount; ++index)
    {
        const GLEntry entry = static_cast<GLEntry>(index);
        const std::string name = GetGLEntryName(entry);
        SCOPED_TRACE(name);
        EXPECT_EQ(gl.Get(entry), fake.exports.count(name) != 0 ? fake.Exported(name) : nullptr);
    }
}

// Two advertised extensions account for exactly five names: two label functions and three vertex
// array functions. One name more would mean the driver was asked without an extension to justify
// it.
TEST(GLEntryPointLoader, DriverIsAskedOnlyForNamesOfAdvertisedExtensions)
{
    FakeGL fake;
    fake.advertised = {"GL_EXT_debug_label", "GL_OES_vertex_array_object"};
    // The loaded table is dropped, as only the record of requests is of interest.
    fake.Load(1);
    // Turning the record into a set ignores order and repeated requests.
    const std::set<std::string> asked(fake.askedOfDriver.begin(), fake.askedOfDriver.end());
    EXPECT_EQ(asked, (std::set<std::string>{"glLabelObjectEXT", "glGetObjectLabelEXT", "glBindVertexArrayOES",
                                            "glDeleteVertexArraysOES", "glGenVertexArraysOES"}));
}
} // namespace
