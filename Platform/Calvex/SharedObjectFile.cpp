/*
 * Examines a shared library with plain file reads, so that nothing of it is mapped or run.
 * ReadSharedObjectFile chains four steps: CheckHeader validates the ELF header, ReadSegments loads
 * the program headers, ReadNeeded follows the dynamic segment to the names of the needed
 * libraries, and ReadAllNotes looks for the script assembly note. Each step relies on the ranges
 * the earlier ones proved, so their order matters. The first step to fail ends the chain and
 * leaves its reason in error.
 */
#include "Platform/Calvex/SharedObjectFile.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

namespace calvex
{
namespace
{
#if defined(__x86_64__)
// CheckHeader compares e_machine with this, so only libraries for the processor this code is built
// for are accepted.
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "no ELF machine for this processor"
#endif

// Bounds-checked reads at absolute offsets. The stream is opened at its end, so the first tellg
// gives the file size that every later check uses.
class FileReader
{
public:
    explicit FileReader(const std::string& path) : m_Stream(path, std::ios::binary | std::ios::ate)
    {
        if (m_Stream)
            m_Size = static_cast<uint64_t>(m_Stream.tellg());
    }
    bool IsOpen() const { return static_cast<bool>(m_Stream); }
    uint64_t Size() const { return m_Size; }
    bool Contains(uint64_t offset, uint64_t bytes) const
    {
        // Subtracting instead of adding offset and bytes keeps huge values from wrapping. With a
        // size of 100, offset 90 and 20 bytes, 20 <= 10 fails as it must.
        return offset <= m_Size && bytes <= m_Size - offset;
    }
    bool Read(uint64_t offset, void* out, uint64_t bytes)
    {
        if (!Contains(offset, bytes))
            return false;
        m_Stream.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(m_Stream.read(static_cast<char*>(out), static_cast<std::streamsize>(bytes)));
    }

private:
    std::ifstream m_Stream;
    uint64_t m_Size = 0;
};

// The phrase in what must read on into "reach byte": "its segments" with end 4096 in a file of
// 1000 bytes gives "truncated: its segments reach byte 4096, the file ends at 1000".
std::string Truncated(const FileReader& reader, const char* what, uint64_t end)
{
    return "truncated: " + std::string(what) + " reach byte " + std::to_string(end) + ", the file ends at " +
           std::to_string(reader.Size());
}

// Computes the end of a table, or returns false and leaves end alone when that end would not fit
// in 64 bits. An entry size of zero skips the division. Callers with a single block pass a count
// of 1 and its length as the entry size. The result still has to be compared with the file size.
bool Fits(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t& end)
{
    if (entrySize != 0 && count > (std::numeric_limits<uint64_t>::max() - offset) / entrySize)
        return false;
    end = offset + count * entrySize;
    return true;
}

// The file offset of a virtual address, through the loadable segment holding it.
bool FileOffsetOf(const std::vector<Elf64_Phdr>& segments, uint64_t address, uint64_t& offset)
{
    // With p_vaddr 0x2000, p_offset 0x1000 and p_filesz 0x500, address 0x2100 gives offset 0x1100,
    // while 0x2500 is refused. Testing p_filesz and not p_memsz leaves out memory that is
    // zero-filled at load time and has no bytes in the file.
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr < segment.p_filesz)
        {
            offset = segment.p_offset + (address - segment.p_vaddr);
            return true;
        }
    return false;
}

bool CheckHeader(FileReader& reader, Elf64_Ehdr& header, std::string& error)
{
    static constexpr unsigned char kMagic[] = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3};
    unsigned char magic[sizeof(kMagic)] = {};
    // The magic is read apart from the full header so that a short file of another kind is
    // reported as no shared object, and only one that starts like ELF as truncated.
    if (!reader.Read(0, magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0)
    {
        error = "not a shared object (no ELF header)";
        return false;
    }
    if (!reader.Read(0, &header, sizeof(header)))
    {
        error = Truncated(reader, "the ELF header would", sizeof(header));
        return false;
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != kMachine)
    {
        error = "a shared object of another machine";
        return false;
    }
    if (header.e_type != ET_DYN)
    {
        error = "not a shared object (ELF file type " + std::to_string(header.e_type) + ")";
        return false;
    }
    // The program headers are read straight into an array of Elf64_Phdr, so the entry size in the
    // file has to match the struct. The section entry size matters only when there are sections.
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        (header.e_shnum != 0 && header.e_shentsize != sizeof(Elf64_Shdr)))
    {
        error = "not a shared object (unexpected ELF header entry sizes)";
        return false;
    }
    uint64_t end = 0;
    // Section headers are not used later, but linkers usually place them at the end of the file,
    // so this check catches a file that was cut short.
    if (!Fits(header.e_shoff, header.e_shnum, header.e_shentsize, end) || !reader.Contains(0, end))
    {
        error = Truncated(reader, "its section headers", end);
        return false;
    }
    return true;
}

bool ReadSegments(FileReader& reader, const Elf64_Ehdr& header, std::vector<Elf64_Phdr>& segments,
                  std::string& error)
{
    uint64_t end = 0;
    if (!Fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), end) || !reader.Contains(0, end))
    {
        error = Truncated(reader, "its program headers", end);
        return false;
    }
    segments.resize(header.e_phnum);
    if (!reader.Read(header.e_phoff, segments.data(), end - header.e_phoff))
    {
        error = "cannot read its program headers";
        return false;
    }
    // Only the kinds that are mapped or read later are checked. ReadNeeded and ReadNotes size
    // their buffers from p_filesz, and this check keeps those buffers no larger than the file.
    for (const Elf64_Phdr& segment : segments)
        if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC || segment.p_type == PT_NOTE) &&
            !(Fits(segment.p_offset, 1, segment.p_filesz, end) && reader.Contains(0, end)))
        {
            error = Truncated(reader, "its segments", end);
            return false;
        }
    return true;
}

bool ReadNeeded(FileReader& reader, const std::vector<Elf64_Phdr>& segments, SharedObjectFile& file,
                std::string& error)
{
    const Elf64_Phdr* dynamicSegment = nullptr;
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_DYNAMIC)
            dynamicSegment = &segment;
    if (dynamicSegment == nullptr)
    {
        error = "not a shared object (no dynamic section)";
        return false;
    }
    std::vector<Elf64_Dyn> entries(dynamicSegment->p_filesz / sizeof(Elf64_Dyn));
    if (!reader.Read(dynamicSegment->p_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn)))
    {
        error = "cannot read its dynamic section";
        return false;
    }
    uint64_t tableAddress = 0, tableSize = 0;
    // The names can't be looked up during the loop, because DT_STRTAB may come after the DT_NEEDED
    // entries that index into it.
    std::vector<uint64_t> neededOffsets;
    for (const Elf64_Dyn& entry : entries)
    {
        // DT_NULL ends the table; entries after it are spare room and carry no meaning.
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_STRTAB)
            tableAddress = entry.d_un.d_ptr;
        else if (entry.d_tag == DT_STRSZ)
            tableSize = entry.d_un.d_val;
        else if (entry.d_tag == DT_NEEDED)
            neededOffsets.push_back(entry.d_un.d_val);
    }
    uint64_t tableOffset = 0, end = 0;
    // A library that needs no others succeeds here, whatever its string table looks like.
    if (neededOffsets.empty())
        return true;
    // DT_STRTAB holds a virtual address, which must be turned into a file offset before reading.
    // Checking the range first also bounds the allocation of the table below.
    if (!FileOffsetOf(segments, tableAddress, tableOffset) || !Fits(tableOffset, 1, tableSize, end) ||
        !reader.Contains(0, end))
    {
        error = "not a shared object (its string table lies outside the file)";
        return false;
    }
    std::string table(tableSize, '\0');
    if (!reader.Read(tableOffset, table.data(), tableSize))
    {
        error = "cannot read its string table";
        return false;
    }
    for (const uint64_t offset : neededOffsets)
    {
        // The name must start and end inside the table. In a table of NUL, "libc.so", NUL, offset
        // 1 finds the NUL at 8 and yields the 7 characters between.
        const size_t nul = offset < table.size() ? table.find('\0', offset) : std::string::npos;
        if (nul == std::string::npos)
        {
            error = "not a shared object (a needed library's name lies outside its string table)";
            return false;
        }
        file.needed.push_back(table.substr(offset, nul - offset));
    }
    return true;
}
// The description of the script assembly note: the SDK version, then names ending with NUL up to an empty
// one.
bool ReadAssemblyNote(const std::string& description, ScriptAssemblyNote& note, std::string& error)
{
    // Set up front for both failing returns below, so error holds this text after a success too;
    // only the return value tells the outcome.
    error = "a damaged script assembly note";
    if (description.size() < sizeof(uint32_t))
        return false;
    std::memcpy(&note.sdkVersion, description.data(), sizeof(uint32_t));
    for (size_t at = sizeof(uint32_t);;)
    {
        const size_t nul = description.find('\0', at);
        if (nul == std::string::npos)
            return false;
        // The first name becomes assemblyName and later ones go to needs. For "A", NUL, "B.so",
        // NUL, NUL after the version, at moves from 4 to 6 to 11, where the empty name ends the
        // list. An empty name right at the start means there is no assembly name, which is a
        // failure.
        if (nul == at)
            return !note.assemblyName.empty();
        (note.assemblyName.empty() ? note.assemblyName : note.needs.emplace_back()) =
            description.substr(at, nul - at);
        at = nul + 1;
    }
}

// Rounds up to a multiple of alignment, which must not be zero: with 4, a size of 7 becomes 8 and
// 8 stays 8.
uint64_t Padded(uint64_t size, uint64_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

// The notes of one note segment, each a header, its owner's name and its description, padded to the
// segment's alignment (8 for some, 4 for most).
bool ReadNotes(FileReader& reader, const Elf64_Phdr& segment, SharedObjectFile& file, std::string& error)
{
    std::string bytes(segment.p_filesz, '\0');
    if (!reader.Read(segment.p_offset, bytes.data(), bytes.size()))
        return error = "cannot read its notes", false;
    const uint64_t alignment = segment.p_align == 8 ? 8 : 4;
    Elf64_Nhdr header{};
    for (uint64_t at = 0; at < bytes.size();)
    {
        if (bytes.size() - at < sizeof(header))
            return error = "not a shared object (a damaged note)", false;
        std::memcpy(&header, bytes.data() + at, sizeof(header));
        const uint64_t owner = at + sizeof(header);
        const uint64_t description = owner + Padded(header.n_namesz, alignment);
        const uint64_t end = description + Padded(header.n_descsz, alignment);
        // The unpadded size is tested, so the last note may lack its trailing padding; at then
        // passes the end and the loop stops. With alignment 4, a 6-byte owner and a 5-byte
        // description at 0, the description starts at 12 + 8 = 20, must fit up to 25, and the next
        // note starts at 28. The sizes are 32-bit and summed in 64 bits, so they cannot wrap.
        if (description + header.n_descsz > bytes.size())
            return error = "not a shared object (a damaged note)", false;
        if (header.n_type == kAssemblyNoteType && header.n_namesz == sizeof(kAssemblyNoteOwner) &&
            std::memcmp(bytes.data() + owner, kAssemblyNoteOwner, sizeof(kAssemblyNoteOwner)) == 0)
        {
            // The flag lives in file, so a second note is refused even when it sits in another
            // note segment.
            if (file.hasAssemblyNote)
                return error = "two script assembly notes", false;
            file.hasAssemblyNote = true;
            if (!ReadAssemblyNote(bytes.substr(description, header.n_descsz), file.assembly, error))
                return false;
        }
        at = end;
    }
    return true;
}

// Finding no assembly note is no error: the result is true and hasAssemblyNote stays false, which
// the caller has to look at.
bool ReadAllNotes(FileReader& reader, const std::vector<Elf64_Phdr>& segments, SharedObjectFile& file,
                  std::string& error)
{
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_NOTE && !ReadNotes(reader, segment, file, error))
            return false;
    return true;
}
} // namespace

bool ReadSharedObjectFile(const std::string& path, SharedObjectFile& file, std::string& error)
{
    // Clears what an earlier call left, since the steps append to the lists. After a failure, file
    // may hold what the completed steps stored, so use it only when the result is true.
    file = SharedObjectFile{};
    FileReader reader(path);
    if (!reader.IsOpen())
    {
        error = "cannot read the file";
        return false;
    }
    Elf64_Ehdr header{};
    std::vector<Elf64_Phdr> segments;
    return CheckHeader(reader, header, error) && ReadSegments(reader, header, segments, error) &&
           ReadNeeded(reader, segments, file, error) && ReadAllNotes(reader, segments, file, error);
}
} // namespace calvex
