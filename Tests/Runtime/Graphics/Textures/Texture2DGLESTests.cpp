// Texture2D objects written by our write pass, read back as a loader reads
// them and uploaded through AfterLoad to Mesa's OpenGL ES device, then drawn
// by a quad that samples them (nearest) and read back from the screen; cube
// maps and volumes the same way, sampled along one direction or at one depth.
#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestProgram.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Side of the square screen in pixels. A texture of side 4 covers 2 by 2 pixels per texel, one of
// side 8 exactly one.
constexpr int32_t kScreen = 8;
// StartDevice passes this array with a count of 2, which has to match its length.
constexpr const char* kNoExtensions[] = {"orvel_tests", "-no-extensions"};
using Pixel = std::array<int, 4>;

// Draws a quad over the whole screen sampling texture `name` at the nearest texel.
class TexturedQuad
{
public:
    // Needs a current GL context, so StartDevice calls it last. False means that the program did
    // not link.
    bool Make()
    {
        // Maps corner positions from -1..1 to 0..1, so the bottom left of the screen samples the
        // first texel of the first stored row. ExpectDrawn counts in the same direction.
        const char* vertex = "#version 300 es\nin vec2 p;\nout vec2 uv;\n"
                             "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fragment = "#version 300 es\nprecision highp float;\nuniform highp sampler2D t;\n"
                               "in vec2 uv;\nout vec4 c;\nvoid main() { c = texture(t, uv); }\n";
        m_Program = LinkTestProgram(vertex, fragment);
        return m_Program != 0;
    }
    ~TexturedQuad()
    {
        // A test that never started the device has no program, and this check keeps the destructor
        // from calling GL then.
        if (m_Program != 0)
            glDeleteProgram(m_Program);
    }

    // The device under test uses the same context and leaves its own state there. Whatever could
    // hide or alter the quad is therefore set here on each call.
    void Draw(GLuint framebuffer, GLuint texture) const
    {
        static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kScreen, kScreen);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(m_Program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A sampler object bound to this unit would override the filter parameters set on the
        // texture below.
        glBindSampler(0, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Restricting sampling to level 0 keeps the texture complete even if it has no further
        // levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glUniform1i(glGetUniformLocation(m_Program, "t"), 0);
        // Corners come straight from client memory. OpenGL ES 3 permits that only with vertex
        // array 0, and with a buffer bound the pointer would be taken as an offset into it.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        glFinish();
    }

private:
    GLuint m_Program = 0;
};

// Fills the screen with what a cube map gives along one direction, or a
// volume at one depth (centre of its texel rows and columns), nearest texel.
class ProbeQuad
{
public:
    // Builds both programs and succeeds only if both link. The coordinate is a uniform and not
    // interpolated, so the whole screen gets a single colour.
    bool Make()
    {
        const char* vertex =
            "#version 300 es\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* cube = "#version 300 es\nprecision highp float;\nuniform highp samplerCube t;\n"
                           "uniform vec3 at;\nout vec4 c;\nvoid main() { c = texture(t, at); }\n";
        // The sampler's precision has to be written out, because GLSL ES 3.00 has no default for
        // sampler3D.
        const char* volume = "#version 300 es\nprecision highp float;\nuniform highp sampler3D t;\n"
                             "uniform vec3 at;\nout vec4 c;\nvoid main() { c = texture(t, at); }\n";
        m_Cube = Link(vertex, cube);
        m_Volume = Link(vertex, volume);
        return m_Cube != 0 && m_Volume != 0;
    }
    ~ProbeQuad()
    {
        // One program may exist without the other if a link failed, so each is checked separately.
        for (GLuint program : {m_Cube, m_Volume})
            if (program != 0)
                glDeleteProgram(program);
    }
    // target GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D; the colour drawn at the screen's corner.
    Pixel Draw(const GLTestScreen& screen, GLenum target, GLuint texture, float x, float y, float z) const
    {
        static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // Any target other than GL_TEXTURE_3D gets the cube program, so the caller must pass one
        // of the two.
        const GLuint program = target == GL_TEXTURE_3D ? m_Volume : m_Cube;
        glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
        glViewport(0, 0, kScreen, kScreen);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(target, texture);
        glBindSampler(0, 0);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Only level 0 is probed, so smaller levels can't influence the colour.
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
        glUniform1i(glGetUniformLocation(program, "t"), 0);
        // For a cube map this is a direction of any length; for a volume it is a position from 0
        // to 1 on each axis.
        glUniform3f(glGetUniformLocation(program, "at"), x, y, z);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        glFinish();
        // One pixel is enough, since the whole screen has the same colour.
        return screen.ReadPixel(0, 0);
    }

private:
    // Returns 0 on failure. Compile status is not queried separately: a shader that did not
    // compile makes the link fail, and that is checked.
    static GLuint Link(const char* vertex, const char* fragment)
    {
        const GLuint program = glCreateProgram();
        for (const auto& [stage, text] :
             {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragment}})
        {
            const GLuint shader = glCreateShader(stage);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is only marked for deletion here and goes away together with the
            // program.
            glDeleteShader(shader);
        }
        // Takes effect at the next link, so it must come before glLinkProgram. Draw feeds the
        // corners through attribute 0.
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0)
        {
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    GLuint m_Cube = 0;
    GLuint m_Volume = 0;
};

// Pixels of one stored texture and the colour each screen pixel should read.
struct StoredTexture
{
    const char* name;
    // Width and height in texels; the textures drawn by TexturedQuad are square.
    int32_t side;
    int32_t format;
    // Raw bytes in the given format. Load copies them whole, so they must not exceed the texture's
    // own data.
    std::vector<uint8_t> pixels;
    // Expected colour of the texel a screen pixel samples (texel coordinates).
    Pixel (*expected)(int32_t x, int32_t y);
};

// Appends the unit count times; a count of 0 gives no bytes. The two bytes 00 F8 repeated 16 times
// make the 32 bytes of a 4 by 4 RGB565 image.
std::vector<uint8_t> Repeat(std::vector<uint8_t> unit, size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

// Red grows with x and green with y, so each texel differs and a flipped or transposed image is
// noticed. Sides up to 5 fit a byte (4 * 60 = 240); a larger one would wrap around.
std::vector<uint8_t> Gradient(int32_t side)
{
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            bytes.insert(bytes.end(), {uint8_t(x * 60), uint8_t(y * 60), 200, 255});
    return bytes;
}

// An ETC1-compatible individual-mode block: base colour (15, 0, 0) in both halves, table 0, every
// pixel index 0 (modifier +2).
const std::vector<uint8_t> kEtcRedBlock = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// An ASTC void-extent block of one LDR colour: green, opaque.
const std::vector<uint8_t> kAstcGreenBlock = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF};
// A DXT5 block: alpha 255 everywhere, colour 0 (pure blue in 5-6-5) everywhere.
const std::vector<uint8_t> kDxt5BlueBlock = {0xFF, 0xFF, 0,    0,    0, 0, 0, 0,
                                             0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};

// PVRTC 4 bpp blocks whose two colours are both opaque red (so every modulation gives red).
const std::vector<uint8_t> kPvrtcRedBlocks = Repeat({0, 0, 0, 0, 0x00, 0xFC, 0x00, 0xFC}, 4);

// Solid images look the same at each texel, so the coordinates are ignored.
Pixel Red(int32_t, int32_t)
{
    return {255, 0, 0, 255};
}
Pixel Blue(int32_t, int32_t)
{
    return {0, 0, 255, 255};
}

// Puts a real OpenGL ES device in place of the base fixture's device for the length of a test. A
// test calls StartDevice, gets a texture from Load, uploads it with AfterLoad and compares the
// screen through ExpectDrawn. TearDown undoes this in the opposite order.
class Texture2DGLES : public Texture2DTest
{
protected:
    // The device on a black screen, at API level 2, optionally without extensions.
    bool StartDevice(bool noExtensions)
    {
        // The option must be on the command line before the device starts, as it decides which
        // formats the device reports as supported.
        SetupCommandLine(noExtensions ? 2 : 0, noExtensions ? kNoExtensions : nullptr);
        ExecuteInitializations();
        // The screen supplies the GL context, so it has to start before the device does.
        if (!m_Screen.Start(3, kScreen, kScreen))
            return false;
        ConsoleCapture quiet;
        m_GLES = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        // On failure the pointer goes back to null, so StopDevice does not end a frame that was
        // never begun.
        if (!m_GLES->Init(2))
        {
            OrvelDelete(m_GLES, kMemGfxDevice);
            m_GLES = nullptr;
            return false;
        }
        SetGfxDevice(m_GLES);
        m_Screen.Show(*m_GLES);
        // The frame stays open for the whole test; StopDevice ends it.
        m_GLES->BeginFrame();
        CreateTextureIdMap();
        return m_Quad.Make();
    }
    // Works after a complete, a failed or no start at all, because the pointer is set only while a
    // device exists.
    void StopDevice()
    {
        if (m_GLES != nullptr)
        {
            m_GLES->EndFrame();
            // The base fixture's device becomes current again before this one is deleted, so the
            // current device never points at a dead object.
            SetGfxDevice(m_Device);
            OrvelDelete(m_GLES, kMemGfxDevice);
            m_GLES = nullptr;
        }
        // Without this, -no-extensions would carry over into later tests of the process.
        SetupCommandLine(0, nullptr);
    }
    void TearDown() override
    {
        // Textures go first, while the device that holds their GL counterparts is still current.
        for (Texture2D* texture : m_Textures)
            DestroyObjectInstance(texture);
        m_Textures.clear();
        StopDevice();
        Texture2DTest::TearDown();
    }

    enum class Form
    {
        // Bytes are read in the layout and byte order in which they were written.
        kPlain,
        // Stored values are byte-reversed and read by the swapping reader.
        kBigEndian,
        // The bytes are converted to the older layout and read tolerantly with the help of the
        // type tree.
        kVersionOne,
    };
    // The texture as our writer stores it, read back by a loader's read pass.
    Texture2D* Load(const StoredTexture& stored, Form form)
    {
        // The pixels go through a source texture and a full write, so the texture returned has
        // only seen stored bytes. It is not uploaded yet; that takes a call to AfterLoad.
        Texture2D* source = NewTexture(stored.side, stored.side, stored.format);
        source->SetName("Stored");
        std::memcpy(source->GetTextureData()->GetData(), stored.pixels.data(), stored.pixels.size());
        const bool bigEndian = form == Form::kBigEndian;
        // A big-endian file holds 16 bit pixels with the high byte first, so red 00 F8 is stored
        // as F8 00. Reading has to swap it back, or the quad would not come out red.
        if (bigEndian && stored.format == kTexFormatRGB565)
            for (size_t i = 0; i + 1 < stored.pixels.size(); i += 2)
                std::swap(source->GetTextureData()->GetData()[i], source->GetTextureData()->GetData()[i + 1]);
        dynamic_array<uint8_t> bytes = WriteObjectBytes(*source);
        Texture2D* read = NewTexture();
        TypeTree tree(kMemTypeTree);
        GenerateObjectTypeTree(*source, tree, 0);
        if (form == Form::kBigEndian)
        {
            // Reversal follows the type tree from offset 0, and the result must not exceed the
            // size of the stored bytes.
            EXPECT_LE(ReverseStoredBytes(tree.Root(), bytes.data(), bytes.size(), 0), bytes.size());
            ReadObjectBytes<SwappedBinaryStreamReader>(*read, bytes);
        }
        else if (form == Form::kVersionOne)
            ReadObjectTolerantly(*read, tree, ToVersionOne(bytes, tree, false));
        else
            ReadObjectBytes<BinaryStreamReader>(*read, bytes);
        return read;
    }

    void ExpectDrawn(Texture2D& texture, const StoredTexture& stored)
    {
        const GLuint name = GLTextureForID(texture.GetTextureID());
        // Name 0 is GL's default texture, so drawing with it would test nothing that was uploaded.
        ASSERT_NE(name, 0u);
        m_Quad.Draw(m_Screen.framebuffer, name);
        for (int32_t y = 0; y < kScreen; ++y)
            for (int32_t x = 0; x < kScreen; ++x)
            {
                const Pixel actual = m_Screen.ReadPixel(x, y);
                // Finds the texel under a pixel: with side 4, pixel 5 gives 5 * 4 / 8 = 2, and
                // with side 8 each pixel is its own texel.
                const Pixel expected = stored.expected(x * stored.side / kScreen, y * stored.side / kScreen);
                // A difference of up to 3 per channel is accepted, which leaves room for rounding
                // when a format is decoded.
                for (size_t c = 0; c < 4; ++c)
                    ASSERT_LE(std::abs(actual[c] - expected[c]), 3)
                        << stored.name << " pixel " << x << "," << y << " channel " << c;
            }
    }

    // Declared before m_Quad and so destroyed after it: the quad still has a GL program to delete.
    GLTestScreen m_Screen;
    // Filled for the GLES device and separate from the process-wide GetGraphicsCaps(); tests ask
    // it what the driver supports.
    GraphicsCaps m_Caps;
    GfxDeviceGLES* m_GLES = nullptr;
    TexturedQuad m_Quad;
};

// Must follow the same formula as Gradient, as it predicts the bytes written there.
Pixel GradientTexel(int32_t x, int32_t y)
{
    return {x * 60, y * 60, 200, 255};
}

// Five formats in three stored forms give 15 loads, each drawn and compared over the whole screen.
TEST_F(Texture2DGLES, WrittenTexturesLoadUploadAndSampleInEachFormat)
{
    ASSERT_TRUE(StartDevice(false));
    const StoredTexture textures[] = {
        {"RGBA32", 4, kTexFormatRGBA32, Gradient(4), &GradientTexel},
        {"RGB565", 4, kTexFormatRGB565, Repeat({0x00, 0xF8}, 16), &Red},
        {"DXT5", 4, kTexFormatDXT5, kDxt5BlueBlock, &Blue},
        {"ETC2_RGB", 4, kTexFormatETC2_RGB, kEtcRedBlock,
         [](int32_t, int32_t) {
             // The 4 bit base 15 expands to 255 and 0 stays 0. The modifier +2 is added to each
             // channel, giving 255 (clamped), 2 and 2.
             return Pixel{255, 2, 2, 255};
         }},
        {"ASTC_RGB_4x4", 4, kTexFormatASTC_RGB_4x4, kAstcGreenBlock,
         [](int32_t, int32_t) {
             return Pixel{0, 255, 0, 255};
         }},
    };
    for (const StoredTexture& stored : textures)
        for (const Form form : {Form::kPlain, Form::kBigEndian, Form::kVersionOne})
        {
            SCOPED_TRACE(std::string(stored.name) + " form " + std::to_string(int(form)));
            Texture2D* texture = Load(stored, form);
            ASSERT_NE(texture->GetTextureData(), nullptr);
            texture->AfterLoad(0);
            ExpectDrawn(*texture, stored);
        }
    // None of the 15 loads may log anything, so a texture that looks right but caused a message
    // fails too.
    EXPECT_TRUE(m_Log.entries.empty());
}

TEST_F(Texture2DGLES, FormatsTheDriverLacksAreDecodedInSoftwareAndSampleRight)
{
    ASSERT_TRUE(StartDevice(false));
    // 8 by 8 texels at 4 bits are 32 bytes, the four 8-byte blocks of kPvrtcRedBlocks.
    const StoredTexture stored{"PVRTC_RGB4", 8, kTexFormatPVRTC_RGB4, kPvrtcRedBlocks, &Red};
    // If the driver could sample the format itself, the software decoder would never run and the
    // test would prove nothing.
    ASSERT_FALSE(m_Caps.supportsTextureFormat[stored.format]) << "Mesa samples no PVRTC";
    Texture2D* texture = Load(stored, Form::kPlain);
    std::string console;
    {
        // Captures the output of AfterLoad only; the text is copied out before the capture ends
        // with its scope.
        ConsoleCapture capture;
        texture->AfterLoad(0);
        console = capture.Text();
    }
    EXPECT_NE(console.find("WARNING: PVRTC texture format is not supported, decompressing texture"),
              std::string::npos);
    // The fallback may warn but not report an error, since this format does have a decoder.
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    ExpectDrawn(*texture, stored);
}

// Without extensions the driver's S3TC is not used: DXT5 takes the software
// path, for which there is no DXT decoder, so its levels are new texture
// memory with one error.
TEST_F(Texture2DGLES, WithoutExtensionsDXT5TakesTheSoftwarePath)
{
    ASSERT_TRUE(StartDevice(true));
    ASSERT_FALSE(m_Caps.supportsTextureFormat[kTexFormatDXT5]);
    // The block holds blue, but nothing decodes it. The value 205 (0xCD) in all four channels,
    // alpha included, shows that the new memory was uploaded as it was.
    const StoredTexture stored{"DXT5", 4, kTexFormatDXT5, kDxt5BlueBlock, [](int32_t, int32_t) {
                                   return Pixel{205, 205, 205, 205};
                               }};
    Texture2D* texture = Load(stored, Form::kPlain);
    std::string console;
    {
        ConsoleCapture capture;
        texture->AfterLoad(0);
        console = capture.Text();
    }
    EXPECT_NE(console.find("WARNING: DXT texture format is not supported, decompressing texture"),
              std::string::npos);
    // The number in the message is the texture's format, so it changes if kTexFormatDXT5 does.
    EXPECT_NE(console.find("DXT texture format 12 has no software decoder"), std::string::npos) << console;
    ExpectDrawn(*texture, stored);
}

TEST_F(Texture2DGLES, AFormatWithoutADecoderUploadsNewTextureMemoryAndSaysSoOnce)
{
    ASSERT_TRUE(StartDevice(false));
    ASSERT_FALSE(m_Caps.supportsTextureFormat[kTexFormatATC_RGB4]) << "Mesa samples no ATC";
    // Eight bytes make one 4 by 4 block at 4 bits per texel. Their content does not matter,
    // because the expected colour comes from the new memory.
    const StoredTexture atc{"ATC_RGB4", 4, kTexFormatATC_RGB4, std::vector<uint8_t>(8, 0x55),
                            [](int32_t, int32_t) {
                                return Pixel{205, 205, 205, 205};
                            }};
    Texture2D* texture = Load(atc, Form::kPlain);
    std::string console;
    {
        ConsoleCapture capture;
        texture->AfterLoad(0);
        console = capture.Text();
    }
    ExpectDrawn(*texture, atc);
    const std::string error = "ATC texture format 35 has no software decoder";
    const size_t first = console.find(error);
    ASSERT_NE(first, std::string::npos) << console;
    // Searching on from just behind the first match finds a second message if there is one.
    EXPECT_EQ(console.find(error, first + 1), std::string::npos) << "one error for the texture's levels";
}
// Each face and each slice one colour, written, read back as a loader reads them and uploaded by AfterLoad.
TEST_F(Texture2DGLES, CubeMapsAndVolumesLoadUploadAndSampleByFaceAndDepth)
{
    ASSERT_TRUE(StartDevice(false));
    // Made after StartDevice, because it needs the context, and destroyed when the test body ends,
    // before TearDown stops the device.
    ProbeQuad probe;
    ASSERT_TRUE(probe.Make());

    auto* cube =
        static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    cube->Reset();
    // From here on TearDown destroys the cube, even if an assertion ends the test early.
    m_Textures.push_back(cube);
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatRGBA32, Texture2D::kMipMaps));
    // Writes five texels per face through the pointer to level 0, which relies on level 1 directly
    // following it. Red runs from 0 to 200 in steps of 40, so swapped faces show.
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t texel = 0; texel < 4 + 1; ++texel) // level 0's four texels, then level 1's one
            std::memcpy(cube->GetTextureData()->GetImageLevel(face, 0) + texel * 4,
                        std::array<uint8_t, 4>{uint8_t(40 * face), 10, 200, 255}.data(), 4);
    auto* loadedCube =
        static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    m_Textures.push_back(loadedCube);
    ReadObjectBytes<BinaryStreamReader>(*loadedCube, WriteObjectBytes(*cube));
    // AfterLoad is expected to turn wrap mode 0 into 1 for a cube map, checked just below.
    loadedCube->SetWrapMode(0);
    loadedCube->AfterLoad(0);
    EXPECT_EQ(loadedCube->GetWrapMode(), 1);
    const GLuint cubeName = GLTextureForID(loadedCube->GetTextureID());
    ASSERT_NE(cubeName, 0u);
    // The order +X, -X, +Y, -Y, +Z, -Z is GL's order of cube faces, so direction i must hit stored
    // face i.
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t face = 0; face < 6; ++face)
    {
        const Pixel drawn = probe.Draw(m_Screen, GL_TEXTURE_CUBE_MAP, cubeName, directions[face][0],
                                       directions[face][1], directions[face][2]);
        EXPECT_EQ(drawn, (Pixel{40 * face, 10, 200, 255})) << "face " << face;
    }

    // ARGB32 slices: alpha, red, green, blue.
    auto* volume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Volumes are not put into m_Textures, so the test destroys both itself at the end.
    auto* loadedVolume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    volume->Reset();
    ASSERT_TRUE(volume->InitTexture(2, 2, 4, kTexFormatARGB32, true));
    // Four texels make a slice, so slice 2, texel 1 starts at (2 * 4 + 1) * 4 = byte 36. Alpha is
    // stored first but comes last in the colour read back.
    for (int32_t slice = 0; slice < 4; ++slice)
        for (int32_t texel = 0; texel < 4; ++texel)
            std::memcpy(volume->GetData() + (slice * 4 + texel) * 4,
                        std::array<uint8_t, 4>{255, uint8_t(60 * slice), 30, 90}.data(), 4);
    ReadObjectBytes<BinaryStreamReader>(*loadedVolume, WriteObjectBytes(*volume));
    // The engine asks the process's capabilities, which the fixture keeps apart from the device's.
    ASSERT_TRUE(m_Caps.has3DTextures);
    // The process-wide flag is raised only around AfterLoad and put back at once, so other tests
    // see the old value.
    const bool had3D = GetGraphicsCaps().has3DTextures;
    GetGraphicsCaps().has3DTextures = true;
    loadedVolume->AfterLoad(0);
    GetGraphicsCaps().has3DTextures = had3D;
    EXPECT_TRUE(loadedVolume->IsUploaded());
    const GLuint volumeName = GLTextureForID(loadedVolume->GetTextureID());
    EXPECT_NE(volumeName, 0u);
    // The name is checked in the loop condition, not by an assertion that returns, so the volumes
    // are still destroyed below when it is 0.
    for (int32_t slice = 0; volumeName != 0 && slice < 4; ++slice)
    {
        // Samples the middle of each slice: slice 0 at 0.125, slice 3 at 0.875. The values 0.25
        // and 0.75 are texel centres at width and height 2.
        const Pixel drawn =
            probe.Draw(m_Screen, GL_TEXTURE_3D, volumeName, 0.25f, 0.75f, (float(slice) + 0.5f) / 4.0f);
        EXPECT_EQ(drawn, (Pixel{60 * slice, 30, 90, 255})) << "slice " << slice;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Must happen before TearDown, while the device that holds the uploaded volume is still
    // current.
    DestroyObjectInstance(loadedVolume);
    DestroyObjectInstance(volume);
    EXPECT_TRUE(m_Log.entries.empty());
}
} // namespace
