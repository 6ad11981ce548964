/*
 * Checks that the wrapper's cache of GL state drops redundant calls without drifting from what the
 * driver holds. A table of cases lists the exact entry points a setter may reach, while a long
 * random walk compares the cached values with GL's own answers at intervals. InvalidateGLState
 * gives the cache a known baseline, so tests call it before relying on skipped calls; cases
 * without it show what the cache does beforehand. Calls through `gl.gl` go straight to the driver
 * table and are unseen by the cache, which tests use both to inspect GL and to disturb it.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;
using Step = std::function<void(GLWrapperGLES&)>;

// An enabled record whose two faces differ (GL_EQUAL against GL_ALWAYS, GL_INCR against GL_DECR),
// so applying it takes a separate function and operation call per face.
const GLStencilRecord kStencilA{true,    0x0F,      0xF0,    GL_EQUAL, GL_REPLACE, GL_KEEP,
                                GL_INCR, GL_ALWAYS, GL_KEEP, GL_ZERO,  GL_DECR};
// A disabled record: after an invalidation it sends no glEnable or glDisable, yet its functions,
// operations and mask are still applied.
const GLStencilRecord kStencilB{false,   0xFF,     0xFF,      GL_LESS, GL_KEEP, GL_KEEP,
                                GL_KEEP, GL_NEVER, GL_INVERT, GL_KEEP, GL_KEEP};

// One row of the setter table: `prepare` brings the cache into a state without being counted, then
// the calls made by `act` are compared with `calls`.
struct SetterCase
{
    const char* what;
    // Whether the cache is trusted (a full invalidation ran) before `prepare`.
    bool invalidated;
    // May be null when the baseline alone is the starting state.
    Step prepare;
    // Must be set, since it is invoked without a check and an empty std::function throws.
    Step act;
    // Compared as a whole, so order and repeats matter; an empty list means that no counted entry
    // point may be reached.
    Calls calls;
};

class GLStateCacheSetters : public testing::TestWithParam<SetterCase>
{
};

// Every case gets a fresh context and wrapper, so nothing cached by one row can hide a call in the
// next.
TEST_P(GLStateCacheSetters, MakeExactlyTheseGLCalls)
{
    const SetterCase& c = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    if (c.invalidated)
        gl.InvalidateGLState(0, vertexArray);
    if (c.prepare)
        c.prepare(gl);
    // Counting starts after the preparation, which keeps the calls made by invalidation and
    // `prepare` out of the list.
    CountingGL counting(gl.gl);
    c.act(gl);
    EXPECT_EQ(counting.Take(), c.calls) << c.what;
}

// One function and operation pair per face, then a single glStencilMask, which sets the write mask
// of both faces at once.
const Calls kStencilCalls = {"glStencilFuncSeparate", "glStencilOpSeparate", "glStencilFuncSeparate",
                             "glStencilOpSeparate", "glStencilMask"};

// Takes `first` by value and appends to that copy, so the shared list stays unchanged: one
// glEnable before the five stencil calls gives six names.
Calls With(Calls first, const Calls& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Expected lists follow from the baseline that invalidation leaves. Culling is on with back faces,
// so mode 2 sends nothing, mode 1 changes just the face and mode 0 just disables. Unit 0 is
// active, so binding on unit 3 needs glActiveTexture first. A vertex attribute is compared piece
// by piece: moving from offset 0 to 16 in the same buffer repeats the pointer call but neither the
// enable nor the buffer bind.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLStateCacheSetters,
    testing::Values(
        SetterCase{
            "enable once", true, nullptr, [](GLWrapperGLES& gl) { gl.Enable(kGLCapBlend); }, {"glEnable"}},
        SetterCase{"same enable twice",
                   true,
                   [](GLWrapperGLES& gl) { gl.Enable(kGLCapBlend); },
                   [](GLWrapperGLES& gl) { gl.Enable(kGLCapBlend); },
                   {}},
        SetterCase{"disable what invalidation disabled",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.Disable(kGLCapDepthTest); },
                   {}},
        SetterCase{"enable twice before invalidation",
                   false,
                   nullptr,
                   [](GLWrapperGLES& gl)
                   {
                       // Without a baseline the cached capability cannot be relied on, so the
                       // repeated enable must reach GL as well.
                       gl.Enable(kGLCapBlend);
                       gl.Enable(kGLCapBlend);
                   },
                   {"glEnable", "glEnable"}},
        SetterCase{"re-enabled after a new invalidation",
                   true,
                   [](GLWrapperGLES& gl)
                   {
                       // Blending goes on and the invalidation turns it off again; a cache that
                       // kept the old value would wrongly skip the enable in `act`.
                       gl.Enable(kGLCapBlend);
                       uint32_t vertexArray = 0;
                       gl.InvalidateGLState(0, vertexArray);
                   },
                   [](GLWrapperGLES& gl) { gl.Enable(kGLCapBlend); },
                   {"glEnable"}},
        SetterCase{
            "program 0 after invalidation", true, nullptr, [](GLWrapperGLES& gl) { gl.UseProgram(0); }, {}},
        SetterCase{"back-face culling after invalidation",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.SetCullMode(2); },
                   {}},
        SetterCase{"front-face culling keeps culling on",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.SetCullMode(1); },
                   {"glCullFace"}},
        SetterCase{"culling off", true, nullptr, [](GLWrapperGLES& gl) { gl.SetCullMode(0); }, {"glDisable"}},
        SetterCase{"texture on another unit",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.BindTextureOnUnit(3, 7, 2); },
                   {"glActiveTexture", "glBindTexture"}},
        SetterCase{"same texture on the same unit",
                   true,
                   [](GLWrapperGLES& gl) { gl.BindTextureOnUnit(3, 7, 2); },
                   [](GLWrapperGLES& gl) { gl.BindTextureOnUnit(3, 7, 2); },
                   {}},
        SetterCase{"same framebuffer twice before invalidation",
                   false,
                   nullptr,
                   [](GLWrapperGLES& gl)
                   {
                       // Unlike Enable, the framebuffer binding is compared even before an
                       // invalidation, so the second bind is dropped.
                       gl.BindFramebuffer(0, 5);
                       gl.BindFramebuffer(0, 5);
                   },
                   {"glBindFramebuffer"}},
        SetterCase{"read framebuffer is its own binding on ES 3",
                   true,
                   [](GLWrapperGLES& gl) { gl.BindFramebuffer(0, 5); },
                   [](GLWrapperGLES& gl) { gl.BindFramebuffer(1, 5); },
                   {"glBindFramebuffer"}},
        SetterCase{"stencil state in full", true, nullptr,
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilA, 3); },
                   With({"glEnable"}, kStencilCalls)},
        SetterCase{"same stencil state twice before invalidation",
                   false,
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilA, 3); },
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilA, 3); },
                   {}},
        SetterCase{"stencil reference change applies the state again", true,
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilA, 3); },
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilA, 4); }, kStencilCalls},
        SetterCase{"stencil after invalidation applies in full", true,
                   [](GLWrapperGLES& gl)
                   {
                       // Invalidation must forget the applied record. If it did not, the same
                       // record with the same reference 0 would count as current and the five
                       // calls would be skipped.
                       gl.SetStencilState(&kStencilB, 0);
                       uint32_t vertexArray = 0;
                       gl.InvalidateGLState(0, vertexArray);
                   },
                   [](GLWrapperGLES& gl) { gl.SetStencilState(&kStencilB, 0); }, kStencilCalls},
        SetterCase{"vertex attribute first set",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(0, 9, 0, 3, 0, 12, 0); },
                   {"glEnableVertexAttribArray", "glBindBuffer", "glVertexAttribPointer"}},
        SetterCase{"same vertex attribute twice",
                   true,
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(0, 9, 0, 3, 0, 12, 0); },
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(0, 9, 0, 3, 0, 12, 0); },
                   {}},
        SetterCase{"vertex attribute at a new offset in the same buffer",
                   true,
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(0, 9, 0, 3, 0, 12, 0); },
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(0, 9, 0, 3, 0, 12, 16); },
                   {"glVertexAttribPointer"}},
        SetterCase{"integer vertex attribute",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.SetVertexAttribute(2, 9, 2, 4, 2, 4, 0); },
                   {"glEnableVertexAttribArray", "glBindBuffer", "glVertexAttribIPointer"}},
        SetterCase{"buffer bound twice for an update",
                   true,
                   [](GLWrapperGLES& gl) { gl.BindBuffer(4, 1); },
                   [](GLWrapperGLES& gl) { gl.BindBuffer(4, 1); },
                   {}},
        SetterCase{"unbind is never skipped",
                   true,
                   [](GLWrapperGLES& gl) { gl.UnbindBuffer(1); },
                   [](GLWrapperGLES& gl) { gl.UnbindBuffer(1); },
                   {"glBindBuffer"}},
        SetterCase{"uniform buffer slot marked unknown by invalidation",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl)
                   {
                       // The slot starts as unknown rather than 0, so even binding buffer 0 is
                       // sent once; the second call then matches the cache and adds nothing.
                       gl.BindUniformBufferBase(0, 0);
                       gl.BindUniformBufferBase(0, 0);
                   },
                   {"glBindBufferBase"}},
        SetterCase{"sampler 0 after invalidation",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.BindSampler(5, 0); },
                   {}},
        SetterCase{"wireframe without polygon mode does nothing",
                   true,
                   nullptr,
                   [](GLWrapperGLES& gl) { gl.SetWireframe(true); },
                   {}}));

// BindBuffer returns the GL target it used, which is how the test sees the choice.
TEST(GLStateCache, BuffersUpdateThroughTheCopyWriteTargetUnlessTheyKeepTheirOwn)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    EXPECT_EQ(gl.BindBuffer(4, 1), static_cast<uint32_t>(GL_COPY_WRITE_BUFFER));
    // The wrapper was built over this caps record and follows a change made after Init, so the
    // same arguments now yield the buffer's own target.
    context.caps.gles.bindBuffersToOwnTarget = true;
    EXPECT_EQ(gl.BindBuffer(4, 1), static_cast<uint32_t>(GL_ARRAY_BUFFER));
}

// Two choices combine: a base vertex variant is taken when the capability is present and the base
// vertex is not 0, and an instanced variant when there is more than one instance. With the
// capability, base vertex 4 and 3 instances give glDrawElementsInstancedBaseVertex; without it,
// the 4 is dropped.
TEST(GLStateCache, DrawElementsIgnoresTheBaseVertexWithoutBaseVertexDraws)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    struct
    {
        bool baseVertexDraws;
        int32_t baseVertex;
        int32_t instances;
        const char* call;
    } cases[] = {{true, 4, 1, "glDrawElementsBaseVertex"},
                 {true, 4, 3, "glDrawElementsInstancedBaseVertex"},
                 {true, 0, 1, "glDrawElements"},
                 {false, 4, 1, "glDrawElements"},
                 {false, 4, 2, "glDrawElementsInstanced"}};
    for (const auto& c : cases)
    {
        context.caps.gles.hasDrawBaseVertex = c.baseVertexDraws;
        // A new counter per row, so a row's list holds its own call and nothing from the row
        // before.
        CountingGL counting(gl.gl);
        gl.DrawElements(0, 0, 0, c.baseVertex, c.instances);
        EXPECT_EQ(counting.Take(), Calls{c.call})
            << c.baseVertexDraws << " " << c.baseVertex << " " << c.instances;
    }
}

// What GL itself answers for the state the cache tracks.
void ExpectShadowMatchesGL(GLWrapperGLES& wrapper, const char* where)
{
    // Adds `where` to any failure below, which tells apart the many comparisons of one test.
    SCOPED_TRACE(where);
    const GLEntryPoints& gl = wrapper.gl;
    const GLEnumTablesGLES& tables = wrapper.GetTables();
    // The cached flag is set against glIsEnabled, called through the raw table so that the cache
    // cannot answer for itself.
    for (int32_t cap : {kGLCapBlend, kGLCapCullFace, kGLCapDepthTest, kGLCapScissorTest, kGLCapStencilTest,
                        kGLCapPolygonOffsetFill, kGLCapDither})
        EXPECT_EQ(wrapper.IsEnabled(cap), gl.IsEnabled(tables.Capability(cap)) == GL_TRUE)
            << "capability " << cap;
    EXPECT_EQ(static_cast<uint32_t>(wrapper.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING)),
              wrapper.GetFramebufferBinding(0));
    EXPECT_EQ(static_cast<uint32_t>(wrapper.GetInteger(GL_READ_FRAMEBUFFER_BINDING)),
              wrapper.GetFramebufferBinding(1));
    // GL answers with an enum, so GL_TEXTURE5 becomes unit 5. It is kept because the loop below
    // moves the active unit.
    const int32_t active = wrapper.GetInteger(GL_ACTIVE_TEXTURE) - GL_TEXTURE0;
    // Eight units cover the range the random walk binds on, which is 0 to 7.
    for (int32_t unit = 0; unit < 8; ++unit)
    {
        // GL reports the 2D binding of the active unit, so the unit has to be selected first. The
        // raw call leaves the wrapper's cached active unit alone.
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(static_cast<uint32_t>(wrapper.GetInteger(GL_TEXTURE_BINDING_2D)),
                  wrapper.GetTextureOnUnit(unit))
            << "unit " << unit;
    }
    // Puts GL back in step with the cache. Otherwise a later SetActiveTexture could be skipped as
    // redundant and a texture would land on the wrong unit.
    gl.ActiveTexture(GL_TEXTURE0 + active);
}

// Mixes setters that share state, such as texture binds and active unit changes, to reach orders
// that the table of cases does not list.
TEST(GLStateCache, RandomSequenceLeavesTheShadowStateEqualToWhatGLAnswers)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    ExpectShadowMatchesGL(gl, "after invalidation");

    GLuint textures[4] = {};
    gl.gl.GenTextures(4, textures);
    GLuint framebuffers[3] = {};
    gl.gl.GenFramebuffers(3, framebuffers);
    // Culling and the stencil test are left out here because SetCullMode and SetStencilState drive
    // those two below.
    const int32_t caps[] = {kGLCapBlend, kGLCapDepthTest, kGLCapScissorTest, kGLCapPolygonOffsetFill,
                            kGLCapDither};
    const GLStencilRecord* stencils[] = {&kStencilA, &kStencilB};

    // The fixed seed repeats the same walk on each run of a build. Calls below that draw several
    // numbers in one argument list leave the order of the draws to the compiler, so another
    // compiler may walk differently.
    std::mt19937 random(20261227);
    for (int step = 0; step < 3000; ++step)
    {
        switch (random() % 7)
        {
        case 0:
            gl.Enable(caps[random() % std::size(caps)]);
            break;
        case 1:
            gl.Disable(caps[random() % std::size(caps)]);
            break;
        case 2:
            gl.SetCullMode(static_cast<int32_t>(random() % 3));
            break;
        case 3:
            // About half of the binds use texture 0, so unbinding is exercised as much as binding.
            // The few names and units make repeats common, and repeats are where the cache skips
            // calls.
            gl.BindTextureOnUnit(static_cast<int32_t>(random() % 8),
                                 random() % 2 ? textures[random() % 4] : 0, 2);
            break;
        case 4:
            gl.BindFramebuffer(static_cast<int32_t>(random() % 2),
                               random() % 2 ? framebuffers[random() % 3] : 0);
            break;
        case 5:
            // Two records with three references make six states, so both repeats and changes of
            // the reference alone turn up often.
            gl.SetStencilState(stencils[random() % 2], static_cast<int32_t>(random() % 3));
            break;
        case 6:
            gl.SetActiveTexture(static_cast<int32_t>(random() % 8));
            break;
        }
        // Compares after steps 249, 499 and so on up to 2999, twelve times in all; checking after
        // each step would add many driver queries.
        if (step % 250 == 249)
        {
            ExpectShadowMatchesGL(gl, ("step " + std::to_string(step)).c_str());
            // Ends the walk at the first mismatch, since later comparisons would mostly repeat it.
            // The break leaves the loop, so the objects are still deleted below.
            if (testing::Test::HasFailure())
                break;
        }
    }
    gl.gl.DeleteTextures(4, textures);
    gl.gl.DeleteFramebuffers(3, framebuffers);
}

// GL ES 2 has one framebuffer binding for drawing and reading: binding either
// slot moves the other, and the cache must not skip rebinding the one it displaced.
TEST(GLStateCache, OnLevelOneEitherFramebufferSlotMovesTheOther)
{
    GLTestContext context;
    // Level 1 makes GLTestContext create an ES 2 context.
    ASSERT_TRUE(context.Start(1));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    GLuint framebuffers[2] = {};
    gl.gl.GenFramebuffers(2, framebuffers);
    // Both orders are tried, because a cache that updates the other slot for just one of them
    // would pass a single run.
    for (int32_t first : {1, 0})
    {
        SCOPED_TRACE(first == 1 ? "read, then draw" : "draw, then read");
        // Slots are 0 for drawing and 1 for reading, so this picks the other one.
        const int32_t second = 1 - first;
        gl.BindFramebuffer(first, framebuffers[0]);
        gl.BindFramebuffer(second, framebuffers[1]);
        // The second bind displaced the first slot's framebuffer, and the cache has to show that
        // although the first slot was not named in the call.
        EXPECT_EQ(gl.GetFramebufferBinding(first), framebuffers[1]);
        CountingGL counting(gl.gl);
        // This repeats the last request made for this slot, so a cache with independent slots
        // would skip it and leave framebuffers[1] bound.
        gl.BindFramebuffer(first, framebuffers[0]);
        EXPECT_EQ(counting.Take(), Calls{"glBindFramebuffer"});
        EXPECT_EQ(static_cast<GLuint>(gl.GetInteger(GL_FRAMEBUFFER_BINDING)), framebuffers[0]);
        EXPECT_EQ(gl.GetFramebufferBinding(second), framebuffers[0]);
    }
    // Slot 0 moves both on this level, so neither framebuffer is still bound when it is deleted.
    gl.BindFramebuffer(0, 0);
    gl.gl.DeleteFramebuffers(2, framebuffers);
}

TEST(GLStateCache, InvalidationLeavesTheStateItDocuments)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    // Disturbs the state first, once through the wrapper and twice behind its back, so that the
    // checks below cannot pass on an untouched context.
    gl.Enable(kGLCapBlend);
    gl.gl.Enable(GL_SCISSOR_TEST);
    gl.gl.ActiveTexture(GL_TEXTURE5);
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    EXPECT_TRUE(gl.IsCaching());
    // Invalidation also records which context the cached state belongs to.
    EXPECT_EQ(gl.GetContext(), context.context.get());
    ExpectShadowMatchesGL(gl, "after invalidation");
    EXPECT_EQ(gl.GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(gl.GetInteger(GL_CULL_FACE_MODE), GL_BACK);
    // GL itself starts with GL_CCW, GL_LESS and an unpack alignment of 4, so the values expected
    // here and below show that invalidation really set them.
    EXPECT_EQ(gl.GetInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(gl.GetInteger(GL_DEPTH_FUNC), GL_NEVER);
    EXPECT_EQ(gl.GetInteger(GL_STENCIL_WRITEMASK), 0xFF);
    EXPECT_EQ(gl.GetInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(gl.GetInteger(GL_CURRENT_PROGRAM), 0);
}
} // namespace
