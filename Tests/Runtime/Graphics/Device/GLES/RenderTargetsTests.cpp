#include "Runtime/Graphics/Device/GLES/RenderTargetsGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kRowRGBA8 = 3;

// A context with render targets whose back buffer is an RGBA8 renderbuffer
// (framebuffer 0 is unusable without a window), and texture surfaces made on
// request and registered in the texture ID map.
struct RenderTargetsFixture
{
    GLTestContext context;
    std::unique_ptr<RenderTargetsGLES> targets;
    std::vector<std::unique_ptr<TextureGLES>> records;
    std::vector<std::unique_ptr<RenderSurfaceGLES>> surfaces;
    uint32_t backFramebuffer = 0;
    uint32_t backRenderbuffer = 0;
    int32_t nextID = 9000;

    // The map is process-wide; its entries must not outlive the records.
    ~RenderTargetsFixture()
    {
        if (TextureIdMap* map = GetTextureIdMap())
            for (const auto& surface : surfaces)
                map->Erase(surface->textureID);
    }

    bool Start()
    {
        if (!context.Start(4))
            return false;
        CreateTextureIdMap();
        GLWrapperGLES& gl = *context.wrapper;
        uint32_t vertexArray = 0;
        gl.InvalidateGLState(0, vertexArray);
        targets = std::make_unique<RenderTargetsGLES>(gl);
        RenderSurfaceGLES back;
        back.width = back.height = 16;
        back.colorSurface = back.backBuffer = 1;
        back.renderbuffer = gl.CreateRenderbuffer(1, kRowRGBA8, 16, 16);
        backFramebuffer = gl.GenFramebuffer();
        gl.BindFramebuffer(0, backFramebuffer);
        gl.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      back.renderbuffer);
        gl.BindFramebuffer(0, 0);
        RenderSurfaceGLES* color = nullptr;
        RenderSurfaceGLES* depth = nullptr;
        targets->SetupBackBuffer(color, depth, backFramebuffer);
        RenderSurfaceGLES backDepth;
        backDepth.backBuffer = 1;
        targets->SetBackBufferSurfaces(back, backDepth, backFramebuffer);
        backRenderbuffer = back.renderbuffer;
        return true;
    }

    RenderSurfaceGLES* Texture(int32_t dimension, int32_t mipCount)
    {
        GLWrapperGLES& gl = *context.wrapper;
        auto record = std::make_unique<TextureGLES>();
        int32_t levels = 0;
        record->name = gl.CreateTexture(dimension, kRowRGBA8, mipCount, 16, 16, 1, false, levels);
        record->dimension = dimension;
        auto surface = std::make_unique<RenderSurfaceGLES>();
        surface->textureID = TextureID(nextID++);
        GetTextureIdMap()->Set(surface->textureID, record.get());
        surface->width = surface->height = 16;
        surface->dim = dimension;
        surface->formatRow = kRowRGBA8;
        surface->colorSurface = 1;
        records.push_back(std::move(record));
        surfaces.push_back(std::move(surface));
        return surfaces.back().get();
    }

    static RenderTargetSetup One(RenderSurfaceBase* color, int32_t mip = 0, int32_t face = -1)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.mipLevel = mip;
        setup.cubemapFace = face;
        return setup;
    }

    GLint Attachment(uint32_t framebuffer, GLenum attachment, GLenum parameter)
    {
        GLWrapperGLES& gl = *context.wrapper;
        const uint32_t remembered = gl.GetFramebufferBinding(0);
        gl.BindFramebuffer(0, framebuffer);
        GLint value = -1;
        gl.gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, parameter, &value);
        gl.BindFramebuffer(0, remembered);
        return value;
    }
};

TEST(RenderTargetsGL, OneFramebufferPerAttachmentSetMipLevelAndFace)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    RenderSurfaceGLES* flat = f.Texture(2, 4);
    RenderSurfaceGLES* cube = f.Texture(4, 1);
    struct Case
    {
        RenderSurfaceGLES* surface;
        int32_t mip;
        int32_t face;
        GLint level;
        GLint cubeFace;
    };
    const Case cases[] = {
        {flat, 0, -1, 0, 0},
        {flat, 2, -1, 2, 0},
        {flat, 3, -1, 3, 0},
        {cube, 0, 0, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
        {cube, 0, 3, 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3},
        {cube, 0, 9, 0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}, // faces outside 0..5 are clamped
    };
    const size_t before = f.targets->GetFramebufferCount();
    std::set<uint32_t> names;
    for (const Case& c : cases)
    {
        const RenderTargetSetup setup = RenderTargetsFixture::One(c.surface, c.mip, c.face);
        const uint32_t framebuffer = f.targets->GetOrCreateFramebuffer(setup);
        EXPECT_EQ(f.targets->GetOrCreateFramebuffer(setup), framebuffer) << "the same set again";
        names.insert(framebuffer);
        EXPECT_EQ(f.Attachment(framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL),
                  c.level);
        if (c.surface == cube)
        {
            EXPECT_EQ(f.Attachment(framebuffer, GL_COLOR_ATTACHMENT0,
                                   GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
                      c.cubeFace)
                << c.face;
        }
        EXPECT_TRUE(f.context.wrapper->CheckFramebuffer(framebuffer)) << c.mip << " " << c.face;
    }
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(f.targets->GetFramebufferCount(), before + std::size(cases));
    EXPECT_EQ(f.context.wrapper->GetFramebufferBinding(0), 0u) << "the draw binding is kept";
}

TEST(RenderTargetsGL, AFirstSurfaceWithoutSizeMeansTheBackBuffer)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    RenderSurfaceGLES empty;
    empty.colorSurface = 1;
    for (RenderSurfaceBase* surface :
         {static_cast<RenderSurfaceBase*>(&empty), static_cast<RenderSurfaceBase*>(nullptr)})
    {
        f.targets->SetRenderTargets(RenderTargetsFixture::One(surface));
        f.targets->Prepare();
        const uint32_t bound =
            static_cast<uint32_t>(f.context.wrapper->GetInteger(GL_DRAW_FRAMEBUFFER_BINDING));
        EXPECT_EQ(bound, f.targets->GetPendingFramebuffer());
        EXPECT_EQ(f.Attachment(bound, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(f.backRenderbuffer))
            << "drawing reaches the back buffer's storage";
        GLint viewport[4] = {};
        f.context.wrapper->gl.GetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 16);
        EXPECT_EQ(viewport[3], 16);
    }
}

TEST(RenderTargetsGL, ASingleSurfaceThatWasNotCreatedGivesAFramebufferWithoutColour)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    f.context.caps.gles.requestExplicitNoDrawBuffer = true;
    RenderSurfaceGLES* surface = f.Texture(2, 1);
    surface->flags |= kSurfaceNotCreated;
    const RenderTargetSetup setup = RenderTargetsFixture::One(surface);
    EXPECT_EQ(FramebufferKeyGLES::Of(setup).colorCount, 0u);
    const uint32_t framebuffer = f.targets->GetOrCreateFramebuffer(setup);
    EXPECT_EQ(f.Attachment(framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
              GL_NONE);
    f.context.wrapper->BindFramebuffer(0, framebuffer);
    EXPECT_EQ(f.context.wrapper->GetInteger(GL_DRAW_BUFFER0), GL_NONE);
    f.context.wrapper->BindFramebuffer(0, 0);
}

TEST(RenderTargetsGL, DestroyingThePendingTargetWarnsAndTheNextDrawGoesToTheBackBuffer)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    for (bool alsoCurrent : {false, true})
    {
        RenderSurfaceGLES* surface = f.Texture(2, 1);
        const TextureID id = surface->textureID;
        f.targets->SetRenderTargets(RenderTargetsFixture::One(surface));
        if (alsoCurrent)
            f.targets->Prepare();
        const size_t framebuffers = f.targets->GetFramebufferCount();
        ConsoleCapture console;
        f.targets->ReleaseSurface(*surface);
        EXPECT_NE(console.Text().find(
                      "RenderTexture warning: Destroying active render texture. Switching to main context."),
                  std::string::npos)
            << alsoCurrent;
        EXPECT_EQ(f.targets->GetFramebufferCount(), framebuffers - 1);
        EXPECT_EQ(GLTextureForID(id), 0u) << "the texture is deleted";
        f.targets->Prepare();
        EXPECT_EQ(f.context.wrapper->GetInteger(GL_DRAW_FRAMEBUFFER_BINDING),
                  static_cast<int32_t>(f.backFramebuffer))
            << alsoCurrent;
        EXPECT_EQ(f.targets->GetCurrent().color[0], f.targets->GetPending().color[0]);
        EXPECT_EQ(f.context.wrapper->gl.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << alsoCurrent;
    }
}

TEST(RenderTargetsGL, DestroyingASurfaceNotInUseSaysNothingAndKeepsOtherFramebuffers)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    RenderSurfaceGLES* used = f.Texture(2, 1);
    RenderSurfaceGLES* idle = f.Texture(2, 1);
    const uint32_t kept = f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(used));
    f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(idle));
    f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(idle, 0, 2));
    const size_t framebuffers = f.targets->GetFramebufferCount();
    ConsoleCapture console;
    f.targets->ReleaseSurface(*idle);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(f.targets->GetFramebufferCount(), framebuffers - 2);
    EXPECT_EQ(f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(used)), kept);
}

TEST(RenderTargetsGL, DeferredReleasesDeleteTheFramebuffersOfQueuedSurfacesOnly)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    RenderSurfaceGLES* texture = f.Texture(2, 1);
    RenderSurfaceGLES buffer;
    buffer.width = buffer.height = 16;
    buffer.colorSurface = 1;
    buffer.renderbuffer = f.context.wrapper->CreateRenderbuffer(1, kRowRGBA8, 16, 16);
    RenderSurfaceGLES* other = f.Texture(2, 1);
    f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(texture));
    f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(&buffer));
    const uint32_t kept = f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(other));
    const size_t framebuffers = f.targets->GetFramebufferCount();
    f.targets->QueueSurfaceRelease(*texture);
    f.targets->QueueSurfaceRelease(buffer);
    EXPECT_EQ(f.targets->GetFramebufferCount(), framebuffers) << "nothing before processing";
    f.targets->ProcessDeferredReleases();
    EXPECT_EQ(f.targets->GetFramebufferCount(), framebuffers - 2);
    EXPECT_EQ(f.targets->GetOrCreateFramebuffer(RenderTargetsFixture::One(other)), kept);
    f.targets->ProcessDeferredReleases();
    EXPECT_EQ(f.targets->GetFramebufferCount(), framebuffers - 2) << "the lists were emptied";
}
} // namespace

namespace
{
TEST(GLBlitFramebuffer, CopiesSameSizeAndScaledRectanglesAndRestoresTheBindings)
{
    RenderTargetsFixture f;
    ASSERT_TRUE(f.Start());
    GLWrapperGLES& gl = *f.context.wrapper;
    ASSERT_TRUE(f.context.caps.gles.hasBlitFramebuffer);
    RenderSurfaceGLES* source = f.Texture(2, 1);
    RenderSurfaceGLES* destination = f.Texture(2, 1);
    const uint32_t from = f.targets->GetFramebufferForColour(*source);
    const uint32_t to = f.targets->GetFramebufferForColour(*destination);
    struct Case
    {
        GfxRect sourceRect, destinationRect;
    };
    for (const Case& c : {Case{{0, 0, 16, 16}, {0, 0, 16, 16}}, Case{{0, 0, 8, 8}, {0, 0, 16, 16}}})
    {
        const float red[4] = {1, 0, 0, 1};
        const float black[4] = {0, 0, 0, 1};
        gl.BindFramebuffer(0, to);
        gl.Clear(GL_COLOR_BUFFER_BIT, black, 0, 1.0f);
        gl.BindFramebuffer(0, from);
        gl.Clear(GL_COLOR_BUFFER_BIT, red, 0, 1.0f);
        gl.BindFramebuffer(0, f.backFramebuffer);
        gl.BindFramebuffer(1, f.backFramebuffer);
        if (c.sourceRect.width == c.destinationRect.width)
            gl.BlitFramebufferSameRect(from, 3, to, 16, 16, 0);
        else
            gl.BlitFramebuffer(from, 3, to, 0, c.sourceRect, c.destinationRect, 0);
        EXPECT_EQ(gl.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<int32_t>(f.backFramebuffer));
        EXPECT_EQ(gl.GetInteger(GL_READ_FRAMEBUFFER_BINDING), static_cast<int32_t>(f.backFramebuffer));
        gl.BindFramebuffer(1, to);
        uint8_t corner[4] = {};
        gl.gl.ReadPixels(15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        gl.BindFramebuffer(1, f.backFramebuffer);
        EXPECT_EQ(corner[0], 255) << c.sourceRect.width;
        EXPECT_EQ(corner[1], 0) << c.sourceRect.width;
        EXPECT_EQ(gl.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
} // namespace

namespace
{
// Labels kept by the test in place of the driver's.
// Keyed by object type and name: the name spaces of each type overlap.
std::map<std::pair<GLenum, GLuint>, std::string> s_Labels;
std::map<uint32_t, std::string> s_FramebufferLabels;

void GL_APIENTRY FakeGetObjectLabel(GLenum type, GLuint name, GLsizei capacity, GLsizei* length,
                                    GLchar* label)
{
    const std::string& text = s_Labels[{type, name}];
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), label);
    label[n] = 0;
    *length = static_cast<GLsizei>(n);
}

void GL_APIENTRY FakeLabelObject(GLenum type, GLuint name, GLsizei, const GLchar* label)
{
    if (type == GL_FRAMEBUFFER)
        s_FramebufferLabels[name] = label;
}

TEST(RenderTargetsGL, AFramebufferIsLabelledOnlyWhenAllItsAttachmentsShareALabel)
{
    struct Case
    {
        const char* color;
        const char* depth;
        const char* expected; // null: no label
    };
    for (const Case& c : {Case{"Shadow", "Shadow", "Shadow"}, Case{"Shadow", "Other", nullptr},
                          Case{"", "", nullptr}, Case{"Solo", nullptr, "Solo"}})
    {
        RenderTargetsFixture f;
        ASSERT_TRUE(f.Start());
        GLWrapperGLES& gl = *f.context.wrapper;
        f.context.caps.gles.hasDebugLabel = true;
        const auto originalGet = gl.gl.GetObjectLabelEXT;
        const auto originalSet = gl.gl.LabelObjectEXT;
        gl.gl.GetObjectLabelEXT = FakeGetObjectLabel;
        gl.gl.LabelObjectEXT = FakeLabelObject;
        s_Labels.clear();
        s_FramebufferLabels.clear();
        RenderSurfaceGLES* color = f.Texture(2, 1);
        RenderSurfaceGLES depth;
        depth.width = depth.height = 16;
        depth.formatRow = 29; // 16-bit depth
        depth.renderbuffer = gl.CreateRenderbuffer(1, 29, 16, 16);
        s_Labels[{GL_TEXTURE, GLTextureForID(color->textureID)}] = c.color;
        if (c.depth != nullptr)
            s_Labels[{GL_RENDERBUFFER, depth.renderbuffer}] = c.depth;
        RenderTargetSetup setup = RenderTargetsFixture::One(color);
        setup.depth = c.depth != nullptr ? &depth : nullptr;
        const uint32_t framebuffer = f.targets->GetOrCreateFramebuffer(setup);
        gl.gl.GetObjectLabelEXT = originalGet;
        gl.gl.LabelObjectEXT = originalSet;
        f.context.caps.gles.hasDebugLabel = false;
        const auto labelled = s_FramebufferLabels.find(framebuffer);
        if (c.expected == nullptr)
            EXPECT_EQ(labelled, s_FramebufferLabels.end()) << c.color;
        else if (labelled == s_FramebufferLabels.end())
            ADD_FAILURE() << "not labelled: " << c.color;
        else
            EXPECT_EQ(labelled->second, c.expected);
        EXPECT_TRUE(gl.CheckFramebuffer(framebuffer)) << c.color;
        gl.DeleteRenderbuffer(depth.renderbuffer);
    }
}
} // namespace
