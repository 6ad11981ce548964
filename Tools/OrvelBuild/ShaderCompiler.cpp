#include "Tools/OrvelBuild/ShaderCompiler.h"

#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Runtime/Shaders/Vesperine/ShaderScanner.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Tools/OrvelBuild/GlslCheck.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vesperine;

namespace
{
// The sub-program APIs compiled into records, and the record type each becomes, for one kind of
// program (vp, fp) or for any (null). Another back end's text sub-programs get a row of their own
// here.
struct RecordedApi
{
    const char* api;
    const char* program;
    int programType;
};
constexpr RecordedApi kRecordedApis[] = {
    {"gles3 ", nullptr, 4}, {"gles ", nullptr, 5}, {"metal ", "vp", 23}, {"metal ", "fp", 24}};

int RecordTypeOf(const std::string& api, const std::string& program)
{
    for (const RecordedApi& row : kRecordedApis)
        if (api == row.api && (row.program == nullptr || program == row.program))
            return row.programType;
    return 0;
}

// One "SubProgram "api" { ... }" of the source: where its body lies and what it is for.
struct SubProgramText
{
    std::string api;
    std::string program; // the enclosing Program's type ("vp", "fp", ...)
    size_t bodyBegin = 0;
    size_t bodyEnd = 0; // at its closing brace
};

// Finds every sub-program with the engine's scanner, so strings, comments and
// directives are read exactly as the parser reads them.
std::vector<SubProgramText> FindSubPrograms(const std::string& source)
{
    TokenStringAllocator strings;
    ShaderErrors messages;
    Scanner scanner(source.data(), source.size(), strings, messages);
    std::vector<SubProgramText> found;
    std::string program;
    auto offset = [&] { return size_t(scanner.GetCursor() - source.data()); };
    for (Token token = scanner.Next(); token.kind != kTokenEnd; token = scanner.Next())
    {
        if (token.kind == kTokenProgram && (token = scanner.Next()).kind == kTokenString)
            program = token.text;
        if (token.kind != kTokenSubProgram)
            continue;
        SubProgramText sub;
        sub.program = program;
        if ((token = scanner.Next()).kind != kTokenString)
            continue;
        sub.api = token.text;
        if (scanner.Next().kind != '{')
            continue;
        sub.bodyBegin = offset();
        int depth = 1;
        while (depth > 0 && (token = scanner.Next()).kind != kTokenEnd)
            depth += token.kind == '{' ? 1 : token.kind == '}' ? -1 : 0;
        if (depth != 0)
            break;
        sub.bodyEnd = offset() - 1;
        found.push_back(std::move(sub));
    }
    return found;
}

// The sub-program a body parses to, read by the engine's parser on its own; null when it has none.
std::unique_ptr<ParserSubProgram> ParseBody(const SubProgramText& sub, const std::string& body)
{
    const std::string shader = "Shader \"\" { SubShader { Pass { Program \"" + sub.program +
                               "\" { SubProgram \"" + sub.api + "\" {" + body + "} } } } }";
    ShaderErrors messages;
    ShaderParseOptions options;
    options.renderer = -1; // a renderer without a name of its own keeps every sub-program
    std::unique_ptr<ParserShader> parsed = ParseShaderSource(shader.data(), shader.size(), options, messages);
    if (parsed == nullptr || parsed->subShaders.empty() || parsed->subShaders[0]->passes.empty())
        return nullptr;
    auto* pass = dynamic_cast<ParserPass*>(parsed->subShaders[0]->passes[0].get());
    if (pass == nullptr)
        return nullptr;
    for (std::unique_ptr<ParserProgram>& program : pass->programs)
        if (program != nullptr && !program->subPrograms.empty())
            return std::move(program->subPrograms[0]);
    return nullptr;
}
int LineAt(const std::string& source, size_t offset)
{
    return 1 + int(std::count(source.begin(), source.begin() + std::min(offset, source.size()), '\n'));
}

// Compiles an OpenGL ES program's text on the check's context; false with the error at its line of
// the source (the sub-program's where the driver names none).
bool CheckGlsl(GlslCheck& glsl, const std::string& source, const SubProgramText& sub, const std::string& code,
               ShaderCompileError& error)
{
    if (code.find("VERTEX") == std::string::npos)
        return true; // no program of its own (the other stage's sub-program holds the text)
    GlslCheck::Failure failure;
    if (glsl.Check(code, sub.api == "gles ", failure))
        return true;
    const size_t codeAt = source.find(code.substr(0, code.find('\n')), sub.bodyBegin);
    const int codeLine = LineAt(source, codeAt == std::string::npos ? sub.bodyBegin : codeAt);
    error = {"SubProgram \"" + sub.api + "\": " + failure.message,
             failure.codeLine > 0 ? codeLine + failure.codeLine - 1 : codeLine};
    return false;
}
// A real-time lightmap variant runs only for a renderer the GI build gave a
// lightmap, whose mesh it has checked for real-time UVs: its channels are not
// what every mesh under the shader must have.
bool IsRealtimeLightmapVariant(const ParserSubProgram& program)
{
    return std::find(program.keywords.begin(), program.keywords.end(), "DYNAMICLIGHTMAP_ON") !=
           program.keywords.end();
}

// The meta pass is drawn only into GI systems' albedo and emission images,
// for renderers whose real-time UVs the GI build has checked.
bool IsMetaPass(const ParserPass& pass)
{
    const auto lightMode = pass.state.tags.find(kShaderTagLightMode);
    return lightMode != pass.state.tags.end() && lightMode->second == ShaderTagNameToID("META");
}

uint32_t ChannelsOf(const ParserShader& parsed)
{
    uint32_t channels = 0;
    for (const auto& subShader : parsed.subShaders)
        for (const auto& pass : subShader->passes)
            if (const auto* normal = dynamic_cast<const ParserPass*>(pass.get());
                normal && !IsMetaPass(*normal))
                for (const auto& program : normal->programs)
                    for (size_t i = 0; program != nullptr && i < program->subPrograms.size(); ++i)
                    {
                        if (IsRealtimeLightmapVariant(*program->subPrograms[i]))
                            continue;
                        for (const ShaderChannelBindingRecord& binding : program->subPrograms[i]->channels)
                            if (binding.source >= 0 && binding.source < 32)
                                channels |= 1u << binding.source;
                    }
    return channels;
}
} // namespace

bool CompileShader(const std::string& source, ShaderBlobWriter::StoredShader& stored,
                   ShaderCompileError& error, GlslCheck* glsl, uint32_t* channelsRead)
{
    ShaderErrors messages;
    ShaderParseOptions options;
    options.renderer = -1;
    std::unique_ptr<ParserShader> parsed = ParseShaderSource(source.data(), source.size(), options, messages);
    for (const ShaderErrorMessage& message : messages.GetMessages())
        if (!message.warning)
        {
            error = {message.message, message.line};
            return false;
        }
    if (parsed == nullptr)
    {
        error = {"the shader does not parse", 1};
        return false;
    }
    if (channelsRead != nullptr)
        *channelsRead = ChannelsOf(*parsed);
    std::vector<std::vector<uint8_t>> records;
    std::string compiled;
    size_t copied = 0;
    for (const SubProgramText& sub : FindSubPrograms(source))
    {
        const int type = RecordTypeOf(sub.api, sub.program);
        const std::string body = source.substr(sub.bodyBegin, sub.bodyEnd - sub.bodyBegin);
        std::unique_ptr<ParserSubProgram> program = type != 0 ? ParseBody(sub, body) : nullptr;
        if (program == nullptr || program->code.empty() || program->binaryIndex >= 0)
            continue;
        if (glsl != nullptr && type != 23 && type != 24 &&
            !CheckGlsl(*glsl, source, sub, program->code, error))
            return false;
        program->programType = type;
        records.push_back(SubProgramRecordWriter::Write(*program));
        compiled += source.substr(copied, sub.bodyBegin - copied);
        compiled += " GpuProgramIndex " + std::to_string(records.size() - 1) + " ";
        compiled.append(size_t(std::count(body.begin(), body.end(), '\n')), '\n');
        copied = sub.bodyEnd;
    }
    compiled += source.substr(copied);
    stored = ShaderBlobWriter::MakeStoredShader(parsed->name.c_str(), compiled, records);
    return true;
}
