/*
 * Decodes one binary sub-program record into a ParserSubProgram, or reads just its type. A
 * RecordReader walks the bytes front to back and holds the cursor and the bytes left, so the Read
 * functions must run in the order the record is laid out: header, keywords, code, channel
 * bindings, parameter groups, resources. A read that does not fit returns false, which travels up
 * to DecodeSubProgramRecord; there the half-filled result is dropped and one error is reported.
 */
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"

#include <cstdio>
#include <string>

namespace Vesperine
{
namespace
{
// The fewest bytes each repeated item can take, so that a count can be
// checked against what is left before anything is reserved for it.
constexpr size_t kMinKeywordBytes = 4;
constexpr size_t kBindingBytes = 8;
// A group takes at least three words: the length of an empty name, the size and the parameter
// count, so 3 * 4 = 12.
constexpr size_t kMinGroupBytes = 12;
// Seven words: the length of an empty name and the six numbers ReadParameter takes, so 7 * 4 = 28.
constexpr size_t kMinParameterBytes = 28;
constexpr size_t kMinResourceBytes = 16;

class RecordReader
{
public:
    RecordReader(const uint8_t* bytes, size_t length) : m_Cursor(bytes), m_Left(length) {}

    bool Word(uint32_t& value)
    {
        if (m_Left < 4)
            return false;
        // Built byte by byte, so the result depends neither on the host's byte order nor on the
        // cursor's alignment: A6 C8 02 0C gives 0x0C02C8A6.
        value = static_cast<uint32_t>(m_Cursor[0]) | static_cast<uint32_t>(m_Cursor[1]) << 8 |
                static_cast<uint32_t>(m_Cursor[2]) << 16 | static_cast<uint32_t>(m_Cursor[3]) << 24;
        Skip(4);
        return true;
    }

    bool Int(int& value)
    {
        uint32_t word = 0;
        if (!Word(word))
            return false;
        value = static_cast<int>(word);
        return true;
    }

    // Bytes of a string or of code: the length word, then the padded bytes.
    bool Bytes(std::string& text)
    {
        uint32_t length = 0;
        if (!Word(length))
            return false;
        // Rounds up to a multiple of 4: a length of 5 takes 8 bytes, a length of 8 stays 8. The
        // text keeps length bytes, while the cursor passes the padding too.
        const size_t padded = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);
        if (padded > m_Left)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Cursor), length);
        Skip(padded);
        return true;
    }

    // A count of items of at least itemBytes each that the bytes left can hold.
    bool Count(size_t itemBytes, uint32_t& count) { return Word(count) && count <= m_Left / itemBytes; }

private:
    // Callers compare bytes with m_Left first; m_Left is unsigned, so a larger step would wrap it
    // and the later checks would pass wrongly.
    void Skip(size_t bytes)
    {
        m_Cursor += bytes;
        m_Left -= bytes;
    }

    const uint8_t* m_Cursor;
    size_t m_Left;
};

bool ReadParameter(RecordReader& reader, std::vector<ShaderValueParameterRecord>& values,
                   std::vector<ShaderMatrixParameterRecord>& matrices)
{
    std::string name;
    int dataType = 0;
    int rows = 0;
    int components = 0;
    int matrix = 0;
    int ignored = 0;
    int index = 0;
    if (!reader.Bytes(name) || !reader.Int(dataType) || !reader.Int(rows) || !reader.Int(components) ||
        !reader.Int(matrix) || !reader.Int(ignored) || !reader.Int(index))
        return false;
    // A matrix keeps its rows and a plain value its components; the other number is read to move
    // the cursor and then dropped.
    if (matrix != 0)
        matrices.push_back({std::move(name), dataType, index, rows});
    else
        values.push_back({std::move(name), dataType, index, components});
    return true;
}

bool ReadGroups(RecordReader& reader, ParserSubProgram& sub)
{
    uint32_t groups = 0;
    if (!reader.Count(kMinGroupBytes, groups))
        return false;
    // Group 0 fills sub itself and takes no slot. With no groups at all, groups - 1 would wrap to
    // a huge unsigned count, hence the test.
    if (groups > 1)
        sub.constantBuffers.reserve(groups - 1);
    for (uint32_t group = 0; group < groups; ++group)
    {
        std::string name;
        int size = 0;
        uint32_t parameters = 0;
        if (!reader.Bytes(name) || !reader.Int(size) || !reader.Count(kMinParameterBytes, parameters))
            return false;
        auto* values = &sub.values;
        auto* matrices = &sub.matrices;
        if (group != 0)
        {
            sub.constantBuffers.push_back({std::move(name), size, {}, {}});
            values = &sub.constantBuffers.back().values;
            matrices = &sub.constantBuffers.back().matrices;
        }
        for (uint32_t i = 0; i < parameters; ++i)
        {
            if (!ReadParameter(reader, *values, *matrices))
                return false;
        }
    }
    return true;
}

bool ReadResources(RecordReader& reader, ParserSubProgram& sub)
{
    uint32_t resources = 0;
    if (!reader.Count(kMinResourceBytes, resources))
        return false;
    for (uint32_t i = 0; i < resources; ++i)
    {
        std::string name;
        int kind = 0;
        int index = 0;
        uint32_t extra = 0;
        if (!reader.Bytes(name) || !reader.Int(kind) || !reader.Int(index) || !reader.Word(extra))
            return false;
        // A kind other than 0, 1 or 2 is read in full and dropped without failing the record.
        if (kind == 0)
        {
            // The low byte goes to the last field and the upper 24 bits are the sampler, where all
            // ones are stored as -1: 0x00000302 gives sampler 3 and 2, 0xFFFFFF02 gives -1 and 2.
            const int sampler = extra >= 0xFFFFFF00u ? -1 : static_cast<int>(extra >> 8);
            sub.textures.push_back({std::move(name), index, sampler, static_cast<int>(extra & 0xFF)});
        }
        else if (kind == 1)
            sub.constantBufferBindings.push_back({std::move(name), index});
        else if (kind == 2)
            sub.buffers.push_back({std::move(name), index});
    }
    return true;
}

bool ReadRecord(RecordReader& reader, ParserSubProgram& sub, ShaderErrors& messages)
{
    uint32_t magic = 0;
    uint32_t ignored = 0;
    if (!reader.Word(magic) || magic != kSubProgramRecordMagic || !reader.Int(sub.programType) ||
        !reader.Word(ignored) || !reader.Word(ignored) || !reader.Word(ignored))
        return false;
    uint32_t keywords = 0;
    if (!reader.Count(kMinKeywordBytes, keywords))
        return false;
    sub.keywords.resize(keywords);
    for (std::string& keyword : sub.keywords)
    {
        if (!reader.Bytes(keyword))
            return false;
    }
    uint32_t bindings = 0;
    if (!reader.Bytes(sub.code) || !reader.Word(sub.flags) || !reader.Count(kBindingBytes, bindings))
        return false;
    for (uint32_t i = 0; i < bindings; ++i)
    {
        int source = 0;
        int target = 0;
        if (!reader.Int(source) || !reader.Int(target))
            return false;
        // A bad pair costs one message and is left out; the record still decodes, as both words
        // were read and the cursor is in place.
        if (IsValidChannelBinding(source, target))
            sub.channels.push_back({source, target});
        else
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
            messages.AddShaderError(message, 0, false);
        }
    }
    return ReadGroups(reader, sub) && ReadResources(reader, sub);
}
} // namespace

int PeekSubProgramType(const uint8_t* bytes, size_t length)
{
    RecordReader reader(bytes, length);
    uint32_t magic = 0;
    uint32_t type = 0;
    if (length < 8 || !reader.Word(magic) || magic != kSubProgramRecordMagic || !reader.Word(type))
        return 0;
    return static_cast<int>(type);
}

std::unique_ptr<ParserSubProgram> DecodeSubProgramRecord(const uint8_t* bytes, size_t length,
                                                         const char* shaderName, ShaderErrors& messages)
{
    auto sub = std::make_unique<ParserSubProgram>();
    RecordReader reader(bytes, length);
    if (ReadRecord(reader, *sub, messages))
        return sub;
    messages.AddShaderError(std::string("Failed to load GpuProgram from binary shader data in '") +
                                (shaderName != nullptr ? shaderName : "<unknown shader>") + "'.",
                            0, false);
    return nullptr;
}
} // namespace Vesperine
