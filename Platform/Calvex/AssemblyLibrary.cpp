/*
 * Loads a batch of script libraries in phases: read and check the files, order them by need, open
 * them, check their entry functions, then register their assemblies. Each phase finishes for the
 * whole batch before the next begins, so a failure in any check comes before the first
 * registration. Needs come from two places, the linker's list and the script assembly note, and
 * both become indices into the request list. Registered libraries are remembered for the life of
 * the process, which lets a later call recognise them and lets an image be traced to its shaders.
 */
#include "Platform/Calvex/AssemblyLibrary.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Platform/Calvex/LibraryDigests.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/SharedObjectFile.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>

namespace calvex
{
namespace
{
// What earlier loads registered, so a library loaded again (a tool run twice in one process) is
// recognised rather than refused as a second assembly of its name.
std::vector<const AssemblyLibraryInfo*> s_LoadedInfos;
// Grows in step with s_LibraryShaders and s_LoadedInfos: Run appends to all three together, so one
// index means the same library in each.
std::vector<const Image*> s_LibraryImages;
std::vector<std::span<const AssemblyShaderSource>> s_LibraryShaders; // as s_LibraryImages

bool WasLoaded(const AssemblyLibraryInfo* info)
{
    // Compared by address, which holds across calls because the handles Open gets are not closed
    // here and the library stays mapped.
    return std::find(s_LoadedInfos.begin(), s_LoadedInfos.end(), info) != s_LoadedInfos.end();
}

// What is known of one request, at the same index as in m_Requests. The info and shaders point
// into the library's own memory, so they depend on it staying mapped.
struct Library
{
    SharedObjectFile file;
    // May hold the same index twice, once from the linker's list and once from the note; Order
    // passes over the second.
    std::vector<size_t> needs; // requests
    void* handle = nullptr;
    const AssemblyLibraryInfo* info = nullptr;
    std::span<const AssemblyShaderSource> shaders;
};

std::string VersionText(uint32_t version)
{
    // Major number in the bits from 16 up, then one byte each: 0x010203 gives "1.2.3".
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) + "." +
           std::to_string(version & 0xff);
}

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Keeps references to the requests and the failure, so it must not outlive the call that made it.
class LibraryLoad
{
public:
    LibraryLoad(const std::vector<AssemblyLibraryRequest>& requests, AssemblyLibraryFailure& failure)
        : m_Requests(requests), m_Libraries(requests.size()), m_Failure(failure)
    {
    }

    bool Run()
    {
        // Everything the files say is checked before the first is opened: opening one runs its static
        // constructors.
        for (size_t i = 0; i < m_Requests.size(); ++i)
            if (!ReadFile(i))
                return false;
        // This pass catches cycles among the linker's needs before any note is looked at. Its
        // order is discarded, since the pass below starts afresh with the notes' needs added.
        if (!OrderAll())
            return false;
        for (size_t i = 0; i < m_Requests.size(); ++i)
            if (!CheckNote(i) || !ReadRecordedNeeds(i))
                return false;
        // Opened after the libraries whose symbols they bind to, and registered (their classes deriving
        // from classes of those they build on) after those their notes name too.
        if (!OrderAll())
            return false;
        for (const size_t i : m_Order)
            if (!Open(i))
                return false;
        // A loop of its own, so that every entry function has been checked before the first class
        // is registered.
        for (const size_t i : m_Order)
            if (!Check(i))
                return false;
        for (const size_t i : m_Order)
            if (!WasLoaded(m_Libraries[i].info))
            {
                s_LibraryImages.push_back(LoadAssembly(m_Libraries[i].info->entry));
                s_LibraryShaders.push_back(m_Libraries[i].shaders);
                s_LoadedInfos.push_back(m_Libraries[i].info);
            }
        return true;
    }

private:
    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(size_t request, const std::string& message)
    {
        m_Failure = AssemblyLibraryFailure{request, m_Requests[request].path + ": " + message};
        return false;
    }

    std::string Named(size_t request) const
    {
        return "assembly \"" + m_Requests[request].assemblyName + "\"";
    }

    bool ReadFile(size_t i)
    {
        const std::string& path = m_Requests[i].path;
        std::error_code error;
        // The error_code overload does not throw: a missing path or a folder simply gives false.
        if (!std::filesystem::is_regular_file(path, error))
            return Fail(i, "no such file (the script library of " + Named(i) + ")");
        std::string why;
        // Comes before the ELF reading, so a file with the wrong digest is never parsed.
        if (!m_Requests[i].sha256.empty() && !CheckDigest(i, why))
            return Fail(i, why);
        SharedObjectFile& file = m_Libraries[i].file;
        if (!ReadSharedObjectFile(path, file, why))
            return Fail(i, why);
        const std::vector<std::string>& recorded = file.assembly.needs;
        for (const std::string& needed : file.needed)
        {
            // A need that matches no request, is not in the note and does not lie beside the
            // library, such as a system library, is left to the dynamic linker.
            const size_t j = RequestOfFile(needed);
            if (j < m_Requests.size())
                m_Libraries[i].needs.push_back(j);
            // A library its note names is refused with the note's words, whether or not the linker kept
            // the need (it does where the base's code is not inlined, as in unoptimised builds).
            else if (std::find(recorded.begin(), recorded.end(), needed) == recorded.end() &&
                     std::filesystem::exists(std::filesystem::path(path).parent_path() / needed, error))
                return Fail(i, "needs the script library " + needed +
                                   " beside it, which is no assembly of the list");
        }
        return true;
    }

    bool CheckDigest(size_t i, std::string& why)
    {
        std::string digest;
        if (!FileSha256Text(m_Requests[i].path, digest, why))
            return false;
        // A comparison of text, so both digests must be written in the same form, letter case
        // included.
        if (digest == m_Requests[i].sha256)
            return true;
        why = "damaged: its SHA-256 is " + digest + ", the bundle recorded " + m_Requests[i].sha256 +
              " (in " + kLibraryDigestsFileName + ")";
        return false;
    }

    // Gives the index of the first request with that file name, folders ignored, or
    // m_Requests.size() when there is none; callers must test for that before indexing.
    size_t RequestOfFile(const std::string& fileName) const
    {
        size_t j = 0;
        while (j < m_Requests.size() && FileNameOf(m_Requests[j].path) != fileName)
            ++j;
        return j;
    }

    // What the note ORVEL_SCRIPT_ASSEMBLY put in the file says, before any code of the library runs.
    bool CheckNote(size_t i)
    {
        const SharedObjectFile& file = m_Libraries[i].file;
        if (!file.hasAssemblyNote)
            return Fail(i, std::string("defines no entry function ") + kAssemblyLibraryEntryName +
                               " (ORVEL_SCRIPT_ASSEMBLY): its file has no script assembly note");
        const ScriptAssemblyNote& note = file.assembly;
        if (note.sdkVersion != kSdkVersion)
            return Fail(i, "built with SDK " + VersionText(note.sdkVersion) + ", this program's is " +
                               VersionText(kSdkVersion));
        const std::string& name = note.assemblyName;
        if (!AssemblyNameMatches(m_Requests[i].assemblyName, name))
            return Fail(i, "holds assembly \"" + name + "\", not " + Named(i));
        // A name already registered is accepted only if this very file is loaded, as when a tool
        // runs twice. Check settles it later by the info's address.
        if (FindImage(name) != nullptr && !IsLoadedFile(i))
            return Fail(i, "two assemblies are named \"" + name + "\": this one and one loaded before");
        // Looking only at earlier requests meets each pair once and puts the failure on the later
        // of the two.
        for (size_t j = 0; j < i; ++j)
            if (m_Libraries[j].file.assembly.assemblyName == name)
                return Fail(i,
                            "two assemblies are named \"" + name + "\": this one and " + m_Requests[j].path);
        return true;
    }

    // Whether the dynamic linker holds the library already (an earlier load), asked without loading it.
    bool IsLoadedFile(size_t i) const
    {
        // RTLD_NOLOAD gives a handle only for a library already in the process. That handle counts
        // as one more reference, so it is closed again to leave the count as it was.
        void* handle = dlopen(OpenPath(i).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    }

    // The libraries its note names: each must be another request.
    bool ReadRecordedNeeds(size_t i)
    {
        for (const std::string& needed : m_Libraries[i].file.assembly.needs)
        {
            const size_t j = RequestOfFile(needed);
            // Stricter than ReadFile: a need named by the note fails even if no such file lies
            // beside the library.
            if (j == m_Requests.size())
                return Fail(i, "needs the script library " + needed +
                                   " (it builds on it), which is no assembly of the list");
            m_Libraries[i].needs.push_back(j);
        }
        return true;
    }

    bool OrderAll()
    {
        m_Order.clear();
        // 0 is not visited, 1 is on the current path, 2 is placed in m_Order.
        std::vector<int> state(m_Requests.size(), 0);
        std::vector<size_t> path;
        for (size_t i = 0; i < m_Requests.size(); ++i)
            if (!Order(i, state, path))
                return false;
        return true;
    }

    // Depth first, each library after what it needs; a library met again on its own path closes a cycle.
    bool Order(size_t i, std::vector<int>& state, std::vector<size_t>& path)
    {
        if (state[i] == 2)
            return true;
        path.push_back(i);
        if (state[i] == 1)
        {
            std::string cycle;
            // The path may start before the cycle, so the text begins at the first meeting with i.
            // For the path c, a, b, a it reads "a.so -> b.so -> a.so", while the failure is
            // reported for c, where the walk began.
            for (size_t k = std::find(path.begin(), path.end(), i) - path.begin(); k < path.size(); ++k)
                cycle += (cycle.empty() ? "" : " -> ") + FileNameOf(m_Requests[path[k]].path);
            return Fail(path.front(), "script libraries need each other in a cycle: " + cycle);
        }
        state[i] = 1;
        for (const size_t j : m_Libraries[i].needs)
            if (!Order(j, state, path))
                return false;
        state[i] = 2;
        path.pop_back();
        // Appended after the loop over its needs, which puts each base ahead of what builds on it:
        // if a needs b, the order is b, a.
        m_Order.push_back(i);
        return true;
    }

    // A path with a slash, so the dynamic linker opens that file and searches nowhere for it.
    std::string OpenPath(size_t i) const
    {
        const std::string& path = m_Requests[i].path;
        return path.find('/') == std::string::npos ? "./" + path : path;
    }

    bool Open(size_t i)
    {
        // Clears any older error, so that the text read after a failure belongs to this dlopen.
        dlerror();
        // RTLD_NOW makes a missing symbol fail here instead of at a first call. RTLD_LOCAL keeps
        // the library's symbols from resolving references in libraries opened later, except those
        // that depend on it.
        m_Libraries[i].handle = dlopen(OpenPath(i).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_Libraries[i].handle == nullptr)
        {
            const char* why = dlerror();
            return Fail(i, std::string("cannot load: ") + (why != nullptr ? why : "unknown reason"));
        }
        return true;
    }

    // A function the library itself defines: a lookup through the handle also finds those of the
    // libraries it needs.
    static void* OwnFunction(void* handle, const char* name)
    {
        void* symbol = dlsym(handle, name);
        link_map* library = nullptr;
        link_map* owner = nullptr;
        Dl_info where{};
        // The link map of the handle is compared with that of the object holding the symbol. If a
        // library lacks an entry of its own but its base has one, dlsym finds the base's, the maps
        // differ and the result is null.
        if (symbol == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0 ||
            dladdr1(symbol, &where, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
            owner != library)
            return nullptr;
        return symbol;
    }

    // The shaders of its own export, every one with a file name and a source; none without the export.
    bool ReadShaders(size_t i)
    {
        void* symbol = OwnFunction(m_Libraries[i].handle, kAssemblyShadersEntryName);
        if (symbol == nullptr)
            return true;
        const AssemblyShaderList* list = reinterpret_cast<AssemblyShadersFunction>(symbol)();
        // A count of 0 with a null array is a valid empty list; a null array with any other count
        // is not.
        if (list == nullptr || (list->count != 0 && list->shaders == nullptr))
            return Fail(i,
                        std::string("its shaders function ") + kAssemblyShadersEntryName + " gives no list");
        const std::span<const AssemblyShaderSource> shaders(list->shaders, list->count);
        for (const AssemblyShaderSource& shader : shaders)
            if (shader.fileName == nullptr || shader.source == nullptr)
                return Fail(i, "its shader " + std::to_string(&shader - shaders.data()) +
                                   " has no file name or no source");
        m_Libraries[i].shaders = shaders;
        return true;
    }

    // The entry the library defines agrees with its note.
    bool Check(size_t i)
    {
        // The first code of the library called by name, so it runs only after the note has passed
        // and the library is open.
        const auto entry = reinterpret_cast<AssemblyLibraryEntryFunction>(
            OwnFunction(m_Libraries[i].handle, kAssemblyLibraryEntryName));
        if (entry == nullptr)
            return Fail(i, std::string("defines no entry function ") + kAssemblyLibraryEntryName +
                               " (ORVEL_SCRIPT_ASSEMBLY)");
        const AssemblyLibraryInfo* info = entry();
        if (info == nullptr)
            return Fail(i, "its entry function gives no assembly");
        if (info->sdkVersion != kSdkVersion)
            return Fail(i, "built with SDK " + VersionText(info->sdkVersion) + ", this program's is " +
                               VersionText(kSdkVersion));
        const char* name = info->entry.fileName;
        if (name == nullptr || info->entry.registerClasses == nullptr)
            return Fail(i, "its entry function gives no assembly");
        // The note was matched against the request earlier, so agreeing with it ties the entry to
        // the requested assembly too.
        if (name != m_Libraries[i].file.assembly.assemblyName)
            return Fail(i, "its entry function gives assembly \"" + std::string(name) + "\", its note \"" +
                               m_Libraries[i].file.assembly.assemblyName + "\"");
        // A library an earlier call opened but did not register, of a name registered since.
        if (FindImage(name) != nullptr && !WasLoaded(info))
            return Fail(i, "two assemblies are named \"" + std::string(name) +
                               "\": this one and one loaded before");
        m_Libraries[i].info = info;
        return ReadShaders(i);
    }

    const std::vector<AssemblyLibraryRequest>& m_Requests;
    std::vector<Library> m_Libraries;
    std::vector<size_t> m_Order;
    AssemblyLibraryFailure& m_Failure;
};

// Both endings are 4 characters long, which the callers that strip or add 4 rely on. Case matters:
// "Game.DLL" has no ending here.
bool HasAssemblyEnding(std::string_view name)
{
    return name.ends_with(".dll") || name.ends_with(".exe");
}
} // namespace

std::string AssemblyLibraryFileName(std::string_view assemblyName)
{
    // Only one ending is taken off: "Game.dll.dll" becomes "Game.dll.so".
    if (HasAssemblyEnding(assemblyName))
        assemblyName.remove_suffix(4);
    return std::string(assemblyName) + ".so";
}

bool IsPlainAssemblyName(std::string_view assemblyName) noexcept
{
    return !assemblyName.empty() && assemblyName != "." && assemblyName != ".." &&
           assemblyName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool AssemblyNameMatches(std::string_view requested, std::string_view imageName) noexcept
{
    if (imageName == requested)
        return true;
    // The size test allows nothing between name and ending: "Game" matches "Game.dll" (4 + 4 = 8)
    // but not "Game.Core.dll". It works one way only, so a request for "Game.dll" does not match
    // an image named "Game".
    return !HasAssemblyEnding(requested) && imageName.size() == requested.size() + 4 &&
           imageName.starts_with(requested) && HasAssemblyEnding(imageName);
}

const Image* FindAssemblyImage(std::string_view requested) noexcept
{
    if (const Image* image = FindImage(requested))
        return image;
    if (HasAssemblyEnding(requested))
        return nullptr;
    // The exact name has been tried by now, and ".dll" goes before ".exe", so "Game" finds
    // Game.dll when both are loaded.
    for (const char* ending : {".dll", ".exe"})
        if (const Image* image = FindImage(std::string(requested) + ending))
            return image;
    return nullptr;
}

bool IsLibraryAssembly(const Image* image) noexcept
{
    return std::find(s_LibraryImages.begin(), s_LibraryImages.end(), image) != s_LibraryImages.end();
}

std::span<const AssemblyShaderSource> AssemblyLibraryShaders(const Image* image) noexcept
{
    const auto at = std::find(s_LibraryImages.begin(), s_LibraryImages.end(), image);
    // Null is refused separately, so it gives no shaders whatever the list holds.
    if (image == nullptr || at == s_LibraryImages.end())
        return {};
    return s_LibraryShaders[size_t(at - s_LibraryImages.begin())];
}

bool LoadAssemblyLibraries(const std::vector<AssemblyLibraryRequest>& requests,
                           AssemblyLibraryFailure& failure)
{
    // The failure is written only when a step fails; on success it keeps what the caller put in
    // it.
    return LibraryLoad(requests, failure).Run();
}
} // namespace calvex
