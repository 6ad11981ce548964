/*
 * Splits shader source into tokens on demand: Next skips blanks and comments, picks a reader by
 * the first character, and lets the finished token decide how the following one is read. That
 * decision is the scanning context, which selects the keyword table a word is looked up in, so the
 * same word can give different kinds in different places. The tables are built once and shared by
 * the scanners, while cursor, line count and context belong to one scanner. A failure reports a
 * message and ends the stream for good, so later calls to Next keep answering the end token.
 */
#include "Runtime/Shaders/Vesperine/ShaderScanner.h"

#include <charconv>
#include <climits>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vesperine
{
namespace
{
// Names must be in capitals and no longer than kMaxKeywordLength: ApplyKeyword converts the source
// word to capitals before the lookup and never looks up longer words. The tables keep views of
// these names, so they must be literals or otherwise outlive the tables.
struct KeywordRow
{
    const char* name;
    int kind;
    int value;
};

// CONSTANTCOLOR and CONSTANTALPHA carry the same factor as ONE, and their ONEMINUS forms the same
// as ZERO, so a token does not tell them apart. Factor values run from 0 to 10, the range
// ShaderState clamps to.
constexpr KeywordRow kMainKeywords[] = {
    {"PROPERTIES", kTokenProperties, 0},
    {"RANGE", kTokenRange, 0},
    {"BIND", kTokenBind, 0},
    {"BINDCHANNELS", kTokenBindChannels, 0},
    {"TAGS", kTokenTags, 0},
    {"LOD", kTokenLod, 0},
    {"SHADER", kTokenShader, 0},
    {"SUBSHADER", kTokenSubShader, 0},
    {"CATEGORY", kTokenCategory, 0},
    {"FALLBACK", kTokenFallback, 0},
    {"DEPENDENCY", kTokenDependency, 0},
    {"CUSTOMEDITOR", kTokenCustomEditor, 0},
    {"ON", kTokenTrue, 1},
    {"TRUE", kTokenTrue, 1},
    {"OFF", kTokenFalse, 0},
    {"FALSE", kTokenFalse, 0},
    {"SEPARATESPECULAR", kTokenSeparateSpecular, 0},
    {"OFFSET", kTokenOffset, 0},
    {"NAME", kTokenName, 0},
    {"ZWRITE", kTokenZWrite, 0},
    {"ZTEST", kTokenZTest, 0},
    {"ALPHATEST", kTokenAlphaTest, 0},
    {"FOG", kTokenFog, 0},
    {"STENCIL", kTokenStencil, 0},
    {"COLORMASK", kTokenColorMask, 0},
    {"ALPHATOMASK", kTokenAlphaToMask, 0},
    {"CULL", kTokenCull, 0},
    {"FRONT", kTokenFront, 1},
    {"BACK", kTokenBack, 2},
    {"MATERIAL", kTokenMaterial, 0},
    {"AMBIENT", kTokenAmbient, 0},
    {"DIFFUSE", kTokenDiffuse, 0},
    {"SPECULAR", kTokenSpecular, 0},
    {"EMISSION", kTokenEmission, 0},
    {"SHININESS", kTokenShininess, 0},
    {"BLEND", kTokenBlend, 0},
    {"BLENDOP", kTokenBlendOp, 0},
    {"ZERO", kTokenBlendFactor, 0},
    {"ONE", kTokenBlendFactor, 1},
    {"DSTCOLOR", kTokenBlendFactor, 2},
    {"SRCCOLOR", kTokenBlendFactor, 3},
    {"ONEMINUSDSTCOLOR", kTokenBlendFactor, 4},
    {"SRCALPHA", kTokenBlendFactor, 5},
    {"ONEMINUSSRCCOLOR", kTokenBlendFactor, 6},
    {"DSTALPHA", kTokenBlendFactor, 7},
    {"ONEMINUSDSTALPHA", kTokenBlendFactor, 8},
    {"SRCALPHASATURATE", kTokenBlendFactor, 9},
    {"ONEMINUSSRCALPHA", kTokenBlendFactor, 10},
    {"CONSTANTCOLOR", kTokenBlendFactor, 1},
    {"ONEMINUSCONSTANTCOLOR", kTokenBlendFactor, 0},
    {"CONSTANTALPHA", kTokenBlendFactor, 1},
    {"ONEMINUSCONSTANTALPHA", kTokenBlendFactor, 0},
    {"COLORMATERIAL", kTokenColorMaterial, 0},
    {"COLOR", kTokenColor, 0},
    {"LIGHTING", kTokenLighting, 0},
    {"PASS", kTokenPass, 0},
    {"GRABPASS", kTokenGrabPass, 0},
    {"USEPASS", kTokenUsePass, 0},
    {"SETTEXTURE", kTokenSetTexture, 0},
    {"TEXGEN", kTokenTexGen, 0},
    {"LIGHTMAPMODE", kTokenLightmapMode, 0},
    {"PROGRAM", kTokenProgram, 0},
    {"SUBPROGRAM", kTokenSubProgram, 0},
    {"GPUPROGRAMID", kTokenGpuProgramID, 0},
};

// The position in this list is the token value, so the order is part of the contract with
// ShaderState: ADD is 0, SUB and REVSUB are 1 and 2, MIN and MAX 3 and 4, the logical operations 5
// to 20 and the advanced ones 21 to 35. Inserting a name in the middle would shift the ranges its
// device checks test.
constexpr const char* kBlendOperations[] = {
    "ADD",
    "SUB",
    "REVSUB",
    "MIN",
    "MAX",
    "LOGICALCLEAR",
    "LOGICALSET",
    "LOGICALCOPY",
    "LOGICALCOPYINVERTED",
    "LOGICALNOOP",
    "LOGICALINVERT",
    "LOGICALAND",
    "LOGICALNAND",
    "LOGICALOR",
    "LOGICALNOR",
    "LOGICALXOR",
    "LOGICALEQUIV",
    "LOGICALANDREVERSE",
    "LOGICALANDINVERTED",
    "LOGICALORREVERSE",
    "LOGICALORINVERTED",
    "MULTIPLY",
    "SCREEN",
    "OVERLAY",
    "DARKEN",
    "LIGHTEN",
    "COLORDODGE",
    "COLORBURN",
    "HARDLIGHT",
    "SOFTLIGHT",
    "DIFFERENCE",
    "EXCLUSION",
    "HSLHUE",
    "HSLSATURATION",
    "HSLCOLOR",
    "HSLLUMINOSITY",
};

constexpr KeywordRow kTextureDimensions[] = {
    {"2D", kTokenTextureDimension, 2},  {"RECT", kTokenTextureDimension, 2},
    {"3D", kTokenTextureDimension, 3},  {"CUBE", kTokenTextureDimension, 4},
    {"ANY", kTokenTextureDimension, 5},
};

// These modes share value 0, and keyword tokens carry no text, so the token tells that a mode was
// named but not which one.
constexpr KeywordRow kTexGenModes[] = {
    {"SPHEREMAP", kTokenTexGenMode, 0},    {"EYELINEAR", kTokenTexGenMode, 0},
    {"CUBEREFLECT", kTokenTexGenMode, 0},  {"CUBENORMAL", kTokenTexGenMode, 0},
    {"OBJECTLINEAR", kTokenTexGenMode, 0},
};

// These words are reserved in the main, compare and texture-stage tables alike, so there a name
// such as Vector or Keywords never comes back as an identifier.
constexpr KeywordRow kSubProgramKeywords[] = {
    {"FLOAT", kTokenFloat, 0},
    {"VECTOR", kTokenVector, 0},
    {"INT", kTokenInt, 0},
    {"MATRIX", kTokenMatrix, 0},
    {"MATRIXHALF", kTokenMatrixHalf, 0},
    {"KEYWORDS", kTokenKeywords, 0},
    {"CONSTBUFFER", kTokenConstBuffer, 0},
    {"BINDCB", kTokenBindCB, 0},
    {"SETBUFFER", kTokenSetBuffer, 0},
    {"GPUPROGRAMINDEX", kTokenGpuProgramIndex, 0},
    {"VECTORINT", kTokenVectorInt, 0},
    {"SCALARINT", kTokenScalarInt, 0},
    {"VECTORBOOL", kTokenVectorBool, 0},
    {"SCALARBOOL", kTokenScalarBool, 0},
    {"VECTORHALF", kTokenVectorHalf, 0},
    {"SCALARHALF", kTokenScalarHalf, 0},
    {"VECTORSHORT", kTokenVectorShort, 0},
    {"SCALARSHORT", kTokenScalarShort, 0},
};

// Left out of the plain main table, so a word like Less or Always stays an identifier unless
// ZTest, AlphaTest or a stencil block came before it. StencilBlock::IsUnset relies on ALWAYS being
// 8.
constexpr KeywordRow kCompareFunctions[] = {
    {"NEVER", kTokenCompareFunction, 1},   {"LESS", kTokenCompareFunction, 2},
    {"EQUAL", kTokenCompareFunction, 3},   {"LEQUAL", kTokenCompareFunction, 4},
    {"GREATER", kTokenCompareFunction, 5}, {"NOTEQUAL", kTokenCompareFunction, 6},
    {"GEQUAL", kTokenCompareFunction, 7},  {"ALWAYS", kTokenCompareFunction, 8},
};

// PASS and ZERO also stand in the main table with other kinds, a shader pass and a blend factor,
// which is why stencil blocks need a table of their own. An example of the command values:
// ZFAILFRONT is block 1 times 3 plus 2, so 5.
constexpr KeywordRow kStencilKeywords[] = {
    {"REF", kTokenStencilRef, 0},
    {"READMASK", kTokenStencilReadMask, 0},
    {"WRITEMASK", kTokenStencilWriteMask, 0},
    {"COMP", kTokenStencilComp, 0},
    {"COMPFRONT", kTokenStencilComp, 1},
    {"COMPBACK", kTokenStencilComp, 2},
    {"PASS", kTokenStencilOpCommand, 0},
    {"FAIL", kTokenStencilOpCommand, 1},
    {"ZFAIL", kTokenStencilOpCommand, 2},
    {"PASSFRONT", kTokenStencilOpCommand, 3},
    {"FAILFRONT", kTokenStencilOpCommand, 4},
    {"ZFAILFRONT", kTokenStencilOpCommand, 5},
    {"PASSBACK", kTokenStencilOpCommand, 6},
    {"FAILBACK", kTokenStencilOpCommand, 7},
    {"ZFAILBACK", kTokenStencilOpCommand, 8},
    {"KEEP", kTokenStencilOperation, 0},
    {"ZERO", kTokenStencilOperation, 1},
    {"REPLACE", kTokenStencilOperation, 2},
    {"INCRSAT", kTokenStencilOperation, 3},
    {"DECRSAT", kTokenStencilOperation, 4},
    {"INVERT", kTokenStencilOperation, 5},
    {"INCRWRAP", kTokenStencilOperation, 6},
    {"DECRWRAP", kTokenStencilOperation, 7},
};

// OFF is a fog mode with value 0 here, whereas in the main table it reads as kTokenFalse.
constexpr KeywordRow kFogKeywords[] = {
    {"COLOR", kTokenColor, 0},      {"MODE", kTokenFogMode, 0},      {"DENSITY", kTokenFogDensity, 0},
    {"RANGE", kTokenRange, 0},      {"OFF", kTokenFogModeValue, 0},  {"LINEAR", kTokenFogModeValue, 1},
    {"EXP", kTokenFogModeValue, 2}, {"EXP2", kTokenFogModeValue, 3}, {"GLOBAL", kTokenFogModeValue, 255},
};

constexpr KeywordRow kColorMaterialKeywords[] = {
    {"EMISSION", kTokenColorMaterialMode, 1},
    {"AMBIENTANDDIFFUSE", kTokenColorMaterialMode, 2},
};

// ONE is a kind of its own here instead of a blend factor, and CONSTANTCOLOR likewise. The source
// values must stay within 0 to 3, because ScanWord adds 4 to mark the alpha form.
constexpr KeywordRow kTextureStageKeywords[] = {
    {"BIND", kTokenBind, 0},
    {"SETTEXTURE", kTokenSetTexture, 0},
    {"CONSTANTCOLOR", kTokenConstantColor, 0},
    {"COMBINE", kTokenCombine, 0},
    {"PREVIOUS", kTokenCombinerSource, 0},
    {"TEXTURE", kTokenCombinerSource, 1},
    {"CONSTANT", kTokenCombinerSource, 2},
    {"PRIMARY", kTokenCombinerSource, 3},
    {"ONE", kTokenOne, 0},
    {"QUAD", kTokenQuad, 0},
    {"DOUBLE", kTokenDouble, 0},
    {"LERP", kTokenLerp, 0},
    {"DOT3", kTokenDot3, 0},
    {"DOT3RGBA", kTokenDot3RGBA, 0},
    {"LIGHTMAPMODE", kTokenLightmapMode, 0},
    {"TEXGEN", kTokenTexGen, 0},
};

struct KeywordValue
{
    int kind;
    int value;
};
using KeywordTable = std::unordered_map<std::string_view, KeywordValue>;

// emplace leaves an existing key alone, so when two lists name the same word the one added first
// wins, and adding the same list twice changes nothing.
template <size_t N> void AddRows(KeywordTable& table, const KeywordRow (&rows)[N])
{
    for (const KeywordRow& row : rows)
        table.emplace(row.name, KeywordValue{row.kind, row.value});
}

// The compare table extends the main one instead of replacing it, because other words can follow
// too: in "AlphaTest Off" the second word must still read as kTokenFalse.
KeywordTable MakeMainTable(bool withCompare)
{
    KeywordTable table;
    AddRows(table, kMainKeywords);
    for (size_t i = 0; i < std::size(kBlendOperations); ++i)
        table.emplace(kBlendOperations[i], KeywordValue{kTokenBlendOperation, static_cast<int>(i)});
    AddRows(table, kTextureDimensions);
    AddRows(table, kTexGenModes);
    AddRows(table, kSubProgramKeywords);
    if (withCompare)
        AddRows(table, kCompareFunctions);
    return table;
}

// Bare TEXCOORD has value 3 and differs from TEXCOORD0, which has 4. The numbered names fill the
// rest without gaps: TEXCOORD7 is 11, ATTR0 is 12 and ATTR15 is 27.
KeywordTable MakeChannelTable()
{
    KeywordTable table;
    static const std::string names[] = {
        "VERTEX", "COLOR", "COLOR0", "NORMAL", "TEXCOORD",
    };
    const int values[] = {0, 1, 1, 2, 3};
    for (size_t i = 0; i < std::size(names); ++i)
        table.emplace(names[i], KeywordValue{kTokenChannelTarget, values[i]});
    // The table's keys are views, so the strings built here need static storage; as locals they
    // would leave the keys dangling once the function returns.
    static std::string numbered[8 + 16];
    for (int i = 0; i < 8; ++i)
    {
        numbered[i] = "TEXCOORD" + std::to_string(i);
        table.emplace(numbered[i], KeywordValue{kTokenChannelTarget, 4 + i});
    }
    for (int i = 0; i < 16; ++i)
    {
        numbered[8 + i] = "ATTR" + std::to_string(i);
        table.emplace(numbered[8 + i], KeywordValue{kTokenChannelTarget, 12 + i});
    }
    return table;
}

// Takes exactly three lists; a caller with fewer repeats one, which AddRows makes harmless.
template <size_t N, size_t M, size_t K>
KeywordTable MakeTable(const KeywordRow (&a)[N], const KeywordRow (&b)[M], const KeywordRow (&c)[K])
{
    KeywordTable table;
    AddRows(table, a);
    AddRows(table, b);
    AddRows(table, c);
    return table;
}

// One table for each context that has its own words. The colour-mask context has none and uses the
// main table for whatever ScanColorMask turns down.
struct KeywordTables
{
    KeywordTable main = MakeMainTable(false);
    KeywordTable compare = MakeMainTable(true);
    KeywordTable stencil = MakeTable(kStencilKeywords, kCompareFunctions, kCompareFunctions);
    KeywordTable fog = MakeTable(kFogKeywords, kFogKeywords, kFogKeywords);
    KeywordTable channel = MakeChannelTable();
    KeywordTable colorMaterial =
        MakeTable(kColorMaterialKeywords, kColorMaterialKeywords, kColorMaterialKeywords);
    KeywordTable textureStage = MakeTable(kTextureStageKeywords, kTextureDimensions, kSubProgramKeywords);

    // The texture stage needs a fourth list, more than MakeTable takes, so it is added once the
    // member initialisers have run.
    KeywordTables() { AddRows(textureStage, kTexGenModes); }
};

// Built on the first call; the language runs this initialisation once even if several threads
// arrive together, and afterwards the tables are only read.
const KeywordTables& Tables()
{
    static const KeywordTables tables;
    return tables;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_';
}

// Handles ASCII letters only, independent of the locale; other bytes pass through unchanged. As
// IsWordChar refuses bytes above 127 as well, such a byte outside strings and comments becomes a
// single-character token.
char UpperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the bytes at p (up to end) spell word, in any letter case.
bool StartsWithWord(const char* p, const char* end, const char* word)
{
    // Only the source side is converted, so word has to be given in capitals. A match says nothing
    // about what follows it; callers check for themselves that the word ends there.
    for (; *word != 0; ++p, ++word)
    {
        if (p == end || UpperCase(*p) != *word)
            return false;
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
}

// The longest keyword; longer words are identifiers.
constexpr size_t kMaxKeywordLength = 24;
} // namespace

// The source is referenced, not copied, so it must outlive the scanner. It needs no terminating
// zero, because the look-ahead tests compare with m_End before they read.
Scanner::Scanner(const char* source, size_t length, TokenStringAllocator& strings, ShaderErrors& messages)
    : m_Cursor(source), m_End(source + length), m_Strings(strings), m_Messages(messages)
{
}

// A CR directly before an LF is passed over and the LF counts, so CR LF, a lone LF and a lone CR
// are one line each: "a\r\nb\rc\n" counts three. The cursor is left for the caller to move.
void Scanner::CountLineAt(const char* p)
{
    if (*p == '\n' || (*p == '\r' && (p + 1 == m_End || p[1] != '\n')))
        AddLines(1);
}

// Compares with the room left instead of adding first, as signed overflow is undefined. The
// subtraction itself cannot overflow, because m_Line starts at 1 and "#line" reads no sign.
void Scanner::AddLines(int lines)
{
    m_Line = lines > INT_MAX - m_Line ? INT_MAX : m_Line + lines;
}

// Returns false in every case so that callers can fail and return in one statement. The message
// carries the current line, which for an unclosed comment is where the input ran out, not where
// the comment began.
bool Scanner::Fail(const char* reason)
{
    m_Messages.AddShaderError(std::string("Parse error: ") + reason, m_Line, false);
    m_Failed = true;
    m_Ended = true;
    return false;
}

// False means that Fail was called. Plain end of input returns true, so Next has to test the
// cursor against m_End itself.
bool Scanner::SkipSpaceAndComments()
{
    while (m_Cursor != m_End)
    {
        const char c = *m_Cursor;
        if (IsSpace(c))
        {
            CountLineAt(m_Cursor);
            ++m_Cursor;
        }
        else if (c == '/' && m_Cursor + 1 != m_End && m_Cursor[1] == '/')
        {
            // Stops in front of the line feed without consuming it; the blank branch then takes it
            // and counts the line.
            while (m_Cursor != m_End && *m_Cursor != '\n')
                ++m_Cursor;
        }
        else if (c == '/' && m_Cursor + 1 != m_End && m_Cursor[1] == '*')
        {
            // Nested comments are counted, never recursed into.
            size_t depth = 1;
            m_Cursor += 2;
            while (depth != 0)
            {
                if (m_Cursor == m_End)
                    return Fail("Block comment not closed (EOF in comment)");
                if (*m_Cursor == '/' && m_Cursor + 1 != m_End && m_Cursor[1] == '*')
                {
                    ++depth;
                    m_Cursor += 2;
                }
                else if (*m_Cursor == '*' && m_Cursor + 1 != m_End && m_Cursor[1] == '/')
                {
                    --depth;
                    m_Cursor += 2;
                }
                else
                {
                    CountLineAt(m_Cursor);
                    ++m_Cursor;
                }
            }
        }
        else
            return true;
    }
    return true;
}

// The copy lets token text outlive the source buffer, for as long as the allocator keeps it. On
// failure the half-filled token never reaches the caller, because Next drops it and answers the
// end token.
bool Scanner::CopyText(Token& token, const char* text, size_t length)
{
    const char* copy = m_Strings.Copy(text, length);
    if (copy == nullptr)
        return Fail("out of dynamic memory in yy_get_next_buffer()");
    token.text = copy;
    token.length = length;
    return true;
}

// nameLength includes the '#', so it is 8 for "#warning". The message is the rest of the line
// without leading blanks or the CR of a CR LF ending: "#warning  abc" gives "abc".
void Scanner::ScanMessageDirective(size_t nameLength, bool warning)
{
    const char* p = m_Cursor + nameLength;
    while (p != m_End && (*p == ' ' || *p == '\t'))
        ++p;
    const char* text = p;
    while (p != m_End && *p != '\n')
        ++p;
    const char* textEnd = p;
    if (textEnd != text && textEnd[-1] == '\r')
        --textEnd;
    // Both a line feed and some text are required, so a directive on a last line without a line
    // ending fails the scan, and so does one with nothing after its name.
    if (p == m_End || textEnd == text)
    {
        m_Cursor = p;
        Fail(warning ? "#warning not terminated" : "#error not terminated");
        return;
    }
    // Reported before the line is counted, so that the message carries the directive's own line.
    m_Messages.AddShaderError(std::string(text, textEnd), m_Line, warning);
    m_Cursor = p + 1;
    AddLines(1);
}

void Scanner::ScanLineDirective(const char* afterName)
{
    const char* p = afterName;
    while (p != m_End && (*p == ' ' || *p == '\t'))
        ++p;
    long long number = 0;
    int digits = 0;
    for (; p != m_End && IsDigit(*p) && digits < 255; ++p, ++digits)
    {
        // Once the value has passed INT_MAX it stops growing, which keeps the multiplication far
        // inside long long however many digits follow. The exact value no longer matters then, as
        // it is cut to INT_MAX below.
        if (number <= INT_MAX)
            number = number * 10 + (*p - '0');
    }
    if (p == m_End)
    {
        m_Cursor = p;
        Fail("EOF in #LINE directive");
        return;
    }
    if (digits == 0)
    {
        // No number: the line count stays, and scanning goes on after the blanks.
        m_Cursor = p;
        return;
    }
    m_Line = number > INT_MAX ? INT_MAX : static_cast<int>(number);
    // The character that ends the number is not counted; a CR LF pair ends it
    // as one, so files with either line ending number alike.
    m_Cursor = p + 1;
    if (*p == '\r' && m_Cursor != m_End && *m_Cursor == '\n')
        ++m_Cursor;
}

// Reads a directive at '#'; handled is false when the text is an identifier.
void Scanner::ScanDirective(bool& handled)
{
    handled = true;
    const char* p = m_Cursor;
    auto followedByWordChar = [this](const char* q) { return q != m_End && IsWordChar(*q); };
    // "#line" must be followed by a blank or tab, while the other two only must not run on into a
    // longer word: "#errors" is left to ScanWord, which accepts '#' as a first character.
    if (StartsWithWord(p, m_End, "#LINE") && p + 5 != m_End && (p[5] == ' ' || p[5] == '\t'))
        ScanLineDirective(p + 5);
    else if (StartsWithWord(p, m_End, "#WARNING") && !followedByWordChar(p + 8))
        ScanMessageDirective(8, true);
    else if (StartsWithWord(p, m_End, "#ERROR") && !followedByWordChar(p + 6))
        ScanMessageDirective(6, false);
    else
        handled = false;
}

// The token text is what lies between the delimiters, line breaks included. There are no escapes:
// a backslash before the closing character does not keep it from closing.
bool Scanner::ScanDelimited(Token& token, char close, int kind)
{
    const char* start = m_Cursor + 1;
    const char* p = start;
    int lines = 0;
    // Once a closing character was not found, none follows any later opening
    // one either: the rest of the input is not scanned again for it.
    bool& unclosed = close == '"' ? m_NoClosingQuote : m_NoClosingBracket;
    // Lines are counted apart and added only once the closing character is found. If it is
    // missing, just the opening character is consumed, and the line breaks behind it are counted
    // when scanning reaches them.
    for (; !unclosed && p != m_End && *p != close; ++p)
    {
        if (*p == '\n' || (*p == '\r' && (p + 1 == m_End || p[1] != '\n')))
            ++lines;
    }
    if (unclosed || p == m_End)
    {
        // Not closed: the opening character stands alone.
        unclosed = true;
        token.kind = static_cast<unsigned char>(*m_Cursor);
        ++m_Cursor;
        return true;
    }
    token.kind = kind;
    if (!CopyText(token, start, static_cast<size_t>(p - start)))
        return false;
    AddLines(lines);
    m_Cursor = p + 1;
    return true;
}

bool Scanner::ScanNumber(Token& token)
{
    const char* p = m_Cursor;
    if (*p == '-')
        ++p;
    while (p != m_End && IsDigit(*p))
        ++p;
    // The point belongs to the number only if a digit follows, so "1." gives the number 1 and then
    // a '.' token. For ".5" the loop above has read nothing and the number starts here.
    if (p + 1 < m_End && *p == '.' && IsDigit(p[1]))
    {
        ++p;
        while (p != m_End && IsDigit(*p))
            ++p;
    }
    float value = 0.0f;
    // from_chars ignores the locale and needs no terminating zero, so it can read straight from
    // the source. It leaves value untouched when the result is out of range, hence the replacement
    // below.
    const std::from_chars_result result = std::from_chars(m_Cursor, p, value);
    if (result.ec == std::errc::result_out_of_range)
        value = *m_Cursor == '-' ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    token.kind = kTokenNumber;
    token.number = value;
    m_Cursor = p;
    return true;
}

// Unlike in the other readers, false is no failure: neither token nor cursor has changed, and Next
// goes on to try the remaining forms. "RGB" gives 8 + 4 + 2 = 14, and "0" gives 0.
bool Scanner::ScanColorMask(Token& token)
{
    const char* p = m_Cursor;
    int mask = 0;
    for (; p != m_End; ++p)
    {
        const char c = UpperCase(*p);
        if (c == 'R')
            mask |= 8;
        else if (c == 'G')
            mask |= 4;
        else if (c == 'B')
            mask |= 2;
        else if (c == 'A')
            mask |= 1;
        else if (c != '0')
            break;
    }
    // Guards against taking the start of something longer: "Red" begins with R but must stay a
    // word, and "0.5" begins with 0 but must stay a number.
    const bool wordGoesOn = p != m_End && (IsWordChar(*p) || (*p == '.' && p + 1 != m_End && IsDigit(p[1])));
    if (p == m_Cursor || wordGoesOn)
        return false;
    token.kind = kTokenColorMaskValue;
    token.value = mask;
    m_Cursor = p;
    return true;
}

void Scanner::ApplyKeyword(Token& token, const char* end)
{
    const size_t length = static_cast<size_t>(end - m_Cursor);
    token.kind = kTokenIdentifier;
    // Also keeps the copy below within its fixed buffer, so this test must come before it.
    if (length > kMaxKeywordLength)
        return;
    char upper[kMaxKeywordLength];
    for (size_t i = 0; i < length; ++i)
        upper[i] = UpperCase(m_Cursor[i]);
    const KeywordTables& tables = Tables();
    const KeywordTable* table = &tables.main;
    switch (m_Context)
    {
    case kContextCompare:
        table = &tables.compare;
        break;
    case kContextStencil:
        table = &tables.stencil;
        break;
    case kContextFog:
        table = &tables.fog;
        break;
    case kContextChannel:
        table = &tables.channel;
        break;
    case kContextColorMaterial:
        table = &tables.colorMaterial;
        break;
    case kContextTextureStage:
        table = &tables.textureStage;
        break;
    default:
        break;
    }
    auto found = table->find(std::string_view(upper, length));
    // The context lasts for one token, and a word that is no mode, such as a command that follows,
    // would otherwise come back as an identifier.
    if (found == table->end() && m_Context == kContextColorMaterial)
    {
        // Anything but a colour-material mode reads as in the main context.
        table = &tables.main;
        found = table->find(std::string_view(upper, length));
    }
    if (found == table->end())
        return;
    token.kind = found->second.kind;
    token.value = found->second.value;
}

// The first character is taken unchecked, since Next has tested it and it may be a '#'. Keywords
// leave the token text empty; an identifier is copied as spelled in the source.
bool Scanner::ScanWord(Token& token)
{
    const char* end = m_Cursor + 1;
    while (end != m_End && IsWordChar(*end))
        ++end;
    ApplyKeyword(token, end);
    if (token.kind == kTokenCombinerSource)
    {
        // "<source> Alpha" is one token: the alpha of that source.
        const char* p = end;
        int lines = 0;
        while (p != m_End && IsSpace(*p))
        {
            if (*p == '\n' || (*p == '\r' && (p + 1 == m_End || p[1] != '\n')))
                ++lines;
            ++p;
        }
        // Only blanks and line breaks may stand between the two words; a comment there leaves them
        // apart. "Texture Alpha" becomes value 1 + 4 = 5, while in "Texture AlphaX" the second
        // word is left for the next token.
        if (p != end && StartsWithWord(p, m_End, "ALPHA") && !(p + 5 != m_End && IsWordChar(p[5])))
        {
            token.value += 4;
            AddLines(lines);
            end = p + 5;
        }
    }
    if (token.kind == kTokenIdentifier && !CopyText(token, m_Cursor, static_cast<size_t>(end - m_Cursor)))
        return false;
    m_Cursor = end;
    return true;
}

// Leaves the old context first and enters a new one second, so a token that does both ends up in
// the new one. In "ZTest Less" the first word enters the compare context and the second returns to
// main. After Bind, the channel context outlasts strings and commas until a channel target
// arrives.
void Scanner::SwitchAfterToken(const Token& token, Context before)
{
    if (token.kind == '}' &&
        (before == kContextStencil || before == kContextFog || before == kContextTextureStage))
        m_Context = kContextMain;
    else if (before == kContextCompare || before == kContextColorMask || before == kContextColorMaterial)
        m_Context = kContextMain;
    else if (before == kContextChannel && token.kind == kTokenChannelTarget)
        m_Context = kContextMain;

    switch (token.kind)
    {
    case kTokenBind:
        m_Context = kContextChannel;
        break;
    case kTokenZTest:
    case kTokenAlphaTest:
        m_Context = kContextCompare;
        break;
    case kTokenFog:
        m_Context = kContextFog;
        break;
    case kTokenStencil:
        m_Context = kContextStencil;
        break;
    case kTokenColorMask:
        m_Context = kContextColorMask;
        break;
    case kTokenColorMaterial:
        m_Context = kContextColorMaterial;
        break;
    case kTokenSetTexture:
        m_Context = kContextTextureStage;
        break;
    default:
        break;
    }
}

Token Scanner::Next()
{
    Token token;
    for (;;)
    {
        if (m_Ended || !SkipSpaceAndComments() || m_Cursor == m_End)
        {
            m_Ended = true;
            token.kind = kTokenEnd;
            token.line = m_Line;
            return token;
        }
        // Starts afresh on each round, since a reader that failed may have left a partly filled
        // token behind.
        token = Token();
        token.line = m_Line;
        const Context before = m_Context;
        const char c = *m_Cursor;
        // Elsewhere a '#' begins an ordinary word. A handled directive never reaches
        // SwitchAfterToken, so one placed between ZTest and its function leaves the compare
        // context in force.
        const bool directives = before == kContextMain || before == kContextCompare;
        if (c == '#' && directives)
        {
            bool handled = false;
            ScanDirective(handled);
            if (handled)
                continue;
        }
        // "2D" and "3D" start with a digit and so can never reach the keyword lookup. They are
        // caught ahead of the number test, which would split them into a number and a word.
        const bool dimensions = before == kContextMain || before == kContextCompare ||
                                before == kContextTextureStage || before == kContextColorMask;
        bool ok = true;
        // Must come first: "0" would otherwise read as a number and "RGB" as an identifier.
        if (before == kContextColorMask && ScanColorMask(token))
            ok = true;
        else if (dimensions && (c == '2' || c == '3') && m_Cursor + 1 != m_End &&
                 UpperCase(m_Cursor[1]) == 'D')
        {
            token.kind = kTokenTextureDimension;
            token.value = c == '2' ? 2 : 3;
            m_Cursor += 2;
        }
        else if (IsLetter(c) || c == '_' || c == '#')
            ok = ScanWord(token);
        else if (IsDigit(c) || (c == '.' && m_Cursor + 1 != m_End && IsDigit(m_Cursor[1])) ||
                 (c == '-' && m_Cursor + 1 != m_End &&
                  (IsDigit(m_Cursor[1]) ||
                   (m_Cursor[1] == '.' && m_Cursor + 2 != m_End && IsDigit(m_Cursor[2])))))
            ok = ScanNumber(token);
        else if (c == '"')
            ok = ScanDelimited(token, '"', kTokenString);
        else if (c == '[')
            ok = ScanDelimited(token, ']', kTokenReference);
        else
        {
            // A zero byte passed on as itself would equal kTokenEnd and look like the end of the
            // source.
            token.kind = c == 0 ? static_cast<int>(kTokenUndefinedCharacter) : static_cast<unsigned char>(c);
            ++m_Cursor;
        }
        // The readers give false only after Fail, so the next round finds m_Ended set and answers
        // the end token.
        if (!ok)
            continue;
        SwitchAfterToken(token, before);
        return token;
    }
}
} // namespace Vesperine
