/*
 * Runs the Metal device against a device, queue and layer that record what was executed, and
 * compares the record with what the calls asked for. A typical test makes the mesh, begins a
 * frame, sets state, binds programs, draws, ends the frame and then takes the passes from the
 * record. A pass holds its load and store actions and its draws, and a draw holds the bytes and
 * objects its stages read, so constants are checked as executed and not as set. Other tests cover
 * the final blit, refusals, statistics and frames that are still in flight.
 */
#include "Platform/MetalLinux/Library.h"
#include "Runtime/Graphics/Device/Metal/FinalBlitMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/Metal/GfxDeviceMetalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const float kRed[4] = {1, 0, 0, 1};

// Sixteen floats as 64 raw bytes, so comparisons are exact to the bit, without a tolerance.
std::vector<uint8_t> MatrixBytes(const Matrix4x4f& matrix)
{
    std::vector<uint8_t> bytes(64);
    std::memcpy(bytes.data(), matrix.m_Data, 64);
    return bytes;
}

// Returns null if the draw read nothing at that index. The pointer leads into the given vector and
// is valid as long as that record lives.
const mtl::BufferRead* FindRead(const std::vector<mtl::BufferRead>& reads, uint32_t index)
{
    for (const mtl::BufferRead& read : reads)
        if (read.index == index)
            return &read;
    return nullptr;
}

class GfxDeviceMetalDrawTest : public GfxDeviceMetalFixture
{
};

TEST_F(GfxDeviceMetalDrawTest, AFrameScriptReachesTheLayerWithWhatEachDrawReads)
{
    MakeMesh();
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    Matrix4x4f projection;
    projection.SetIdentity();
    // A projection other than identity makes the MVP differ from the MV, so the two cannot be
    // mixed up unnoticed.
    projection.m_Data[0] = 2.0f;

    Gfx().BeginFrame();
    Gfx().Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    Gfx().SetProjectionMatrix(projection);
    // The view goes before the world, because setting a view takes the world back to identity.
    Gfx().SetViewMatrix(view);
    Gfx().SetWorldMatrix(world);
    Gfx().SetRasterState(Gfx().CreateRasterState(GfxRasterState{}));
    Gfx().SetDepthState(Gfx().CreateDepthState(GfxDepthState{}));
    BindPrograms(kRed);
    Draw(0, 6, 0, 2);
    EndFrame();
    EXPECT_EQ(m_Layer->PresentedCount(), 1u);

    const std::vector<mtl::PassRecord> passes = Record();
    ASSERT_EQ(passes.size(), 1u);
    const mtl::PassRecord& pass = passes[0];
    ASSERT_EQ(pass.colors.size(), 1u);
    // The clear came before the first draw, so it becomes the load action of the one pass and does
    // not make a pass of its own.
    EXPECT_EQ(pass.colors[0].loadAction, uint32_t(mtl::kLoadActionClear));
    EXPECT_EQ(pass.colors[0].storeAction, uint32_t(mtl::kStoreActionStore));
    EXPECT_EQ(pass.depth.texture, m_DepthTexture->Id());
    EXPECT_EQ(pass.depth.loadAction, uint32_t(mtl::kLoadActionClear));
    ASSERT_EQ(pass.draws.size(), 2u);
    for (const mtl::DrawRecord& draw : pass.draws)
    {
        EXPECT_EQ(draw.pipelineLabel, "Test/Flat");
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(draw.indexCount, 6u);
        EXPECT_EQ(draw.cullMode, uint32_t(mtl::kCullModeBack));
        // Positions from stream 0 as buffer 1; the missing normal reads four ones from buffer 5.
        const mtl::BufferRead* positions = FindRead(draw.vertexBuffers, 1);
        ASSERT_NE(positions, nullptr);
        EXPECT_EQ(positions->buffer, m_Vertices->Current()->Id());
        // The mesh's 4 positions of 3 floats: 4 x 12 = 48 bytes.
        EXPECT_EQ(positions->bytes.size(), 48u);
        const mtl::BufferRead* defaults = FindRead(draw.vertexBuffers, 5);
        ASSERT_NE(defaults, nullptr);
        EXPECT_EQ(defaults->buffer, Gfx().DefaultChannelBuffer()->Id());
        // Constants: MVP and MV as the GPU read them, the colour for the fragment.
        const mtl::BufferRead* constants = FindRead(draw.vertexBuffers, 0);
        ASSERT_NE(constants, nullptr);
        // Constants start on 256-byte boundaries within the ring's buffer.
        EXPECT_EQ(constants->offset % 256, 0u);
        Matrix4x4f worldView, mvp;
        MultiplyMatrices4x4(view, world, worldView);
        // Takes the projection as the device holds it, which need not be the matrix that was
        // passed in.
        MultiplyMatrices4x4(Gfx().GetDeviceProjectionMatrix(), worldView, mvp);
        // The MVP fills bytes 0 to 63 of the constants and the MV bytes 64 to 127.
        EXPECT_EQ(std::vector<uint8_t>(constants->bytes.begin(), constants->bytes.begin() + 64),
                  MatrixBytes(mvp));
        EXPECT_EQ(std::vector<uint8_t>(constants->bytes.begin() + 64, constants->bytes.begin() + 128),
                  MatrixBytes(worldView));
        const mtl::BufferRead* color = FindRead(draw.fragmentBuffers, 0);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(std::memcmp(color->bytes.data(), kRed, 16), 0);
    }
    // Two ranges of one base vertex bind the vertex buffer once; the statistics count both.
    EXPECT_EQ(Gfx().GetFrameStats().GetDrawCalls().calls, 2);
}

TEST_F(GfxDeviceMetalDrawTest, PassRulesFollowTheTargetsAndTheClears)
{
    MakeMesh();
    RenderSurfaceBase* cube = Gfx().CreateRenderColorSurface(TextureID(900), 16, 16, 1, 1, 4, 0, 0);
    RenderSurfaceBase* msaa = Gfx().CreateRenderColorSurface(TextureID(901), 16, 16, 4, 1, 2, 0, 0);
    RenderSurfaceBase* msaaDepth = Gfx().CreateRenderDepthSurface(TextureID(), 16, 16, 4, 2, 1, 0);
    Gfx().BeginFrame();
    // Nothing is cleared before this draw, which is why the first pass must load what is already
    // there.
    BindPrograms(kRed);
    Draw();
    // A clear after a draw ends the pass and begins one with Clear.
    Gfx().Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    Draw();
    // Equal targets with other load flags bind once.
    const int32_t changes = Gfx().GetFrameStats().GetRenderTargetChanges();
    RenderTargetSetup setup;
    setup.color[0] = cube;
    setup.colorCount = 1;
    // Faces outside 0 to 5 are clamped: 7 must arrive as slice 5, and the -1 further down as slice
    // 0.
    setup.cubemapFace = 7;
    Gfx().SetRenderTargets(setup);
    // Load action 2 comes with unchanged targets, so it has no effect and the pass still loads. It
    // first counts when the face changes below and the targets are bound anew, as DontCare.
    setup.colorLoadAction[0] = 2;
    Gfx().SetRenderTargets(setup);
    EXPECT_EQ(Gfx().GetFrameStats().GetRenderTargetChanges(), changes + 1);
    BindPrograms(kRed);
    Draw();
    setup.cubemapFace = -1;
    Gfx().SetRenderTargets(setup);
    BindPrograms(kRed);
    Draw();
    RenderTargetSetup multisampled;
    multisampled.color[0] = msaa;
    multisampled.depth = msaaDepth;
    multisampled.colorCount = 1;
    Gfx().SetRenderTargets(multisampled);
    BindPrograms(kRed);
    Draw();
    EndFrame();

    const std::vector<mtl::PassRecord> passes = Record();
    // One pass for each draw: before the clear, after it, cube face 7, cube face -1 and the
    // multisampled target.
    ASSERT_EQ(passes.size(), 5u);
    EXPECT_EQ(passes[0].colors[0].loadAction, uint32_t(mtl::kLoadActionLoad));
    EXPECT_EQ(passes[1].colors[0].loadAction, uint32_t(mtl::kLoadActionClear));
    // Just the colour was cleared, so the new pass has to load the depth of the pass before.
    EXPECT_EQ(passes[1].depth.loadAction, uint32_t(mtl::kLoadActionLoad));
    EXPECT_EQ(passes[2].colors[0].slice, 5u);
    EXPECT_EQ(passes[2].colors[0].loadAction, uint32_t(mtl::kLoadActionLoad));
    EXPECT_EQ(passes[3].colors[0].slice, 0u);
    EXPECT_EQ(passes[3].colors[0].loadAction, uint32_t(mtl::kLoadActionDontCare));
    const mtl::PassRecord& resolved = passes[4];
    // The samples are resolved into the surface's second texture, while the multisampled depth and
    // stencil are dropped at the end of the pass.
    EXPECT_EQ(resolved.colors[0].storeAction, uint32_t(mtl::kStoreActionMultisampleResolve));
    EXPECT_EQ(resolved.colors[0].resolveTexture, AsMetalSurface(msaa)->second->Id());
    EXPECT_EQ(resolved.depth.storeAction, uint32_t(mtl::kStoreActionDontCare));
    EXPECT_EQ(resolved.stencil.storeAction, uint32_t(mtl::kStoreActionDontCare));
    for (const mtl::PassRecord& pass : passes)
        EXPECT_EQ(pass.draws.size(), 1u);
    for (RenderSurfaceBase* surface : {cube, msaa, msaaDepth})
        Gfx().DestroyRenderSurface(surface);
}

TEST_F(GfxDeviceMetalDrawTest, ViewportAndScissorFlipOnTheBackBufferOnly)
{
    MakeMesh();
    Gfx().BeginFrame();
    Gfx().SetViewport({0, 0, 100, 50});
    EXPECT_EQ(Gfx().GetViewport(), (GfxRect{0, 0, 100, 50}));
    // Metal counts y from the top, the engine from the bottom. On the 480 lines of the back buffer
    // this gives 480 - 0 - 50 = 430, and for the scissor below 480 - 20 - 40 = 420. The getter
    // still returns the rectangle as it was set.
    EXPECT_EQ(Gfx().AppliedViewport(), (GfxRect{0, 430, 100, 50}));
    Gfx().SetScissorRect({10, 20, 30, 40});
    EXPECT_EQ(Gfx().AppliedScissor(), (GfxRect{10, 420, 30, 40}));
    BindPrograms(kRed);
    Draw();
    RenderSurfaceBase* target = Gfx().CreateRenderColorSurface(TextureID(902), 64, 32, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    Gfx().SetRenderTargets(setup);
    // Binding a target also sets the viewport to its full size.
    EXPECT_EQ(Gfx().GetViewport(), (GfxRect{0, 0, 64, 32}));
    Gfx().SetViewport({0, 0, 10, 5});
    EXPECT_EQ(Gfx().AppliedViewport(), (GfxRect{0, 0, 10, 5}));
    EndFrame();
    const std::vector<mtl::PassRecord> passes = Record();
    // The second target was bound but not drawn into or cleared, so it leaves no pass.
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_EQ(passes[0].draws.size(), 1u);
    EXPECT_EQ(passes[0].draws[0].viewport.originY, 430.0);
    EXPECT_EQ(passes[0].draws[0].scissor.y, 420u);
    Gfx().DestroyRenderSurface(target);
}

TEST_F(GfxDeviceMetalDrawTest, AfterAnInvalidationTheNextDrawSetsEverythingAgain)
{
    MakeMesh();
    const uint8_t texel[4] = {1, 2, 3, 4};
    Gfx().UploadTexture2D(TextureID(77), 2, texel, 4, 1, 1, 4, 1, 0, 0, 0);
    GfxStencilState stencil;
    stencil.readMask = 0x0F;
    Gfx().BeginFrame();
    // Cull mode 1 must show as front in the second pass. The programs' usual case is back, so a
    // state that was not set again would be noticed.
    Gfx().SetRasterState(Gfx().CreateRasterState(GfxRasterState{1, 0, 0.0f}));
    Gfx().SetDepthState(Gfx().CreateDepthState(GfxDepthState{}));
    Gfx().SetStencilState(Gfx().CreateStencilState(stencil), 3);
    BindPrograms(kRed, {GfxTextureBinding{0, 0, TextureID(77)}});
    Draw();
    // A clear ends the pass: the new encoder has no state until the next draw sets it.
    Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Draw();
    EndFrame();
    const std::vector<mtl::PassRecord> passes = Record();
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_EQ(passes[1].draws.size(), 1u);
    const mtl::DrawRecord& first = passes[0].draws.at(0);
    const mtl::DrawRecord& again = passes[1].draws[0];
    // Checked against 0 as well, because two passes that both lacked the object would also compare
    // equal.
    EXPECT_NE(again.pipeline, 0u);
    EXPECT_EQ(again.pipeline, first.pipeline);
    EXPECT_EQ(again.depthStencil, first.depthStencil);
    EXPECT_NE(again.depthStencil, 0u);
    EXPECT_EQ(again.stencilReference, 3u);
    EXPECT_EQ(again.cullMode, uint32_t(mtl::kCullModeFront));
    ASSERT_EQ(again.fragmentTextures.size(), 1u);
    EXPECT_EQ(again.fragmentTextures[0].object, Gfx().FindTexture(TextureID(77))->Id());
    ASSERT_EQ(again.fragmentSamplers.size(), 1u);
    EXPECT_NE(FindRead(again.vertexBuffers, 1), nullptr);
    EXPECT_NE(FindRead(again.vertexBuffers, 0), nullptr);
    Gfx().DeleteTexture(TextureID(77));
}

// A texture set to compare (compare mode 0, as shadow maps are) is sampled
// through a comparing sampler of its filter; mode 1 reads it plainly again
// and other modes keep what it has.
TEST_F(GfxDeviceMetalDrawTest, ATextureSetToCompareIsSampledThroughAComparingSampler)
{
    MakeMesh();
    const uint8_t texel[4] = {1, 2, 3, 4};
    Gfx().UploadTexture2D(TextureID(78), 2, texel, 4, 1, 1, 4, 1, 0, 0, 0);
    Gfx().BeginFrame();
    // Mode 2 follows 0 on purpose: it must keep the comparing sampler, which it could not show
    // after mode 1.
    for (const int32_t mode : {0, 2, 1})
    {
        Gfx().SetTextureParams(TextureID(78), 2, 1, 1, 0, 0.0f, false, 0, mode);
        BindPrograms(kRed, {GfxTextureBinding{0, 0, TextureID(78)}});
        Draw();
    }
    EndFrame();
    const std::vector<mtl::PassRecord> passes = Record();
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_EQ(passes[0].draws.size(), 3u);
    // Built from the same filter and wrap as the SetTextureParams call, and looked up in the
    // device's own cache, so equal keys give the very object the draws used.
    SamplerKey key;
    key.filter = 1;
    key.wrap = 1;
    const uint64_t plain = Gfx().StateCaches().GetSamplerState(key)->Id();
    key.flags = kSamplerCompares;
    const uint64_t compares = Gfx().StateCaches().GetSamplerState(key)->Id();
    const uint64_t expected[] = {compares, compares, plain};
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(passes[0].draws[i].fragmentSamplers.size(), 1u) << "draw " << i;
        EXPECT_EQ(passes[0].draws[i].fragmentSamplers[0].object, expected[i]) << "draw " << i;
    }
    Gfx().DeleteTexture(TextureID(78));
}

TEST_F(GfxDeviceMetalDrawTest, ARefusedPipelineEncodesNoDraw)
{
    MakeMesh();
    Gfx().BeginFrame();
    ConsoleCapture console;
    BindPrograms(kRed, {}, false); // no vertex function: the device refuses the pipeline
    Draw();
    EXPECT_NE(console.Text().find("Metal: Error creating pipeline state: "), std::string::npos);
    EndFrame();
    const std::vector<mtl::PassRecord> passes = Record();
    // The pass is there although the draw was dropped: the refusal concerns the draw and not the
    // encoder.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_TRUE(passes[0].draws.empty());
    EXPECT_EQ(Gfx().StateCaches().PipelineCount(), 1u); // cached as refused
}

TEST_F(GfxDeviceMetalDrawTest, PrimitiveCountsAndWindingFollowTheRangeAndTheFlags)
{
    MakeMesh();
    struct Case
    {
        const char* name;
        uint32_t topology;
        int32_t cull;
        bool invert;
        int32_t primitives;
        uint32_t winding;
    };
    const Case cases[] = {
        {"triangles", 0, 2, false, 2, mtl::kWindingClockwise},
        {"quads of 6 indices count 2", 2, 2, false, 2, mtl::kWindingClockwise},
        {"strip", 1, 2, true, 4, mtl::kWindingCounterClockwise},
        {"no culling stays clockwise when inverted", 0, 0, true, 2, mtl::kWindingClockwise},
        {"lines", 3, 2, false, 3, mtl::kWindingClockwise},
        {"points", 5, 2, false, 6, mtl::kWindingClockwise},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Gfx().BeginFrame();
        // Clears what earlier cases counted, so that exactly one call is expected.
        Gfx().ResetFrameStats();
        Gfx().SetInvertProjectionMatrix(c.invert);
        Gfx().SetRasterState(Gfx().CreateRasterState(GfxRasterState{c.cull, 0, 0.0f}));
        BindPrograms(kRed);
        Draw(c.topology);
        EXPECT_EQ(Gfx().GetFrameStats().GetDrawCalls().calls, 1);
        EXPECT_EQ(Gfx().GetFrameStats().GetDrawCalls().primitives, c.primitives);
        EndFrame();
        const std::vector<mtl::PassRecord> passes = Record();
        ASSERT_EQ(passes.size(), 1u);
        ASSERT_EQ(passes[0].draws.size(), 1u);
        EXPECT_EQ(passes[0].draws[0].frontFacing, c.winding);
        Gfx().SetInvertProjectionMatrix(false);
    }
}

// Each of the six per-object matrices a vertex stage may name, as the draw's
// constants hold them, against the general inverse: for an ordinary world,
// for one scaled so small that the 3D inverse gives up, and for a world that
// is not affine.
TEST_F(GfxDeviceMetalDrawTest, EveryPerObjectMatrixIsTheOneItsNameAsksFor)
{
    // The order counts: entry i is placed at byte 64 * i of the constants and compared with
    // expected[i] below.
    const char* const names[6] = {
        "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
        "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};
    m_VertexParams = GpuProgramParameters();
    // Six matrices of 64 bytes make 384.
    m_VertexParams.AddConstantBuffer("$Globals", 384);
    for (int i = 0; i < 6; ++i)
        m_VertexParams.AddMatrixParam(64 * i, 0, 4, 4, names[i], 0, nullptr);
    MakeMesh();
    Matrix4x4f view;
    view.SetTRS(Vector3f(0.5f, -1, -5), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 0)), 0.4f),
                Vector3f(1, 1, 1));
    Matrix4x4f ordinary, tiny, projective;
    ordinary.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(0, 1, 1)), 1.1f),
                    Vector3f(2, 0.5f, 3));
    // A uniform scale of 1e-5 gives a determinant of about 1e-15.
    tiny.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.3f),
                Vector3f(1e-5f, 1e-5f, 1e-5f));
    projective = ordinary;
    // Element 3 belongs to the bottom row, which is 0, 0, 0, 1 in an affine matrix, so any value
    // here other than 0 makes the matrix projective.
    projective.m_Data[3] = 0.25f;
    const struct
    {
        const char* name;
        // A reference and not a copy, because the loop below recognises the projective case by its
        // address.
        const Matrix4x4f& world;
    } cases[] = {{"ordinary", ordinary}, {"tiny", tiny}, {"projective", projective}};
    for (const auto& c : cases)
    {
        const Matrix4x4f& world = c.world;
        Gfx().BeginFrame();
        Gfx().Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        Gfx().SetViewMatrix(view);
        Gfx().SetWorldMatrix(world);
        BindPrograms(kRed);
        Draw();
        EndFrame();
        const std::vector<mtl::PassRecord> passes = Record();
        ASSERT_EQ(passes.size(), 1u);
        ASSERT_EQ(passes[0].draws.size(), 1u);
        const mtl::BufferRead* constants = FindRead(passes[0].draws[0].vertexBuffers, 0);
        ASSERT_NE(constants, nullptr);
        ASSERT_GE(constants->bytes.size(), 384u);

        Matrix4x4f expected[6];
        // Entry 1, view times world, is made first since the MVP, the transpose and the inverse
        // transpose are built from it.
        MultiplyMatrices4x4(view, world, expected[1]);
        MultiplyMatrices4x4(Gfx().GetDeviceProjectionMatrix(), expected[1], expected[0]);
        expected[2] = world;
        InvertMatrix4x4Full(world, expected[3]);
        TransposeMatrix4x4(expected[1], expected[4]);
        Matrix4x4f inverse;
        InvertMatrix4x4Full(expected[1], inverse);
        TransposeMatrix4x4(inverse, expected[5]);
        for (int i = 0; i < 6; ++i)
        {
            // The world-to-object matrix is the 3D inverse of the world, which
            // drops a bottom row that transforms never have.
            if (i == 3 && &world == &projective)
                continue;
            Matrix4x4f got;
            std::memcpy(got.m_Data, constants->bytes.data() + 64 * i, 64);
            // The tolerance grows with the largest element. The inverse of the tiny world has
            // elements in the order of 1e5, so differences of about one unit pass there, while a
            // matrix with elements near 1 has to match to about 1e-5.
            float largest = 0.0f;
            for (float value : expected[i].m_Data)
                largest = std::max(largest, std::fabs(value));
            EXPECT_TRUE(CompareMatricesApproximately(got, expected[i], largest * 1e-5f))
                << names[i] << " of world " << c.name;
        }
    }
}

TEST_F(GfxDeviceMetalDrawTest, SetViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4, 5, 6));
    Gfx().SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -1));
    Gfx().SetViewMatrix(view);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(MatrixBytes(Gfx().GetWorldMatrix()), MatrixBytes(identity));
    // With the world back at identity, world-view must equal the view bit for bit, so a product
    // kept from the old world would show.
    EXPECT_EQ(MatrixBytes(Gfx().GetWorldViewMatrix()), MatrixBytes(view));
}

// With the queue held, frames stay in flight: each draw still reads the
// constants and vertices it was encoded with.
TEST_F(GfxDeviceMetalDrawTest, HeldFramesKeepEachDrawsConstantsAndVerticesThreaded)
{
    MakeMesh();
    // Sizes the vertex buffer to 48 bytes without data. The draws below fill it by mapped writes.
    Gfx().UpdateBuffer(m_Vertices, 1, 0, 48, nullptr, 0);
    m_Queue->SetHeld(true);
    std::vector<std::vector<uint8_t>> encodedMV, encodedVertices;
    for (int frame = 0; frame < 6; ++frame)
    {
        Gfx().BeginFrame();
        BindPrograms(kRed);
        for (int draw = 0; draw < 2; ++draw)
        {
            // The same buffer is written again for each draw while earlier draws have not run, so
            // the device has to give every write memory that no waiting draw still reads.
            auto* vertices = static_cast<float*>(Gfx().BeginBufferWrite(m_Vertices, 0, 48));
            ASSERT_NE(vertices, nullptr);
            for (int i = 0; i < 12; ++i)
                vertices[i] = float(frame * 100 + draw * 10 + i);
            Gfx().EndBufferWrite(m_Vertices, 48);
            encodedVertices.emplace_back(reinterpret_cast<uint8_t*>(vertices),
                                         reinterpret_cast<uint8_t*>(vertices) + 48);
            Matrix4x4f world;
            world.SetTranslate(Vector3f(float(frame), float(draw), 0));
            Gfx().SetWorldMatrix(world);
            // Taken from the device right after the world is set, as the value this draw's
            // constants must still hold when it runs at last.
            encodedMV.push_back(MatrixBytes(Gfx().GetWorldViewMatrix()));
            Draw();
        }
        Gfx().EndFrame();
        Gfx().PresentFrame();
        if (frame == 2) // the layer has three drawables: let the first frames finish
        {
            m_Queue->SetHeld(false);
            m_Queue->WaitUntilIdle();
            m_Queue->SetHeld(true);
        }
    }
    m_Queue->SetHeld(false);
    m_Queue->WaitUntilIdle();
    // Runs on across the passes, since the record keeps the order in which the draws were encoded.
    size_t index = 0;
    for (const mtl::PassRecord& pass : Record())
    {
        for (const mtl::DrawRecord& draw : pass.draws)
        {
            ASSERT_LT(index, encodedMV.size());
            const mtl::BufferRead* constants = FindRead(draw.vertexBuffers, 0);
            const mtl::BufferRead* vertices = FindRead(draw.vertexBuffers, 1);
            ASSERT_NE(constants, nullptr);
            ASSERT_NE(vertices, nullptr);
            EXPECT_EQ(std::vector<uint8_t>(constants->bytes.begin() + 64, constants->bytes.begin() + 128),
                      encodedMV[index])
                << "draw " << index;
            EXPECT_EQ(vertices->bytes, encodedVertices[index]) << "draw " << index;
            ++index;
        }
    }
    // All 6 x 2 = 12 draws must have been found; the loop alone would also pass with fewer.
    EXPECT_EQ(index, encodedMV.size());
    EXPECT_GT(MetalContext::Get().LastCompletedFrame(), 0u);
}
TEST_F(GfxDeviceMetalDrawTest, TheFinalBlitDrawsTheEngineImageIntoTheDrawable)
{
    RenderSurfaceBase* engine = Gfx().CreateRenderColorSurface(TextureID(950), 8, 8, 1, 1, 2, 0, 0);
    // Differs from the other surface in its format argument, which is what makes the blit need
    // another pipeline.
    RenderSurfaceBase* wide = Gfx().CreateRenderColorSurface(TextureID(951), 8, 8, 1, 1, 2, 2, 0);
    FinalBlitMetal blit;
    Gfx().BeginFrame();
    ASSERT_TRUE(blit.Prepare(*m_Device.Get(), Gfx().GetBackBufferColorSurface()));
    mtl::RenderPipelineState* pipeline = blit.Pipeline();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->Label(), "Final Blit");
    // The same target format keeps the pipeline; another makes a new one.
    ASSERT_TRUE(blit.Prepare(*m_Device.Get(), Gfx().GetBackBufferColorSurface()));
    EXPECT_EQ(blit.Pipeline(), pipeline);
    ASSERT_TRUE(blit.Prepare(*m_Device.Get(), wide));
    EXPECT_NE(blit.Pipeline(), pipeline);
    // Goes back to the back buffer's format, because the pipeline has to fit the target that Draw
    // is about to use.
    ASSERT_TRUE(blit.Prepare(*m_Device.Get(), Gfx().GetBackBufferColorSurface()));
    Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0); // a pass the blit ends
    blit.Draw(Gfx(), TextureID(950));
    EndFrame();
    const std::vector<mtl::PassRecord> passes = Record();
    // The clear's pass comes first, then the blit's own.
    ASSERT_EQ(passes.size(), 2u);
    const mtl::PassRecord& last = passes[1];
    ASSERT_EQ(last.colors.size(), 1u);
    EXPECT_EQ(last.colors[0].texture, AsMetalSurface(Gfx().GetBackBufferColorSurface())->texture->Id());
    // The old contents are not loaded, unlike in an ordinary pass without a clear.
    EXPECT_EQ(last.colors[0].loadAction, uint32_t(mtl::kLoadActionDontCare));
    EXPECT_EQ(last.colors[0].storeAction, uint32_t(mtl::kStoreActionStore));
    ASSERT_EQ(last.draws.size(), 1u);
    EXPECT_EQ(last.draws[0].pipelineLabel, "Final Blit");
    EXPECT_EQ(last.draws[0].indexCount, 6u);
    ASSERT_EQ(last.draws[0].fragmentTextures.size(), 1u);
    EXPECT_EQ(last.draws[0].fragmentTextures[0].object, AsMetalSurface(engine)->texture->Id());
    Gfx().DestroyRenderSurface(engine);
    Gfx().DestroyRenderSurface(wide);
}

TEST_F(GfxDeviceMetalDrawTest, AFinalBlitWithoutAPipelineEncodesNothing)
{
    // Applies to the next compilation, so it has to be set before Prepare, which compiles the
    // blit's shader.
    mtl::SetNextCompileOutcome(mtl::CompileOutcome::kError, "program_source:1: error: none");
    FinalBlitMetal blit;
    ConsoleCapture console;
    Gfx().BeginFrame();
    EXPECT_FALSE(blit.Prepare(*m_Device.Get(), Gfx().GetBackBufferColorSurface()));
    EXPECT_EQ(blit.Pipeline(), nullptr);
    EXPECT_NE(console.Text().find("Metal: Error creating pipeline state: "), std::string::npos);
    // Without a pipeline, Draw must return before it opens an encoder, or the record below would
    // hold an empty pass.
    blit.Draw(Gfx(), TextureID(950));
    EndFrame();
    EXPECT_TRUE(Record().empty());
}
TEST_F(GfxDeviceMetalDrawTest, BufferUploadsCountByKind)
{
    MakeMesh(); // 48 vertex bytes and 12 index bytes, uploaded with data
    // A reference to the device's live counters, so later lines see new values without fetching
    // them again.
    const GfxDeviceStats& stats = Gfx().GetFrameStats();
    EXPECT_EQ(stats.GetBufferUploads(kGfxBufferVertex), 1);
    EXPECT_EQ(stats.GetBufferUploadBytes(kGfxBufferVertex), 48u);
    EXPECT_EQ(stats.GetBufferUploads(kGfxBufferIndex), 1);
    EXPECT_EQ(stats.GetBufferUploadBytes(kGfxBufferIndex), 12u);
    // Sizing without data uploads nothing; a mapped write counts the whole buffer.
    Gfx().UpdateBuffer(m_Vertices, 1, 0, 96, nullptr, 0);
    EXPECT_EQ(stats.GetBufferUploads(kGfxBufferVertex), 1);
    ASSERT_NE(Gfx().BeginBufferWrite(m_Vertices, 16, 8), nullptr);
    Gfx().EndBufferWrite(m_Vertices, 8);
    EXPECT_EQ(stats.GetBufferUploads(kGfxBufferVertex), 2);
    // The mapped write covered 8 bytes at offset 16, yet adds 96, the size the buffer was given
    // above.
    EXPECT_EQ(stats.GetBufferUploadBytes(kGfxBufferVertex), 48u + 96u);
    Gfx().ResetFrameStats();
    EXPECT_EQ(stats.GetBufferUploads(kGfxBufferVertex), 0);
    EXPECT_EQ(stats.GetBufferUploadBytes(kGfxBufferIndex), 0u);
}
TEST_F(GfxDeviceMetalDrawTest, AStageLargerThanAConstantBufferIsRefusedOncePerProgram)
{
    MakeMesh();
    GpuProgramParameters huge;
    // 16 bytes more than the 0x80000 a constant buffer holds: 524288 + 16 = 524304, the number in
    // the message below.
    huge.AddConstantBuffer("$Globals", 0x80000 + 16);
    const std::vector<uint8_t> values = EmptyValues();
    // Index 1 is the vertex stage, the one that is refused here; the stages left out are null.
    GpuProgram* programs[kShaderStageCount] = {nullptr, m_VertexProgram};
    const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &huge};
    const uint8_t* flat[kShaderStageCount] = {nullptr, values.data()};
    ConsoleCapture console;
    Gfx().BeginFrame();
    // Binds twice, because the refusal must happen both times but be reported once.
    for (int bind = 0; bind < 2; ++bind)
    {
        Gfx().SetShadersThreadable(programs, params, flat);
        EXPECT_FALSE(Gfx().IsShaderStageActive(1));
        Draw(); // no vertex program: the pipeline is refused, nothing is encoded
    }
    const std::string printed = console.Text();
    const std::string error = "ERROR: Metal: a program's constants of 524304 bytes do not fit";
    EXPECT_NE(printed.find(error), std::string::npos) << printed;
    // The first and the last place of the message are the same, so it was printed exactly once.
    EXPECT_EQ(printed.find(error), printed.rfind(error)) << "reported once";
    EndFrame();
    for (const mtl::PassRecord& pass : Record())
        EXPECT_TRUE(pass.draws.empty());
}

// Every byte a draw's per-object constants hold is pinned by a digest taken
// before the constants' arithmetic was reworked: the reworked paths (matrices
// made once per world, the cached inverses, the shared view-only parts) must
// give each draw exactly what it got before, through every kind of change.
// The digest holds for this target's float arithmetic (SSE2, no fused
// multiply-add); another target gives another digest.
TEST_F(GfxDeviceMetalDrawTest, PerObjectConstantsKeepEveryBitThroughEveryKindOfChange)
{
    const char* const names[6] = {
        "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
        "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};
    m_VertexParams = GpuProgramParameters();
    m_VertexParams.AddConstantBuffer("$Globals", 384);
    for (int i = 0; i < 6; ++i)
        m_VertexParams.AddMatrixParam(64 * i, 0, 4, 4, names[i], 0, nullptr);
    MakeMesh();
    // A fixed seed makes the run repeatable. It must not be 0, since shifts and exclusive ors
    // would then give 0 for ever. Adding, removing or moving a call of next changes the values
    // after it, and with them the digest.
    uint32_t seed = 0x9E3779B9u;
    const auto next = [&seed](float low, float high)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // Keeps the upper 24 bits, which a float holds exactly, and divides by 2 to the power of
        // 24, giving a fraction from 0 up to but not including 1.
        return low + (high - low) * float(seed >> 8) * (1.0f / 16777216.0f);
    };
    const auto randomTRS = [&next](float smallest, float largest)
    {
        Matrix4x4f m;
        // A z of at least 0.1 keeps the axis away from zero length, which could not be normalised.
        const Vector3f axis = Normalize(Vector3f(next(-1, 1), next(-1, 1), next(0.1f, 1)));
        const float sx = next(smallest, largest), sy = next(smallest, largest), sz = next(smallest, largest);
        // About one matrix in five gets a negative x scale, which mirrors it and makes its
        // determinant negative.
        m.SetTRS(Vector3f(next(-100, 100), next(-100, 100), next(-100, 100)),
                 AxisAngleToQuaternion(axis, next(-3, 3)), Vector3f(next(0, 1) < 0.2f ? -sx : sx, sy, sz));
        return m;
    };
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 320.0f / 480.0f, 0.3f, 1000.0f);
    Matrix4x4f world = randomTRS(0.5f, 2.0f);
    uint64_t digest = 1469598103934665603ull;
    size_t draws = 0;
    for (int frame = 0; frame < 3; ++frame)
    {
        Gfx().BeginFrame();
        Gfx().Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        // The middle frame runs with an inverted projection, the other two without.
        Gfx().SetInvertProjectionMatrix(frame == 1);
        Gfx().SetProjectionMatrix(projection);
        Gfx().SetViewMatrix(randomTRS(1.0f, 1.0f));
        BindPrograms(kRed);
        for (int draw = 0; draw < 60; ++draw)
        {
            // Sixty draws go through the twelve kinds of change five times in a frame. Numbers 9
            // to 11 fall to the default.
            switch (draw % 12)
            {
            case 0: // a new camera in the frame: the world goes back to identity
                Gfx().SetViewMatrix(randomTRS(0.8f, 1.2f));
                break;
            case 1: // the world set again to the same bits
                // The local variable kept its matrix when the new view took the device's world
                // back to identity, so this brings that matrix in again.
                Gfx().SetWorldMatrix(world);
                break;
            case 2: // nothing changed since the last draw
                break;
            case 3: // a new projection
                projection.SetPerspective(next(20, 90), next(0.5f, 2), next(0.01f, 1), next(10, 5000));
                Gfx().SetProjectionMatrix(projection);
                break;
            case 4: // a scale too small for the 3D inverse
                world = randomTRS(1e-6f, 1e-5f);
                Gfx().SetWorldMatrix(world);
                break;
            case 5: // a singular world
                // An x scale of 0 makes the determinant 0, so there is no inverse to find.
                world.SetScale(Vector3f(0, 1, 1));
                Gfx().SetWorldMatrix(world);
                break;
            case 6: // a projective world
                world = randomTRS(0.5f, 2.0f);
                world.m_Data[3] = next(-0.5f, 0.5f);
                Gfx().SetWorldMatrix(world);
                break;
            case 7: // programs bound again: a new constant block
                BindPrograms(kRed);
                break;
            case 8: // a world that is no number
                // The digest works on bytes and not on floats, so results that are not numbers and
                // do not equal themselves still count.
                world.m_Data[5] = std::numeric_limits<float>::quiet_NaN();
                Gfx().SetWorldMatrix(world);
                break;
            default: // ordinary worlds, mirrored now and then, large and small
                world = randomTRS(0.01f, 100.0f);
                Gfx().SetWorldMatrix(world);
                break;
            }
            Draw();
            // Counted up for each draw made and down for each one found in the record, so the sum
            // is 0 at the end of a frame if none is missing.
            ++draws;
        }
        EndFrame();
        for (const mtl::PassRecord& pass : Record())
        {
            for (const mtl::DrawRecord& recorded : pass.draws)
            {
                const mtl::BufferRead* constants = FindRead(recorded.vertexBuffers, 0);
                ASSERT_NE(constants, nullptr);
                ASSERT_GE(constants->bytes.size(), 384u);
                for (size_t i = 0; i < 384; ++i)
                    digest = (digest ^ constants->bytes[i]) * 1099511628211ull;
                --draws;
            }
        }
    }
    EXPECT_EQ(draws, 0u) << "every draw recorded";
    // The digest is streamed in hexadecimal, the form of the expected value. A change to the seed,
    // the order of cases, the number of draws or the matrix layout changes it too, even if the
    // device's arithmetic is untouched.
    EXPECT_EQ(digest, 0x0bc7479a6ee9d8f2ull) << std::hex << digest;
}
} // namespace
