/*
 * Turns an integer API level, the driver's strings, its extension list and GL limit queries into
 * the flags and numbers of one GraphicsCaps record. Detection first settles the level, because
 * nearly every later answer is a range test on it, with an extension lookup as the fallback. A
 * small Probe value carries the wrapper, the level and the clamp switch through the helper
 * functions. Two further passes refine the record afterwards: one clears flags whose GL functions
 * did not load, the other builds small framebuffers to see which render formats work. Both read or
 * overwrite results of the detection, so it has to run before them.
 */
#include "Runtime/Graphics/Device/GLES/CapsDetectionGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/SystemInformation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
// Levels 6 to 13 are the desktop ones and 1 to 4 the ES ones. Level 5 belongs to neither group,
// which is why several range tests below say "2 to 13 but not 5".
bool IsDesktop(int32_t level)
{
    return level >= 6 && level <= 13;
}
bool IsES3(int32_t level)
{
    return level >= 2 && level <= 4;
}
// A subset of IsES3: level 2 passes that test but not this one, so compute, indirect draws and
// stencil texturing are not assumed there.
bool IsES31(int32_t level)
{
    return level == 3 || level == 4;
}
bool IsES(int32_t level)
{
    return level >= 1 && level <= 4;
}
// Both ends are included, so InRange(level, 11, 13) accepts 11, 12 and 13.
bool InRange(int32_t level, int32_t low, int32_t high)
{
    return level >= low && level <= high;
}

// The questions one detection asks, with the level and clamping in hand.
struct Probe
{
    // Held by reference, so a Probe must not outlive the wrapper it was built from.
    GLWrapperGLES& wrapper;
    // A copy taken when the Probe is built. It does not follow later changes, so the level has to
    // be final by then.
    int32_t level;
    // Consulted only by Unclamped and by code that tests it explicitly. Has and Any look at the
    // extension list whatever its value.
    bool clamped;

    bool Has(const char* name) const { return wrapper.HasExtension(name); }
    // Stops at the first name found; an empty list gives false.
    bool Any(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            if (Has(name))
                return true;
        return false;
    }
    // Extensions that only count when the context is not clamped.
    bool Unclamped(std::initializer_list<const char*> names) const { return !clamped && Any(names); }
    int32_t Get(uint32_t parameter) const { return wrapper.GetInteger(parameter); }
};

// Shared by the sampled formats and the render-texture probing, so that both agree on whether one-
// and two-channel formats exist.
bool HasTextureRG(const Probe& p)
{
    return IsDesktop(p.level) || IsES3(p.level) || p.Unclamped({"GL_EXT_texture_rg", "GL_ARB_texture_rg"});
}

bool HasMapBufferRange(const Probe& p)
{
    return IsDesktop(p.level) || IsES3(p.level) ||
           p.Unclamped({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"});
}

// Has no level shortcut: even the highest level needs one of the two extensions, and a clamped
// context never reports the feature.
bool HasMSAARenderToTexture(const Probe& p)
{
    return p.Unclamped({"GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture"});
}

bool HasS3TC(const Probe& p)
{
    return p.Unclamped({"GL_EXT_texture_compression_s3tc", "GL_NV_texture_compression_s3tc",
                        "WEBGL_compressed_texture_s3tc"});
}

// The order of the tests matters: levels with the feature built in answer first, then the clamp
// rules out extensions, then the ARB extension counts without further conditions, and the EXT one
// comes last with its extra condition for level 1.
bool HasTextureStorage(const Probe& p, int32_t esVersionFromString)
{
    if (InRange(p.level, 10, 13) || IsES3(p.level))
        return true;
    if (p.clamped)
        return false;
    if (p.Has("GL_ARB_texture_storage"))
        return true;
    // On level 1 the EXT extension alone is not enough. It also takes the max-level extension or a
    // driver whose version string names a later ES. For example, a level 1 context reporting
    // "OpenGL ES 3.2" parses to 3, and 3 > 2 accepts it.
    if (p.Has("GL_EXT_texture_storage"))
        return p.level != 1 || p.Has("GL_APPLE_texture_max_level") || esVersionFromString > 2;
    return false;
}

bool HasDrawBuffers(const Probe& p)
{
    if (InRange(p.level, 2, 13) && p.level != 5)
        return true;
    // Level 1 accepts the WebGL extension by itself, but the NV draw-buffers extension only
    // together with the one that adds further colour attachments, since several outputs need
    // several attachments to go to.
    return p.level == 1 && (p.Has("WEBGL_draw_buffers") ||
                            (p.Has("GL_NV_draw_buffers") && p.Has("GL_NV_fbo_color_attachments")));
}

int32_t DefaultRenderTextureFormat(const Probe& p)
{
    if (IsDesktop(p.level))
        return 0;
    // Off desktop the answer follows the framebuffer's first three bit counts: exactly 5, 6, 5
    // selects format 4, and anything else, such as 8, 8, 8, selects format 0.
    const GLWrapperGLES::FramebufferBits bits = p.wrapper.GetFramebufferBits();
    return bits.values[0] == 5 && bits.values[1] == 6 && bits.values[2] == 5 ? 4 : 0;
}

// Maps an API level to a shader level. The mapping is not monotonic across families: ES level 3
// gives 50 while desktop level 6 gives 40. Levels 1 and 5 fall through to 30.
int32_t ShaderLevel(int32_t level)
{
    if (InRange(level, 11, 13))
        return 50;
    if (level == 9 || level == 10)
        return 41;
    if (InRange(level, 6, 8))
        return 40;
    if (level == 3 || level == 4)
        return 50;
    if (level == 2)
        return 40;
    return 30;
}

void DetectVersion(GLWrapperGLES& wrapper, GraphicsCapsGLES& gles, int32_t& level)
{
    // ES 2.0 has no GL_MAJOR_VERSION or GL_MINOR_VERSION query, so the numbers are written
    // directly instead of asking the driver.
    if (level == 1)
    {
        gles.majorVersion = 2;
        gles.minorVersion = 0;
    }
    else
    {
        gles.majorVersion = wrapper.GetInteger(GL_MAJOR_VERSION);
        gles.minorVersion = wrapper.GetInteger(GL_MINOR_VERSION);
        // Only desktop levels are lowered to what the driver reports; ES levels stay as requested.
        if (level > 5)
        {
            // Version 4.x allows level 8 + x and 3.x allows 7 from 3.3 on, else 6. Requesting 13
            // on a 4.1 driver gives min(13, 8 + 1) = 9; requesting 7 on the same driver keeps 7,
            // since the level is never raised. A major version other than 3 or 4 leaves the
            // request as it is.
            int32_t allowed = 13;
            if (gles.majorVersion == 4)
                allowed = 8 + gles.minorVersion;
            else if (gles.majorVersion == 3)
                allowed = gles.minorVersion > 2 ? 7 : 6;
            level = std::min(level, allowed);
        }
    }
    gles.level = level;
}

// Has to run before DetectFamily, which searches these strings, and before HasTextureStorage and
// PrintCaps, which use the parsed ES version.
void DetectStrings(GLWrapperGLES& wrapper, GraphicsCaps& caps)
{
    caps.vendorString = wrapper.GetString(0);
    caps.rendererString = wrapper.GetString(1);
    const char* version = wrapper.GetString(2);
    caps.driverVersionString = version;
    GLVersionStringFacts facts = ParseGLVersionString(version);
    caps.gles.esVersionFromString = facts.esVersionFromString;
    caps.driverString = facts.driverString;
    caps.deviceVersionString = facts.deviceVersionString;
    caps.renderTexturesNeedNoFlip = true;
}

// Recognises the GPU by case-sensitive substrings of the renderer string, except NVIDIA, which is
// looked up in the vendor string. Later steps use the results to switch features on or off per
// family, so this must come before them.
void DetectFamily(GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    const char* renderer = caps.rendererString.c_str();
    auto in = [renderer](const char* word) { return std::strstr(renderer, word) != nullptr; };
    gles.isPowerVR = in("PowerVR");
    gles.isMali = in("Mali");
    gles.isAdreno = in("Adreno");
    gles.isTegra = in("Tegra");
    gles.isIntel = in("Intel");
    gles.isAMD = in("AMD") || in("ATI");
    gles.isVivante = in("Vivante");
    gles.isNVIDIA = std::strstr(caps.vendorString.c_str(), "NVIDIA") != nullptr;
    // Every renderer is treated as a tile-based one: the safe choice for
    // render-target switches on mobile GPUs.
    gles.isPowerVR = true;
    caps.usesDiscardableTargets = true;
    caps.skipsOpaqueSorting = true;
    gles.discardOnTargetSwitch = gles.isAdreno;
    gles.clearOnTargetSwitch = gles.isPowerVR || gles.isMali;
    gles.hasRenderToMipLevels = true;
}

// An independent switch that guards no other data, which is why relaxed loads and stores are
// enough.
std::atomic<bool> s_PrintsExtensions{false};

void PrintCaps(GLWrapperGLES& wrapper, const GraphicsCaps& caps)
{
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.driverVersionString.c_str());
    ConsolePrintf("GLES:     %d\n", caps.gles.esVersionFromString);
    if (!s_PrintsExtensions.load(std::memory_order_relaxed))
        return;
    // The list is fetched only after the switch has been checked, so ordinary runs skip the work.
    // An empty result is reported as a failed query rather than as a context without extensions.
    const std::string extensions = wrapper.GetExtensionsString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLinesToConsole(extensions.c_str());
}

// Depends on three results already in the record: isAMD, textureSwizzleMode and, through the
// level, the final clamping decision. Calling it before those are set would produce wrong format
// flags without any error.
void DetectTextureFormats(const Probe& p, GraphicsCaps& caps)
{
    const int32_t level = p.level;
    const bool clamped = p.clamped;
    bool* formats = caps.supportsTextureFormat;
    const bool pvrtc = p.Unclamped({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    for (int32_t code = 30; code <= 33; ++code)
        formats[code] = pvrtc;
    const bool atc = p.Unclamped({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                                  "WEBGL_compressed_texture_atc"});
    formats[35] = formats[36] = atc;
    // A clamped context normally rules the extension out, but level 4 may still ask for it. Even
    // there the flag needs the extension to be listed; the level alone does not grant it.
    const bool astc = !(clamped && level != 4) &&
                      p.Any({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    for (int32_t code = 48; code <= 59; ++code)
        formats[code] = astc;
    // Stays false on AMD whatever the level or extensions say, so codes 41 to 47 are off there.
    bool es3Formats = false;
    if (!caps.gles.isAMD)
        es3Formats = InRange(level, 11, 13) || IsES3(level) ||
                     p.Unclamped({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"});
    for (int32_t code = 41; code <= 47; ++code)
        formats[code] = es3Formats;
    // ETC2 decoders also read ETC1 data, so support for the ES3 formats implies this one even when
    // no ETC1 extension is listed.
    formats[34] =
        p.Unclamped({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"}) || es3Formats;

    // Full S3TC support switches on all three formats below. Without it each is looked up
    // separately, because some drivers expose the DXT variants through extensions of their own.
    caps.hasS3TC = HasS3TC(p);
    if (clamped)
    {
        formats[10] = formats[11] = formats[12] = false;
    }
    else
    {
        formats[10] =
            caps.hasS3TC || p.Any({"GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1"});
        formats[11] = caps.hasS3TC ||
                      p.Any({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
        formats[12] = caps.hasS3TC ||
                      p.Any({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
    }

    const bool rg = HasTextureRG(p);
    const bool core = IsDesktop(level) || IsES3(level);
    // Floats and half floats are tracked apart because ES 2 drivers expose them through separate
    // OES extensions, while the single ARB extension covers both.
    const bool floats = core || p.Unclamped({"GL_OES_texture_float", "GL_ARB_texture_float"});
    const bool halves = core || p.Unclamped({"GL_OES_texture_half_float", "GL_ARB_texture_float"});
    formats[15] = formats[16] = rg && halves;
    formats[17] = halves;
    formats[18] = formats[19] = rg && floats;
    formats[20] = floats;
    // Only the ES levels have to list the extension; elsewhere 16-bit normalized textures are
    // taken as given.
    const bool norm16 = IsES(level) ? p.Has("GL_EXT_texture_norm16") : true;
    // Needs swizzle mode 2 in particular, whereas code 14 below accepts either non-zero mode.
    formats[9] = caps.gles.textureSwizzleMode == 2 && norm16;
    formats[14] = caps.gles.textureSwizzleMode != 0;
    formats[2] = formats[5] = formats[6] = false;
    formats[7] = true;
    formats[8] = IsDesktop(level);
}

// Clears the whole table first, so without compute shaders every entry is false. With them, ES
// levels get six formats and desktop levels those six plus six more.
void DetectRandomWriteFormats(int32_t level, GraphicsCaps& caps)
{
    std::fill(std::begin(caps.supportsRandomWriteFormat), std::end(caps.supportsRandomWriteFormat), false);
    if (!caps.hasComputeShaders)
        return;
    for (int32_t code : {0, 2, 11, 14, 17, 19})
        caps.supportsRandomWriteFormat[code] = true;
    if (IsDesktop(level))
        for (int32_t code : {8, 12, 13, 15, 16, 18})
            caps.supportsRandomWriteFormat[code] = true;
}
} // namespace

// A null version is handled as empty text, giving ES version 0, driver "n/a" and a device version
// of just the prefix. "OpenGL ES 3.2 Mesa 22.3.6" gives the words "OpenGL", "ES" and "3.2", the
// remainder "Mesa 22.3.6" and the ES version 3.
GLVersionStringFacts ParseGLVersionString(const char* version)
{
    const std::string text = version != nullptr ? version : "";
    // Up to three words split on single spaces (empty words skipped); the
    // fourth is the rest of the line.
    std::string words[4];
    int32_t count = 0;
    size_t at = 0;
    while (count < 3 && at < text.size())
    {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > at)
            words[count++] = text.substr(at, end - at);
        // Steps over the space. When the word ended the text this lands one past its size, so the
        // loop condition and the check before the last substr both compare with the size first;
        // substr throws for a start beyond the end.
        at = end + 1;
    }
    if (count == 3 && at < text.size())
        words[count++] = text.substr(at);

    GLVersionStringFacts facts;
    facts.driverString = "n/a";
    if (count >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        // strtol stops at the first character that is not a digit, so "3.2" yields 3, and a word
        // that does not start with a number yields 0.
        facts.esVersionFromString = static_cast<int32_t>(std::strtol(words[2].c_str(), nullptr, 10));
        if (count == 4)
            facts.driverString = words[3].c_str();
    }
    // The joined string is a temporary that lives only until the end of this statement.
    facts.deviceVersionString = words[0] == "OpenGL" ? text.c_str() : ("OpenGL " + text).c_str();
    return facts;
}

// The steps are ordered by dependency: level, clamp switch, strings, GPU family, then features and
// limits, with the format tables last. Move a step only after checking which fields of the record
// it reads, since a field read too early still holds whatever the caller passed in.
void DetectCapsGLES(GLWrapperGLES& wrapper, GraphicsCaps& caps, int32_t& level)
{
    GraphicsCapsGLES& gles = caps.gles;
    // Comes first because it may lower the level, and both the shader level and the Probe below
    // take the lowered value.
    DetectVersion(wrapper, gles, level);
    caps.defaultVertexChannels = 134;
    caps.shaderLevel = ShaderLevel(level);
    gles.forceClamped = HasCommandLineArgument("force-clamped");
    const Probe p{wrapper, level, gles.forceClamped};
    const bool clamped = p.clamped;
    const bool desktop = IsDesktop(level);
    const bool es3 = IsES3(level);
    DetectStrings(wrapper, caps);
    gles.defaultRenderTextureFormat = DefaultRenderTextureFormat(p);
    DetectFamily(caps);
    // A negative memory size is raised to 0 before the cast; converted directly to unsigned it
    // would become a huge amount of memory.
    caps.videoMemoryMB = EstimateVideoMemoryMB(static_cast<uint32_t>(std::max(GetPhysicalMemoryMB(), 0)));
    if (desktop)
        wrapper.GetInteger(GL_STEREO);

    gles.hasKHRDebug = false;
    gles.hasDebugOutput = false;
    gles.hasDebugLabel = p.Has("GL_EXT_debug_label");
    gles.hasNVDepthNonlinear = p.Unclamped({"GL_NV_depth_nonlinear"});
    gles.hasNVCoverageSample = p.Unclamped({"GL_NV_coverage_sample"});

    // Below the levels that include compute, all three extensions are required together:
    // dispatching is of little use without image and storage-buffer access for the results.
    caps.hasComputeShaders =
        InRange(level, 11, 13) || IsES31(level) ||
        (!clamped && p.Has("GL_ARB_compute_shader") && p.Has("GL_ARB_shader_image_load_store") &&
         p.Has("GL_ARB_shader_storage_buffer_object"));
    // The limits are queried only when the feature exists, as the enums are invalid otherwise, and
    // they are capped at 24 and 8. Without compute shaders both fields keep their previous values.
    if (caps.hasComputeShaders)
    {
        gles.maxShaderStorageBindings = std::min(p.Get(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gles.maxAtomicCounterBindings = std::min(p.Get(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }

    gles.hasDrawIndirect = InRange(level, 8, 13) || IsES31(level) || p.Unclamped({"GL_ARB_draw_indirect"});
    gles.hasDrawBaseVertex =
        desktop || p.Unclamped({"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                                "GL_ARB_draw_elements_base_vertex"});
    gles.hasMultiDrawIndirect =
        InRange(level, 11, 13) || p.Unclamped({"GL_EXT_multi_draw_indirect", "GL_ARB_multi_draw_indirect"});
    caps.hasInstancing =
        desktop || es3 ||
        p.Unclamped({"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced"});

    PrintCaps(wrapper, caps);

    gles.hasDirectStateAccess = level == 13 || p.Unclamped({"GL_ARB_direct_state_access"});
    // Joins the version into one number, so 4.5 becomes 45 and passes while 4.4 becomes 44 and
    // does not. Only AMD renderers are affected.
    gles.rebindFramebuffersForBlit = gles.majorVersion * 10 + gles.minorVersion >= 45 && gles.isAMD;
    gles.hasCopyBuffer = desktop || es3 || p.Unclamped({"GL_ARB_copy_buffer"});
    // Follows hasCopyBuffer as detected here; ClearCapsWithoutEntryPoints may clear that flag
    // later but does not revisit this value.
    gles.bufferUpdateTarget = gles.hasCopyBuffer ? 2 : 1;

    caps.hasMultiSampleAutoResolve = HasMSAARenderToTexture(p);
    if (InRange(level, 2, 13) && level != 5)
        caps.hasMultiSampleRT = true;
    else
        caps.hasMultiSampleRT =
            caps.hasMultiSampleAutoResolve ||
            p.Unclamped({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}) ||
            (p.Has("GL_NV_framebuffer_multisample") && p.Has("GL_NV_framebuffer_blit"));
    // One sample means no multisampling, and that stays the answer when neither way of
    // multisampling is available, so the driver is not asked for a limit it may not know.
    gles.maxSamples = 1;
    if (caps.hasMultiSampleRT || caps.hasMultiSampleAutoResolve)
        gles.maxSamples = p.Get(p.Has("GL_IMG_multisampled_render_to_texture") ? 0x9135 : GL_MAX_SAMPLES);

    gles.hasSRGB = desktop || es3 || p.Unclamped({"GL_EXT_sRGB", "GL_EXT_texture_sRGB"});
    gles.hasSRGBDecode = p.Unclamped({"GL_EXT_texture_sRGB_decode"});
    // Calls HasS3TC directly because caps.hasS3TC is not filled until DetectTextureFormats runs at
    // the end.
    gles.hasSRGBCompressed = (desktop && HasS3TC(p)) || p.Has("GL_NV_sRGB_formats");
    gles.hasPVRTCsRGB = IsES(level) && p.Has("GL_EXT_pvrtc_sRGB");

    caps.hasMipLevelBias = desktop;
    caps.hasMipMaxLevel = level == 1 ? p.Has("GL_APPLE_texture_max_level") : true;
    gles.isNotES2 = level != 1;
    // The value 2 goes to contexts with full support for sizes that are not powers of two, and 1
    // to the rest. Render textures take over the same value further down.
    if (desktop || es3)
        caps.npotSupport = 2;
    else
        caps.npotSupport = p.Unclamped({"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;
    gles.hasTextureStorage = HasTextureStorage(p, gles.esVersionFromString);
    gles.hasMultisampleTextures = desktop || IsES31(level) || p.Unclamped({"GL_ARB_texture_multisample"});
    caps.hasSparseTextures = p.Unclamped({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"}) ? 1 : 0;
    gles.hasTextureStorageES2 = level == 1 && gles.hasTextureStorage;
    // Mode 2 stands for real swizzling, and mode 1 is the fallback when only BGRA formats are at
    // hand. Level 6 is settled before the extension checks, so it gets 1 even if a swizzle
    // extension is listed. DetectTextureFormats reads the result.
    if (InRange(level, 2, 4) || InRange(level, 7, 13))
        gles.textureSwizzleMode = 2;
    else if (level == 6)
        gles.textureSwizzleMode = 1;
    else if (p.Unclamped({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"}))
        gles.textureSwizzleMode = 2;
    else if (p.Unclamped({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                          "GL_IMG_texture_format_BGRA8888"}))
        gles.textureSwizzleMode = 1;
    else
        gles.textureSwizzleMode = 0;
    gles.isES = !desktop;
    caps.has3DTextures = level == 1 ? p.Has("GL_OES_texture_3D") : true;
    gles.hasHalfFloatLinear =
        level == 1 ? p.Any({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"}) : true;
    gles.hasFloatLinear = desktop || p.Any({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    gles.forceDesktopContext = desktop || HasCommandLineArgument("force-desktop-glcontext");
    gles.hasStencilTexturing =
        InRange(level, 11, 13) || IsES31(level) || p.Unclamped({"GL_ARB_stencil_texturing"});
    gles.hasSamplerObjects = InRange(level, 7, 13) || es3 || p.Unclamped({"GL_ARB_sampler_objects"});
    gles.hasInternalFormatQuery = InRange(level, 11, 13) || p.Unclamped({"GL_ARB_internalformat_query2"});

    // Held between 0 and 32, so a driver reporting 96 units yields 32 and a negative answer yields
    // 0.
    caps.maxTextureUnits = std::clamp(p.Get(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 0, 32);
    caps.maxTextureBindings = caps.maxTextureUnits;
    gles.hasVertexTextures = p.Get(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    caps.maxTextureSize = p.Get(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = p.Get(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // A value of 1 means no anisotropic filtering. The limit is queried only when the extension
    // counts, so a clamped context stays at 1 and hasAnisoFilter comes out false.
    caps.maxAnisotropy = 1;
    if (p.Unclamped({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisotropy = p.Get(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    caps.hasAnisoFilter = caps.maxAnisotropy > 1;
    gles.defaultRenderTextureFormat = DefaultRenderTextureFormat(p);

    caps.hasRenderTextures = caps.hasRenderTextureMips = caps.hasRenderToCubemap = true;
    caps.usesDeviceClearOnly = false;
    // Reads has3DTextures and hasComputeShaders, so both must be set by now.
    // ClearCapsWithoutEntryPoints works it out again, as it can clear either one.
    caps.has3DRenderTextures = caps.has3DTextures && caps.hasComputeShaders;

    if (level == 1)
    {
        // On level 1 only Adreno has to list the cube-map extension; other families are taken to
        // support depth cube maps.
        caps.hasDepthCubemap = gles.isAdreno ? p.Has("GL_OES_depth_texture_cube_map") : true;
        caps.hasDepthTextures =
            p.Any({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                   "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"});
    }
    else
    {
        caps.hasDepthCubemap = InRange(level, 2, 13) && level != 5;
        caps.hasDepthTextures = true;
    }
    gles.hasPackedDepthStencilExt =
        (InRange(level, 2, 13) && level != 5) ||
        (level == 1 && p.Any({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"}));
    // Stricter than the extension flag above: depth textures and depth cube maps must be available
    // as well.
    caps.hasPackedDepthStencil =
        caps.hasDepthTextures && caps.hasDepthCubemap && gles.hasPackedDepthStencilExt;
    caps.hasStencilSeparate = caps.hasStencil = true;

    gles.hasInvalidateFramebuffer = InRange(level, 11, 13) || es3 ||
                                    p.Unclamped({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"});
    gles.hasBlitFramebuffer = desktop || es3 ||
                              (!clamped && ((p.Has("GL_NV_framebuffer_blit") && p.Has("GL_NV_read_buffer")) ||
                                            p.Has("GL_ARB_framebuffer_blit")));
    // Resolving works through a blit or through Apple's own resolve call.
    // ClearCapsWithoutEntryPoints checks the same two routes against the loaded functions.
    gles.hasMultisampleResolve = gles.hasBlitFramebuffer || p.Has("GL_APPLE_framebuffer_multisample");
    gles.hasBlitScaled = p.Unclamped({"GL_EXT_framebuffer_multisample_blit_scaled"});
    // Intel and AMD desktop drivers get this even when they list the compatibility extension;
    // other vendors only when it is absent.
    gles.requestExplicitNoDrawBuffer =
        desktop && (!p.Has("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    gles.hasDrawBuffers = HasDrawBuffers(p);
    gles.hasDepth24 = level == 1 ? p.Has("GL_OES_depth24") : true;
    // The limit is kept within 1 to 8: a driver reporting 16 attachments gives 8, and one
    // reporting 0 still gives 1. Without draw buffers there is a single target and no query.
    caps.maxRenderTargets = gles.hasDrawBuffers ? std::clamp(p.Get(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.isES2 = level == 1;
    caps.isDesktopGL = desktop;
    gles.hasReadFormatQuery =
        IsES(level) ||
        (!gles.isIntel && (InRange(level, 9, 13) || p.Unclamped({"GL_ARB_ES2_compatibility"})));
    gles.hasSRGBWriteControl =
        desktop || p.Unclamped({"GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB"});
    caps.hasSRGBReadWrite = false;
    gles.hasClearDepthf = InRange(level, 9, 13) || IsES(level) || p.Unclamped({"GL_ARB_ES2_compatibility"});
    caps.maxRenderTextureSize = p.Get(GL_MAX_RENDERBUFFER_SIZE);

    caps.hasShadowSamplers = level == 1 ? p.Has("GL_EXT_shadow_samplers") : true;
    caps.hasShadowCompare = caps.hasShadowSamplers;

    gles.hasMapBuffer = desktop || p.Unclamped({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"});
    gles.hasMapBufferRange = HasMapBufferRange(p);
    caps.hasHalfVertices = desktop || es3 || p.Unclamped({"GL_OES_vertex_half_float"});
    gles.hasVertexArrayObjects = desktop || IsES31(level);
    gles.hasIndirectParameters = p.Unclamped({"GL_ARB_indirect_parameters"});
    gles.hasQueryBufferObject =
        InRange(level, 12, 13) || p.Unclamped({"GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object"});
    gles.hasClearBufferObject = InRange(level, 12, 13) || p.Unclamped({"GL_ARB_clear_buffer_object"});
    // A second flag with the same starting value. ClearCapsWithoutEntryPoints has a row for each,
    // so the two are cleared together.
    gles.hasMapBufferRangeAlt = gles.hasMapBufferRange;

    gles.hasES2Compatibility = false;
    gles.hasES3Compatibility = desktop && p.Has("GL_ARB_ES3_compatibility");
    gles.hasES31Compatibility = desktop && p.Has("GL_ARB_ES3_1_compatibility");
    if (level == 1)
    {
        // High precision in fragment shaders is optional in ES 2.0, so on level 1 only two GPU
        // families are credited with it. ES 3.0 and later require it.
        gles.hasHighpFragment = gles.isTegra || gles.isAdreno;
        caps.isGLES = true;
        gles.hasShaderTextureLod = p.Has("GL_EXT_shader_texture_lod");
    }
    else
    {
        gles.hasHighpFragment = true;
        caps.isGLES = IsES(level);
        gles.hasShaderTextureLod = true;
    }

    // Old tags are wiped before the count restarts, so detecting twice does not accumulate them.
    // At most one tag is added, and level 5 gets none.
    std::fill(std::begin(gles.apiTags), std::end(gles.apiTags), nullptr);
    gles.apiTagCount = 0;
    const char* tag = desktop ? "glcore " : level == 1 ? "gles " : es3 ? "gles3 " : nullptr;
    if (tag != nullptr)
        gles.apiTags[gles.apiTagCount++] = tag;
    gles.excludeETCFromTextureStorage = false;
    gles.hasRetrievableProgramBinary = false;

    // Same rule as for ASTC: clamping blocks these extensions except on level 4, where they are
    // still looked up in the list.
    const bool extended = !(clamped && level != 4);
    gles.hasGeometryShaders =
        desktop ||
        (extended && p.Any({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader"}));
    gles.hasTessellation = InRange(level, 8, 13) ||
                           (extended && p.Any({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader",
                                               "GL_EXT_tessellation_shader"}));
    // Three outcomes: none on level 1, up to 4 where several buffers are supported, and otherwise
    // exactly 1 on desktop and ES3 levels. Level 5 without the extension ends at 0, and
    // hasTransformFeedback follows from the count.
    if (level == 1)
        gles.maxTransformFeedbackBuffers = 0;
    else if (InRange(level, 8, 13) || p.Unclamped({"GL_ARB_transform_feedback3"}))
        gles.maxTransformFeedbackBuffers = std::min(p.Get(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        gles.maxTransformFeedbackBuffers = desktop || es3 ? 1 : 0;
    caps.hasTransformFeedback = gles.maxTransformFeedbackBuffers > 0;
    // ES 2.0 reports this limit in four-component vectors, so it is multiplied to match the other
    // levels: 128 vectors become 512 components.
    gles.maxVertexUniformComponents =
        level == 1 ? p.Get(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : p.Get(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gles.hasBufferStorage =
        InRange(level, 12, 13) || p.Unclamped({"GL_ARB_buffer_storage", "GL_EXT_buffer_storage"});
    gles.hasUniformBuffers = desktop || es3 || p.Unclamped({"GL_ARB_uniform_buffer_object"});
    // Both limits stay untouched without uniform buffers, so check the flag before reading them.
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = p.Get(GL_MAX_UNIFORM_BLOCK_SIZE);
        gles.maxUniformBufferBindings = std::min(p.Get(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    gles.useUniformBuffersForBones = gles.hasUniformBuffers && !gles.isAdreno;
    // Capped at the wrapper's own constant, so a driver offering more attributes does not push the
    // count beyond it.
    gles.maxVertexAttribs = std::min(p.Get(GL_MAX_VERTEX_ATTRIBS), GLWrapperGLES::kMaxVertexAttributes);
    gles.bindBuffersToOwnTarget = gles.isMali;

    caps.hasBlendColorFactors = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
    caps.hasBlendMinMax = level == 1 ? p.Has("GL_EXT_blend_minmax") : true;
    caps.hasBlendAdvanced =
        extended && p.Any({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasBlendAdvancedCoherent =
        p.Unclamped({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    gles.hasPolygonMode = desktop;

    caps.hasTimerQuery =
        InRange(level, 7, 13) || p.Unclamped({"GL_ARB_timer_query", "GL_NV_timer_query",
                                              "GL_EXT_disjoint_timer_query", "GL_INTEL_timer_query"});
    gles.hasDisjointTimerQuery = p.Unclamped({"GL_EXT_disjoint_timer_query"});

    // Runs last because it reads the swizzle mode and the AMD flag; the random-write table
    // likewise needs hasComputeShaders.
    DetectTextureFormats(p, caps);
    DetectRandomWriteFormats(level, caps);
}

namespace
{
// A capability and the entries it calls; the capability is cleared when any
// of them is null.
struct NeededEntries
{
    // Exactly one of the two member pointers is set in each row, depending on whether the flag
    // lives in GraphicsCaps or in its nested GLES part. The other is null and skipped.
    bool GraphicsCaps::*caps;
    bool GraphicsCapsGLES::*gles;
    // An initializer_list does not own its elements. Here they last as long as the table because
    // the rows are initialized as aggregates; giving the struct a constructor that takes the list
    // would leave this member dangling.
    std::initializer_list<GLEntry> entries;
};

// One entry may appear in several rows, and its absence clears them all: without BindBufferBase
// both uniform buffers and transform feedback go. A flag with no row here keeps its detected value
// even if its functions failed to load.
const NeededEntries kNeeded[] = {
    {nullptr, &GraphicsCapsGLES::hasDebugLabel, {GLEntry::LabelObjectEXT, GLEntry::GetObjectLabelEXT}},
    {nullptr,
     &GraphicsCapsGLES::hasVertexArrayObjects,
     {GLEntry::BindVertexArray, GLEntry::GenVertexArrays, GLEntry::DeleteVertexArrays,
      GLEntry::IsVertexArray}},
    {nullptr,
     &GraphicsCapsGLES::hasDrawBaseVertex,
     {GLEntry::DrawElementsBaseVertex, GLEntry::DrawElementsInstancedBaseVertex}},
    {nullptr, &GraphicsCapsGLES::hasDrawIndirect, {GLEntry::DrawArraysIndirect}},
    {nullptr, &GraphicsCapsGLES::hasTextureStorage, {GLEntry::TexStorage2D}},
    {nullptr, &GraphicsCapsGLES::hasBlitFramebuffer, {GLEntry::BlitFramebuffer}},
    {nullptr, &GraphicsCapsGLES::hasInvalidateFramebuffer, {GLEntry::InvalidateFramebuffer}},
    {nullptr, &GraphicsCapsGLES::hasDrawBuffers, {GLEntry::DrawBuffers}},
    {nullptr,
     &GraphicsCapsGLES::hasMapBufferRange,
     {GLEntry::MapBufferRange, GLEntry::FlushMappedBufferRange, GLEntry::UnmapBuffer}},
    {nullptr,
     &GraphicsCapsGLES::hasMapBufferRangeAlt,
     {GLEntry::MapBufferRange, GLEntry::FlushMappedBufferRange, GLEntry::UnmapBuffer}},
    {nullptr, &GraphicsCapsGLES::hasCopyBuffer, {GLEntry::CopyBufferSubData}},
    {nullptr,
     &GraphicsCapsGLES::hasSamplerObjects,
     {GLEntry::GenSamplers, GLEntry::DeleteSamplers, GLEntry::BindSampler, GLEntry::SamplerParameteri}},
    {nullptr,
     &GraphicsCapsGLES::hasUniformBuffers,
     {GLEntry::BindBufferBase, GLEntry::GetUniformBlockIndex, GLEntry::UniformBlockBinding}},
    {nullptr, &GraphicsCapsGLES::hasTessellation, {GLEntry::PatchParameteri}},
    {nullptr, &GraphicsCapsGLES::hasBufferStorage, {GLEntry::BufferStorage}},
    {nullptr, &GraphicsCapsGLES::hasPolygonMode, {GLEntry::PolygonMode}},
    {nullptr, &GraphicsCapsGLES::hasClearDepthf, {GLEntry::ClearDepthf}},
    {nullptr,
     &GraphicsCapsGLES::hasClearBufferObject,
     {GLEntry::ClearBufferData, GLEntry::ClearBufferSubData}},
    {nullptr,
     &GraphicsCapsGLES::hasDisjointTimerQuery,
     {GLEntry::QueryCounter, GLEntry::GetQueryObjectui64v}},
    {&GraphicsCaps::hasInstancing, nullptr, {GLEntry::DrawArraysInstanced, GLEntry::DrawElementsInstanced}},
    {&GraphicsCaps::hasComputeShaders,
     nullptr,
     {GLEntry::DispatchCompute, GLEntry::BindImageTexture, GLEntry::MemoryBarrier}},
    {&GraphicsCaps::has3DTextures, nullptr, {GLEntry::TexImage3D, GLEntry::TexSubImage3D}},
    {&GraphicsCaps::hasMultiSampleRT, nullptr, {GLEntry::RenderbufferStorageMultisample}},
    {&GraphicsCaps::hasMultiSampleAutoResolve,
     nullptr,
     {GLEntry::RenderbufferStorageMultisample, GLEntry::FramebufferTexture2DMultisample}},
    {&GraphicsCaps::hasTransformFeedback,
     nullptr,
     {GLEntry::BeginTransformFeedback, GLEntry::EndTransformFeedback, GLEntry::TransformFeedbackVaryings,
      GLEntry::BindBufferBase}},
    {&GraphicsCaps::hasTimerQuery,
     nullptr,
     {GLEntry::GenQueries, GLEntry::DeleteQueries, GLEntry::BeginQuery, GLEntry::EndQuery,
      GLEntry::GetQueryObjectuiv}},
};
} // namespace

// Run it after DetectCapsGLES, which would otherwise set the flags again. The table pass only ever
// clears flags, so repeating it with the same entry points changes nothing further.
void ClearCapsWithoutEntryPoints(const GLEntryPoints& gl, GraphicsCaps& caps)
{
    for (const NeededEntries& needed : kNeeded)
    {
        const bool missing = std::any_of(needed.entries.begin(), needed.entries.end(),
                                         [&gl](GLEntry entry) { return gl.Get(entry) == nullptr; });
        if (!missing)
            continue;
        if (needed.caps != nullptr)
            caps.*needed.caps = false;
        if (needed.gles != nullptr)
            caps.gles.*needed.gles = false;
    }
    // What follows from the cleared flags.
    if (!caps.gles.hasUniformBuffers)
        caps.gles.useUniformBuffersForBones = false;
    // Multisample resolve survives a missing BlitFramebuffer as long as Apple's resolve function
    // was loaded.
    if (!caps.gles.hasBlitFramebuffer && gl.ResolveMultisampleFramebufferAPPLE == nullptr)
        caps.gles.hasMultisampleResolve = false;
    // Keeps the buffer count in step with the flag, since detection derived the flag from a count
    // above 0.
    if (!caps.hasTransformFeedback)
        caps.gles.maxTransformFeedbackBuffers = 0;
    if (!caps.hasComputeShaders)
        std::fill(std::begin(caps.supportsRandomWriteFormat), std::end(caps.supportsRandomWriteFormat),
                  false);
    caps.has3DRenderTextures = caps.has3DTextures && caps.hasComputeShaders;
}

// Reads forceClamped, hasDepthTextures and hasShadowSamplers from the record, so detection has to
// come first. It issues GL calls and therefore needs the context current. After a probe the 2D
// texture and framebuffer bindings are 0, whatever was bound before.
void ProbeRenderTextureFormats(GLWrapperGLES& wrapper, GraphicsCaps& caps)
{
    const int32_t level = wrapper.GetLevel();
    const bool clamped = caps.gles.forceClamped;
    const Probe p{wrapper, level, clamped};
    const bool desktop = IsDesktop(level);
    const bool es3 = IsES3(level);
    const bool floats = desktop || es3 ||
                        (!clamped && p.Any({"GL_EXT_color_buffer_float", "GL_ARB_texture_float",
                                            "WEBGL_color_buffer_float"}));
    const bool halves =
        desktop || es3 || (!clamped && p.Any({"GL_EXT_color_buffer_half_float", "GL_ARB_texture_float"}));
    const bool tenBit = level == 1 ? p.Has("GL_EXT_texture_type_2_10_10_10_REV") : true;
    const bool rg = HasTextureRG(p);

    const GLEnumTablesGLES& tables = wrapper.GetTables();
    // Tests one format by attaching a small texture to a framebuffer and asking the driver whether
    // it is complete. This catches formats that the level or an extension promises but the driver
    // cannot render to.
    auto probe = [&wrapper, &tables](int32_t format)
    {
        const int32_t row = tables.GetRenderTextureFormatRow(format, false);
        // A format without a positive table row is unsupported, and returning here avoids creating
        // any GL objects for it.
        if (row <= 0)
            return false;
        const GLFormatRecord record = tables.GetRowRecord(row);
        const GLEntryPoints& gl = wrapper.gl;
        GLuint texture = 0;
        GLuint framebuffer = 0;
        gl.GenTextures(1, &texture);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        // ES 2.0 requires the internal format of TexImage2D to equal the pixel format, so level 1
        // passes the unsized one; a sized format would be rejected there and the probe would fail.
        const bool es2 = wrapper.GetLevel() == 1;
        // The null data pointer only allocates the 16 by 16 storage; completeness depends on
        // format and size, not on contents.
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(es2 ? record.pixelFormat : record.internalFormat),
                      16, 16, 0, record.pixelFormat, record.type, nullptr);
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // The status is stored before cleaning up, so both objects are released whether or not the
        // format works.
        const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        gl.DeleteFramebuffers(1, &framebuffer);
        gl.DeleteTextures(1, &texture);
        return complete;
    };

    bool* formats = caps.supportsRenderTextureFormat;
    // Format 0 is accepted without a probe, and the two entries after it follow flags that
    // detection has already settled.
    formats[0] = true;
    formats[1] = caps.hasDepthTextures;
    formats[3] = caps.hasShadowSamplers;
    // The extension condition stands on the left of each && so that a format already ruled out
    // costs no probe.
    formats[2] = halves && probe(2);
    formats[4] = probe(4);
    formats[5] = probe(5);
    formats[6] = probe(6);
    formats[8] = tenBit && probe(8);
    formats[10] = false;
    formats[11] = floats && probe(11);
    formats[12] = rg && floats && probe(12);
    formats[14] = rg && floats && probe(14);
    formats[13] = rg && halves && probe(13);
    formats[15] = rg && halves && probe(15);
    formats[16] = rg;
    // Level 1 never offers these three; on other levels the probe alone decides.
    for (int32_t code : {17, 18, 19})
        formats[code] = level != 1 && probe(code);
}

// Read while DetectCapsGLES runs, so it must be set before detection; a later call affects only
// the next one.
void SetPrintsGLESExtensions(bool print)
{
    s_PrintsExtensions.store(print, std::memory_order_relaxed);
}
