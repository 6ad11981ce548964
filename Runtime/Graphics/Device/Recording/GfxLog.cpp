/*
 * Encodes device calls as binary records, decodes them to text and finds the first place where two
 * logs differ. The writer appends tagged fields to one growing buffer. Reading goes the other way:
 * NextRecord cuts the log at its length prefixes, and AppendField turns one tagged value into
 * text. Sizes are checked against the bytes left before they are used, and a failure travels up as
 * false with a reason in the error string. CompareGfxLogs decides on raw bytes and uses the text
 * just to show the difference.
 */
#include "Runtime/Graphics/Device/Recording/GfxLog.h"

#include <cinttypes>
#include <cstdio>

namespace
{
// Indexed by GfxObjectKind, so the order must follow the enum. The assertion below catches a
// missing name but not two swapped ones.
constexpr const char* kObjectKindNames[] = {"blend",  "depth",   "stencil", "raster",
                                            "buffer", "surface", "texture"};
static_assert(sizeof(kObjectKindNames) / sizeof(kObjectKindNames[0]) == size_t(GfxObjectKind::Count));

// Reads fixed-size values from a record without passing its end.
class RecordReader
{
public:
    RecordReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Read(void* out, size_t size)
    {
        // m_At never passes m_Size, so the subtraction cannot wrap, whereas m_At + size could
        // overflow for a huge size.
        if (m_Size - m_At < size)
            return false;
        std::memcpy(out, m_Data + m_At, size);
        m_At += size;
        return true;
    }
    // Returns a pointer into the record instead of a copy, so it lives as long as the record's
    // bytes do. Null means that fewer than size bytes are left, and the position then stays where
    // it was.
    const uint8_t* Take(size_t size)
    {
        if (m_Size - m_At < size)
            return nullptr;
        const uint8_t* at = m_Data + m_At;
        m_At += size;
        return at;
    }
    bool AtEnd() const { return m_At == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

void AppendHex(std::string& out, const uint8_t* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i)
    {
        // High half first: the byte 0x3a becomes "3a".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
}

// Appends a space and one field's text to line; a field that fails adds nothing. The returns use
// the comma operator: the reason is assigned first, then false is returned.
bool AppendField(RecordReader& reader, std::string& line, std::string& error)
{
    uint8_t tag = 0;
    if (!reader.Read(&tag, 1))
        return error = "field cut short", false;
    // Holds the fixed-size values only. The longest is a payload at 29 characters: two brackets, a
    // colon, ten digits and sixteen hex digits.
    char buffer[64];
    switch (GfxLogTag(tag))
    {
    case GfxLogTag::Int:
    {
        int64_t value = 0;
        if (!reader.Read(&value, 8))
            return error = "integer cut short", false;
        std::snprintf(buffer, sizeof(buffer), "%" PRId64, value);
        break;
    }
    case GfxLogTag::UInt:
    {
        uint64_t value = 0;
        if (!reader.Read(&value, 8))
            return error = "integer cut short", false;
        std::snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
        break;
    }
    case GfxLogTag::Float:
    {
        float value = 0;
        if (!reader.Read(&value, 4))
            return error = "float cut short", false;
        // Nine significant digits tell any two different finite floats apart, so unequal values
        // never print alike; 0.1f gives 0.100000001.
        std::snprintf(buffer, sizeof(buffer), "%.9g", double(value));
        break;
    }
    case GfxLogTag::Bool:
    {
        uint8_t value = 0;
        if (!reader.Read(&value, 1))
            return error = "bool cut short", false;
        std::snprintf(buffer, sizeof(buffer), "%s", value != 0 ? "true" : "false");
        break;
    }
    case GfxLogTag::Object:
    {
        uint8_t kind = 0;
        uint32_t number = 0;
        if (!reader.Read(&kind, 1) || !reader.Read(&number, 4))
            return error = "object cut short", false;
        // The kind comes from the log's bytes, so it is checked before it indexes the name table.
        if (kind >= uint8_t(GfxObjectKind::Count))
            return error = "unknown object kind " + std::to_string(kind), false;
        std::snprintf(buffer, sizeof(buffer), "%s#%u", kObjectKindNames[kind], number);
        break;
    }
    case GfxLogTag::Payload:
    {
        uint32_t size = 0;
        uint64_t hash = 0;
        if (!reader.Read(&size, 4) || !reader.Read(&hash, 8))
            return error = "payload cut short", false;
        std::snprintf(buffer, sizeof(buffer), "[%u:%016" PRIx64 "]", size, hash);
        break;
    }
    case GfxLogTag::Bytes:
    case GfxLogTag::Text:
    {
        // Values of variable length go straight into line, since they may not fit the 64-byte
        // buffer.
        uint32_t size = 0;
        const uint8_t* data = reader.Read(&size, 4) ? reader.Take(size) : nullptr;
        if (data == nullptr)
            return error = "bytes cut short", false;
        line += ' ';
        if (GfxLogTag(tag) == GfxLogTag::Text)
            line.append("\"").append(reinterpret_cast<const char*>(data), size).append("\"");
        else
        {
            line += '<';
            AppendHex(line, data, size);
            line += '>';
        }
        return true;
    }
    default:
        return error = "unknown field tag " + std::to_string(tag), false;
    }
    line += ' ';
    line += buffer;
    return true;
}

// Splits a log into records; false with the reason at the first bad one.
bool NextRecord(std::span<const uint8_t> log, size_t& at, const uint8_t*& record, size_t& size,
                std::string& error)
{
    uint32_t length = 0;
    if (log.size() - at < 4)
        return error = "record length cut short", false;
    std::memcpy(&length, log.data() + at, 4);
    if (log.size() - at - 4 < length)
        return error = "record of " + std::to_string(length) + " bytes passes the end of the log", false;
    record = log.data() + at + 4;
    size = length;
    // The prefix counts only what follows it: a length of 12 moves at on by 16. On failure at is
    // left unchanged, and TakeRecord relies on that to take the bad remainder from its start.
    at += 4 + size_t(length);
    return true;
}

// A final line break opens no further line, so "a\nb\n" and "a\nb" both give two lines. Empty
// lines between breaks are kept.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

GfxLogDifference CompareLines(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual)
{
    GfxLogDifference difference;
    const size_t count = expected.size() > actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& a = i < expected.size() ? expected[i] : "<end>";
        const std::string& b = i < actual.size() ? actual[i] : "<end>";
        // The length tests are needed beside the text test, because a real line could itself read
        // "<end>".
        if (i >= expected.size() || i >= actual.size() || a != b)
            return {false, i, a, b};
    }
    return difference;
}

// The text of one record, or of why it cannot be read.
std::string RecordLine(const uint8_t* record, size_t size)
{
    std::string line;
    std::string error;
    return GfxLogRecordToText(record, size, line, error) ? line : "<malformed: " + error + ">";
}

// The next record's bytes; a malformed remainder is taken whole as one record.
void TakeRecord(std::span<const uint8_t> log, size_t& at, const uint8_t*& record, size_t& size,
                std::string& text)
{
    std::string error;
    if (at >= log.size())
    {
        // The null record tells CompareGfxLogs that this log has ended while the other goes on.
        record = nullptr;
        size = 0;
        text = "<end>";
    }
    else if (NextRecord(log, at, record, size, error))
        text = RecordLine(record, size);
    else
    {
        // Where the next record would start is unknown after a bad length, so the rest is taken at
        // once and at moves to the end. Two logs with the same malformed tail therefore still
        // compare as equal.
        record = log.data() + at;
        size = log.size() - at;
        at = log.size();
        text = "<malformed: " + error + ">";
    }
}
} // namespace

uint64_t HashGfxPayload(const void* data, size_t size)
{
    // Empty input returns this starting value, not 0; Payload writes 0 for null data.
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

void GfxLogWriter::Object(GfxObjectKind kind, uint32_t number)
{
    // Packed by hand, since a struct of the two would bring padding bytes into the log.
    uint8_t value[5];
    value[0] = uint8_t(kind);
    std::memcpy(value + 1, &number, 4);
    Field(GfxLogTag::Object, value, 5);
}

void GfxLogWriter::Payload(const void* data, size_t size)
{
    // The field has 32 bits, so a larger size is capped at UINT32_MAX; the hash below still covers
    // all of the data. Null data takes the hash form even when whole payloads are kept, which
    // preserves the size it was given.
    const uint32_t size32 = size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
    if (m_KeepPayloadBytes && data != nullptr)
    {
        Sized(GfxLogTag::Bytes, data, size32);
        return;
    }
    uint8_t value[12];
    const uint64_t hash = data != nullptr ? HashGfxPayload(data, size) : 0;
    std::memcpy(value, &size32, 4);
    std::memcpy(value + 4, &hash, 8);
    Field(GfxLogTag::Payload, value, 12);
}

void GfxLogWriter::Text(const char* text)
{
    const char* value = text != nullptr ? text : "";
    Sized(GfxLogTag::Text, value, uint32_t(std::strlen(value)));
}

void GfxLogWriter::Sized(GfxLogTag tag, const void* data, uint32_t size)
{
    // Five bytes go before the data: the tag and the 32-bit size.
    uint8_t* at = Reserve(5 + size_t(size));
    at[0] = uint8_t(tag);
    std::memcpy(at + 1, &size, 4);
    if (size != 0)
        std::memcpy(at + 5, data, size);
    ++m_FieldCount;
}

void GfxLogWriter::Grow(size_t size)
{
    // Doubles until size more bytes fit after m_Used: with 4000 used and 5000 wanted, 4096 becomes
    // 8192 and then 16384. The resize may move the storage, so pointers from an earlier Reserve
    // are dead afterwards.
    size_t capacity = m_Buffer.size() < 4096 ? 4096 : m_Buffer.size();
    while (capacity - m_Used < size)
        capacity *= 2;
    m_Buffer.resize(capacity);
}

bool GfxLogRecordToText(const uint8_t* record, size_t size, std::string& line, std::string& error)
{
    RecordReader reader(record, size);
    uint16_t op = 0;
    uint8_t fields = 0;
    if (!reader.Read(&op, 2) || !reader.Read(&fields, 1))
        return error = "record header cut short", false;
    if (op >= uint16_t(GfxDeviceOp::Count))
        return error = "unknown operation " + std::to_string(op), false;
    // Replaces what line held. If a later field fails, line keeps the name and the fields read
    // before it.
    line = GetGfxDeviceOpName(GfxDeviceOp(op));
    for (uint8_t i = 0; i < fields; ++i)
    {
        if (!AppendField(reader, line, error))
            return false;
    }
    // Left-over bytes mean that the field count and the record length disagree.
    if (!reader.AtEnd())
        return error = "bytes after the last field", false;
    return true;
}

bool GfxLogToText(std::span<const uint8_t> log, std::string& text, std::string& error)
{
    size_t at = 0;
    for (size_t index = 0; at < log.size(); ++index)
    {
        const uint8_t* record = nullptr;
        size_t size = 0;
        std::string line;
        // Lines are appended to text as they are decoded, so on failure it holds the records
        // before the bad one.
        if (!NextRecord(log, at, record, size, error) || !GfxLogRecordToText(record, size, line, error))
        {
            error = "record " + std::to_string(index) + ": " + error;
            return false;
        }
        text += line;
        text += '\n';
    }
    return true;
}

GfxLogDifference CompareGfxLogs(std::span<const uint8_t> expected, std::span<const uint8_t> actual)
{
    size_t atExpected = 0;
    size_t atActual = 0;
    // Runs until both logs have ended, so at least one side has a record in each round and a
    // shorter log shows up as "<end>".
    for (size_t index = 0; atExpected < expected.size() || atActual < actual.size(); ++index)
    {
        const uint8_t* a = nullptr;
        const uint8_t* b = nullptr;
        size_t sizeA = 0;
        size_t sizeB = 0;
        std::string textA;
        std::string textB;
        TakeRecord(expected, atExpected, a, sizeA, textA);
        TakeRecord(actual, atActual, b, sizeB, textB);
        if (a == nullptr || b == nullptr || sizeA != sizeB || std::memcmp(a, b, sizeA) != 0)
            return {false, index, textA, textB};
    }
    return {};
}

GfxLogDifference CompareGfxLogTexts(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return {};
    GfxLogDifference difference = CompareLines(SplitLines(expected), SplitLines(actual));
    // The texts differ although their lines agree. For "a\n" against "a" this reports record 1,
    // expected "<end>", actual "<no final line break>".
    if (difference.same)
    {
        // Only the final line break differs.
        difference = {false, SplitLines(expected).size(),
                      expected.empty() || expected.back() != '\n' ? "<no final line break>" : "<end>",
                      actual.empty() || actual.back() != '\n' ? "<no final line break>" : "<end>"};
    }
    return difference;
}

std::string DescribeGfxLogDifference(const GfxLogDifference& difference)
{
    if (difference.same)
        return {};
    return "record " + std::to_string(difference.record) + ": expected '" + difference.expected +
           "', actual '" + difference.actual + "'";
}
