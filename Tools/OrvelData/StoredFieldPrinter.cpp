/*
 * Walks an object's stored type tree and its bytes in step, appending indented text lines or one
 * JSON value to the caller's string. The reading methods share one cursor, m_Position, so fields
 * have to be visited in tree order and a node has to consume exactly its own bytes and padding.
 * Root picks the form: Value recurses for JSON and Text for lines, and both come down to Leaf,
 * String and Count, which check the bytes left before reading. The first failure fills the error,
 * and its false result unwinds the recursion.
 */
#include "Tools/OrvelData/StoredFieldPrinter.h"

#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Arrays of numbers longer than this are shortened in the text form.
constexpr int32_t kTextArrayLimit = 32;

// Serves one object: the cursor starts at 0 and is never reset, and the output and error are held
// by reference, so both must outlive the printer.
class Printer
{
public:
    Printer(const uint8_t* bytes, size_t size, bool swap, bool json, std::string& output,
            StoredFieldError& error)
        : m_Bytes(bytes), m_Size(size), m_Swap(swap), m_Json(json), m_Out(output), m_Error(error)
    {
    }

    bool Root(TypeTreeIterator root, const std::string& indent)
    {
        if (m_Json)
            return Value(root, root.Name());
        // The text form gives the root no line of its own; its children start at the caller's
        // indent. JSON ignores the indent.
        bool ok = true;
        for (TypeTreeIterator child = root.FirstChild(); ok && !child.IsNull(); child = child.NextSibling())
            ok = Text(child, indent, child.Name());
        return ok && AlignAfter(root);
    }

private:
    // Alignment may step past the end; nothing can be read from there.
    uint64_t Remaining() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

    // Names are shown on the field's own line, so control characters become '?': a name holding a
    // newline cannot split it. The cast to unsigned lets bytes from 0x80 up through even where
    // char is signed.
    void AppendPrintable(const char* text)
    {
        for (; *text != '\0'; ++text)
            m_Out += static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F ? '?' : *text;
    }

    // The offset is wherever the cursor stands at the call, so a caller that has already read past
    // the bad value must step back first, as Count does. The constant false lets callers write
    // "return Fail(...)".
    bool Fail(const char* reason, const std::string& field)
    {
        m_Error.reason = reason;
        m_Error.field = field;
        m_Error.offset = m_Position;
        return false;
    }

    bool AlignAfter(TypeTreeIterator node)
    {
        // Rounds up to a multiple of four counted from the start of the object, not from the
        // memory address: 5 becomes 8, and 8 stays 8. With 6 bytes in all, position 6 becomes 8,
        // past the end.
        if (node.GetNode().m_MetaFlag & kAlignBytesFlag)
            m_Position = (m_Position + 3) & ~uint64_t(3);
        return true;
    }

    // Checks no bounds, so the caller must first compare the width with Remaining(). The copy
    // through memcpy allows the cursor to stand at an unaligned address.
    template <typename T> T Read()
    {
        T value;
        std::memcpy(&value, m_Bytes + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return m_Swap ? ByteSwapped(value) : value;
    }

    // The type name alone does not decide: String takes the first child as the counted array, so a
    // "string" node without exactly one array child is printed as an ordinary node.
    static bool IsString(TypeTreeIterator node)
    {
        TypeTreeIterator array = node.FirstChild();
        return std::strcmp(node.TypeName(), "string") == 0 && !array.IsNull() && array.GetNode().m_IsArray &&
               array.NextSibling().IsNull();
    }

    // The one array child a container ("vector", "map", ...) wraps, or null.
    static TypeTreeIterator WrappedArray(TypeTreeIterator node)
    {
        TypeTreeIterator child = node.FirstChild();
        if (!child.IsNull() && child.GetNode().m_IsArray && child.NextSibling().IsNull())
            return child;
        return TypeTreeIterator();
    }

    // An array node's first child describes its count and the second its element. The result is
    // null when either is absent, and Count turns that into a failure.
    static TypeTreeIterator ArrayElement(TypeTreeIterator array)
    {
        TypeTreeIterator size = array.FirstChild();
        return size.IsNull() ? size : size.NextSibling();
    }

    // Reads a leaf value and appends it; false when its bytes are missing.
    bool Leaf(TypeTreeIterator node, const std::string& field)
    {
        // The width decides how many bytes are read, and the type name only how they are shown.
        // Names not listed fall back to unsigned: four FF bytes print as -1 for "int" but
        // 4294967295 for an unlisted name.
        const int32_t width = node.GetNode().m_ByteSize;
        if (width < 0 || static_cast<uint64_t>(width) > Remaining())
            return Fail("value passes the end of the object", field);
        const char* type = node.TypeName();
        char text[64];
        bool finite = true;
        if (width == 1)
        {
            uint8_t byte = m_Bytes[m_Position++];
            if (std::strcmp(type, "bool") == 0)
                std::snprintf(text, sizeof(text), "%s", byte ? "true" : "false");
            else if (std::strcmp(type, "SInt8") == 0)
                std::snprintf(text, sizeof(text), "%d", static_cast<int8_t>(byte));
            else
                std::snprintf(text, sizeof(text), "%u", byte);
        }
        else if (width == 2)
        {
            uint16_t value = Read<uint16_t>();
            if (std::strcmp(type, "SInt16") == 0 || std::strcmp(type, "short") == 0)
                std::snprintf(text, sizeof(text), "%d", static_cast<int16_t>(value));
            else
                std::snprintf(text, sizeof(text), "%u", value);
        }
        else if (width == 4)
        {
            uint32_t value = Read<uint32_t>();
            if (std::strcmp(type, "float") == 0)
            {
                float number;
                std::memcpy(&number, &value, 4);
                // Nine significant digits are enough to read the same float back, and 17 do the
                // same for a double below; 0.1f prints as 0.100000001.
                std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(number));
                finite = std::isfinite(number);
            }
            else if (std::strcmp(type, "int") == 0 || std::strcmp(type, "SInt32") == 0)
                std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(value));
            else
                std::snprintf(text, sizeof(text), "%u", value);
        }
        else if (width == 8)
        {
            uint64_t value = Read<uint64_t>();
            if (std::strcmp(type, "double") == 0)
            {
                double number;
                std::memcpy(&number, &value, 8);
                std::snprintf(text, sizeof(text), "%.17g", number);
                finite = std::isfinite(number);
            }
            else if (std::strcmp(type, "SInt64") == 0)
                std::snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(value));
            else
                std::snprintf(text, sizeof(text), "%" PRIu64, value);
        }
        else
        {
            // Widths other than 1, 2, 4 and 8 are not interpreted, but the cursor still passes
            // them so that the next field starts at the right byte. A width of 16 prints "<16
            // bytes>" in text.
            m_Position += static_cast<uint64_t>(width);
            std::snprintf(text, sizeof(text), m_Json ? "null" : "<%d bytes>", width);
        }
        // JSON has no NaN or infinity (printf also writes "-nan"): they become null.
        if (m_Json && !finite)
            m_Out += "null";
        else
            m_Out += text;
        return AlignAfter(node);
    }

    // Reads an array's count; false when the count cannot fit the bytes left.
    bool Count(TypeTreeIterator array, const std::string& field, int32_t& count)
    {
        if (Remaining() < 4)
            return Fail("array size passes the end of the object", field);
        count = Read<int32_t>();
        // Bounding the count by the bytes left keeps a damaged count from driving a huge loop:
        // with 10 bytes left, three 4-byte elements need 12 and fail. An element whose size is
        // zero or negative counts as one byte, so there at most 10 would pass. The product of two
        // 31-bit values cannot overflow 64 bits.
        TypeTreeIterator element = ArrayElement(array);
        int32_t elementSize = element.IsNull() ? 1 : element.GetNode().m_ByteSize;
        uint64_t minimum = elementSize > 0 ? static_cast<uint64_t>(elementSize) : 1;
        if (count < 0 || static_cast<uint64_t>(count) * minimum > Remaining() || element.IsNull())
        {
            // Steps back over the count so that the reported offset is that of the count itself.
            m_Position -= 4;
            return Fail("array size exceeds the object", field);
        }
        return true;
    }

    // Serves both forms, so strings in text lines carry JSON quotes and escapes too.
    bool String(TypeTreeIterator node, const std::string& field)
    {
        TypeTreeIterator array = node.FirstChild();
        int32_t count;
        if (!Count(array, field, count))
            return false;
        // Taken before the cursor moves on, since it must point at the first character.
        const char* text = reinterpret_cast<const char*>(m_Bytes + m_Position);
        m_Position += static_cast<uint64_t>(count);
        AppendJsonString(m_Out, text, static_cast<size_t>(count));
        // The array and its wrapper may both carry the alignment flag; a second rounding leaves an
        // already aligned position as it is.
        AlignAfter(array);
        return AlignAfter(node);
    }

    bool Value(TypeTreeIterator node, const std::string& field)
    {
        // Has to come before the array test: a string also wraps a single array and would
        // otherwise print as a list of character values.
        if (IsString(node))
            return String(node, field);
        // A container and its inner array collapse into one JSON list, so the wrapper adds no
        // object level around it.
        TypeTreeIterator array = node.GetNode().m_IsArray ? node : WrappedArray(node);
        if (!array.IsNull())
        {
            int32_t count;
            if (!Count(array, field, count))
                return false;
            // One element node describes all the entries; it is reused on each pass while only the
            // cursor moves.
            TypeTreeIterator element = ArrayElement(array);
            m_Out += '[';
            for (int32_t i = 0; i < count; ++i)
            {
                if (i > 0)
                    m_Out += ',';
                if (!Value(element, field + "[" + std::to_string(i) + "]"))
                    return false;
            }
            m_Out += ']';
            // When the node is itself the array, both iterators have the same index and the
            // alignment is left to the single call below.
            if (array.GetIndex() != node.GetIndex())
                AlignAfter(array);
            return AlignAfter(node);
        }
        // A node without children is a plain value, so the object branch below has at least one
        // member to write.
        if (node.FirstChild().IsNull())
            return Leaf(node, field);
        m_Out += '{';
        bool first = true;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (!first)
                m_Out += ',';
            first = false;
            AppendJsonString(m_Out, child.Name(), std::strlen(child.Name()));
            m_Out += ':';
            if (!Value(child, field + "." + child.Name()))
                return false;
        }
        m_Out += '}';
        return AlignAfter(node);
    }

    bool Text(TypeTreeIterator node, const std::string& indent, const std::string& field)
    {
        m_Out += indent;
        AppendPrintable(node.Name());
        m_Out += " (";
        AppendPrintable(node.TypeName());
        m_Out += ")";
        if (IsString(node))
        {
            m_Out += " = ";
            // The line is ended even when the string fails, so whatever is appended next starts on
            // a new line.
            bool ok = String(node, field);
            m_Out += '\n';
            return ok;
        }
        TypeTreeIterator array = node.GetNode().m_IsArray ? node : WrappedArray(node);
        if (!array.IsNull())
        {
            int32_t count;
            if (!Count(array, field, count))
                return m_Out += '\n', false;
            TypeTreeIterator element = ArrayElement(array);
            m_Out += " [" + std::to_string(count) + "]";
            bool ok = true;
            // Childless elements share one line, while strings and records have children and get a
            // line each, to which the limit does not apply.
            if (element.FirstChild().IsNull())
            {
                m_Out += " =";
                for (int32_t i = 0; ok && i < count; ++i)
                {
                    // The remainder is passed by arithmetic instead of being read: for 40
                    // four-byte integers, 32 are printed, the cursor moves on by 8 * 4 = 32 bytes,
                    // and the line ends in "... (8 more)".
                    if (i >= kTextArrayLimit)
                    {
                        m_Position += static_cast<uint64_t>(count - i) *
                                      static_cast<uint64_t>(element.GetNode().m_ByteSize);
                        m_Out += " ... (" + std::to_string(count - i) + " more)";
                        break;
                    }
                    m_Out += ' ';
                    ok = Leaf(element, field);
                }
                m_Out += '\n';
            }
            else
            {
                m_Out += '\n';
                // Elements are told apart in error paths by their index, as in "items[2].name";
                // the printed line shows only the element's own name.
                for (int32_t i = 0; ok && i < count; ++i)
                    ok = Text(element, indent + "  ", field + "[" + std::to_string(i) + "]");
            }
            if (ok && array.GetIndex() != node.GetIndex())
                AlignAfter(array);
            return ok && AlignAfter(node);
        }
        if (node.FirstChild().IsNull())
        {
            m_Out += " = ";
            bool ok = Leaf(node, field);
            m_Out += '\n';
            return ok;
        }
        m_Out += '\n';
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            if (!Text(child, indent + "  ", field + "." + child.Name()))
                return false;
        return AlignAfter(node);
    }

    const uint8_t* m_Bytes;
    uint64_t m_Size;
    // Offset from the start of the object. It may exceed m_Size after alignment, so take the bytes
    // left from Remaining(); a plain unsigned subtraction would wrap to a huge number.
    uint64_t m_Position = 0;
    bool m_Swap;
    bool m_Json;
    std::string& m_Out;
    StoredFieldError& m_Error;
};
} // namespace

void AppendJsonString(std::string& output, const char* text, size_t length)
{
    output += '"';
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            output += '\\';
            output += static_cast<char>(c);
        }
        else if (c < 0x20 || c == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            output += escaped;
        }
        else
            output += static_cast<char>(c);
    }
    output += '"';
}

bool PrintStoredFields(TypeTreeIterator root, const uint8_t* bytes, size_t size, bool swap, bool json,
                       const std::string& indent, std::string& output, StoredFieldError& error)
{
    // Only the reason is set here; the field and offset keep what the caller had in them.
    if (root.IsNull())
    {
        error.reason = "the object's type has no stored tree";
        return false;
    }
    Printer printer(bytes, size, swap, json, output, error);
    return printer.Root(root, indent);
}
