/*
 * Turns shader source text into a ParserShader tree by recursive descent with one token of
 * lookahead. The Parse methods consume their own tokens and pass failure upwards, so the first
 * syntax error ends the parse. Render state lives on a stack: opening a category, subshader, pass
 * or grab pass copies the enclosing state, commands change the copy on top, and a finished pass
 * takes that copy into the tree. Sub-programs tagged for other renderers are parsed but dropped. A
 * bad channel binding or program type is reported without stopping, so a tree can come back
 * together with errors in messages.
 */
#include "Runtime/Shaders/Vesperine/ShaderParser.h"

#include "Runtime/Shaders/Vesperine/ShaderScanner.h"

#include <cstdio>
#include <unordered_map>

namespace Vesperine
{
namespace
{
// Changes ASCII letters alone, whatever the locale: 'b' - 'a' + 'A' is 'B', while digits and
// underscores pass through.
std::string UpperCase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Answers 0 for an attribute that is not built in, which tells ParseProperty to keep its text
// instead. Matching ignores case, so [hdr] and [HDR] set the same flag.
int PropertyFlagFromAttribute(const std::string& attribute)
{
    const std::string upper = UpperCase(attribute);
    if (upper == "HIDEININSPECTOR")
        return kPropertyHideInInspector;
    if (upper == "PERRENDERERDATA")
        return kPropertyPerRendererData;
    if (upper == "NOSCALEOFFSET")
        return kPropertyNoScaleOffset;
    if (upper == "NORMAL")
        return kPropertyNormal;
    if (upper == "HDR")
        return kPropertyHDR;
    if (upper == "GAMMA" || upper == "SRGB")
        return kPropertyGamma;
    return 0;
}

// Gives the index into a pass's programs: "vp" is 1 and "dp" is 5. 0 means an unknown type, so
// ParseProgram never fills slot 0. Upper-case types do not match.
int ProgramStageFromType(const std::string& type)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
    {
        if (type == kTypes[i])
            return i + 1;
    }
    return 0;
}

// Null means the renderer has no tag here, and KeepsSubProgram then filters nothing. Renderer 2
// looks for "d3d11", while renderer 4 falls to the default and keeps each sub-program.
const char* RendererApiName(int renderer)
{
    switch (renderer)
    {
    case 0:
        return "opengl";
    case 1:
        return "d3d9";
    case 2:
        return "d3d11";
    case 3:
        return "ps3";
    case 6:
        return "xbox360";
    case 12:
        return "psp2";
    case 13:
        return "ps4";
    case 14:
        return "xboxone";
    default:
        return nullptr;
    }
}

// Where a command stands, which decides what it may be.
enum Scope
{
    kScopeCategory,
    kScopeSubShaderHead, // before the first pass item
    kScopeSubShaderBody, // between pass items: no TAGS or LOD
    kScopePass,
    kScopeGrabPass,
};

// kNoCommand means nothing was consumed or reported, so the caller has to raise the syntax error
// itself. kCommandFailed means the message has been given and the caller just unwinds.
enum CommandResult
{
    kNoCommand,
    kCommandDone,
    kCommandFailed,
};

// One parser serves one source: Run moves the tree out and leaves the state stack and the name
// indices filled. The scanner, options and messages are held by reference and must outlive it.
class Parser
{
public:
    Parser(Scanner& scanner, const ShaderParseOptions& options, ShaderErrors& messages)
        : m_Scanner(scanner), m_Options(options), m_Messages(messages)
    {
    }

    std::unique_ptr<ParserShader> Run();

private:
    // Overwrites the single token of lookahead, so whatever a caller needs from m_Token (kind,
    // value, text or line) has to be read before this call.
    void Advance() { m_Token = m_Scanner.Next(); }
    bool At(int kind) const { return m_Token.kind == kind; }
    bool Accept(int kind)
    {
        if (!At(kind))
            return false;
        Advance();
        return true;
    }
    bool SyntaxError();
    bool Expect(int kind) { return Accept(kind) || SyntaxError(); }
    bool ExpectString(std::string& text);
    bool ExpectNumber(float& number);
    bool ExpectInt(int& number);
    int ReferenceIndex(const char* name);
    void AddError(const std::string& message, int line) { m_Messages.AddShaderError(message, line, false); }
    void AddWarning(const std::string& message) { m_Messages.AddShaderError(message, m_Token.line, true); }

    bool ParseProperties();
    bool ParseProperty();
    bool ParseVectorDefault(float (&values)[4]);
    bool ParseTextureOptions();
    bool ParseBody();
    bool ParseShaderItem();
    bool ParseSubShader();
    bool ParsePass(ParserSubShader& subShader);
    bool ParseGrabPass(ParserSubShader& subShader);
    CommandResult ParseCommand(Scope scope, ParserPass* pass);
    bool ParseTags(ShaderTagMap& tags);
    bool ParseValue(ParserValue& value);
    bool ParseValueOf(int kind, ParserValue& value);
    bool ParseSwitch(ParserValue& value);
    bool ParseColor(ParserColor& color);
    bool ParseBlend(ParserState& state);
    bool ParseStencil(ParserState& state);
    bool ParseMaterial(ParserState& state);
    bool ParseFog(ParserState& state);
    bool ParseBindChannels(ParserState& state);
    bool ParseChannelBinding(std::vector<ShaderChannelBindingRecord>& channels, bool withComma);
    bool ParseTextureStage();
    bool ParseCombiner();
    bool ParseCombinerSource();
    bool ParseProgram(ParserPass& pass);
    bool ParseSubProgram(std::unique_ptr<ParserProgram>& program);
    bool ParseSubProgramItem(ParserSubProgram& subProgram, bool& inConstantBuffer);
    bool KeepsSubProgram(const std::string& apis) const;
    bool EnterScope();
    void LeaveScope();

    // The reference points into a vector that EnterScope may reallocate, so do not hold it across
    // the opening of a scope.
    ParserState& State() { return m_States.back(); }

    Scanner& m_Scanner;
    const ShaderParseOptions& m_Options;
    ShaderErrors& m_Messages;
    Token m_Token;
    std::unique_ptr<ParserShader> m_Shader;
    // The back is the innermost open scope. The bottom entry holds the defaults set by Run and
    // stays for the whole parse.
    std::vector<ParserState> m_States;
    // Maps each name in propertyReferences to its position there, which spares a search of the
    // list; the two must grow together.
    std::unordered_map<std::string, int> m_ReferenceIndices;
    int m_StackEntries = 0;
    // Set by the first syntax error or nesting overflow, and silences those that follow while the
    // calls unwind.
    bool m_Failed = false;
};

// Answers false in each case, so callers can write "test || SyntaxError()". Calling it again after
// a failed Expect is harmless, because m_Failed lets just the first message through.
bool Parser::SyntaxError()
{
    // A scanner failure has said what went wrong already.
    if (!m_Failed && !m_Scanner.HasFailed())
        AddError("Parse error: syntax error", m_Token.line);
    m_Failed = true;
    return false;
}

bool Parser::ExpectString(std::string& text)
{
    if (!At(kTokenString))
        return SyntaxError();
    text.assign(m_Token.text, m_Token.length);
    Advance();
    return true;
}

bool Parser::ExpectNumber(float& number)
{
    if (!At(kTokenNumber))
        return SyntaxError();
    number = m_Token.number;
    Advance();
    return true;
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. The upper limit rounds to
// 2147483648 as a float; the next float below it, 2147483520, still fits an int and is converted
// directly. On failure number keeps its old value.
bool Parser::ExpectInt(int& number)
{
    float value = 0.0f;
    if (!ExpectNumber(value))
        return false;
    // Out-of-range numbers saturate instead of overflowing.
    if (value >= 2147483647.0f)
        number = 2147483647;
    else if (value <= -2147483648.0f)
        number = -2147483647 - 1;
    else
        number = static_cast<int>(value);
    return true;
}

// Gives each distinct property name one index for the whole shader, in order of first use. Values
// in the tree store that index instead of the name.
int Parser::ReferenceIndex(const char* name)
{
    std::vector<std::string>& names = m_Shader->propertyReferences;
    // The size is taken before the list grows, so a new name gets the position it is about to
    // fill. For a name already known, emplace changes nothing and hands back the old index.
    const auto [found, added] = m_ReferenceIndices.emplace(name, static_cast<int>(names.size()));
    if (added)
        names.emplace_back(name);
    return found->second;
}

// Opens a scope as a copy of the enclosing state, so inner commands override inherited values
// without touching the outer ones. Each level counts two entries, which bounds the nesting: three
// open scopes count as 6 against kParserStackLimit. On failure nothing is pushed and the parse
// ends, so no LeaveScope is owed.
bool Parser::EnterScope()
{
    m_StackEntries += 2;
    if (m_StackEntries > kParserStackLimit)
    {
        if (!m_Failed)
            AddError("Parse error: memory exhausted", m_Token.line);
        m_Failed = true;
        return false;
    }
    m_States.push_back(State());
    return true;
}

// Must pair with a successful EnterScope. Whatever the tree needs from the scope has to be copied
// out first, since the state is destroyed here.
void Parser::LeaveScope()
{
    m_StackEntries -= 2;
    m_States.pop_back();
}

std::unique_ptr<ParserShader> Parser::Run()
{
    m_Shader = std::make_unique<ParserShader>();
    // The fog fields start bound to these four names, which are entered before the source's own
    // references. A literal in a fog block undoes the binding, because ParseValue and ParseColor
    // then store property -1.
    ParserState defaults;
    defaults.fogColor.property = ReferenceIndex("orvel_FogColor");
    defaults.fogStart.property = ReferenceIndex("orvel_FogStart");
    defaults.fogEnd.property = ReferenceIndex("orvel_FogEnd");
    defaults.fogDensity.property = ReferenceIndex("orvel_FogDensity");
    // The stack needs this bottom entry before the first EnterScope, which copies the state on
    // top.
    m_States.push_back(defaults);
    // Loads the first token; the tests below look at m_Token and would otherwise see none of the
    // source.
    Advance();
    // Short-circuiting keeps the grammar's order: the properties block is optional but must come
    // before the shader items, and text after the closing brace is a syntax error.
    const bool parsed = Expect(kTokenShader) && ExpectString(m_Shader->name) && Expect('{') &&
                        (!At(kTokenProperties) || ParseProperties()) && ParseBody() &&
                        (At(kTokenEnd) || SyntaxError());
    // A scanner failure sinks the parse even when the tokens delivered happened to fit the
    // grammar.
    if (!parsed || m_Scanner.HasFailed())
        return nullptr;
    // A member is not moved implicitly on return and a unique_ptr cannot be copied, so the move is
    // spelled out.
    return std::move(m_Shader);
}

bool Parser::ParseProperties()
{
    Advance();
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        if (!ParseProperty())
            return false;
    }
    return true;
}

bool Parser::ParseVectorDefault(float (&values)[4])
{
    // The fourth component is optional and defaults to 1: (0.2, 0.4, 0.6) gives {0.2, 0.4, 0.6,
    // 1}.
    values[3] = 1.0f;
    if (!Expect('(') || !ExpectNumber(values[0]) || !Expect(',') || !ExpectNumber(values[1]) ||
        !Expect(',') || !ExpectNumber(values[2]))
        return false;
    if (Accept(',') && !ExpectNumber(values[3]))
        return false;
    return Expect(')');
}

bool Parser::ParseTextureOptions()
{
    // These options are checked for syntax and leave nothing in the property; texture matrices and
    // TexGen also warn, while a lightmap mode passes silently.
    while (!Accept('}'))
    {
        if (Accept(kTokenTexGen))
        {
            if (!Expect(kTokenTexGenMode))
                return false;
            AddWarning("Fixed function TexGen used; it doesn't do anything now");
        }
        else if (Accept(kTokenMatrix))
        {
            if (!At(kTokenReference))
                return SyntaxError();
            // The warning is built before Advance, while m_Token still holds the matrix name and
            // its line.
            AddWarning(std::string("Fixed function texture matrix '") + m_Token.text +
                       "' used; they don't do anything now");
            Advance();
        }
        else if (!Accept(kTokenLightmapMode))
            return SyntaxError();
    }
    return true;
}

bool Parser::ParseProperty()
{
    ParserProperty property;
    // Bracketed attributes arrive as reference tokens. Built-in ones are merged into flags, so
    // repeating one changes nothing; the others keep their spelling and order, repeats included.
    while (At(kTokenReference))
    {
        const std::string attribute(m_Token.text, m_Token.length);
        const int flag = PropertyFlagFromAttribute(attribute);
        if (flag != 0)
            property.flags |= flag;
        else
            property.attributes.push_back(attribute);
        Advance();
    }
    if (!At(kTokenIdentifier))
        return SyntaxError();
    property.name.assign(m_Token.text, m_Token.length);
    Advance();
    if (!Expect('(') || !ExpectString(property.description) || !Expect(','))
        return false;
    // Saved now because Advance below replaces the token, while the range limits and the texture
    // dimension still depend on it.
    const int typeToken = m_Token.kind;
    const int dimension = m_Token.value;
    switch (typeToken)
    {
    case kTokenColor:
        property.type = kParserPropertyColor;
        break;
    case kTokenVector:
        property.type = kParserPropertyVector;
        break;
    case kTokenFloat:
    case kTokenInt:
        // Float and int properties share one type, so nothing in the tree tells them apart later.
        property.type = kParserPropertyFloat;
        break;
    case kTokenRange:
        property.type = kParserPropertyRange;
        break;
    case kTokenTextureDimension:
        property.type = kParserPropertyTexture;
        property.textureDimension = dimension;
        break;
    default:
        return SyntaxError();
    }
    Advance();
    // A range keeps its limits beside its default: limits 0 and 10 with default 3 fill
    // defaultValue as {3, 0, 10}. The default is read last and is not checked against the limits.
    if (typeToken == kTokenRange && (!Expect('(') || !ExpectNumber(property.defaultValue[1]) ||
                                     !Expect(',') || !ExpectNumber(property.defaultValue[2]) || !Expect(')')))
        return false;
    if (!Expect(')') || !Expect('='))
        return false;
    if (property.type == kParserPropertyColor || property.type == kParserPropertyVector)
    {
        if (!ParseVectorDefault(property.defaultValue))
            return false;
    }
    else if (property.type == kParserPropertyTexture)
    {
        // The braces after the default texture name are optional, so Accept decides whether there
        // are options to read.
        if (!ExpectString(property.defaultTexture) || (Accept('{') && !ParseTextureOptions()))
            return false;
    }
    else if (!ExpectNumber(property.defaultValue[0]))
        return false;
    m_Shader->properties.push_back(std::move(property));
    return true;
}

// Shader items and category contents; categories nest without recursion.
bool Parser::ParseBody()
{
    // Counts the open categories, each of which owns one entry of the state stack. At zero a
    // closing brace ends the shader; otherwise it closes the innermost category.
    int categories = 0;
    for (;;)
    {
        if (Accept('}'))
        {
            if (categories == 0)
                return true;
            LeaveScope();
            --categories;
        }
        else if (At(kTokenSubShader))
        {
            if (!ParseSubShader())
                return false;
        }
        else if (Accept(kTokenCategory))
        {
            // The scope is opened before the brace is checked, so a category reached by the loop
            // has a state for LeaveScope to pop.
            if (!EnterScope())
                return false;
            ++categories;
            if (!Expect('{'))
                return false;
        }
        else if (categories == 0)
        {
            // Fallback, dependency and custom editor are accepted only outside categories; inside
            // one, the branch below takes render state commands instead.
            if (!ParseShaderItem())
                return false;
        }
        else
        {
            const CommandResult result = ParseCommand(kScopeCategory, nullptr);
            if (result == kCommandFailed)
                return false;
            if (result == kNoCommand)
                return SyntaxError();
        }
    }
}

bool Parser::ParseShaderItem()
{
    if (Accept(kTokenFallback))
    {
        // OFF and FALSE arrive as the same token. It sets a flag of its own, so "no fallback
        // wanted" stays distinct from a source that names none.
        if (Accept(kTokenFalse))
        {
            m_Shader->fallbackOff = true;
            return true;
        }
        // A number after the fallback name is accepted and dropped: "Name", 1 reads the same as
        // "Name".
        float ignored = 0.0f;
        return ExpectString(m_Shader->fallback) && (!Accept(',') || ExpectNumber(ignored));
    }
    if (Accept(kTokenDependency))
    {
        std::pair<std::string, std::string> dependency;
        if (!ExpectString(dependency.first) || !Expect('=') || !ExpectString(dependency.second))
            return false;
        m_Shader->dependencies.push_back(std::move(dependency));
        return true;
    }
    if (Accept(kTokenCustomEditor))
        return ExpectString(m_Shader->customEditor);
    return SyntaxError();
}

bool Parser::ParseSubShader()
{
    Advance();
    if (!EnterScope() || !Expect('{'))
        return false;
    auto subShader = std::make_unique<ParserSubShader>();
    for (;;)
    {
        bool ok = true;
        if (At(kTokenPass))
            ok = ParsePass(*subShader);
        else if (At(kTokenGrabPass))
            ok = ParseGrabPass(*subShader);
        else if (Accept(kTokenUsePass))
        {
            auto use = std::make_unique<ParserUsePass>();
            ok = ExpectString(use->reference);
            subShader->passes.push_back(std::move(use));
        }
        else if (!subShader->passes.empty() && Accept('}'))
            break;
        else
        {
            // The first pass item moves the subshader from head to body, after which tags and LOD
            // are refused. A closing brace before that item ends up here too and is a syntax
            // error, so a subshader in the tree holds at least one pass.
            const CommandResult result =
                ParseCommand(subShader->passes.empty() ? kScopeSubShaderHead : kScopeSubShaderBody, nullptr);
            ok = result == kCommandDone || (result == kNoCommand && SyntaxError());
        }
        if (!ok)
            return false;
    }
    // Read from the scope's own state, which the passes could not change because they worked on
    // copies. A category's tags and LOD arrive here by inheritance. This must come before
    // LeaveScope.
    subShader->tags = State().tags;
    subShader->lod = State().lod;
    LeaveScope();
    m_Shader->subShaders.push_back(std::move(subShader));
    return true;
}

bool Parser::ParsePass(ParserSubShader& subShader)
{
    Advance();
    if (!EnterScope() || !Expect('{'))
        return false;
    auto pass = std::make_unique<ParserPass>();
    bool stages = false;
    while (!Accept('}'))
    {
        if (At(kTokenSetTexture))
        {
            // Once a texture stage is seen, the loop stops trying other commands, and one that
            // follows is a syntax error.
            stages = true;
            if (!ParseTextureStage())
                return false;
            continue;
        }
        // Texture stages come after every other pass command.
        const CommandResult result = stages ? kNoCommand : ParseCommand(kScopePass, pass.get());
        // A failed command has been reported already; an unrecognised token has not, so just that
        // case calls SyntaxError.
        if (result != kCommandDone)
            return result == kNoCommand ? SyntaxError() : false;
    }
    // The pass takes the full state, inherited values included. State commands written later in
    // the subshader therefore affect the passes after them and not this one.
    pass->state = State();
    pass->name = pass->state.passName;
    pass->programID = pass->state.programID;
    LeaveScope();
    subShader.passes.push_back(std::move(pass));
    return true;
}

bool Parser::ParseGrabPass(ParserSubShader& subShader)
{
    Advance();
    if (!EnterScope() || !Expect('{'))
        return false;
    auto grab = std::make_unique<ParserGrabPass>();
    while (!Accept('}'))
    {
        // The texture name is optional, may stand before or after the other items, and the last
        // one given wins.
        if (At(kTokenString))
        {
            if (!ExpectString(grab->textureName))
                return false;
            continue;
        }
        const CommandResult result = ParseCommand(kScopeGrabPass, nullptr);
        if (result != kCommandDone)
            return result == kNoCommand ? SyntaxError() : false;
    }
    // Name and tags may both come from an enclosing scope, since the state started as a copy of
    // it.
    grab->name = State().passName;
    grab->tags = State().tags;
    LeaveScope();
    subShader.passes.push_back(std::move(grab));
    return true;
}

bool Parser::ParseTags(ShaderTagMap& tags)
{
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        std::string name;
        std::string value;
        if (!ExpectString(name) || !Expect('=') || !ExpectString(value))
            return false;
        // Both sides are stored as identifiers. Assigning by key replaces an inherited or repeated
        // tag and leaves the other inherited ones in place.
        tags[ShaderTagNameToID(name)] = ShaderTagNameToID(value);
    }
    return true;
}

bool Parser::ParseValue(ParserValue& value)
{
    if (At(kTokenNumber))
    {
        // Property -1 marks a literal. Writing both members matters, because the value may have
        // inherited a property index from an outer scope.
        value = {m_Token.number, -1};
        Advance();
        return true;
    }
    if (At(kTokenReference))
    {
        value = {0.0f, ReferenceIndex(m_Token.text)};
        Advance();
        return true;
    }
    return SyntaxError();
}

// A keyword of one kind (its value) or a property reference.
bool Parser::ParseValueOf(int kind, ParserValue& value)
{
    if (At(kind))
    {
        // The keyword's own number becomes the literal, so a token whose value is 3 is stored as
        // {3, -1}.
        value = {static_cast<float>(m_Token.value), -1};
        Advance();
        return true;
    }
    if (At(kTokenReference))
        return ParseValue(value);
    return SyntaxError();
}

// ON/TRUE (1), OFF/FALSE (0) or a property reference.
bool Parser::ParseSwitch(ParserValue& value)
{
    // Passing the token's own kind makes the keyword test in ParseValueOf succeed, so its value is
    // stored directly.
    if (At(kTokenTrue) || At(kTokenFalse))
        return ParseValueOf(m_Token.kind, value);
    if (At(kTokenReference))
        return ParseValue(value);
    return SyntaxError();
}

bool Parser::ParseColor(ParserColor& color)
{
    if (At(kTokenReference))
    {
        color.property = ReferenceIndex(m_Token.text);
        Advance();
        return true;
    }
    // Clears an inherited reference, such as the default fog colour; otherwise the literal would
    // be stored beside a property index that is still set.
    color.property = -1;
    return ParseVectorDefault(color.values);
}

bool Parser::ParseBlend(ParserState& state)
{
    if (Accept(kTokenFalse))
    {
        // Off is stored as the factors 1 and 0 for colour and alpha alike, which also clears
        // references inherited by these four fields.
        state.srcBlend = state.srcBlendAlpha = {1.0f, -1};
        state.dstBlend = state.dstBlendAlpha = {0.0f, -1};
        return true;
    }
    if (!ParseValueOf(kTokenBlendFactor, state.srcBlend) || !ParseValueOf(kTokenBlendFactor, state.dstBlend))
        return false;
    // Alpha follows colour unless a second pair comes after the comma. The copy also overwrites
    // separate alpha factors inherited from an outer scope.
    state.srcBlendAlpha = state.srcBlend;
    state.dstBlendAlpha = state.dstBlend;
    if (Accept(','))
        return ParseValueOf(kTokenBlendFactor, state.srcBlendAlpha) &&
               ParseValueOf(kTokenBlendFactor, state.dstBlendAlpha);
    return true;
}

bool Parser::ParseStencil(ParserState& state)
{
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        // Read before Accept moves on: for compare and operation commands the value tells which
        // stencil block, and which of its fields, is meant.
        const int which = m_Token.value;
        if (Accept(kTokenStencilRef))
        {
            if (!ParseValue(state.stencilRef))
                return false;
        }
        else if (Accept(kTokenStencilReadMask))
        {
            if (!ParseValue(state.stencilReadMask))
                return false;
        }
        else if (Accept(kTokenStencilWriteMask))
        {
            if (!ParseValue(state.stencilWriteMask))
                return false;
        }
        else if (Accept(kTokenStencilComp))
        {
            if (!ParseValueOf(kTokenCompareFunction, state.stencil[which].compare))
                return false;
        }
        else if (Accept(kTokenStencilOpCommand))
        {
            // Operation commands are numbered three to a block, in the order pass, fail, zFail.
            // Value 4 gives 4 / 3 = 1 and 4 % 3 = 1, which is the fail operation of block 1.
            ParserStencilBlock& block = state.stencil[which / 3];
            ParserValue* targets[] = {&block.pass, &block.fail, &block.zFail};
            if (!ParseValueOf(kTokenStencilOperation, *targets[which % 3]))
                return false;
        }
        else
            return SyntaxError();
    }
    return true;
}

bool Parser::ParseMaterial(ParserState& state)
{
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        bool ok;
        if (Accept(kTokenAmbient))
            ok = ParseColor(state.ambient);
        else if (Accept(kTokenDiffuse))
            ok = ParseColor(state.diffuse);
        else if (Accept(kTokenSpecular))
            ok = ParseColor(state.specular);
        else if (Accept(kTokenEmission))
            ok = ParseColor(state.emission);
        else if (Accept(kTokenShininess))
            ok = ParseValue(state.shininess);
        else
            ok = SyntaxError();
        if (!ok)
            return false;
    }
    return true;
}

bool Parser::ParseFog(ParserState& state)
{
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        bool ok;
        if (Accept(kTokenColor))
            ok = ParseColor(state.fogColor);
        else if (Accept(kTokenFogMode))
        {
            // The check comes before the value is used: a wrong token still writes fogMode, but
            // the parse then fails and the state is discarded.
            ok = At(kTokenFogModeValue);
            state.fogMode = m_Token.value;
            ok = ok ? (Advance(), true) : SyntaxError();
        }
        else if (Accept(kTokenFogDensity))
            ok = ParseValue(state.fogDensity);
        else if (Accept(kTokenRange))
            ok = ParseValue(state.fogStart) && Expect(',') && ParseValue(state.fogEnd);
        else
            ok = SyntaxError();
        if (!ok)
            return false;
    }
    return true;
}

bool Parser::ParseChannelBinding(std::vector<ShaderChannelBindingRecord>& channels, bool withComma)
{
    std::string sourceName;
    if (!ExpectString(sourceName) || (withComma && !Expect(',')))
        return false;
    if (!At(kTokenChannelTarget))
        return SyntaxError();
    // Kept so that an error names the binding's own line, since Advance may move to the next one.
    const int line = m_Token.line;
    const int target = m_Token.value;
    Advance();
    const int source = ChannelSourceFromName(sourceName);
    if (!IsValidChannelBinding(source, target))
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
        // The tokens are consumed by now, so parsing can go on and find further errors. The
        // binding is left out, and the failure shows in messages rather than in the return value.
        AddError(message, line);
        return true;
    }
    channels.push_back({source, target});
    return true;
}

bool Parser::ParseBindChannels(ParserState& state)
{
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        if (!Expect(kTokenBind) || !ParseChannelBinding(state.channels, true))
            return false;
    }
    return true;
}

bool Parser::ParseCombinerSource()
{
    if (Accept(kTokenCombinerSource) || Accept(kTokenOne))
        return true;
    return SyntaxError();
}

// One colour or alpha combiner of a texture stage; the removed forms warn.
bool Parser::ParseCombiner()
{
    // A combiner is a source, an optional operator with its further sources, and an optional
    // double or quad. It is checked for syntax and nothing is stored.
    if (!ParseCombinerSource())
        return false;
    if (Accept(kTokenLerp))
    {
        if (!Expect('(') || !ParseCombinerSource() || !Expect(')') || !ParseCombinerSource())
            return false;
    }
    else if (At(kTokenDot3) || At(kTokenDot3RGBA))
    {
        AddWarning(At(kTokenDot3) ? "Support for SetTexture combiner dot3 has been removed"
                                  : "Support for SetTexture combiner dot3rgba has been removed");
        Advance();
        if (!ParseCombinerSource())
            return false;
    }
    else if (Accept('*'))
    {
        if (!ParseCombinerSource())
            return false;
        if (Accept('+'))
        {
            // Covers "a * b +- c", which is accepted with a warning, while "a * b + c" passes
            // without one.
            const bool minus = Accept('-');
            if (minus)
                AddWarning("Support for SetTexture combiner *+- has been removed");
            if (!ParseCombinerSource())
                return false;
        }
        else if (Accept('-'))
        {
            AddWarning("Support for SetTexture combiner *- has been removed");
            if (!ParseCombinerSource())
                return false;
        }
    }
    else if (Accept('+'))
    {
        if (Accept('-'))
            AddWarning("Support for SetTexture combiner +- has been removed");
        if (!ParseCombinerSource())
            return false;
    }
    else if (Accept('-'))
    {
        if (!ParseCombinerSource())
            return false;
    }
    // At most one scale word is taken, and having none is fine, which is why the second result is
    // ignored.
    if (!Accept(kTokenDouble))
        Accept(kTokenQuad);
    return true;
}

// Checks a stage's syntax and warns about what no longer works; the pass receives nothing from it.
// The texture name is skipped without being given a reference index.
bool Parser::ParseTextureStage()
{
    Advance();
    if (!At(kTokenReference))
        return SyntaxError();
    Advance();
    if (!Expect('{'))
        return false;
    while (!Accept('}'))
    {
        bool ok = true;
        if (Accept(kTokenConstantColor))
        {
            // The colour is dropped, but a property named here still enters propertyReferences
            // through ParseColor.
            ParserColor ignored;
            ok = ParseColor(ignored);
        }
        else if (Accept(kTokenCombine))
            ok = ParseCombiner() && (!Accept(',') || ParseCombiner());
        else if (Accept(kTokenMatrix))
        {
            if (!At(kTokenReference))
                return SyntaxError();
            // One matrix name is exempt from the warning; the others are reported with their name,
            // before Advance replaces it.
            if (std::string(m_Token.text) != "orvel_LightmapMatrix")
                AddWarning(std::string("Fixed function texture matrix '") + m_Token.text +
                           "' used; they don't do anything now");
            Advance();
        }
        else if (Accept(kTokenTexGen))
        {
            AddWarning("Fixed function TexGen used; it doesn't do anything now");
            ok = Expect(kTokenTexGenMode);
        }
        else if (!Accept(kTokenLightmapMode))
            ok = SyntaxError();
        if (!ok)
            return false;
    }
    return true;
}

// Applies one command to the state on top of the stack. A token that does not belong in this scope
// is left unconsumed, so the caller's syntax error carries its line. The first switch holds what a
// grab pass may also use; the second holds render state and programs. The pass pointer is set for
// kScopePass and null in the other scopes.
CommandResult Parser::ParseCommand(Scope scope, ParserPass* pass)
{
    // Stays valid through the whole call, because no command opens a scope and the stack cannot
    // grow.
    ParserState& state = State();
    const bool inPass = scope == kScopePass;
    bool ok = true;
    switch (m_Token.kind)
    {
    case kTokenName:
        Advance();
        ok = ExpectString(state.passName);
        // Names are stored in upper case, so "Base" and "BASE" give the same pass name.
        state.passName = UpperCase(state.passName);
        return ok ? kCommandDone : kCommandFailed;
    case kTokenTags:
        if (scope == kScopeSubShaderBody)
            return kNoCommand;
        Advance();
        return ParseTags(state.tags) ? kCommandDone : kCommandFailed;
    case kTokenLod:
        if (scope == kScopeSubShaderBody || scope == kScopeGrabPass)
            return kNoCommand;
        Advance();
        return ExpectInt(state.lod) ? kCommandDone : kCommandFailed;
    default:
        // Name and tags were handled above, so whatever else a grab pass contains is refused here,
        // before the render state commands.
        if (scope == kScopeGrabPass)
            return kNoCommand;
        break;
    }
    switch (m_Token.kind)
    {
    case kTokenZWrite:
        Advance();
        ok = ParseSwitch(state.zWrite);
        break;
    case kTokenZTest:
        Advance();
        if (At(kTokenTrue) || At(kTokenFalse))
        {
            // The plain switch values 1 and 0 are not used here: on is stored as 4 and off as 0,
            // in the field that otherwise holds a compare function.
            state.zTest = {At(kTokenTrue) ? 4.0f : 0.0f, -1};
            Advance();
        }
        else
            ok = ParseValueOf(kTokenCompareFunction, state.zTest);
        break;
    case kTokenCull:
        Advance();
        if (At(kTokenFalse) || At(kTokenFront) || At(kTokenBack))
            ok = ParseValueOf(m_Token.kind, state.cull);
        else
            ok = ParseValueOf(kTokenFalse, state.cull);
        break;
    case kTokenBlend:
        Advance();
        ok = ParseBlend(state);
        break;
    case kTokenBlendOp:
        Advance();
        ok = ParseValueOf(kTokenBlendOperation, state.blendOp);
        // As with blend factors, alpha takes the colour operation first, which drops an inherited
        // alpha operation when no comma follows.
        state.blendOpAlpha = state.blendOp;
        if (ok && Accept(','))
            ok = ParseValueOf(kTokenBlendOperation, state.blendOpAlpha);
        break;
    case kTokenColorMask:
        Advance();
        ok = ParseValueOf(kTokenColorMaskValue, state.colorMask);
        break;
    case kTokenOffset:
        Advance();
        ok = ParseValue(state.offsetFactor) && Expect(',') && ParseValue(state.offsetUnits);
        break;
    case kTokenAlphaToMask:
        Advance();
        ok = ParseSwitch(state.alphaToMask);
        break;
    case kTokenStencil:
        Advance();
        ok = ParseStencil(state);
        break;
    case kTokenGpuProgramID:
        Advance();
        ok = ExpectInt(state.programID);
        break;
    case kTokenProgram:
        // Programs go straight into the pass and not into the inherited state, so outside a pass
        // there is nowhere to put them and the pointer is null.
        if (!inPass)
            return kNoCommand;
        Advance();
        ok = ParseProgram(*pass);
        break;
    case kTokenAlphaTest:
        Advance();
        if (Accept(kTokenFalse))
            state.alphaTestCompare = 8;
        else if (At(kTokenCompareFunction))
        {
            state.alphaTestCompare = m_Token.value;
            Advance();
            ok = ParseValue(state.alphaTestValue);
        }
        else
            ok = SyntaxError();
        break;
    case kTokenLighting:
    case kTokenSeparateSpecular:
    {
        // Remembered before Advance, because both commands share this code and the keyword is gone
        // when the target field is chosen. Unlike ParseSwitch, this takes no property reference.
        const bool lighting = At(kTokenLighting);
        Advance();
        if (!At(kTokenTrue) && !At(kTokenFalse))
        {
            SyntaxError();
            return kCommandFailed;
        }
        (lighting ? state.lighting : state.separateSpecular) = At(kTokenTrue);
        Advance();
        break;
    }
    case kTokenColor:
        Advance();
        ok = ParseColor(state.color);
        break;
    case kTokenColorMaterial:
        Advance();
        ok = At(kTokenColorMaterialMode);
        state.colorMaterial = m_Token.value;
        ok = ok ? (Advance(), true) : SyntaxError();
        break;
    case kTokenMaterial:
        Advance();
        ok = ParseMaterial(state);
        break;
    case kTokenFog:
        Advance();
        ok = ParseFog(state);
        break;
    case kTokenBindChannels:
        Advance();
        ok = ParseBindChannels(state);
        break;
    default:
        return kNoCommand;
    }
    return ok ? kCommandDone : kCommandFailed;
}

// Tells whether a sub-program's tag string names the current renderer. Matching is by substring:
// for renderer 2, "d3d9 d3d11" contains "d3d11" and is kept.
bool Parser::KeepsSubProgram(const std::string& apis) const
{
    const int renderer = m_Options.renderer;
    if (renderer == 8 || renderer == 11 || renderer == 17)
    {
        for (const std::string& name : m_Options.glesApiNames)
        {
            // An empty name has to be skipped, since find reports an empty string as present in
            // any text and would let each sub-program through.
            if (!name.empty() && apis.find(name) != std::string::npos)
                return true;
        }
        return false;
    }
    const char* name = RendererApiName(renderer);
    return name == nullptr || apis.find(name) != std::string::npos;
}

bool Parser::ParseProgram(ParserPass& pass)
{
    std::string type;
    // The line of the program's type, kept because its errors are raised after the whole body has
    // been read.
    const int line = m_Token.line;
    if (!ExpectString(type) || !Expect('{'))
        return false;
    std::unique_ptr<ParserProgram> program = std::make_unique<ParserProgram>();
    while (!Accept('}'))
    {
        if (!Expect(kTokenSubProgram) || !ParseSubProgram(program))
            return false;
    }
    const int stage = ProgramStageFromType(type);
    // The type is judged after the body is consumed, so an unknown one costs an error but lets the
    // rest of the source be parsed.
    if (stage == 0)
    {
        AddError("Shader program had errors", line);
        return true;
    }
    // A duplicate is an error in messages, yet the later program still replaces the earlier one
    // and parsing continues.
    if (pass.programs[stage] != nullptr)
        AddError("Shader program of type '" + type + "' already exists", line);
    pass.programs[stage] = std::move(program);
    return true;
}

// Reads the body in full before deciding whether to keep it, so a syntax error fails the parse
// even in a sub-program meant for another renderer. One that is not kept is freed on return.
bool Parser::ParseSubProgram(std::unique_ptr<ParserProgram>& program)
{
    std::string apis;
    if (!ExpectString(apis) || !Expect('{'))
        return false;
    auto subProgram = std::make_unique<ParserSubProgram>();
    bool inConstantBuffer = false;
    while (!Accept('}'))
    {
        if (!ParseSubProgramItem(*subProgram, inConstantBuffer))
            return false;
    }
    if (KeepsSubProgram(apis))
        program->subPrograms.push_back(std::move(subProgram));
    return true;
}

// Reads one item and files it under the sub-program. The flag belongs to the caller and lives for
// one sub-program: after the first constant buffer, values and matrices go to the buffer opened
// last, so loose ones have to be written before it.
bool Parser::ParseSubProgramItem(ParserSubProgram& sub, bool& inConstantBuffer)
{
    const int kind = m_Token.kind;
    // Handled before the common Advance, because ExpectString needs the string as the current
    // token. A second string replaces the first.
    if (At(kTokenString))
        return ExpectString(sub.code);
    Advance();
    // Reads an index, a name and, depending on the flags, a count. Scalars keep the count given, a
    // plain vector may replace its 4, and the typed vectors must state one.
    auto addValue = [&](int dataType, bool countRequired, bool countOptional, int defaultCount)
    {
        ShaderValueParameterRecord value;
        value.dataType = dataType;
        value.count = defaultCount;
        // If ExpectInt has failed, its message is out already and this second SyntaxError adds
        // none.
        if (!ExpectInt(value.index) || !At(kTokenReference))
            return SyntaxError();
        value.name = m_Token.text;
        Advance();
        if ((countRequired || (countOptional && At(kTokenNumber))) && !ExpectInt(value.count))
            return false;
        (inConstantBuffer ? sub.constantBuffers.back().values : sub.values).push_back(std::move(value));
        return true;
    };
    auto addMatrix = [&](int dataType)
    {
        ShaderMatrixParameterRecord matrix;
        matrix.dataType = dataType;
        if (!ExpectInt(matrix.index) || !At(kTokenReference))
            return SyntaxError();
        matrix.name = m_Token.text;
        Advance();
        // The row count is optional; without it the record keeps its own default.
        if (At(kTokenNumber) && !ExpectInt(matrix.rowCount))
            return false;
        (inConstantBuffer ? sub.constantBuffers.back().matrices : sub.matrices).push_back(std::move(matrix));
        return true;
    };
    switch (kind)
    {
    case kTokenKeywords:
    {
        if (!Expect('{'))
            return false;
        while (!Accept('}'))
        {
            std::string keyword;
            if (!ExpectString(keyword))
                return false;
            sub.keywords.push_back(std::move(keyword));
        }
        return true;
    }
    case kTokenGpuProgramIndex:
        return ExpectInt(sub.binaryIndex);
    case kTokenBind:
        return ParseChannelBinding(sub.channels, false);
    case kTokenFloat:
    // This int keyword is stored as a float parameter, together with float; just kTokenScalarInt
    // and kTokenVectorInt yield integer ones.
    case kTokenInt:
        return addValue(kShaderParamFloat, false, false, 1);
    case kTokenVector:
        return addValue(kShaderParamFloat, false, true, 4);
    case kTokenScalarInt:
        return addValue(kShaderParamInt, false, false, 1);
    case kTokenScalarBool:
        return addValue(kShaderParamBool, false, false, 1);
    case kTokenScalarHalf:
        return addValue(kShaderParamHalf, false, false, 1);
    case kTokenScalarShort:
        return addValue(kShaderParamShort, false, false, 1);
    case kTokenVectorInt:
        return addValue(kShaderParamInt, true, false, 4);
    case kTokenVectorBool:
        return addValue(kShaderParamBool, true, false, 4);
    case kTokenVectorHalf:
        return addValue(kShaderParamHalf, true, false, 4);
    case kTokenVectorShort:
        return addValue(kShaderParamShort, true, false, 4);
    case kTokenMatrix:
        return addMatrix(kShaderParamFloat);
    case kTokenMatrixHalf:
        return addMatrix(kShaderParamHalf);
    case kTokenSetTexture:
    {
        ShaderTextureParameterRecord texture;
        const bool indexed = At(kTokenNumber);
        // Without an explicit index the texture takes the next position: with two textures
        // recorded, the third gets 2.
        texture.index = static_cast<int>(sub.textures.size());
        if (indexed && !ExpectInt(texture.index))
            return false;
        // The sampler follows the texture index unless a second number is given, and that number
        // is read only after an explicit index. Index 2 alone gives sampler 2, and index 2 with a
        // trailing 5 gives sampler 5.
        texture.samplerIndex = texture.index;
        if (!At(kTokenReference))
            return SyntaxError();
        texture.name = m_Token.text;
        Advance();
        if (!At(kTokenTextureDimension))
            return SyntaxError();
        texture.dimension = m_Token.value;
        Advance();
        if (indexed && At(kTokenNumber) && !ExpectInt(texture.samplerIndex))
            return false;
        sub.textures.push_back(std::move(texture));
        return true;
    }
    case kTokenConstBuffer:
    {
        ShaderConstantBufferRecord buffer;
        if (!ExpectString(buffer.name) || !ExpectInt(buffer.size))
            return false;
        sub.constantBuffers.push_back(std::move(buffer));
        // Nothing closes a buffer: the flag stays set until the sub-program ends, and the next
        // buffer simply becomes the new target.
        inConstantBuffer = true;
        return true;
    }
    case kTokenBindCB:
    {
        ShaderConstantBufferBindingRecord binding;
        if (!ExpectString(binding.name) || !ExpectInt(binding.index))
            return false;
        sub.constantBufferBindings.push_back(std::move(binding));
        return true;
    }
    case kTokenSetBuffer:
    {
        ShaderBufferParameterRecord buffer;
        if (!ExpectInt(buffer.index) || !At(kTokenReference))
            return SyntaxError();
        buffer.name = m_Token.text;
        Advance();
        sub.buffers.push_back(std::move(buffer));
        return true;
    }
    default:
        return SyntaxError();
    }
}
} // namespace

std::unique_ptr<ParserShader> ParseShaderSource(const char* source, size_t length,
                                                const ShaderParseOptions& options, ShaderErrors& messages)
{
    // Skips a UTF-8 byte order mark, which is not part of the shader's grammar. The length test
    // comes first, so shorter input is not read past its end.
    if (length >= 3 && static_cast<unsigned char>(source[0]) == 0xEF &&
        static_cast<unsigned char>(source[1]) == 0xBB && static_cast<unsigned char>(source[2]) == 0xBF)
    {
        source += 3;
        length -= 3;
    }
    // Declared before the scanner that is given it, so it is destroyed last, after the parser and
    // the scanner.
    TokenStringAllocator strings;
    Scanner scanner(source, length, strings, messages);
    Parser parser(scanner, options, messages);
    return parser.Run();
}
} // namespace Vesperine
