/*
 * Computes SHA-256 digests as lowercase hex text, and writes and reads the list that pairs them
 * with file names. LibraryDigestsText and ReadLibraryDigests must keep to the same line form, or a
 * written list is refused when read back.
 */
#include "Platform/Calvex/LibraryDigests.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace calvex
{
namespace
{
constexpr size_t kDigestTextSize = 64;

std::string HexText(const unsigned char* bytes, unsigned size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The high half of each byte comes first: 0xAF gives "af".
    for (unsigned i = 0; i < size; ++i)
        text += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
    return text;
}

bool IsDigestText(const std::string& text)
{
    return text.size() == kDigestTextSize && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
} // namespace

std::string Sha256Text(const uint8_t* bytes, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digestSize = 0;
    EVP_Digest(bytes, size, digest, &digestSize, EVP_sha256(), nullptr);
    return HexText(digest, digestSize);
}

bool FileSha256Text(const std::string& path, std::string& digest, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!file || context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return error = "cannot read the file", false;
    char block[65536];
    // The last read is usually short and fails, yet its bytes still count: 70000 bytes arrive as
    // 65536 and then 4464.
    while (file.read(block, sizeof(block)) || file.gcount() > 0)
        EVP_DigestUpdate(context.get(), block, static_cast<size_t>(file.gcount()));
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    // A read error ends the loop too; only the end-of-file state shows that the whole file was
    // hashed.
    if (!file.eof() || EVP_DigestFinal_ex(context.get(), bytes, &size) != 1)
        return error = "cannot read the file", false;
    digest = HexText(bytes, size);
    return true;
}

std::string LibraryDigestsText(const LibraryDigests& digests)
{
    std::string text;
    for (const auto& [fileName, digest] : digests)
        text += digest + "  " + fileName + "\n";
    return text;
}

bool ReadLibraryDigests(const std::string& path, LibraryDigests& digests, std::string& error)
{
    // After a failure the map holds the lines read before the bad one.
    digests.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return error = "cannot read the file", false;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        const std::string digest = line.substr(0, kDigestTextSize);
        // The name starts at offset 66, after 64 digits and two spaces; a line of 66 characters or
        // fewer has none.
        const std::string fileName =
            line.size() > kDigestTextSize + 2 ? line.substr(kDigestTextSize + 2) : "";
        // The digest test must come first: it rejects lines shorter than 64 characters, on which
        // compare would throw out_of_range.
        if (!IsDigestText(digest) || line.compare(kDigestTextSize, 2, "  ") != 0 || fileName.empty())
            return error = "line " + std::to_string(number) + ": not \"SHA-256  FILE\"", false;
        if (!digests.emplace(fileName, digest).second)
            return error = "line " + std::to_string(number) + ": a second digest of " + fileName, false;
    }
    return true;
}
} // namespace calvex
