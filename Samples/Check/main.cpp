// orvel-sample-check MANIFEST: prints the lines a run of the Basics sample
// must log, one a line, worked out from the manifest (see ExpectedValues.h).
// orvel-sample-check --pixels FRAME.png X,Y=R,G,B...: checks chosen pixels of
// a frame, each channel within 2 (see PixelCheck.h).
// orvel-sample-check --lit MANIFEST FRAME.png --attenuation-format N
// [--srgb-writes yes|no]: checks a frame of the Lit sample against the
// colours worked out from its manifest (see LitExpectation.h); N is the
// attenuation texture's format code the device got (1 Alpha8, 9 R16), and
// "--srgb-writes no" says the device wrote the frame without sRGB encoding,
// so it drew in gamma colour space whatever the manifest chose; "--frame N"
// gives the frame's number, at which a light's clip is evaluated.
// orvel-sample-check --spooky128 FILE: prints the SpookyHash V2 of the file's
// bytes, seeds 0, as 32 hex digits (the cloud sample's block ids).
// orvel-sample-check --texels FRAME.png IMAGE X,Y=TX,TY...: checks that
// chosen pixels of a frame show texels of an image file (see TexelCheck.h),
// each channel within 1.
// orvel-sample-check --widgets MANIFEST FRAME.png [ATLAS-DUMP]: checks a frame
// of the widget sample's picture screen against every image widget's image,
// fill and clip and every bitmap-font label's glyphs worked out from the
// manifest without the kit (see WidgetScene.h, WidgetPicture.h,
// WidgetLabel.h), each channel within 2; atlas sprites and symbols take
// their records from `orvel-data dump` of the bundle, and animations step to
// the frame numbered in FRAME's name ("frame-00040.png"). --scene checks the
// scene of that path instead, --objects only the widgets of the objects
// named, --field shows a text field's typed value, --caret its caret and
// --color the colour a control gave a widget and --open a popup list shown open, highlighting the
// item (WidgetSceneChoice).
// orvel-sample-check --draw-ranges T,FIRST-BYTE,INDICES,BASE,FIRST,VERTICES,INSTANCES...:
// prints the range count and payload the graphics log writes for a DrawBuffers
// call with these ranges, so a check can find that call in a --gfx-log file.
// orvel-sample-check --physics MANIFEST LOG: checks the Physics sample's probe
// lines in a player log against Bullet alone (see PhysicsCheck.h).
// orvel-sample-check --physics-meshes FOLDER: writes the Physics sample's ramp.gltf and
// icosphere.gltf there (see PhysicsMeshes.h).
// orvel-sample-check --glyph FRAME.png FONT CODE SIZE X0,Y0,X1,Y1 R,G,B BR,BG,BB: compares a
// glyph in a region of a frame with FreeType's rendering of it (see GlyphCheck.h), coverage
// within 1.
// orvel-sample-check --audio-sine WAV | --audio-sources WAV | --audio-codecs WAV |
// --audio-aac WAV STREAM-FILE | --audio-scripted CHECK WAV: writes the Audio
// sample's sine, and checks its --audio-wav runs (see AudioCheck.h).
// orvel-sample-check --tones WAV CONTENT SCHEDULE: checks the tones of an --audio-wav run against a
// schedule of starts (see ToneCheck.h).
// orvel-sample-check --legacy MANIFEST LOG: checks the Legacy sample's pose
// lines in a player log against its clip's curves (see LegacyCheck.h).
// orvel-sample-check --animator MANIFEST LOG [--pixels PNG-FOLDER]: checks the
// Character sample's state and bone lines in a player log against the
// timeline worked out from its manifest, and with --pixels the heads and
// right hands in its PNG frames (see CharacterCheck.h).
// orvel-sample-check --humanoid MANIFEST LOG: checks the Humanoid sample's
// root and bone lines in a player log: muscles of both rigs, feet at their
// goals and root motion (see HumanoidCheck.h).
// orvel-sample-check --character-model-summary DESCRIPTION: prints the lines
// the CharacterModel sample's ModelProbe logs for the model DESCRIPTION
// describes, read by the model writer's description reader.
// orvel-sample-check --character-model-eval MANIFEST DESCRIPTION [LOG]: prints
// the evaluation lines the CharacterModel sample's ModelProbe logs at frames
// 2, 10 and 20, worked out by the character model reference (see
// CharacterModelEval.h); with LOG, checks the log's "model: frame" lines
// against them instead: the same words, numbers within 1e-4 relative or 1e-3
// absolute; exits 1 with the first difference.
// orvel-sample-check --character-model-pixels MANIFEST DESCRIPTION FRAME.png [LOG [X0,Y0,X1,Y1...]]:
// checks a frame of the CharacterModel sample's viewer against the character
// worked out with the character model reference (see
// CharacterModelPixels.h); prints how many pixels of each kind it checked,
// exits 1 with one line per pixel off.
// With LOG, a frame of the character session instead, from the values the
// session probe logged as drawn in it (CheckCharacterSessionPixels), leaving
// out the rectangles given after it, where other drawing covers the character.
// orvel-sample-check --character-model-session MANIFEST DESCRIPTION INPUT LOG
// WAV WIDTHxHEIGHT: checks the character session's voices in the WAV and its
// face direction and tilt in the log (see CharacterSessionCheck.h); exits 1
// with the problems.
// orvel-sample-check --character-model-pose DESCRIPTION LOG: checks the
// CharacterModel sample's hair pendulum and pose cross-fade lines against a
// pendulum of its own and the pose's fade rules (see CharacterModelPose.h);
// exits 1 with the first problem.
// orvel-sample-check --read-prefs STORE: prints a player-preferences store's entries, one "KIND KEY
// VALUE" a line, after checking its form and CRC-32; --write-prefs STORE ENTRIES writes a store holding
// the entries of the file ENTRIES, one a line in that form (see PrefsStore.h).
// orvel-sample-check --threaded-log DIRECT THREADED: compares the --gfx-log
// files of a direct and a --gfx-threaded run (see ThreadedLogComparison.h);
// exits 1 with the first difference.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/ThreadedLogComparison.h"
#include "Samples/Check/AudioCheck.h"
#include "Samples/Check/CharacterCheck.h"
#include "Samples/Check/CharacterModelEval.h"
#include "Samples/Check/CharacterModelPixels.h"
#include "Samples/Check/CharacterModelPose.h"
#include "Samples/Check/CharacterModelReference.h"
#include "Samples/Check/CharacterModelSummary.h"
#include "Samples/Check/CharacterSessionCheck.h"
#include "Samples/Check/ExpectedValues.h"
#include "Samples/Check/GlyphCheck.h"
#include "Samples/Check/HumanoidCheck.h"
#include "Samples/Check/LegacyCheck.h"
#include "Samples/Check/LitCheck.h"
#include "Samples/Check/PhysicsCheck.h"
#include "Samples/Check/PhysicsMeshes.h"
#include "Samples/Check/PixelCheck.h"
#include "Samples/Check/PixelTable.h"
#include "Samples/Check/PrefsStore.h"
#include "Samples/Check/TexelCheck.h"
#include "Samples/Check/ToneCheck.h"
#include "Samples/Check/WidgetPicture.h"
#include "Samples/Check/WidgetScene.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
constexpr const char* kUsage =
    "usage: orvel-sample-check MANIFEST\n"
    "       orvel-sample-check --pixels FRAME.png X,Y=R,G,B...\n"
    "       orvel-sample-check --lit MANIFEST FRAME.png --attenuation-format 1|9 [--srgb-writes yes|no] "
    "[--frame N]\n"
    "       orvel-sample-check --texels FRAME.png IMAGE X,Y=TX,TY...\n"
    "       orvel-sample-check --spooky128 FILE\n"
    "       orvel-sample-check --widgets MANIFEST FRAME.png [ATLAS-DUMP] [--scene PATH] [--objects "
    "NAME,...]\n"
    "                          [--field NAME=VALUE]... [--caret NAME] [--color NAME=R,G,B]...\n"
    "                          [--open NAME=ITEM]...\n"
    "       orvel-sample-check --draw-ranges T,FIRST-BYTE,INDICES,BASE,FIRST,VERTICES,INSTANCES...\n"
    "       orvel-sample-check --glyph FRAME.png FONT CODE SIZE X0,Y0,X1,Y1 R,G,B BR,BG,BB\n"
    "       orvel-sample-check --threaded-log DIRECT THREADED\n"
    "       orvel-sample-check --physics MANIFEST LOG\n"
    "       orvel-sample-check --physics-meshes FOLDER\n"
    "       orvel-sample-check --audio-sine WAV | --audio-sources WAV | --audio-codecs WAV |\n"
    "                          --audio-aac WAV STREAM-FILE |\n"
    "                          --audio-scripted "
    "pitch|oneshot|delay|pause|filter|listenerfilter|tone|click|refused|touchgame "
    "WAV\n"
    "       orvel-sample-check --tones WAV CONTENT SCHEDULE\n"
    "       orvel-sample-check --legacy MANIFEST LOG\n"
    "       orvel-sample-check --animator MANIFEST LOG [--pixels PNG-FOLDER]\n"
    "       orvel-sample-check --humanoid MANIFEST LOG\n"
    "       orvel-sample-check --character-model-summary DESCRIPTION\n"
    "       orvel-sample-check --character-model-eval MANIFEST DESCRIPTION [LOG]\n"
    "       orvel-sample-check --character-model-pixels MANIFEST DESCRIPTION FRAME.png [LOG "
    "[X0,Y0,X1,Y1...]]\n"
    "       orvel-sample-check --character-model-session MANIFEST DESCRIPTION INPUT LOG WAV WIDTHxHEIGHT\n"
    "       orvel-sample-check --character-model-pose DESCRIPTION LOG\n"
    "       orvel-sample-check --read-prefs STORE | --write-prefs STORE ENTRIES\n"
    "       orvel-sample-check --pixel-table PNG-FOLDER TABLE\n";
constexpr int32_t kTolerance = 2;

// FreeType's coverage and the device's blend of it with the text colour meet within one rounding.
constexpr int32_t kGlyphTolerance = 1;

int CheckFrameGlyph(char** argv)
{
    GlyphCheckRequest request;
    request.frame = argv[2];
    request.fontFile = argv[3];
    request.code = uint32_t(std::strtoul(argv[4], nullptr, 0));
    request.size = int32_t(std::strtol(argv[5], nullptr, 10));
    unsigned t[3], b[3];
    if (std::sscanf(argv[6], "%d,%d,%d,%d", &request.x0, &request.y0, &request.x1, &request.y1) != 4 ||
        std::sscanf(argv[7], "%u,%u,%u", &t[0], &t[1], &t[2]) != 3 ||
        std::sscanf(argv[8], "%u,%u,%u", &b[0], &b[1], &b[2]) != 3 || request.size <= 0)
    {
        std::fprintf(stderr, "orvel-sample-check: bad --glyph arguments\n%s", kUsage);
        return 2;
    }
    for (int32_t c = 0; c < 3; ++c)
    {
        request.text[c] = uint8_t(std::min(t[c], 255u));
        request.background[c] = uint8_t(std::min(b[c], 255u));
    }
    int32_t difference = 0;
    std::vector<std::string> failures;
    if (!CheckGlyph(request, kGlyphTolerance, difference, failures))
    {
        for (const std::string& failure : failures)
            std::fprintf(stderr, "orvel-sample-check: %s\n", failure.c_str());
        return 1;
    }
    std::printf("%s: glyph %u matches FreeType's coverage, largest difference %d\n", argv[2], request.code,
                difference);
    return 0;
}

int CheckFramePixels(int argc, char** argv)
{
    std::vector<PixelExpectation> pixels;
    for (int i = 3; i < argc; ++i)
    {
        PixelExpectation pixel;
        if (!ParsePixelExpectation(argv[i], pixel))
        {
            std::fprintf(stderr, "orvel-sample-check: \"%s\" is no X,Y=R,G,B\n%s", argv[i], kUsage);
            return 2;
        }
        pixels.push_back(pixel);
    }
    std::vector<std::string> failures;
    if (!CheckPixels(argv[2], pixels, kTolerance, failures))
    {
        for (const std::string& failure : failures)
            std::fprintf(stderr, "orvel-sample-check: %s\n", failure.c_str());
        return 1;
    }
    std::printf("%s: %zu pixels as expected\n", argv[2], pixels.size());
    return 0;
}
// A texel of a point-filtered texture reaches the frame unchanged: one
// rounding at most, where the device converts through floats.
constexpr int32_t kTexelTolerance = 1;

int CheckFrameTexels(int argc, char** argv)
{
    std::vector<TexelExpectation> texels;
    for (int i = 4; i < argc; ++i)
    {
        TexelExpectation texel;
        if (!ParseTexelExpectation(argv[i], texel))
        {
            std::fprintf(stderr, "orvel-sample-check: \"%s\" is no X,Y=TX,TY\n%s", argv[i], kUsage);
            return 2;
        }
        texels.push_back(texel);
    }
    RgbImage image;
    std::vector<PixelExpectation> pixels;
    std::string error;
    if (!DecodeImageFile(argv[3], image, error) || !TexelsAsPixels(image, texels, pixels, error))
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> failures;
    if (!CheckPixels(argv[2], pixels, kTexelTolerance, failures))
    {
        for (const std::string& failure : failures)
            std::fprintf(stderr, "orvel-sample-check: %s\n", failure.c_str());
        return 1;
    }
    std::printf("%s: %zu pixels show their texels of %s\n", argv[2], pixels.size(), argv[3]);
    return 0;
}

// The frame number a player's PNG is named after: the digits before ".png", 0 without.
int32_t FrameNumber(const std::string& path)
{
    const size_t end = path.size() >= 4 ? path.size() - 4 : 0;
    size_t start = end;
    while (start > 0 && end - start < 9 && std::isdigit(static_cast<unsigned char>(path[start - 1])))
        --start;
    return start == end ? 0 : int32_t(std::stol(path.substr(start, end - start)));
}

// The --widgets options after the frame: an atlas dump first, then what a later scene's frame shows.
bool ReadWidgetChoice(int argc, char** argv, std::string& atlasDump, WidgetSceneChoice& choice)
{
    int i = 4;
    if (i < argc && std::strncmp(argv[i], "--", 2) != 0)
        atlasDump = argv[i++];
    for (; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];
        const size_t equals = value.find('=');
        if (option == "--scene")
            choice.scenePath = value;
        else if (option == "--objects")
            for (size_t start = 0; start <= value.size();)
            {
                const size_t comma = std::min(value.find(',', start), value.size());
                choice.objects.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
        else if (option == "--field" && equals != std::string::npos)
            choice.fieldValues[value.substr(0, equals)] = value.substr(equals + 1);
        else if (option == "--caret")
            choice.caretField = value;
        else if (option == "--open" && equals != std::string::npos)
            choice.openLists[value.substr(0, equals)] = value.substr(equals + 1);
        else if (option == "--color" && equals != std::string::npos)
        {
            std::array<double, 3> color{};
            if (std::sscanf(value.c_str() + equals + 1, "%lf,%lf,%lf", &color[0], &color[1], &color[2]) != 3)
                return false;
            choice.colors[value.substr(0, equals)] = color;
        }
        else
            return false;
    }
    return i == argc;
}

int CheckWidgetSample(int argc, char** argv)
{
    WidgetScene scene;
    RgbImage frame;
    std::string error, atlasDump;
    WidgetSceneChoice choice;
    if (!ReadWidgetChoice(argc, argv, atlasDump, choice))
    {
        std::fprintf(stderr, "orvel-sample-check: bad --widgets options\n%s", kUsage);
        return 2;
    }
    if (!ReadWidgetScene(argv[2], atlasDump, FrameNumber(argv[3]), choice, scene, error) ||
        !ReadRgbImage(argv[3], frame, error))
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> lines, failures;
    const bool passed = CheckWidgetFrame(scene, frame, lines, failures);
    for (const std::string& line : lines)
        std::printf("%s: %s\n", argv[3], line.c_str());
    for (const std::string& failure : failures)
        std::fprintf(stderr, "orvel-sample-check: %s: %s\n", argv[3], failure.c_str());
    return passed ? 0 : 1;
}

int PrintDrawRanges(int argc, char** argv)
{
    std::vector<DrawBuffersRange> ranges;
    for (int i = 2; i < argc; ++i)
    {
        DrawBuffersRange r;
        char end = 0;
        if (std::sscanf(argv[i],
                        "%" SCNu32 ",%" SCNu32 ",%" SCNu32 ",%" SCNu32 ",%" SCNu32 ",%" SCNu32 ",%" SCNu32
                        "%c",
                        &r.topology, &r.firstIndexByte, &r.indexCount, &r.baseVertex, &r.firstVertex,
                        &r.vertexCount, &r.instanceCount, &end) != 7)
        {
            std::fprintf(stderr, "orvel-sample-check: \"%s\" is no draw range\n%s", argv[i], kUsage);
            return 2;
        }
        ranges.push_back(r);
    }
    const size_t size = ranges.size() * sizeof(DrawBuffersRange);
    std::printf("%zu [%zu:%016" PRIx64 "]\n", ranges.size(), size, HashGfxPayload(ranges.data(), size));
    return 0;
}

// The whole file; false (reported) when it cannot be read.
bool ReadTextFile(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "orvel-sample-check: cannot read \"%s\"\n", path);
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

int CheckThreadedLog(char** argv)
{
    std::string direct;
    std::string threaded;
    if (!ReadTextFile(argv[2], direct) || !ReadTextFile(argv[3], threaded))
        return 1;
    const GfxLogDifference difference = CompareThreadedGfxLogTexts(direct, threaded);
    if (!difference.same)
    {
        std::fprintf(stderr,
                     "orvel-sample-check: %s:%zu: the threaded run differs: direct '%s', threaded '%s'\n",
                     argv[2], difference.record + 1, difference.expected.c_str(), difference.actual.c_str());
        return 1;
    }
    std::printf("%s: the threaded run made the direct run's calls\n", argv[3]);
    return 0;
}

int CheckPhysics(char** argv)
{
    std::vector<std::string> report;
    const bool ok = CheckPhysicsSample(argv[2], argv[3], report);
    for (const std::string& line : report)
        std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "orvel-sample-check: ", line.c_str());
    return ok ? 0 : 1;
}

int CheckLitSample(int argc, char** argv)
{
    const std::string format = argv[5];
    std::string srgb = "yes";
    int32_t frameNumber = 0;
    bool usable = std::strcmp(argv[4], "--attenuation-format") == 0 && (format == "1" || format == "9");
    for (int i = 6; usable && i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--srgb-writes") == 0)
            srgb = argv[i + 1];
        else if (std::strcmp(argv[i], "--frame") == 0)
            frameNumber = std::atoi(argv[i + 1]);
        else
            usable = false;
    }
    if (!usable || (srgb != "yes" && srgb != "no") || frameNumber < 0)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    LitScene scene;
    std::string error;
    // A clip played automatically is drawn at the game time its frame's step reached: 0 in frame 1,
    // where the scene loads; then the first step after the load, 0.02 s; then the headless clock's
    // steps: a sixtieth of a second to the next refresh, and a thirtieth (every second refresh) after.
    const double time = frameNumber <= 1   ? 0.0
                        : frameNumber == 2 ? 0.02
                                           : 0.02 + 1.0 / 60.0 + double(frameNumber - 3) / 30.0;
    if (!ReadLitScene(argv[2], scene, error, time))
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    // The player honours linear colour space only on a device that reads
    // and writes sRGB; elsewhere it draws in gamma.
    if (srgb == "no")
        scene.colorSpace = 0;
    RgbImage image;
    if (!ReadRgbImage(argv[3], image, error))
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    LitFrame frame;
    frame.width = int32_t(image.width);
    frame.height = int32_t(image.height);
    frame.attenuationFormat = std::stoi(format);
    std::vector<std::string> report;
    const bool close = CheckLitFrame(scene, frame, image, report);
    for (const std::string& line : report)
        std::fprintf(close ? stdout : stderr, "%s%s\n", close ? "" : "orvel-sample-check: ", line.c_str());
    return close ? 0 : 1;
}
int CheckLegacy(char** argv)
{
    std::vector<std::string> report;
    const bool close = CheckLegacySample(argv[2], argv[3], report);
    for (const std::string& line : report)
        std::fprintf(close ? stdout : stderr, "%s%s\n", close ? "" : "orvel-sample-check: ", line.c_str());
    return close ? 0 : 1;
}

int CheckCharacter(int argc, char** argv)
{
    std::vector<std::string> report;
    bool close = CheckCharacterLog(argv[2], argv[3], report);
    if (argc == 6)
        close = CheckCharacterPixels(argv[2], argv[3], argv[5], report) && close;
    for (const std::string& line : report)
        std::fprintf(close ? stdout : stderr, "%s%s\n", close ? "" : "orvel-sample-check: ", line.c_str());
    return close ? 0 : 1;
}

int CheckHumanoid(char** argv)
{
    std::vector<std::string> report;
    const bool close = CheckHumanoidLog(argv[2], argv[3], report);
    for (const std::string& line : report)
        std::fprintf(close ? stdout : stderr, "%s%s\n", close ? "" : "orvel-sample-check: ", line.c_str());
    return close ? 0 : 1;
}
int PrintCharacterModelSummary(const char* description)
{
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
    {
        std::fprintf(stderr, "%s\n", read.error->Describe().c_str());
        return 1;
    }
    for (const std::string& line : CharacterModelSummary(read.description.data))
        std::printf("%s\n", line.c_str());
    return 0;
}
int CheckCharacterModelPixels(int argc, char** argv)
{
    std::vector<std::array<double, 4>> hidden;
    for (int i = 6; i < argc; ++i)
    {
        std::array<double, 4> box{};
        char end = 0;
        if (std::sscanf(argv[i], "%lf,%lf,%lf,%lf%c", &box[0], &box[1], &box[2], &box[3], &end) != 4 ||
            box[2] < box[0] || box[3] < box[1])
        {
            std::fprintf(stderr, "orvel-sample-check: bad hidden rectangle \"%s\" (X0,Y0,X1,Y1)\n%s", argv[i],
                         kUsage);
            return 2;
        }
        hidden.push_back(box);
    }
    CharacterPixelReport report;
    std::string error;
    const bool read =
        argc >= 6 ? CheckCharacterSessionPixels(argv[2], argv[3], argv[4], argv[5], hidden, report, error)
                  : CheckCharacterModelPixels(argv[2], argv[3], argv[4], report, error);
    if (!read)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string& failure : report.failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::printf(
        "%s: batches %d mask batches %d centroids %d inside %d beside the silhouette %d under masks %d "
        "beside masks %d off %zu\n",
        argv[4], report.batches, report.maskBatches, report.centroids, report.inside, report.outside,
        report.underMasks, report.besideMasks, report.failures.size());
    return report.failures.empty() ? 0 : 1;
}

int CheckCharacterModelEval(int argc, char** argv)
{
    std::vector<std::string> expected;
    std::string error;
    if (!CharacterModelEvalLines(argv[2], argv[3], expected, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (argc == 4)
    {
        for (const std::string& line : expected)
            std::printf("%s\n", line.c_str());
        return 0;
    }
    std::ifstream log(argv[4]);
    if (!log)
    {
        std::fprintf(stderr, "%s: cannot read\n", argv[4]);
        return 1;
    }
    std::vector<std::string> logged;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("model: frame ", 0) == 0)
            logged.push_back(line);
    for (size_t i = 0; i < std::max(expected.size(), logged.size()); ++i)
    {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < logged.size() ? logged[i] : "(nothing)";
        if (i >= expected.size() || i >= logged.size() || !CharacterModelReference::LinesAgree(want, got))
        {
            std::fprintf(stderr, "%s: evaluation line %zu differs\n  reference: %s\n  logged:    %s\n",
                         argv[4], i + 1, want.c_str(), got.c_str());
            return 1;
        }
    }
    std::printf("orvel-sample-check: %zu evaluation lines agree with the reference\n", expected.size());
    return 0;
}
int ReadPrefs(const char* path)
{
    std::vector<std::string> entries;
    std::string error;
    if (!ReadPrefsStore(path, entries, error))
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& entry : entries)
        std::printf("%s\n", entry.c_str());
    return 0;
}

int WritePrefs(const char* path, const char* entriesFile)
{
    std::ifstream file(entriesFile);
    if (!file)
    {
        std::fprintf(stderr, "orvel-sample-check: %s: cannot be read\n", entriesFile);
        return 1;
    }
    std::vector<std::string> entries;
    for (std::string line; std::getline(file, line);)
        entries.push_back(line);
    std::string error;
    if (!WritePrefsStore(path, entries, error))
    {
        // An entry's number is its line in the file.
        const bool entry = !error.empty() && std::isdigit(static_cast<unsigned char>(error[0]));
        const std::string where = entry ? std::string(entriesFile) + ":" : "";
        std::fprintf(stderr, "orvel-sample-check: %s%s\n", where.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
int PrintSpookyHash(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "orvel-sample-check: %s: cannot be read\n", path);
        return 1;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(text.data(), text.size(), &hash1, &hash2);
    std::printf("%016" PRIx64 "%016" PRIx64 "\n", hash1, hash2);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::printf("%s", kUsage);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--pixels") == 0)
        return CheckFramePixels(argc, argv);
    // The engine UI bundles' pixel tables.
    if (argc == 4 && std::strcmp(argv[1], "--pixel-table") == 0)
        return CheckPixelTable(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--spooky128") == 0)
        return PrintSpookyHash(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "--texels") == 0)
        return CheckFrameTexels(argc, argv);
    if ((argc == 6 || argc == 8 || argc == 10) && std::strcmp(argv[1], "--lit") == 0)
        return CheckLitSample(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--widgets") == 0)
        return CheckWidgetSample(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--draw-ranges") == 0)
        return PrintDrawRanges(argc, argv);
    if (argc == 9 && std::strcmp(argv[1], "--glyph") == 0)
        return CheckFrameGlyph(argv);
    if (argc == 4 && std::strcmp(argv[1], "--threaded-log") == 0)
        return CheckThreadedLog(argv);
    if (argc == 4 && std::strcmp(argv[1], "--physics") == 0)
        return CheckPhysics(argv);
    if (argc == 3 && std::strcmp(argv[1], "--physics-meshes") == 0)
    {
        std::string error;
        for (const SampleMesh& mesh : {RampMesh(), IcosphereMesh()})
        {
            std::string file = mesh.name;
            std::transform(file.begin(), file.end(), file.begin(),
                           [](char c) { return char(std::tolower(c)); });
            if (!WriteSampleMeshGltf(mesh, std::string(argv[2]) + "/" + file + ".gltf", error))
            {
                std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--legacy") == 0)
        return CheckLegacy(argv);
    if ((argc == 4 || (argc == 6 && std::strcmp(argv[4], "--pixels") == 0)) &&
        std::strcmp(argv[1], "--animator") == 0)
        return CheckCharacter(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--humanoid") == 0)
        return CheckHumanoid(argv);
    if (argc == 3 && std::strcmp(argv[1], "--character-model-summary") == 0)
        return PrintCharacterModelSummary(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--character-model-eval") == 0)
        return CheckCharacterModelEval(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "--character-model-pixels") == 0)
        return CheckCharacterModelPixels(argc, argv);
    if (argc == 8 && std::strcmp(argv[1], "--character-model-session") == 0)
    {
        int width = 0, height = 0;
        char end = 0;
        if (std::sscanf(argv[7], "%dx%d%c", &width, &height, &end) != 2 || width < 1 || height < 1)
        {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
        std::string report;
        const bool passed =
            CheckCharacterSession(argv[2], argv[3], argv[4], argv[5], argv[6], width, height, report);
        std::fprintf(passed ? stdout : stderr, "%s\n", report.c_str());
        return passed ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--character-model-pose") == 0)
    {
        std::string report;
        const bool passed = CheckCharacterModelPose(argv[2], argv[3], report);
        std::fprintf(passed ? stdout : stderr, "%s\n", report.c_str());
        return passed ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read-prefs") == 0)
        return ReadPrefs(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--write-prefs") == 0)
        return WritePrefs(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--audio-sine") == 0)
        return WriteAudioSine(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--audio-sources") == 0)
        return CheckAudioSources(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--audio-codecs") == 0)
        return CheckAudioCodecs(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--audio-aac") == 0)
        return CheckAudioAAC(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--audio-scripted") == 0)
        return CheckAudioScripted(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "--tones") == 0)
        return CheckTones(argv[2], argv[3], argv[4]);
    if (argc != 2)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(GetSampleGameAssemblyEntry());
    std::vector<std::string> lines;
    std::string error;
    const bool found = ExpectedBasicsLines(argv[1], lines, error);
    calvex::ShutdownRuntime();
    if (!found)
    {
        std::fprintf(stderr, "orvel-sample-check: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
