/*
 * Turns procedural graph records into bytes and back for the package and linked containers.
 * Reading goes from a bounds-checked cursor through the header check to ReadGraph, which fills one
 * graph and then has its types and references checked as a whole. Writing walks the same fields in
 * the same order, so ReadGraph and WriteGraph must change together, and kVersion with them when
 * the layout changes. Neither container is accepted with bytes left over.
 */
#include "Platform/ProceduralKit/ProceduralKitGraph.h"

#include "Platform/ProceduralKit/ProceduralKit.h"

#include <cstring>

namespace ProceduralKitFormat
{
namespace
{
constexpr char kPackageMagic[4] = {'O', 'P', 'K', 'A'};
constexpr char kLinkedMagic[4] = {'O', 'L', 'N', 'K'};
constexpr uint32_t kVersion = 1;

// A cursor over memory it does not own, so the bytes must outlive it. m_At never passes m_Size,
// which keeps the subtraction m_Size - m_At from wrapping. A failed read leaves the cursor where
// it was and clears m_Ok, which nothing sets again, so a caller can read many fields and ask Ok()
// once at the end.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    bool Raw(void* out, size_t count)
    {
        if (count > m_Size - m_At)
            return m_Ok = false;
        std::memcpy(out, m_Bytes + m_At, count);
        m_At += count;
        return true;
    }
    template <typename T> T Get()
    {
        // Value-initialised because Raw leaves it untouched on failure: a truncated field reads as
        // 0, never as stray memory.
        T value{};
        Raw(&value, sizeof(T));
        return value;
    }
    std::string String(size_t length)
    {
        // The length is compared with the bytes left before the text is allocated, so a length of
        // 65535 in a 20-byte buffer allocates nothing for it.
        std::string text(length <= m_Size - m_At ? length : 0, '\0');
        if (length > m_Size - m_At)
            m_Ok = false;
        else
            Raw(text.data(), length);
        return text;
    }
    bool Ok() const { return m_Ok; }
    bool AtEnd() const { return m_At == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Ok = true;
};

class Writer
{
public:
    explicit Writer(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    void Raw(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + count);
    }
    // The width on disk is the width of T, so callers cast sizes first: uint16_t(size) writes 2
    // bytes where a bare size_t would write its full width.
    template <typename T> void Put(T value) { Raw(&value, sizeof(T)); }

private:
    std::vector<uint8_t>& m_Bytes;
};

// Two ranges are accepted and a type outside both is refused. The type is unsigned, so the first
// range needs no lower bound.
bool KnownValueType(uint8_t type)
{
    return type <= ProceduralKit::kImage ||
           (type >= ProceduralKit::kInteger2 && type <= ProceduralKit::kInteger4);
}

// A value of an unknown type cannot be pushed, so its stored default would
// stand for good; the output size is read as a pair of integers only.
bool ValidInput(const Input& input)
{
    return KnownValueType(input.type) &&
           (input.name != "$outputsize" || input.type == ProceduralKit::kInteger2);
}

bool ValidGraph(const Graph& graph)
{
    for (const Input& input : graph.inputs)
        if (!ValidInput(input))
            return false;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
    {
        const Node& node = graph.nodes[i];
        // node.input is an index plus one, so it may equal the input count: with 2 inputs, 0
        // (none), 1 and 2 pass and 3 is refused.
        if (node.kind < kConstant || node.kind > kMix || node.input > graph.inputs.size())
            return false;
        // Requiring both operands to come before the mix rules out cycles and lets nodes be
        // evaluated in list order. Node 0 can therefore never be a mix.
        if (node.kind == kMix && (node.a >= i || node.b >= i))
            return false;
        // Relies on the range check above: input - 1 is a valid index only once input is known to
        // be between 1 and the input count.
        if (node.kind == kImageInput &&
            (node.input == 0 || graph.inputs[node.input - 1].type != ProceduralKit::kImage))
            return false;
    }
    for (const Output& output : graph.outputs)
        if (output.node >= graph.nodes.size() || output.alphaNode > graph.nodes.size())
            return false;
    return true;
}

bool ReadGraph(Reader& reader, Graph& graph)
{
    graph.name = reader.String(reader.Get<uint16_t>());
    const uint16_t inputCount = reader.Get<uint16_t>();
    // Each count is checked before its resize, so a damaged count cannot ask for more than
    // kMaxCount records. The loops then run without checks of their own, since a failure inside
    // them stays recorded until the next Ok().
    if (!reader.Ok() || inputCount > kMaxCount)
        return false;
    graph.inputs.resize(inputCount);
    for (Input& input : graph.inputs)
    {
        input.uid = reader.Get<uint32_t>();
        input.type = reader.Get<uint8_t>();
        input.name = reader.String(reader.Get<uint8_t>());
        reader.Raw(input.defaults, sizeof(input.defaults));
    }
    const uint16_t nodeCount = reader.Get<uint16_t>();
    if (!reader.Ok() || nodeCount > kMaxCount)
        return false;
    graph.nodes.resize(nodeCount);
    for (Node& node : graph.nodes)
    {
        node.kind = reader.Get<uint8_t>();
        node.input = reader.Get<uint8_t>();
        node.a = reader.Get<uint16_t>();
        node.b = reader.Get<uint16_t>();
        reader.Raw(node.colorA, sizeof(node.colorA));
        reader.Raw(node.colorB, sizeof(node.colorB));
        node.seed = reader.Get<uint32_t>();
    }
    const uint16_t outputCount = reader.Get<uint16_t>();
    if (!reader.Ok() || outputCount > kMaxCount)
        return false;
    graph.outputs.resize(outputCount);
    for (Output& output : graph.outputs)
    {
        output.uid = reader.Get<uint32_t>();
        output.node = reader.Get<uint16_t>();
        output.usage = reader.Get<uint8_t>();
        output.alphaNode = reader.Get<uint8_t>();
        output.flags = reader.Get<uint8_t>();
    }
    // References are checked only after everything is read, because nodes name inputs and outputs
    // name nodes.
    return reader.Ok() && ValidGraph(graph);
}

void WriteGraph(Writer& writer, const Graph& graph)
{
    writer.Put(uint16_t(graph.name.size()));
    writer.Raw(graph.name.data(), graph.name.size());
    writer.Put(uint16_t(graph.inputs.size()));
    for (const Input& input : graph.inputs)
    {
        writer.Put(input.uid);
        writer.Put(input.type);
        writer.Put(uint8_t(input.name.size()));
        writer.Raw(input.name.data(), input.name.size());
        writer.Raw(input.defaults, sizeof(input.defaults));
    }
    // A node takes 42 bytes: 1 + 1 + 2 + 2 for kind, input, a and b, 16 for each colour and 4 for
    // the seed.
    writer.Put(uint16_t(graph.nodes.size()));
    for (const Node& node : graph.nodes)
    {
        writer.Put(node.kind);
        writer.Put(node.input);
        writer.Put(node.a);
        writer.Put(node.b);
        writer.Raw(node.colorA, sizeof(node.colorA));
        writer.Raw(node.colorB, sizeof(node.colorB));
        writer.Put(node.seed);
    }
    writer.Put(uint16_t(graph.outputs.size()));
    for (const Output& output : graph.outputs)
    {
        writer.Put(output.uid);
        writer.Put(output.node);
        writer.Put(output.usage);
        writer.Put(output.alphaNode);
        writer.Put(output.flags);
    }
}

bool ReadHeader(Reader& reader, const char (&magic)[4])
{
    char stored[4] = {};
    reader.Raw(stored, 4);
    return reader.Ok() && std::memcmp(stored, magic, 4) == 0 && reader.Get<uint32_t>() == kVersion &&
           reader.Ok();
}
} // namespace

bool ReadPackage(const uint8_t* bytes, size_t size, std::vector<Graph>& graphs)
{
    Reader reader(bytes, size);
    if (bytes == nullptr || !ReadHeader(reader, kPackageMagic))
        return false;
    const uint32_t count = reader.Get<uint32_t>();
    if (!reader.Ok() || count > kMaxCount)
        return false;
    // Replaces whatever the caller had. When a later graph is refused the vector keeps the graphs
    // read so far, so its content counts only if the result is true.
    graphs.assign(count, Graph());
    for (Graph& graph : graphs)
        if (!ReadGraph(reader, graph))
            return false;
    return reader.AtEnd();
}

bool ReadLinked(const uint8_t* bytes, size_t size, Graph& graph)
{
    Reader reader(bytes, size);
    return bytes != nullptr && ReadHeader(reader, kLinkedMagic) && ReadGraph(reader, graph) && reader.AtEnd();
}

void WritePackage(const std::vector<Graph>& graphs, std::vector<uint8_t>& bytes)
{
    // The writer appends and does not clear, so bytes already in the vector stay in front of the
    // magic.
    Writer writer(bytes);
    writer.Raw(kPackageMagic, 4);
    writer.Put(kVersion);
    writer.Put(uint32_t(graphs.size()));
    for (const Graph& graph : graphs)
        WriteGraph(writer, graph);
}

// A graph with no name, inputs, nodes or outputs takes 16 bytes: 4 of magic, 4 of version, 2 of
// name length and three 2-byte counts.
void WriteLinked(const Graph& graph, std::vector<uint8_t>& bytes)
{
    Writer writer(bytes);
    writer.Raw(kLinkedMagic, 4);
    writer.Put(kVersion);
    WriteGraph(writer, graph);
}
} // namespace ProceduralKitFormat
