/*
 * Runs the scanner over short texts and compares the whole token stream with one readable string.
 * Scan drives a scanner until kTokenEnd, turns each token into text through Describe, and returns
 * the messages and the failure flag along with it. The last test takes tokens straight from the
 * scanner instead, because it checks the stored text and the allocator's heap block count.
 */
#include "Runtime/Shaders/Vesperine/ShaderScanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Vesperine;

namespace
{
// A kind missing from the map gives "?", so it shows up as a mismatch in the compared string.
const char* KindName(int kind)
{
    static const std::map<int, const char*> names = {
        {kTokenPass, "Pass"},
        {kTokenSetTexture, "SetTexture"},
        {kTokenCombine, "Combine"},
        {kTokenCombinerSource, "Source"},
        {kTokenZWrite, "ZWrite"},
        {kTokenZTest, "ZTest"},
        {kTokenCompareFunction, "Compare"},
        {kTokenColorMask, "ColorMask"},
        {kTokenColorMaskValue, "Mask"},
        {kTokenStencil, "Stencil"},
        {kTokenStencilRef, "Ref"},
        {kTokenStencilComp, "Comp"},
        {kTokenStencilOpCommand, "StencilCommand"},
        {kTokenStencilOperation, "StencilOp"},
        {kTokenFog, "Fog"},
        {kTokenFogMode, "Mode"},
        {kTokenFogModeValue, "FogMode"},
        {kTokenFalse, "False"},
        {kTokenTrue, "True"},
        {kTokenBind, "Bind"},
        {kTokenChannelTarget, "Target"},
        {kTokenBlend, "Blend"},
        {kTokenBlendFactor, "Factor"},
        {kTokenBlendOp, "BlendOp"},
        {kTokenBlendOperation, "Op"},
        {kTokenTextureDimension, "Dim"},
        {kTokenColorMaterial, "ColorMaterial"},
        {kTokenColorMaterialMode, "CMMode"},
        {kTokenEmission, "Emission"},
        {kTokenCull, "Cull"},
        {kTokenFront, "Front"},
        {kTokenBack, "Back"},
        {kTokenVector, "Vector"},
        {kTokenMatrix, "Matrix"},
        {kTokenOne, "One"},
        {kTokenSubProgram, "SubProgram"},
        {kTokenUndefinedCharacter, "Undefined"},
    };
    auto found = names.find(kind);
    return found != names.end() ? found->second : "?";
}

// Tokens as "Kind=value", "id(text)", "str(text)", "ref(text)", "num(n)" or
// "'c'", with "@line" where the line changes.
std::string Describe(const Token& token)
{
    char buffer[64];
    switch (token.kind)
    {
    case kTokenIdentifier:
        return "id(" + std::string(token.text, token.length) + ")";
    case kTokenString:
        return "str(" + std::string(token.text, token.length) + ")";
    case kTokenReference:
        return "ref(" + std::string(token.text, token.length) + ")";
    case kTokenNumber:
        std::snprintf(buffer, sizeof(buffer), "num(%g)", token.number);
        return buffer;
    default:
        break;
    }
    // Kinds below 256 are character codes, so an opening brace prints as itself in quotes.
    if (token.kind < 256)
        return std::string("'") + static_cast<char>(token.kind) + "'";
    // The value tells apart words that share a kind: after ZTest, LEqual prints as Compare=4.
    std::snprintf(buffer, sizeof(buffer), "%s=%d", KindName(token.kind), token.value);
    return buffer;
}

struct ScanResult
{
    std::string tokens;
    std::string messages;
    // Needed because a scanner failure ends the stream with kTokenEnd too, just as the end of the
    // input does.
    bool failed;
};

ScanResult Scan(const std::string& source)
{
    TokenStringAllocator strings;
    ShaderErrors messages;
    Scanner scanner(source.data(), source.size(), strings, messages);
    ScanResult result;
    int line = 1;
    for (Token token = scanner.Next(); token.kind != kTokenEnd; token = scanner.Next())
    {
        if (!result.tokens.empty())
            result.tokens += ' ';
        result.tokens += Describe(token);
        if (token.line != line)
            result.tokens += "@" + std::to_string(token.line);
        line = token.line;
    }
    for (const ShaderErrorMessage& message : messages.GetMessages())
        result.messages +=
            (message.warning ? "W" : "E") + std::to_string(message.line) + ":" + message.message + ";";
    result.failed = scanner.HasFailed();
    return result;
}

struct ScanCase
{
    const char* source;
    const char* tokens;
    const char* messages;
};

TEST(ShaderScanner, TokensContextsAndLines)
{
    // Several words depend on context. Texture is an identifier until combine makes it a source;
    // ZTest takes one comparison word, so the Less after LEqual is an identifier; Pass inside
    // Stencil is a command and after the closing brace a keyword again. Tokens that span lines
    // carry the line they start on, so Pass below a two-line string is marked @3 while the string
    // has no mark. Numbers take no exponent: 1.5e3 splits into 1.5 and e3.
    const ScanCase cases[] = {
        {"PASS pass Pass Passes", "Pass=0 Pass=0 Pass=0 id(Passes)", ""},
        {"Texture SetTexture [_M] { combine texture }",
         "id(Texture) SetTexture=0 ref(_M) '{' Combine=0 Source=1 '}'", ""},
        {"SetTexture [_M] { combine previous alpha * texture\nAlpha, constant One } Texture",
         "SetTexture=0 ref(_M) '{' Combine=0 Source=4 '*' Source=5 ','@2 Source=2 One=0 '}' id(Texture)", ""},
        {"#line 12\nZWrite", "ZWrite=0@12", ""},
        {"#LINE\t7\r\nZWrite", "ZWrite=0@7", ""},
        // The count stays at the largest line rather than wrapping past it.
        {"#line 2147483646\nZWrite\nPass\n\"a\nb\"\n\nPass",
         "ZWrite=0@2147483646 Pass=0@2147483647 str(a\nb) Pass=0", ""},
        {"#line12", "id(#line12)", ""},
        {"\"a\nb\"\nPass", "str(a\nb) Pass=0@3", ""},
        {"[_Ref\nName] x", "ref(_Ref\nName) id(x)@2", ""},
        {"/* a /* b */ c */ Pass", "Pass=0", ""},
        {"/* a\n/* b\n*/ c */ Pass // tail\nPass", "Pass=0@3 Pass=0@4", ""},
        {"1.5e3 -.5 - 1 7. -2", "num(1.5) id(e3) num(-0.5) '-' num(1) num(7) '.' num(-2)", ""},
        {"ColorMask RGB ColorMask 0 ColorMask [_M] 0",
         "ColorMask=0 Mask=14 ColorMask=0 Mask=0 ColorMask=0 ref(_M) num(0)", ""},
        {"ColorMask rgba Blend ColorMask RGBX", "ColorMask=0 Mask=15 Blend=0 ColorMask=0 id(RGBX)", ""},
        {"ZTest LEqual Less ZTest On", "ZTest=0 Compare=4 id(Less) ZTest=0 True=1", ""},
        {"Stencil { Ref 2 Comp Always CompBack never Pass Replace ZFailBack DecrWrap } Pass",
         "Stencil=0 '{' Ref=0 num(2) Comp=0 Compare=8 Comp=2 Compare=1 StencilCommand=0 StencilOp=2 "
         "StencilCommand=8 StencilOp=7 '}' Pass=0",
         ""},
        {"Fog { Mode Off } Off", "Fog=0 '{' Mode=0 FogMode=0 '}' False=0", ""},
        {"Bind \"normal\", texcoord3 normal Bind \"v\", ATTR15",
         "Bind=0 str(normal) ',' Target=7 id(normal) Bind=0 str(v) ',' Target=27", ""},
        {"Blend SrcAlpha OneMinusSrcAlpha ConstantAlpha", "Blend=0 Factor=5 Factor=10 Factor=1", ""},
        {"BlendOp RevSub, HSLLuminosity", "BlendOp=0 Op=2 ',' Op=35", ""},
        {"2D 3d Rect Cube Any 2.5 2Dx", "Dim=2 Dim=3 Dim=2 Dim=4 Dim=5 num(2.5) Dim=2 id(x)", ""},
        {"ColorMaterial AmbientAndDiffuse Emission", "ColorMaterial=0 CMMode=2 Emission=0", ""},
        {"ColorMaterial Emission Emission", "ColorMaterial=0 CMMode=1 Emission=0", ""},
        {"a\r\nb\rc\nd", "id(a) id(b)@2 id(c)@3 id(d)@4", ""},
        {"On True Off False Cull Front Back", "True=1 True=1 False=0 False=0 Cull=0 Front=1 Back=2", ""},
        {"#warning careful here\r\nPass", "Pass=0@2", "W1:careful here;"},
        {"Pass\n#error broken\n", "Pass=0", "E2:broken;"},
        {"[unclosed \"unclosed", "'[' id(unclosed) '\"' id(unclosed)", ""},
        {"[a] [b \"c\" [ \"d", "ref(a) '[' id(b) str(c) '[' '\"' id(d)", ""},
        {"Vector Matrix SubProgram", "Vector=0 Matrix=0 SubProgram=0", ""},
        {"#lineup", "id(#lineup)", ""},
    };
    for (const ScanCase& c : cases)
    {
        const ScanResult result = Scan(c.source);
        EXPECT_EQ(result.tokens, c.tokens) << c.source;
        EXPECT_EQ(result.messages, c.messages) << c.source;
        // Unclosed brackets and quotes fall back to single characters, and finished #warning and
        // #error lines just report, so none of these sources may set the flag.
        EXPECT_FALSE(result.failed) << c.source;
    }
}

TEST(ShaderScanner, ZeroByteIsAnUndefinedCharacter)
{
    // The explicit length of 3 is needed, since a string made from the literal alone would end at
    // the zero byte.
    const ScanResult result = Scan(std::string("a\0b", 3));
    EXPECT_EQ(result.tokens, "id(a) Undefined=0 id(b)");
}

TEST(ShaderScanner, FailuresEndTheStreamAsParseErrors)
{
    const ScanCase cases[] = {
        {"Pass /* open", "Pass=0", "E1:Parse error: Block comment not closed (EOF in comment);"},
        {"Pass\n/* /* */\n", "Pass=0", "E3:Parse error: Block comment not closed (EOF in comment);"},
        {"Pass #line 5", "Pass=0", "E1:Parse error: EOF in #LINE directive;"},
        {"#warning\nPass", "", "E1:Parse error: #warning not terminated;"},
        {"#error no newline", "", "E1:Parse error: #error not terminated;"},
    };
    for (const ScanCase& c : cases)
    {
        const ScanResult result = Scan(c.source);
        EXPECT_EQ(result.tokens, c.tokens) << c.source;
        EXPECT_EQ(result.messages, c.messages) << c.source;
        EXPECT_TRUE(result.failed) << c.source;
    }
}

TEST(ShaderScanner, DeepCommentNestingNeedsNoStack)
{
    // The closings must bring the depth back to exactly zero: one level too many would swallow the
    // final Pass, and one too few would leave stray tokens before it. Recursion per level would
    // need 200000 frames at once.
    std::string source;
    for (int i = 0; i < 200000; ++i)
        source += "/*";
    for (int i = 0; i < 200000; ++i)
        source += "*/";
    source += " Pass";
    EXPECT_EQ(Scan(source).tokens, "Pass=0");
}

TEST(ShaderScanner, LongStringsGoToTheHeapPastTheBlock)
{
    const std::string code(3 * TokenStringAllocator::kBlockSize, 'x');
    const std::string source = "\"" + code + "\" \"" + code + "\" short";
    TokenStringAllocator strings;
    ShaderErrors messages;
    Scanner scanner(source.data(), source.size(), strings, messages);
    // All three tokens are taken before any text is checked, so a later allocation that moved or
    // overwrote earlier text would be caught.
    const Token first = scanner.Next();
    const Token second = scanner.Next();
    const Token third = scanner.Next();
    EXPECT_EQ(std::string(first.text, first.length), code);
    EXPECT_EQ(std::string(second.text, second.length), code);
    // This comparison reads up to a zero byte, so token text must be terminated as well as carry
    // its length.
    EXPECT_STREQ(third.text, "short");
    // One heap block for each string of three block sizes; the short identifier adds none.
    EXPECT_EQ(strings.GetHeapBlockCount(), 2u);
}
} // namespace
