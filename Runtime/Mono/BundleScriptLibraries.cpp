/*
 * Checks where a bundle's script libraries really lie and then attaches the recorded digest to
 * each load request. All paths are checked before the digest list is opened, so the list is read
 * only after its own location has passed. The first failure ends the work and leaves its reason in
 * the error text. A separate helper makes names printable for messages.
 */
#include "Runtime/Mono/BundleScriptLibraries.h"

#include "Platform/Calvex/LibraryDigests.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Whether the path, its links resolved, lies in the folder (resolved). A path that does not exist is
// left to the loader, which names it missing.
bool StaysInside(const fs::path& path, const fs::path& folder, std::string& error)
{
    std::error_code code;
    const fs::path resolved = fs::canonical(path, code);
    if (code)
        return true;
    // Compares whole path components, not characters: with the folder /a/b, the path /a/bc/x is
    // outside because "bc" differs from "b", although the strings share a prefix. The folder
    // contains the path when all its components were used up.
    const auto [inFolder, inPath] =
        std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
    if (inFolder == folder.end())
        return true;
    error = path.string() + ": a symbolic link that leads out of the bundle (to " + resolved.string() +
            "); code loads only from the bundle's own Data/Managed/";
    return false;
}

bool AddDigests(const std::string& managedFolder, std::vector<calvex::AssemblyLibraryRequest>& requests,
                std::string& error)
{
    const std::string listPath = managedFolder + "/" + calvex::kLibraryDigestsFileName;
    calvex::LibraryDigests digests;
    std::string why;
    if (!calvex::ReadLibraryDigests(listPath, digests, why))
    {
        error = listPath + ": " + why +
                " (the digests of the bundle's script libraries, which orvel-build writes beside them)";
        return false;
    }
    // Digests are written as the loop goes, so after a failure the earlier requests already carry
    // theirs; the list is complete only when the answer is true.
    for (calvex::AssemblyLibraryRequest& request : requests)
    {
        // The list is keyed by bare file name: Data/Managed/Game.dll is looked up as Game.dll.
        const auto found = digests.find(fs::path(request.path).filename().string());
        if (found == digests.end())
        {
            error = listPath + ": no digest of " + fs::path(request.path).filename().string() +
                    " (the script library of assembly \"" + request.assemblyName + "\")";
            return false;
        }
        request.sha256 = found->second;
    }
    return true;
}
} // namespace

bool PrepareBundleLibraries(const std::string& managedFolder,
                            std::vector<calvex::AssemblyLibraryRequest>& requests, std::string& error)
{
    std::error_code code;
    // Made absolute first, since a relative path may have too few parents for the two steps up:
    // /games/Demo/Data/Managed leads to /games/Demo.
    const fs::path folder = fs::absolute(managedFolder, code).lexically_normal();
    const fs::path bundle = fs::canonical(folder.parent_path().parent_path(), code);
    if (code)
        return error = managedFolder + ": cannot resolve the bundle folder: " + code.message(), false;
    for (const calvex::AssemblyLibraryRequest& request : requests)
        if (!StaysInside(request.path, bundle, error))
            return false;
    return StaysInside(folder / calvex::kLibraryDigestsFileName, bundle, error) &&
           AddDigests(managedFolder, requests, error);
}

std::string PrintableName(std::string_view name)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : name)
    {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative,
        // fall below 0x20 and be escaped. A line feed (0x0a) becomes \x0a from its high and low
        // four bits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
        else
            shown += c;
    }
    return shown;
}
