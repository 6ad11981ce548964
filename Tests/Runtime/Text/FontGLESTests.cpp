// A dynamic font's glyphs on Mesa's OpenGL ES device at levels 3 and 2: the
// font texture is drawn texel for texel into an RGBA target by a test shader
// that writes its coverage into red, read back, and each glyph's rectangle
// compared with FreeType's own bitmap of the same file.
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestProgram.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <string>

using TextRenderingPrivate::Font;

namespace
{
// Side of the target and the viewport, and the size passed on for the font texture. The comparison
// holds only while all of them agree, since the quad must put one texel on each pixel.
constexpr int32_t kSide = 256;

// Draws texture over the whole target with its coverage (alpha) in red, nearest texel.
class CoverageQuad
{
public:
    // Builds the program in the shading language of the context: in/out and texture() for ES 3,
    // attribute/varying and texture2D() for ES 2. The context must be current, and false means
    // that no program was made.
    bool Make(bool es3)
    {
        const std::string version = es3 ? "#version 300 es\n" : "#version 100\n";
        // Corners at -1 and 1 map to 0 and 1. The centre of pixel 0 lies at -1 + 1/256, which
        // gives 0.5/256, the centre of texel 0, so sampling never falls on a texel's edge.
        const std::string vertex =
            version + (es3 ? "in vec2 p;\nout vec2 uv;\n" : "attribute vec2 p;\nvarying vec2 uv;\n") +
            "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const std::string fragment =
            version + "precision highp float;\nuniform sampler2D t;\n" +
            (es3 ? "in vec2 uv;\nout vec4 c;\nvoid main() { c = vec4(texture(t, uv).a, 0.0, 0.0, 1.0); }\n"
                 : "varying vec2 uv;\nvoid main() { gl_FragColor = vec4(texture2D(t, uv).a, 0.0, 0.0, 1.0); "
                   "}\n");
        m_Program = LinkTestProgram(vertex.c_str(), fragment.c_str());
        return m_Program != 0;
    }
    ~CoverageQuad()
    {
        // Set-up can stop before Make, and then there may be no context to call into.
        if (m_Program != 0)
            glDeleteProgram(m_Program);
    }
    // The target's red channel, rows from the bottom: texel rows as uploaded.
    std::vector<uint8_t> Draw(GLuint framebuffer, GLuint texture, bool es3) const
    {
        static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kSide, kSide);
        // The device draws in the same context and may leave any of this state set. A scissor,
        // blending or a masked channel would change the coverage that is read back.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Neither call exists in ES 2. A bound sampler object would override the filters set
        // below, and ES 3 accepts vertex data from client memory only with vertex array 0 bound.
        if (es3)
        {
            glBindSampler(0, 0);
            glBindVertexArray(0);
        }
        // Nearest filtering returns each texel unblended, and this minifying filter also needs no
        // mipmaps for the texture to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glUniform1i(glGetUniformLocation(m_Program, "t"), 0);
        // With a buffer bound, the pointer to kCorners would be taken as an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        glFinish();
        // A row is 256 * 4 = 1024 bytes, a multiple of every pack alignment GL allows, so the rows
        // arrive without padding.
        std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> red(size_t(kSide) * kSide);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[i * 4];
        return red;
    }

private:
    GLuint m_Program = 0;
};

// The font fixture on the OpenGL ES device of the parameter's level (2: GL ES 3, 1: GL ES 2).
class FontGLES : public FontTest, public testing::WithParamInterface<int32_t>
{
protected:
    // The screen's context has to exist before the device initialises and before the quad links
    // its shaders. A failed assertion returns early, which is why TearDown checks m_GLES.
    void SetUp() override
    {
        FontTest::SetUp();
        SetupCommandLine(0, nullptr);
        ExecuteInitializations();
        const int32_t level = GetParam();
        ASSERT_TRUE(m_Screen.Start(level == 1 ? 2 : 3, kSide, kSide));
        ConsoleCapture quiet;
        m_GLES = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        ASSERT_TRUE(m_GLES->Init(level));
        SetGfxDevice(m_GLES);
        m_Screen.Show(*m_GLES);
        m_GLES->BeginFrame();
        CreateTextureIdMap();
        ASSERT_TRUE(m_Quad.Make(level == 2));
    }
    // Fonts and textures are destroyed while m_GLES is still the current device, since their GL
    // textures were made on it. The lists are then cleared so that no dead pointer is left for the
    // base class, and m_Device is put back before m_GLES is deleted.
    void TearDown() override
    {
        for (Font* font : m_Fonts)
            DestroyObjectInstance(font);
        m_Fonts.clear();
        for (Texture2D* texture : m_Textures)
            DestroyObjectInstance(texture);
        m_Textures.clear();
        if (m_GLES != nullptr)
        {
            m_GLES->EndFrame();
            SetGfxDevice(m_Device);
            OrvelDelete(m_GLES, kMemGfxDevice);
        }
        FontTest::TearDown();
    }
    std::vector<uint8_t> ReadTexture(Font& font)
    {
        const GLuint name =
            GLTextureForID(static_cast<Texture*>(font.m_Texture.Dereference())->GetTextureID());
        EXPECT_NE(name, 0u);
        return m_Quad.Draw(m_Screen.framebuffer, name, GetParam() == 2);
    }

    // Members are destroyed in reverse order, so m_Quad deletes its program while m_Screen still
    // exists.
    GLTestScreen m_Screen;
    GraphicsCaps m_Caps;
    GfxDeviceGLES* m_GLES = nullptr;
    CoverageQuad m_Quad;
};

TEST_P(FontGLES, HelloReadsBackAsFreeTypesGlyphsWithTheWideOnesTurned)
{
    Font* font = NewDynamicFont(16);
    const std::u16string text = u"Hello=w";
    // Size 0 asks for the font's own size, 16 here, which is the size the reference renders at.
    ASSERT_TRUE(font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                                 int32_t(text.size()), 0, 0));
    const std::vector<uint8_t> pixels = ReadTexture(*font);
    ReferenceFace reference(kDejaVuSans);
    for (const char16_t c : text)
    {
        SCOPED_TRACE(char(c));
        const ReferenceGlyph expected = reference.Render(c, 16);
        const ReferenceGlyph drawn = GlyphInTexture(*font, c, 0, pixels, kSide, kSide);
        EXPECT_EQ(drawn.width, expected.width);
        EXPECT_EQ(drawn.rows, expected.rows);
        EXPECT_EQ(drawn.bytes, expected.bytes);
    }
    // The comparison above is made with upright bitmaps, so it would pass without any turning.
    // This makes sure that turned glyphs were among those compared.
    for (const char16_t c : {u'=', u'w'})
    {
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterInfo(c, 0, 0, vert, uv, flipped);
        EXPECT_TRUE(flipped) << char(c);
    }
}

TEST_P(FontGLES, SyntheticStylesAndHardEdgesReadBackAsFreeTypeRendersThem)
{
    Font* font = NewDynamicFont(16);
    // The font is given only the regular file, so styles 1 and 2 have to be synthesised from it.
    const uint16_t h = 'H';
    ASSERT_TRUE(font->RequestCharactersInTexture(&h, 1, 0, 1));
    ASSERT_TRUE(font->RequestCharactersInTexture(&h, 1, 0, 2));
    Font* hard = NewDynamicFont(16, kDejaVuSans, 2);
    const std::u16string text = u"Hello";
    ASSERT_TRUE(hard->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                                 int32_t(text.size()), 0, 0));
    const std::vector<uint8_t> pixels = ReadTexture(*font);
    ReferenceFace reference(kDejaVuSans);
    EXPECT_EQ(GlyphInTexture(*font, 'H', 1, pixels, kSide, kSide).bytes,
              reference.Render('H', 16, 0x14000).bytes);
    EXPECT_EQ(GlyphInTexture(*font, 'H', 2, pixels, kSide, kSide).bytes,
              reference.Render('H', 16, 0x10000, 0x4000).bytes);
    const std::vector<uint8_t> edges = ReadTexture(*hard);
    // Monochrome rendering leaves full coverage or none. Both values must be present: a blank
    // texture would give only 0, and smoothed edges would add values in between.
    EXPECT_EQ(std::set<uint8_t>(edges.begin(), edges.end()), (std::set<uint8_t>{0, 255}));
}

// The names show the GL version instead of the level, so level 2 is reported as ES3 and level 1 as
// ES2.
INSTANTIATE_TEST_SUITE_P(Levels, FontGLES, testing::Values(2, 1),
                         [](const testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? "ES3" : "ES2"; });
} // namespace
