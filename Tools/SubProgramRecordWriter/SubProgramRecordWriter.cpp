/*
 * Turns a sub-program description into the byte record that encodes it. Word and String append to
 * m_Bytes and return the writer, so a chained call lists fields in record order. Write fills one
 * local writer from start to end, leaving each parameter group to WriteGroup. Every list follows
 * its own count, so a count and its loops have to change together.
 */
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"

using namespace Vesperine;

SubProgramRecordWriter& SubProgramRecordWriter::Word(uint32_t value)
{
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
}

SubProgramRecordWriter& SubProgramRecordWriter::String(const std::string& text)
{
    Word(static_cast<uint32_t>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    // Testing the whole buffer's size works because every earlier field ends on a multiple of 4.
    // "abc" takes 8 bytes: the length word 3, three letters, one zero.
    while (m_Bytes.size() % 4 != 0)
        m_Bytes.push_back(0);
    return *this;
}

namespace
{
void WriteGroup(SubProgramRecordWriter& writer, const std::string& name, int size,
                const std::vector<ShaderValueParameterRecord>& values,
                const std::vector<ShaderMatrixParameterRecord>& matrices)
{
    writer.String(name)
        .Word(static_cast<uint32_t>(size))
        .Word(static_cast<uint32_t>(values.size() + matrices.size()));
    for (const ShaderValueParameterRecord& value : values)
        writer.String(value.name)
            .Word(static_cast<uint32_t>(value.dataType))
            .Word(1)
            .Word(static_cast<uint32_t>(value.count))
            .Word(0)
            .Word(0)
            .Word(static_cast<uint32_t>(value.index));
    // The fourth word after the name, 1 here and 0 above, is what separates a one-row matrix from
    // a value with count 4.
    for (const ShaderMatrixParameterRecord& matrix : matrices)
        writer.String(matrix.name)
            .Word(static_cast<uint32_t>(matrix.dataType))
            .Word(static_cast<uint32_t>(matrix.rowCount))
            .Word(4)
            .Word(1)
            .Word(0)
            .Word(static_cast<uint32_t>(matrix.index));
}
} // namespace

std::vector<uint8_t> SubProgramRecordWriter::Write(const ParserSubProgram& sub)
{
    SubProgramRecordWriter writer;
    writer.Word(kSubProgramRecordMagic).Word(static_cast<uint32_t>(sub.programType)).Word(0).Word(0).Word(0);
    writer.Word(static_cast<uint32_t>(sub.keywords.size()));
    for (const std::string& keyword : sub.keywords)
        writer.String(keyword);
    writer.String(sub.code).Word(sub.flags).Word(static_cast<uint32_t>(sub.channels.size()));
    for (const ShaderChannelBindingRecord& channel : sub.channels)
        writer.Word(static_cast<uint32_t>(channel.source)).Word(static_cast<uint32_t>(channel.target));
    // The global group is written even when it is empty, so this count is at least 1.
    writer.Word(static_cast<uint32_t>(1 + sub.constantBuffers.size()));
    WriteGroup(writer, "$Globals", 0, sub.values, sub.matrices);
    for (const ShaderConstantBufferRecord& buffer : sub.constantBuffers)
        WriteGroup(writer, buffer.name, buffer.size, buffer.values, buffer.matrices);
    // One count covers three lists; the word after each name (0, 1 or 2) tells which list the
    // entry came from.
    writer.Word(
        static_cast<uint32_t>(sub.textures.size() + sub.constantBufferBindings.size() + sub.buffers.size()));
    for (const ShaderTextureParameterRecord& texture : sub.textures)
    {
        // The dimension takes the low 8 bits and the sampler index the rest: sampler 3 with
        // dimension 2 gives 0x302, a negative index 0xFFFFFF02.
        const uint32_t sampler =
            texture.samplerIndex < 0 ? 0xFFFFFF00u : static_cast<uint32_t>(texture.samplerIndex) << 8;
        writer.String(texture.name)
            .Word(0)
            .Word(static_cast<uint32_t>(texture.index))
            .Word(sampler | (static_cast<uint32_t>(texture.dimension) & 0xFF));
    }
    for (const ShaderConstantBufferBindingRecord& binding : sub.constantBufferBindings)
        writer.String(binding.name).Word(1).Word(static_cast<uint32_t>(binding.index)).Word(0);
    for (const ShaderBufferParameterRecord& buffer : sub.buffers)
        writer.String(buffer.name).Word(2).Word(static_cast<uint32_t>(buffer.index)).Word(0);
    return writer.m_Bytes;
}
