/*
 * Starts a GLES device on a small screen, drives its state setters and checks both what reaches GL
 * and what the device remembers. The parameterised test compares exact lists of GL call names, so
 * it shows which redundant calls are filtered out. The standalone tests look at the bound state
 * objects, values read back from GL, a drawn pixel and the matrices. Each test builds its own
 * StateDevice, so no cached state leaks from one to the next. Many expectations rest on what a
 * freshly started device already holds, so a change to those defaults changes the expected lists.
 */
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;
using Step = std::function<void(GfxDeviceGLES&)>;

// A started device at level 4 over a screen of its own, with its own caps.
struct StateDevice
{
    // Members are destroyed in reverse order, so the device goes first, while the caps it was
    // built from and the screen still exist.
    GLTestScreen screen;
    GraphicsCaps caps;
    std::unique_ptr<GfxDeviceGLES> device;

    // The screen has to start before the device is created, since the device's Init needs it. A
    // false result means one of the two failed and the device may be null, which is why callers
    // assert on it before touching the device.
    bool Start()
    {
        if (!screen.Start(3, 16, 16))
            return false;
        // Lives until the function returns, so it spans both the construction and Init.
        ConsoleCapture quiet;
        device = std::make_unique<GfxDeviceGLES>(caps);
        return device->Init(4);
    }
};

// Uses the same factors and operation for colour and alpha. Factors 1 and 0 replace the
// destination, which the device treats as blending off: Blend(15, 1, 0) is what a fresh device
// holds, and going back to it later sends glDisable with no factors.
GfxBlendState Blend(uint32_t mask, uint8_t source, uint8_t destination, uint8_t op = 0)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = mask;
    blend.srcBlend = blend.srcBlendAlpha = source;
    blend.dstBlend = blend.dstBlendAlpha = destination;
    blend.blendOp = blend.blendOpAlpha = op;
    return blend;
}

// Creating on each call is fine because equal descriptors give the same object, so repeating a
// call with equal arguments binds the object that is already bound.
void SetBlend(GfxDeviceGLES& device, const GfxBlendState& blend)
{
    device.SetBlendState(device.CreateBlendState(blend));
}

// Function 0 turns the depth test off. A fresh device has both the test and depth writes off, so
// SetDepth(d, true, 0) sends only glDepthMask, and SetDepth(d, false, 4) sends only the enable and
// the function.
void SetDepth(GfxDeviceGLES& device, bool write, uint8_t function)
{
    device.SetDepthState(device.CreateDepthState(GfxDepthState{uint8_t(write ? 1 : 0), function}));
}

// Cull mode 0 disables culling and 1 culls front faces. Mode 2 with no bias is what a fresh device
// holds, so passing 2 with a bias isolates the polygon offset calls.
void SetRaster(GfxDeviceGLES& device, int32_t cull, int32_t bias, float slope)
{
    device.SetRasterState(device.CreateRasterState(GfxRasterState{cull, bias, slope}));
}

// The reference value is not part of the descriptor; it is given to SetStencilState. Two equal
// descriptors with references 3 and 4 therefore share one object, yet the stencil calls must be
// sent again, without glEnable because the test is already on.
GfxStencilState Stencil(bool enabled, uint8_t writeMask)
{
    GfxStencilState stencil;
    stencil.stencilEnable = enabled ? 1 : 0;
    stencil.writeMask = writeMask;
    return stencil;
}

// One row of the table: prepare brings the device into a starting state and may be null, act is
// the part under test, and calls lists the expected GL functions in order. An empty list means
// that nothing may reach GL.
struct SetterCase
{
    const char* what;
    Step prepare;
    Step act;
    Calls calls;
};

class GfxDeviceGLESSetters : public testing::TestWithParam<SetterCase>
{
};

// Compares names and order, not arguments. For Blend(15, 5, 10) on a fresh device the mask is
// unchanged, so the list has the enable, the factors and the equations but no glColorMask.
TEST_P(GfxDeviceGLESSetters, MakeExactlyTheseGLCalls)
{
    const SetterCase& c = GetParam();
    StateDevice state;
    ASSERT_TRUE(state.Start());
    if (c.prepare)
        c.prepare(*state.device);
    // Must come after prepare, or the calls that set up the starting state would be counted too.
    CountingGL counting(state.device->GetWrapper().gl);
    c.act(*state.device);
    EXPECT_EQ(counting.Take(), c.calls) << c.what;
}

// A function and an operation call for each of the two faces, then one mask call that covers both.
const Calls kStencilCalls = {"glStencilFuncSeparate", "glStencilOpSeparate", "glStencilFuncSeparate",
                             "glStencilOpSeparate", "glStencilMask"};

// Engine blend factors: 0 Zero, 1 One, 5 source alpha, 10 one minus source alpha.
INSTANTIATE_TEST_SUITE_P(
    Cases, GfxDeviceGLESSetters,
    testing::Values(
        SetterCase{"the state GL already holds",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 1, 0)); },
                   {}},
        SetterCase{"blending off to off with another mask: only the mask",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(8, 1, 0)); },
                   {"glColorMask"}},
        SetterCase{"blending turned on",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 5, 10)); },
                   {"glEnable", "glBlendFuncSeparate", "glBlendEquationSeparate"}},
        SetterCase{"other factors, same equations",
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 5, 10)); },
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 1, 1)); },
                   {"glBlendFuncSeparate"}},
        SetterCase{"blending turned off again",
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 5, 10)); },
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 1, 0)); },
                   {"glDisable"}},
        SetterCase{"an advanced equation with the advanced capability: one equation",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(15, 5, 10, 21)); },
                   {"glEnable", "glBlendFuncSeparate", "glBlendEquation"}},
        SetterCase{"depth test turned on",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetDepth(d, false, 4); },
                   {"glEnable", "glDepthFunc"}},
        SetterCase{"only the compare function differs",
                   [](GfxDeviceGLES& d) { SetDepth(d, false, 4); },
                   [](GfxDeviceGLES& d) { SetDepth(d, false, 2); },
                   {"glDepthFunc"}},
        SetterCase{"depth test turned off",
                   [](GfxDeviceGLES& d) { SetDepth(d, true, 4); },
                   [](GfxDeviceGLES& d) { SetDepth(d, true, 0); },
                   {"glDisable"}},
        SetterCase{"only the write flag differs",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetDepth(d, true, 0); },
                   {"glDepthMask"}},
        SetterCase{"a stencil state", nullptr,
                   [](GfxDeviceGLES& d) { d.SetStencilState(d.CreateStencilState(Stencil(true, 0x0F)), 3); },
                   []
                   {
                       // The stencil test is off at first, so the enable comes ahead of the shared
                       // list. The case that changes only the reference uses the shared list
                       // alone.
                       Calls calls{"glEnable"};
                       calls.insert(calls.end(), kStencilCalls.begin(), kStencilCalls.end());
                       return calls;
                   }()},
        SetterCase{"the same stencil object with another reference",
                   [](GfxDeviceGLES& d) { d.SetStencilState(d.CreateStencilState(Stencil(true, 0x0F)), 3); },
                   [](GfxDeviceGLES& d) { d.SetStencilState(d.CreateStencilState(Stencil(true, 0x0F)), 4); },
                   kStencilCalls},
        SetterCase{"the same stencil object and reference",
                   [](GfxDeviceGLES& d) { d.SetStencilState(d.CreateStencilState(Stencil(true, 0x0F)), 3); },
                   [](GfxDeviceGLES& d) { d.SetStencilState(d.CreateStencilState(Stencil(true, 0x0F)), 3); },
                   {}},
        SetterCase{"culling off", nullptr, [](GfxDeviceGLES& d) { SetRaster(d, 0, 0, 0.0f); }, {"glDisable"}},
        SetterCase{"front faces culled",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetRaster(d, 1, 0, 0.0f); },
                   {"glCullFace"}},
        SetterCase{"a depth bias",
                   nullptr,
                   [](GfxDeviceGLES& d) { SetRaster(d, 2, 1, 0.5f); },
                   {"glPolygonOffset", "glEnable"}},
        SetterCase{"the bias removed",
                   [](GfxDeviceGLES& d) { SetRaster(d, 2, 1, 0.5f); },
                   [](GfxDeviceGLES& d) { SetRaster(d, 2, 0, 0.0f); },
                   {"glPolygonOffset", "glDisable"}},
        SetterCase{"a forced cull mode over the bound state",
                   nullptr,
                   [](GfxDeviceGLES& d) { d.SetForceCullMode(0); },
                   {"glDisable"}},
        SetterCase{"the same forced cull mode again",
                   [](GfxDeviceGLES& d) { d.SetForceCullMode(0); },
                   [](GfxDeviceGLES& d) { d.SetForceCullMode(0); },
                   {}},
        SetterCase{"winding flags unchanged",
                   nullptr,
                   [](GfxDeviceGLES& d)
                   {
                       // Both flags are already false after start, so neither setter has a new
                       // winding to send.
                       d.SetUserBackfaceMode(false);
                       d.SetOddNegativeScale(false);
                   },
                   {}},
        SetterCase{"the same viewport twice",
                   nullptr,
                   [](GfxDeviceGLES& d)
                   {
                       // The first call is sent and the second matches the remembered rectangle,
                       // so two calls give one glViewport.
                       d.SetViewport({1, 2, 3, 4});
                       d.SetViewport({1, 2, 3, 4});
                   },
                   {"glViewport"}},
        // Another context may have moved them meanwhile: GL is told again.
        SetterCase{"an unchanged viewport after a context switch",
                   [](GfxDeviceGLES& d)
                   {
                       d.SetViewport({1, 2, 3, 4});
                       // The switch has to follow SetViewport: it makes the device forget the
                       // rectangle, even though the context named is the main one. Without it the
                       // same viewport in act would send nothing.
                       d.SetActiveContext(GfxDeviceGLES::kMainContext);
                   },
                   [](GfxDeviceGLES& d) {
                       d.SetViewport({1, 2, 3, 4});
                   },
                   {"glViewport"}},
        SetterCase{"an unchanged scissor rectangle after a context switch",
                   [](GfxDeviceGLES& d)
                   {
                       d.SetScissorRect({0, 0, 5, 5});
                       // The switch drops the remembered enable flag as well as the rectangle,
                       // which is why act expects glEnable in addition to glScissor.
                       d.SetActiveContext(GfxDeviceGLES::kMainContext);
                   },
                   [](GfxDeviceGLES& d) {
                       d.SetScissorRect({0, 0, 5, 5});
                   },
                   {"glEnable", "glScissor"}},
        SetterCase{"scissor on, the same rectangle again, off twice",
                   nullptr,
                   [](GfxDeviceGLES& d)
                   {
                       // Four calls leave three GL calls: the first enables and sets the
                       // rectangle, the second is filtered, the third disables and the fourth is
                       // filtered.
                       d.SetScissorRect({0, 0, 5, 5});
                       d.SetScissorRect({0, 0, 5, 5});
                       d.DisableScissor();
                       d.DisableScissor();
                   },
                   {"glEnable", "glScissor", "glDisable"}},
        SetterCase{"a clear of colour with the write mask off restores the mask",
                   [](GfxDeviceGLES& d) { SetBlend(d, Blend(8, 1, 0)); },
                   [](GfxDeviceGLES& d) { d.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0); },
                   {"glColorMask", "glClearColor", "glClear"}},
        SetterCase{
            "sRGB writes are only recorded", nullptr, [](GfxDeviceGLES& d) { d.SetSRGBWrite(true); }, {}}),
    [](const testing::TestParamInfo<SetterCase>& info) { return "Case" + std::to_string(info.index); });

// Compares the returned objects by identity, since the setters rely on sharing to recognise a
// state that is already bound.
TEST(GfxDeviceGLESState, EqualDescriptorsShareOneObjectAndWriteMaskZeroBindsTheNoColourObject)
{
    StateDevice state;
    ASSERT_TRUE(state.Start());
    GfxDeviceGLES& device = *state.device;
    EXPECT_EQ(device.CreateBlendState(Blend(15, 5, 10)), device.CreateBlendState(Blend(15, 5, 10)));
    EXPECT_NE(device.CreateBlendState(Blend(15, 5, 10)), device.CreateBlendState(Blend(7, 5, 10)));
    EXPECT_EQ(device.CreateDepthState({1, 4}), device.CreateDepthState({1, 4}));
    EXPECT_NE(device.CreateDepthState({1, 4}), device.CreateDepthState({0, 4}));
    EXPECT_EQ(device.CreateRasterState({1, 2, 0.5f}), device.CreateRasterState({1, 2, 0.5f}));
    EXPECT_EQ(device.CreateStencilState(Stencil(true, 3)), device.CreateStencilState(Stencil(true, 3)));

    // With a mask of 0 no colour is written, so the factors make no difference and each source
    // factor must end at the same object.
    for (uint8_t source : {uint8_t(1), uint8_t(5), uint8_t(2)})
    {
        SetBlend(device, Blend(0, source, 10));
        EXPECT_EQ(device.GetState().blend, device.GetState().noColorWriteBlend) << int(source);
    }
}

// Engine write-mask bits: 8 red, 4 green, 2 blue, 1 alpha. A GL clear obeys
// the colour mask as draws do, so the screen shows which channels were written.
TEST(GfxDeviceGLESState, APartialColourWriteMaskReachesGLAndTheWrittenPixels)
{
    StateDevice state;
    ASSERT_TRUE(state.Start());
    GfxDeviceGLES& device = *state.device;
    state.screen.Show(device);
    // The written array is in red, green, blue, alpha order, the reverse of the bit order. Mask 5
    // is 4 + 1, green and alpha, which gives {0, 1, 0, 1}.
    struct Case
    {
        const char* what;
        uint32_t mask;
        std::array<int, 4> written;
    };
    const Case cases[] = {
        {"ColorMask RGB", 14, {1, 1, 1, 0}}, {"ColorMask A", 1, {0, 0, 0, 1}},
        {"ColorMask R", 8, {1, 0, 0, 0}},    {"ColorMask G", 4, {0, 1, 0, 0}},
        {"ColorMask B", 2, {0, 0, 1, 0}},    {"ColorMask GA", 5, {0, 1, 0, 1}},
    };
    const float white[4] = {1, 1, 1, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Zeroes all four channels whatever mask the previous case left, because the device's
        // Clear opens the colour mask first. It must come before SetBlend, as the full mask stays
        // in force after the clear.
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        SetBlend(device, Blend(c.mask, 1, 0));
        GLboolean mask[4] = {};
        // Asks GL itself rather than the device's cache, so a mask that was remembered but never
        // sent would be caught.
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mask[i] == GL_TRUE, c.written[i] == 1) << "channel " << i;
        // Clears through the wrapper because the device's own Clear would reopen the mask and turn
        // every channel white.
        device.GetWrapper().Clear(GL_COLOR_BUFFER_BIT, white, 0, 1.0f);
        // A written channel went from 0 to 1.0 and reads back as 255; a masked one keeps the 0 of
        // the first clear.
        const std::array<int, 4> pixel = state.screen.ReadPixel(5, 5);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel[i], c.written[i] * 255) << "channel " << i;
    }
}

TEST(GfxDeviceGLESState, DerivedStatesAndWhatStaysBoundAfterAClear)
{
    StateDevice state;
    ASSERT_TRUE(state.Start());
    GfxDeviceGLES& device = *state.device;

    // The global bias is added to that of the raster state being bound: 1.5 + 2 is 3.5, stored as
    // the integer 3, and 0.25 + 0.5 gives a slope of 0.75. The bound object is thus a derived one,
    // not the one created from the descriptor.
    device.SetGlobalDepthBias(1.5f, 0.25f);
    SetRaster(device, 1, 2, 0.5f);
    EXPECT_EQ(device.GetState().raster->sourceState.depthBias, 3) << "the integer part of 3.5";
    EXPECT_EQ(device.GetState().raster->sourceState.slopeScaledDepthBias, 0.75f);
    EXPECT_EQ(device.GetState().raster->sourceState.cullMode, 1);

    // GL clears depth only while depth writes are on, so Clear has to replace this write-off
    // state. It keeps compare function 4 and does not put the old state back, so code that needs
    // writes off must bind its depth state again.
    SetDepth(device, false, 4);
    device.Clear(kGfxClearDepth, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    EXPECT_EQ(device.GetState().depth->sourceState.depthWrite, 1)
        << "the clear's full-mask depth state stays";
    EXPECT_EQ(device.GetState().depth->sourceState.depthFunc, 4);

    device.SetSRGBWrite(true);
    EXPECT_FALSE(device.GetSRGBWrite());

    for (bool halfFloat : {false, true})
    {
        // Changed after the device was started: the device sees the test's own caps object and
        // looks at the entry on each query. Without support for format 2 it falls back to the
        // default format.
        state.caps.supportsRenderTextureFormat[2] = halfFloat;
        EXPECT_EQ(device.GetDefaultHDRRenderTextureFormat(),
                  halfFloat ? 2 : device.GetDefaultRenderTextureFormat());
    }
}

TEST(GfxDeviceGLESState, WindingFollowsBothFlagsAndInvalidationResetsGLInFull)
{
    StateDevice state;
    ASSERT_TRUE(state.Start());
    GfxDeviceGLES& device = *state.device;
    // Reads the winding back from GL, so the checks do not depend on the device's cached flags.
    auto frontFace = []
    {
        GLint face = 0;
        glGetIntegerv(GL_FRONT_FACE, &face);
        return face;
    };
    // The two flags cancel each other: exactly one set gives GL_CCW, both or neither gives GL_CW.
    // The steps go through odd scale only, both, then user backface only.
    device.SetOddNegativeScale(true);
    EXPECT_EQ(frontFace(), GL_CCW);
    device.SetUserBackfaceMode(true);
    EXPECT_EQ(frontFace(), GL_CW);
    device.SetOddNegativeScale(false);
    EXPECT_EQ(frontFace(), GL_CCW);

    CountingGL counting(device.GetWrapper().gl);
    // The first reset starts with the user backface flag on, the second from a state that was just
    // reset. Equal lists show that the calls sent do not depend on what was cached.
    device.InvalidateState();
    // Taking the list also empties it, so the second reset is logged on its own.
    const Calls first = counting.Take();
    device.InvalidateState();
    EXPECT_EQ(counting.Take(), first) << "the cache is reset, not compared";
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(frontFace(), GL_CW) << "both flags are off after invalidation";
}

TEST(GfxDeviceGLESState, MatricesAndTheWorldViewProduct)
{
    StateDevice state;
    ASSERT_TRUE(state.Start());
    GfxDeviceGLES& device = *state.device;
    Matrix4x4f view;
    view.SetIdentity();
    view.m_Data[12] = 3.0f; // a translation along x
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[13] = 5.0f; // along y
    Matrix4x4f projection;
    projection.SetIdentity();
    projection.m_Data[0] = 2.0f;

    // Set ahead of the view on purpose, so that there is a translation for SetViewMatrix to wipe
    // out. Code that sets both must set the view first and the world after it.
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    EXPECT_EQ(device.GetWorldMatrix().m_Data[13], 0.0f) << "a new view resets the world matrix";
    device.SetWorldMatrix(world);
    // The product combines 3 along x from the view with 5 along y from the world. Asking for it
    // brings it up to date and clears the stale flags, but leaves the dirty flags that tell the
    // next draw what to send.
    const Matrix4x4f& worldView = device.GetWorldViewMatrix();
    EXPECT_EQ(worldView.m_Data[12], 3.0f);
    EXPECT_EQ(worldView.m_Data[13], 5.0f);
    EXPECT_EQ(device.GetState().worldViewStale, 0u) << "the product is up to date";
    EXPECT_EQ(device.GetState().dirty, uint32_t(kAllMatricesDirty)) << "the next draw still sends them";
    // Projection times view scales the translation: 2 * 3 is 6. Multiplied the other way round it
    // would stay 3, so this also pins down the order.
    EXPECT_EQ(device.GetBuiltinParamValues().GetMatrix(kShaderMatViewProj).m_Data[12], 6.0f);
    EXPECT_EQ(device.GetDeviceProjectionMatrix().m_Data[0], 2.0f) << "no clip-space adjustment";
}
} // namespace
