/*
 * Turns a parsed shader into plain text that a test can compare with an expected dump.
 * DumpParseTree walks the tree in stored order and appends each node to one string. A Dumper tied
 * to the shader prints render state values as numbers or as bracketed property names, and
 * DumpState uses it for the state of a pass. DumpSubProgram needs no shader, so it also works
 * alone; the tree walk indents its lines to sit under their stage. Types, flags and modes appear
 * as raw numbers, so renumbering one changes the text.
 */
#include "Tests/Runtime/Shaders/Vesperine/ParseTreeDump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Vesperine;

namespace
{
std::string Number(float value)
{
    // %g keeps six significant digits and drops trailing zeros: 1.0 gives 1, 0.5 gives 0.5 and
    // 1234567 gives 1.23457e+06. Floats that differ only beyond the sixth digit dump alike. Even a
    // long result such as -1.17549e-38 fits the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// Prints values that are either a literal or a reference to a shader property. It keeps a C++
// reference to the shader, which must outlive it.
class Dumper
{
public:
    explicit Dumper(const ParserShader& shader) : m_Shader(shader) {}

    std::string Value(const ParserValue& value) const
    {
        // The sign of the property index decides, whatever the literal holds. With references
        // {_Cull, _ZTest}, index 1 gives [_ZTest]; with index -1 and value 4 the result is 4.
        return value.property < 0 ? Number(value.value) : "[" + Reference(value.property) + "]";
    }

    std::string Color(const ParserColor& color) const
    {
        // One index covers the whole colour, so the output is a single property name or four
        // literal components, never a mix.
        if (color.property >= 0)
            return "[" + Reference(color.property) + "]";
        return "(" + Number(color.values[0]) + "," + Number(color.values[1]) + "," + Number(color.values[2]) +
               "," + Number(color.values[3]) + ")";
    }

    std::string Reference(int index) const
    {
        // An index outside the list gives a marker instead of an out-of-range read, so a broken
        // tree can still be dumped and compared. Value and Color pass only indices of zero or
        // more, so from them the marker means an index that is too large.
        if (index < 0 || index >= static_cast<int>(m_Shader.propertyReferences.size()))
            return "<bad reference>";
        return m_Shader.propertyReferences[static_cast<size_t>(index)];
    }

private:
    const ParserShader& m_Shader;
};

std::string LowerCase(std::string text)
{
    // Only A to Z change, whatever the C locale; other bytes, including those of multi-byte
    // characters, pass through.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Tags compare without case and take the spelling and identifier their first
// use in the process gave them, so they are shown lower-cased and sorted:
// the dump does not depend on what ran before.
std::string Tags(const ShaderTagMap& tags)
{
    std::vector<std::string> entries;
    for (const auto& [name, value] : tags)
        entries.push_back(LowerCase(ShaderTagIDToName(name)) + "=" + LowerCase(ShaderTagIDToName(value)));
    // Sorting has to follow the lower-casing. Upper-case letters order before lower-case ones, so
    // sorting the raw spellings would let the first use of a tag decide its place.
    std::sort(entries.begin(), entries.end());
    std::string text = "{";
    // The text starts as the opening brace, so a size above 1 means an entry is already there and
    // a separator is due. An empty map gives {}.
    for (const std::string& entry : entries)
        text += (text.size() > 1 ? ", " : "") + entry;
    return text + "}";
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    // A newline becomes a backslash and an n, which keeps multi-line program code on one dump
    // line. Quotes and backslashes are copied unchanged.
    for (char c : text)
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    return quoted + "\"";
}

// Appends the state of one pass as eight lines, each starting with the indent. Values are printed
// whether or not the shader source set them, so a changed parser default shows up in the dump of
// every pass that relies on it.
void DumpState(const Dumper& d, const ParserState& s, const std::string& indent, std::string& out)
{
    out += indent + "ztest " + d.Value(s.zTest) + " zwrite " + d.Value(s.zWrite) + " cull " +
           d.Value(s.cull) + " offset " + d.Value(s.offsetFactor) + "," + d.Value(s.offsetUnits) +
           " alphatomask " + d.Value(s.alphaToMask) + "\n";
    out += indent + "blend " + d.Value(s.srcBlend) + " " + d.Value(s.dstBlend) + ", " +
           d.Value(s.srcBlendAlpha) + " " + d.Value(s.dstBlendAlpha) + " op " + d.Value(s.blendOp) + "," +
           d.Value(s.blendOpAlpha) + " colormask " + d.Value(s.colorMask) + "\n";
    out += indent + "stencil ref " + d.Value(s.stencilRef) + " read " + d.Value(s.stencilReadMask) +
           " write " + d.Value(s.stencilWriteMask);
    // One bracket per stencil block in stored order, holding compare, pass, fail and zFail. The
    // blocks carry no label, so their position alone tells them apart.
    for (const ParserStencilBlock& block : s.stencil)
        out += " [" + d.Value(block.compare) + " " + d.Value(block.pass) + " " + d.Value(block.fail) + " " +
               d.Value(block.zFail) + "]";
    out += "\n";
    out += indent + "fixed lighting " + std::to_string(s.lighting) + " separatespecular " +
           std::to_string(s.separateSpecular) + " colormaterial " + std::to_string(s.colorMaterial) +
           " color " + d.Color(s.color) + " alphatest " + std::to_string(s.alphaTestCompare) + " " +
           d.Value(s.alphaTestValue) + "\n";
    out += indent + "material " + d.Color(s.ambient) + " " + d.Color(s.diffuse) + " " + d.Color(s.specular) +
           " " + d.Color(s.emission) + " " + d.Value(s.shininess) + "\n";
    out += indent + "fog mode " + std::to_string(s.fogMode) + " color " + d.Color(s.fogColor) + " range " +
           d.Value(s.fogStart) + "," + d.Value(s.fogEnd) + " density " + d.Value(s.fogDensity) + "\n";
    out += indent + "channels";
    // Each binding prints as source>target. Without bindings the line is still written, holding
    // only its heading.
    for (const ShaderChannelBindingRecord& channel : s.channels)
        out += " " + std::to_string(channel.source) + ">" + std::to_string(channel.target);
    out += "\n" + indent + "tags " + Tags(s.tags) + " lod " + std::to_string(s.lod) + " program " +
           std::to_string(s.programID) + "\n";
}
} // namespace

// Each line written here ends in a newline, even when the lists are empty; the splitting loop in
// DumpParseTree depends on that. Keywords and parameters keep their stored order, so a reordering
// counts as a difference.
std::string DumpSubProgram(const ParserSubProgram& p)
{
    std::string out = "subprogram type " + std::to_string(p.programType) + " index " +
                      std::to_string(p.binaryIndex) + " flags " + std::to_string(p.flags) + " code " +
                      Quoted(p.code) + "\n";
    out += "  keywords";
    for (const std::string& keyword : p.keywords)
        out += " " + keyword;
    out += "\n  channels";
    for (const ShaderChannelBindingRecord& channel : p.channels)
        out += " " + std::to_string(channel.source) + ">" + std::to_string(channel.target);
    out += "\n";
    // This lambda and the next serve both the parameters of the sub-program itself, indented by
    // two spaces, and those inside a constant buffer, indented by four.
    auto values = [&out](const char* indent, const std::vector<ShaderValueParameterRecord>& list)
    {
        for (const ShaderValueParameterRecord& v : list)
            out += std::string(indent) + "value " + v.name + " type " + std::to_string(v.dataType) +
                   " index " + std::to_string(v.index) + " count " + std::to_string(v.count) + "\n";
    };
    auto matrices = [&out](const char* indent, const std::vector<ShaderMatrixParameterRecord>& list)
    {
        for (const ShaderMatrixParameterRecord& m : list)
            out += std::string(indent) + "matrix " + m.name + " type " + std::to_string(m.dataType) +
                   " index " + std::to_string(m.index) + " rows " + std::to_string(m.rowCount) + "\n";
    };
    values("  ", p.values);
    matrices("  ", p.matrices);
    for (const ShaderTextureParameterRecord& t : p.textures)
        out += "  texture " + t.name + " index " + std::to_string(t.index) + " sampler " +
               std::to_string(t.samplerIndex) + " dimension " + std::to_string(t.dimension) + "\n";
    for (const ShaderBufferParameterRecord& b : p.buffers)
        out += "  buffer " + b.name + " index " + std::to_string(b.index) + "\n";
    for (const ShaderConstantBufferRecord& cb : p.constantBuffers)
    {
        out += "  constantbuffer " + cb.name + " size " + std::to_string(cb.size) + "\n";
        values("    ", cb.values);
        matrices("    ", cb.matrices);
    }
    for (const ShaderConstantBufferBindingRecord& b : p.constantBufferBindings)
        out += "  bindcb " + b.name + " " + std::to_string(b.index) + "\n";
    return out;
}

std::string DumpParseTree(const ParserShader& shader)
{
    const Dumper d(shader);
    std::string out = "shader " + Quoted(shader.name) + "\n";
    for (const ParserProperty& p : shader.properties)
    {
        out += "property " + p.name + " " + Quoted(p.description) + " type " + std::to_string(p.type) +
               " flags " + std::to_string(p.flags) + " default (" + Number(p.defaultValue[0]) + "," +
               Number(p.defaultValue[1]) + "," + Number(p.defaultValue[2]) + "," + Number(p.defaultValue[3]) +
               ") texture " + Quoted(p.defaultTexture) + " dimension " + std::to_string(p.textureDimension);
        for (const std::string& attribute : p.attributes)
            out += " [" + attribute + "]";
        out += "\n";
    }
    for (const auto& subShader : shader.subShaders)
    {
        out += "subshader lod " + std::to_string(subShader->lod) + " tags " + Tags(subShader->tags) + "\n";
        for (const auto& base : subShader->passes)
        {
            // The type field alone selects the cast, and static_cast checks nothing at run time,
            // so it must agree with the real class. Whatever is neither a use nor a grab pass is
            // read as a ParserPass; a new kind needs its own branch above that cast.
            if (base->type == kParserPassUse)
            {
                out += "  usepass " + Quoted(static_cast<const ParserUsePass&>(*base).reference) + "\n";
                continue;
            }
            if (base->type == kParserPassGrab)
            {
                const auto& grab = static_cast<const ParserGrabPass&>(*base);
                out += "  grabpass " + Quoted(grab.name) + " texture " + Quoted(grab.textureName) + " tags " +
                       Tags(grab.tags) + "\n";
                continue;
            }
            const auto& pass = static_cast<const ParserPass&>(*base);
            out += "  pass " + Quoted(pass.name) + " program " + std::to_string(pass.programID) + "\n";
            DumpState(d, pass.state, "    ", out);
            for (int stage = 0; stage < kProgramStageCount; ++stage)
            {
                // A stage without a program is null and prints nothing. The number shown is the
                // array index, so a skipped stage leaves a gap in the numbering.
                if (pass.programs[stage] == nullptr)
                    continue;
                out += "    program stage " + std::to_string(stage) + "\n";
                for (const auto& sub : pass.programs[stage]->subPrograms)
                {
                    std::string text = DumpSubProgram(*sub);
                    size_t start = 0;
                    // Indents the sub-program text line by line. For "a\nb\n" the first newline is
                    // at 1, so substr(0, 2) copies "a\n" and start becomes 2; the second is at 3,
                    // start becomes 4, the size, and the loop ends. Text without a final newline
                    // would make find return npos and start wrap to 0, repeating forever.
                    while (start < text.size())
                    {
                        const size_t end = text.find('\n', start);
                        out += "      " + text.substr(start, end - start + 1);
                        start = end + 1;
                    }
                }
            }
        }
    }
    out += "fallback " + Quoted(shader.fallback) + " off " + std::to_string(shader.fallbackOff) +
           " customeditor " + Quoted(shader.customEditor) + "\n";
    for (const auto& [name, target] : shader.dependencies)
        out += "dependency " + Quoted(name) + " = " + Quoted(target) + "\n";
    return out;
}
