#pragma once

#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vesperine
{
// The parse tree of one shader source, owned by its ParserShader. Values
// that source may write as a property reference ("[_ZTest]") carry the
// index of that name in ParserShader::propertyReferences, -1 for a literal.

struct ParserValue
{
    float value = 0.0f;
    int property = -1;
};

struct ParserColor
{
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int property = -1;
};

enum ParserPropertyType : int
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4,
};

enum ParserPropertyFlags : int
{
    kPropertyHideInInspector = 1,
    kPropertyPerRendererData = 2,
    kPropertyNoScaleOffset = 4,
    kPropertyNormal = 8,
    kPropertyHDR = 16,
    kPropertyGamma = 32,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes; // those that are no flag
    int type = kParserPropertyFloat;
    int flags = 0;
    float defaultValue[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // range: default, minimum, maximum
    std::string defaultTexture;
    int textureDimension = 5;
};

// One stencil block: operations 0 Keep to 7 DecrWrap, compare 1 to 8.
struct ParserStencilBlock
{
    ParserValue pass;
    ParserValue fail;
    ParserValue zFail;
    ParserValue compare{8.0f, -1};
};

// The state a scope's commands write; every pass takes a copy of the state
// in force where it ends.
struct ParserState
{
    std::string passName;
    ParserValue zTest{4.0f, -1};
    ParserValue zWrite{1.0f, -1};
    ParserValue cull{2.0f, -1};
    ParserValue offsetFactor;
    ParserValue offsetUnits;
    ParserValue alphaToMask;
    ParserValue srcBlend{1.0f, -1};
    ParserValue dstBlend{0.0f, -1};
    ParserValue srcBlendAlpha{1.0f, -1};
    ParserValue dstBlendAlpha{0.0f, -1};
    ParserValue blendOp;
    ParserValue blendOpAlpha;
    ParserValue colorMask{15.0f, -1};
    ParserValue stencilRef;
    ParserValue stencilReadMask{255.0f, -1};
    ParserValue stencilWriteMask{255.0f, -1};
    ParserStencilBlock stencil[3]; // both faces, front, back

    // Fixed-function values: parsed and kept, nothing draws with them.
    bool lighting = false;
    bool separateSpecular = false;
    int colorMaterial = 0;
    ParserColor color;
    ParserColor ambient;
    ParserColor diffuse;
    ParserColor specular;
    ParserColor emission;
    ParserValue shininess;
    int alphaTestCompare = 8;
    ParserValue alphaTestValue;
    int fogMode = 255;
    ParserColor fogColor;
    ParserValue fogStart;
    ParserValue fogEnd;
    ParserValue fogDensity;
    std::vector<ShaderChannelBindingRecord> channels;

    ShaderTagMap tags;
    int lod = 0;
    int programID = -1;
};

enum ParserPassType : int
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int type) : type(type) {}
    virtual ~ParserBasePass() = default;
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;

    int type;
    std::string name;
};

// A program stage's sub-programs kept for the renderer being loaded for.
struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

enum ParserProgramStage : int
{
    kProgramStageVertex = 1,
    kProgramStageFragment = 2,
    kProgramStageGeometry = 3,
    kProgramStageHull = 4,
    kProgramStageDomain = 5,
    kProgramStageCount = 6,
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass() : ParserBasePass(kParserPassNormal) {}

    ParserState state;
    std::unique_ptr<ParserProgram> programs[kProgramStageCount]; // by stage, slot 0 unused
    int programID = -1;
};

class ParserUsePass : public ParserBasePass
{
public:
    ParserUsePass() : ParserBasePass(kParserPassUse) {}

    std::string reference; // shader name, '/', pass name
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}

    std::string textureName; // empty: the unnamed grab texture
    ShaderTagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ShaderTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    std::string name;
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string customEditor;
    std::string fallback;
    bool fallbackOff = false;
    std::vector<std::pair<std::string, std::string>> dependencies;
    std::vector<std::string> propertyReferences; // in order of first use
};
} // namespace Vesperine
