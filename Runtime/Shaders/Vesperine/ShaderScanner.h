#pragma once

#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/TokenStringAllocator.h"

#include <cstddef>

namespace Vesperine
{
// Token kinds of the shader language. Kinds 1 to 255 are single characters
// (the byte itself); 0 ends the stream. Keywords match in any letter case;
// several keywords share one kind and differ by value.
enum TokenKind : int
{
    kTokenEnd = 0,
    kTokenUndefinedCharacter = 256, // a zero byte inside the source
    kTokenIdentifier = 258,
    kTokenString,
    kTokenReference, // [name]
    kTokenNumber,
    // Main context.
    kTokenProperties,
    kTokenRange,
    kTokenBind,
    kTokenBindChannels,
    kTokenTags,
    kTokenLod,
    kTokenShader,
    kTokenSubShader,
    kTokenCategory,
    kTokenFallback,
    kTokenDependency,
    kTokenCustomEditor,
    kTokenTrue,  // ON, TRUE
    kTokenFalse, // OFF, FALSE
    kTokenSeparateSpecular,
    kTokenOffset,
    kTokenName,
    kTokenZWrite,
    kTokenZTest,
    kTokenAlphaTest,
    kTokenFog,
    kTokenStencil,
    kTokenColorMask,
    kTokenAlphaToMask,
    kTokenCull,
    kTokenFront, // value 1
    kTokenBack,  // value 2
    kTokenMaterial,
    kTokenAmbient,
    kTokenDiffuse,
    kTokenSpecular,
    kTokenEmission,
    kTokenShininess,
    kTokenBlend,
    kTokenBlendOp,
    kTokenBlendFactor,    // value: the factor
    kTokenBlendOperation, // value: the operation
    kTokenColorMaterial,
    kTokenColor,
    kTokenLighting,
    kTokenPass,
    kTokenGrabPass,
    kTokenUsePass,
    kTokenSetTexture,
    kTokenTextureDimension, // value: 2 2D and RECT, 3 3D, 4 CUBE, 5 ANY
    kTokenTexGen,
    kTokenTexGenMode,
    kTokenLightmapMode,
    kTokenProgram,
    kTokenSubProgram,
    kTokenGpuProgramID,
    // Sub-program contents (main and texture-stage contexts).
    kTokenFloat,
    kTokenVector,
    kTokenInt,
    kTokenMatrix,
    kTokenMatrixHalf,
    kTokenKeywords,
    kTokenConstBuffer,
    kTokenBindCB,
    kTokenSetBuffer,
    kTokenGpuProgramIndex,
    kTokenVectorInt,
    kTokenScalarInt,
    kTokenVectorBool,
    kTokenScalarBool,
    kTokenVectorHalf,
    kTokenScalarHalf,
    kTokenVectorShort,
    kTokenScalarShort,
    // Compare and stencil contexts.
    kTokenCompareFunction, // value 1 Never to 8 Always
    kTokenStencilRef,
    kTokenStencilReadMask,
    kTokenStencilWriteMask,
    kTokenStencilComp,      // value: block (0 both faces, 1 front, 2 back)
    kTokenStencilOpCommand, // value: block * 3 + (0 pass, 1 fail, 2 depth fail)
    kTokenStencilOperation, // value 0 Keep to 7 DecrWrap
    // Fog context (COLOR and RANGE keep their main kinds).
    kTokenFogMode,
    kTokenFogDensity,
    kTokenFogModeValue, // value 0 Off, 1 Linear, 2 Exp, 3 Exp2, 255 Global
    // One-token contexts.
    kTokenChannelTarget,     // value 0 to 27
    kTokenColorMaskValue,    // value: R 8 + G 4 + B 2 + A 1
    kTokenColorMaterialMode, // value 1 Emission, 2 AmbientAndDiffuse
    // Texture-stage context.
    kTokenConstantColor,
    kTokenCombine,
    kTokenCombinerSource, // value 0 to 3, 4 to 7 for "<source> Alpha"
    kTokenOne,
    kTokenQuad,
    kTokenDouble,
    kTokenLerp,
    kTokenDot3,
    kTokenDot3RGBA,
};

struct Token
{
    int kind = kTokenEnd;
    int value = 0;         // keyword value
    float number = 0.0f;   // numbers
    const char* text = ""; // identifiers, strings, references: zero-terminated
    size_t length = 0;
    int line = 1; // the line the token starts on
};

// Splits one source into tokens, line by line ("#line N" renumbers), with the
// scanning contexts the language switches between. Directives "#warning" and
// "#error" add their text to the messages. A comment or directive the input
// ends inside is reported as "Parse error: <reason>" (error) and ends the
// stream; the scanner then counts as failed. Strings live in the allocator.
class Scanner
{
public:
    Scanner(const char* source, size_t length, TokenStringAllocator& strings, ShaderErrors& messages);

    Token Next();
    int GetLine() const { return m_Line; }
    // Where scanning goes on: just past the last token returned (tools cut source text there).
    const char* GetCursor() const { return m_Cursor; }
    bool HasFailed() const { return m_Failed; }

private:
    enum Context
    {
        kContextMain,
        kContextCompare,
        kContextStencil,
        kContextFog,
        kContextChannel,
        kContextColorMask,
        kContextColorMaterial,
        kContextTextureStage,
    };

    bool SkipSpaceAndComments();
    void CountLineAt(const char* p);
    // Moves the line count on; a "#line" near INT_MAX keeps it there rather than wrapping.
    void AddLines(int lines);
    void ScanDirective(bool& handled);
    void ScanMessageDirective(size_t nameLength, bool warning);
    void ScanLineDirective(const char* afterName);
    bool ScanWord(Token& token);
    bool ScanNumber(Token& token);
    bool ScanDelimited(Token& token, char close, int kind);
    bool ScanColorMask(Token& token);
    void ApplyKeyword(Token& token, const char* end);
    void SwitchAfterToken(const Token& token, Context before);
    bool Fail(const char* reason);
    bool CopyText(Token& token, const char* text, size_t length);

    const char* m_Cursor;
    const char* m_End;
    TokenStringAllocator& m_Strings;
    ShaderErrors& m_Messages;
    Context m_Context = kContextMain;
    int m_Line = 1;
    bool m_Failed = false;
    bool m_Ended = false;
    bool m_NoClosingQuote = false;
    bool m_NoClosingBracket = false;
};
} // namespace Vesperine
