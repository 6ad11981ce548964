// orvel-touchgame-assets CONTENT.toml FOLDER: writes the touch game's source images and sounds into FOLDER
// from their readable description, so the sample keeps no binary files. Each [[sprites]] entry (name, size
// [w, h], colour [r, g, b, a], border in pixels and its borderColour) becomes NAME.png, a flat colour inside
// a border; each [[tones]] entry (name, hz, seconds, amplitude) becomes NAME.wav, a sine of 32-bit float
// samples at 44100 Hz, mono. A bad entry is refused as `file:line: key: message` and nothing more is written.
#include <stb/stb_image_write.h>
#include <toml++/toml.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kUsage = "usage: orvel-touchgame-assets CONTENT.toml FOLDER\n";
// Limits each side of a sprite, which keeps its pixel buffer to 2048 * 2048 * 4 bytes, or 16 MiB.
constexpr int kMaxSide = 2048;
constexpr uint32_t kSampleRate = 44100;
// At 44100 samples of 4 bytes a second, the longest tone is 10,584,000 bytes, well within the
// 32-bit sizes of a WAV header.
constexpr double kMaxSeconds = 60.0;

// Why an entry was turned down. where already holds the file, line and key, so main only joins it
// to message with a colon.
struct Refusal
{
    std::string where;
    std::string message;
};

struct Sprite
{
    std::string name;
    int width = 0, height = 0, border = 0;
    std::array<uint8_t, 4> colour{}, borderColour{};
};

struct Tone
{
    std::string name;
    double hz = 0, seconds = 0, amplitude = 0;
};

// Reads the keys of one table with range checks. Each reading method returns nullopt on success
// and a Refusal otherwise; after a refusal the output may already be partly written and must not
// be used.
class EntryReader
{
public:
    EntryReader(const std::string& file, const toml::table& table) : file_(file), table_(table) {}

    // Refuses unknown keys, since a misspelt optional key such as "boarder" would otherwise pass
    // unnoticed and leave the default in place.
    std::optional<Refusal> Check(std::initializer_list<const char*> allowed) const
    {
        for (const auto& [key, node] : table_)
        {
            bool known = false;
            for (const char* name : allowed)
                known = known || key.str() == name;
            if (!known)
                return Refusal{At(node, std::string(key.str())), "not a key of this table"};
        }
        return std::nullopt;
    }

    // Dots and slashes are not accepted, so the name stays a single path component and the
    // writers' .png or .wav is its only extension.
    std::optional<Refusal> Name(std::string& out) const
    {
        const auto* node = table_.get_as<std::string>("name");
        // Null means either no such key or a value that is not a string, so the refusal points at
        // the table.
        if (node == nullptr)
            return Refusal{At(table_, "name"), "a text is required"};
        out = node->get();
        // The name is a file name in the output folder.
        if (out.empty() || out.size() > 64 ||
            out.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
                std::string::npos)
            return Refusal{At(*node, "name"), "1 to 64 letters, digits, '_' or '-'"};
        return std::nullopt;
    }

    std::optional<Refusal> Number(const char* key, double low, double high, double& out) const
    {
        const toml::node* node = table_.get(key);
        const std::optional<double> value = node != nullptr ? node->value<double>() : std::nullopt;
        // The range test is written as a negation so that NaN, which fails both comparisons, is
        // refused too. A whole number such as hz = 440 is accepted and read as 440.0.
        if (!value || !(*value >= low && *value <= high))
            return Refusal{node != nullptr ? At(*node, key) : At(table_, key),
                           "a number from " + Text(low) + " to " + Text(high) + " is required"};
        out = *value;
        return std::nullopt;
    }

    std::optional<Refusal> Integer(const char* key, int64_t low, int64_t high, int64_t& out) const
    {
        const toml::node* node = table_.get(key);
        // A missing key is no error: out keeps the default the caller put there.
        if (node == nullptr)
            return std::nullopt;
        // value_exact does no conversion, so 2.0 is refused where 2 is accepted.
        const std::optional<int64_t> value = node->value_exact<int64_t>();
        if (!value || *value < low || *value > high)
            return Refusal{At(*node, key), "an integer from " + std::to_string(low) + " to " +
                                               std::to_string(high) + " is required"};
        out = *value;
        return std::nullopt;
    }

    // Reads an array of exactly N integers. When the key is optional and missing, out keeps the
    // caller's default.
    template <size_t N>
    std::optional<Refusal> Integers(const char* key, int64_t low, int64_t high, std::array<int64_t, N>& out,
                                    bool required) const
    {
        const toml::node* node = table_.get(key);
        if (node == nullptr && !required)
            return std::nullopt;
        const toml::array* array = node != nullptr ? node->as_array() : nullptr;
        const std::string need = std::to_string(N) + " integers from " + std::to_string(low) + " to " +
                                 std::to_string(high) + " are required";
        if (array == nullptr || array->size() != N)
            return Refusal{node != nullptr ? At(*node, key) : At(table_, key), need};
        for (size_t i = 0; i < N; ++i)
        {
            const std::optional<int64_t> value = (*array)[i].value_exact<int64_t>();
            // A bad element is reported at the line of the whole array, with the same message as a
            // wrong length.
            if (!value || *value < low || *value > high)
                return Refusal{At(*node, key), need};
            out[i] = *value;
        }
        return std::nullopt;
    }

    // Gives a prefix such as "art.toml:12: size". For a missing key, callers pass the table
    // itself, as there is no value to take a line from.
    std::string At(const toml::node& node, const std::string& key) const
    {
        return file_ + ":" + std::to_string(node.source().begin.line) + ": " + key;
    }

private:
    static std::string Text(double value)
    {
        // %g keeps limits short in messages: 0.001 and 22050, where std::to_string would give
        // 0.001000 and 22050.000000.
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // Both are references, so the file name and the table must outlive the reader.
    const std::string& file_;
    const toml::table& table_;
};

// Fills sprite only when every key is good. Each step runs only if the ones before it passed, so
// the first problem is the one reported.
std::optional<Refusal> ReadSprite(const EntryReader& entry, Sprite& sprite)
{
    std::array<int64_t, 2> size{};
    // Without its own keys a sprite gets border 0 and an opaque black borderColour.
    std::array<int64_t, 4> colour{}, borderColour{0, 0, 0, 255};
    std::array<int64_t, 1> border{0};
    std::optional<Refusal> refusal = entry.Check({"name", "size", "colour", "border", "borderColour"});
    if (!refusal)
        refusal = entry.Name(sprite.name);
    if (!refusal)
        refusal = entry.Integers("size", 1, kMaxSide, size, true);
    if (!refusal)
        refusal = entry.Integers("colour", 0, 255, colour, true);
    if (!refusal)
        refusal = entry.Integers("borderColour", 0, 255, borderColour, false);
    // Must come after size, which sets the limit. A 64 by 48 sprite allows 0 to 24, and at 24 the
    // top and bottom borders meet and cover the whole image.
    if (!refusal)
        refusal = entry.Integer("border", 0, std::min(size[0], size[1]) / 2, border[0]);
    if (refusal)
        return refusal;
    // The checks above limit these to 2048 and 255, so the narrowing casts lose nothing.
    sprite.width = int(size[0]);
    sprite.height = int(size[1]);
    sprite.border = int(border[0]);
    for (size_t i = 0; i < 4; ++i)
    {
        sprite.colour[i] = uint8_t(colour[i]);
        sprite.borderColour[i] = uint8_t(borderColour[i]);
    }
    return std::nullopt;
}

std::optional<Refusal> ReadTone(const EntryReader& entry, Tone& tone)
{
    std::optional<Refusal> refusal = entry.Check({"name", "hz", "seconds", "amplitude"});
    if (!refusal)
        refusal = entry.Name(tone.name);
    // The upper limit is 22050, half the sample rate; a higher pitch would fold back and sound as
    // a lower one.
    if (!refusal)
        refusal = entry.Number("hz", 1, kSampleRate / 2, tone.hz);
    // The lower limit still gives 44 samples (0.001 * 44100, rounded), so a tone is never empty.
    if (!refusal)
        refusal = entry.Number("seconds", 0.001, kMaxSeconds, tone.seconds);
    if (!refusal)
        refusal = entry.Number("amplitude", 0, 1, tone.amplitude);
    return refusal;
}

// Reads every entry of one array of tables; false (refusal set) at the first bad one.
template <typename T, typename Read>
bool ReadEntries(const std::string& file, const toml::table& root, const char* key, Read read,
                 std::vector<T>& out, Refusal& refusal)
{
    // A missing key counts as an empty list, so a description may hold only sprites or only tones.
    const toml::node* node = root.get(key);
    if (node == nullptr)
        return true;
    const toml::array* array = node->as_array();
    // This check covers the elements as well, so as_table() in the loop below cannot return null.
    if (array == nullptr || !array->is_array_of_tables())
    {
        refusal = {file + ":" + std::to_string(node->source().begin.line) + ": " + key,
                   "an array of tables is required"};
        return false;
    }
    for (const toml::node& element : *array)
    {
        T value;
        // The reader is a temporary that ends with this statement's initialisation; the Refusal
        // owns its strings and outlives it.
        if (std::optional<Refusal> bad = read(EntryReader(file, *element.as_table()), value))
        {
            refusal = *bad;
            return false;
        }
        out.push_back(value);
    }
    return true;
}

// Builds the image as rows of 4-byte pixels from the top down, with no gap between rows, hence the
// stride of width * 4.
bool WriteSprite(const std::filesystem::path& folder, const Sprite& sprite)
{
    std::vector<uint8_t> pixels(size_t(sprite.width) * size_t(sprite.height) * 4);
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
        {
            // With width 10 and border 2, columns 0, 1, 8 and 9 are edge and 2 to 7 are fill.
            // Border 0 makes no pixel an edge.
            const bool edge = x < sprite.border || y < sprite.border || x >= sprite.width - sprite.border ||
                              y >= sprite.height - sprite.border;
            std::memcpy(&pixels[(size_t(y) * size_t(sprite.width) + size_t(x)) * 4],
                        (edge ? sprite.borderColour : sprite.colour).data(), 4);
        }
    const std::string path = (folder / (sprite.name + ".png")).string();
    return stbi_write_png(path.c_str(), sprite.width, sprite.height, 4, pixels.data(), sprite.width * 4) != 0;
}

bool WriteTone(const std::filesystem::path& folder, const Tone& tone)
{
    const auto count = uint32_t(std::lround(tone.seconds * kSampleRate));
    std::vector<float> samples(count);
    // The phase is computed afresh from i rather than summed step by step, so rounding errors do
    // not build up over a long tone.
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = float(tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.hz * i / kSampleRate));
    FILE* file = std::fopen((folder / (tone.name + ".wav")).c_str(), "wb");
    if (file == nullptr)
        return false;
    // Both helpers write the host's byte order, as does the sample write below. WAV fields are
    // little-endian, so the host has to be as well.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const uint32_t dataBytes = count * uint32_t(sizeof(float));
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data chunk header make 36.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    // Length of the format chunk's body, the six fields from here to "data": 2 + 2 + 4 + 4 + 2 +
    // 2. Adding a field changes this and the 36 above.
    u32(16);
    u16(3); // float samples
    u16(1);
    u32(kSampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // one channel of 4-byte floats.
    u32(kSampleRate * 4);
    u16(4);
    u16(32);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    std::fwrite(samples.data(), sizeof(float), samples.size(), file);
    return std::ferror(file) == 0 && std::fclose(file) == 0;
}
} // namespace

// Reads and checks the whole description before touching the folder, so a bad entry leaves no
// files behind. Returns 0 on success, 1 for a bad description or a failed write, 2 for wrong
// usage.
int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::printf("%s", kUsage);
        return 0;
    }
    // A leading '-' is taken for an unknown option, so a path that starts with one has to be given
    // as ./-name.
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-')
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::string file = argv[1];
    const std::filesystem::path folder = argv[2];
    toml::table parsed;
    try
    {
        parsed = toml::parse_file(file);
    }
    catch (const toml::parse_error& error)
    {
        std::fprintf(stderr, "%s:%u: %s\n", file.c_str(), unsigned(error.source().begin.line),
                     std::string(error.description()).c_str());
        return 1;
    }
    std::vector<Sprite> sprites;
    std::vector<Tone> tones;
    Refusal refusal;
    // The || stops at the first failure, so tones are not read once a sprite has been refused.
    if (!ReadEntries(file, parsed, "sprites", ReadSprite, sprites, refusal) ||
        !ReadEntries(file, parsed, "tones", ReadTone, tones, refusal))
    {
        std::fprintf(stderr, "%s: %s\n", refusal.where.c_str(), refusal.message.c_str());
        return 1;
    }
    std::error_code error;
    // This overload does not throw. A folder that could not be created shows up as the first
    // sprite or tone that cannot be written.
    std::filesystem::create_directories(folder, error);
    // Writing stops at the first failure; files already written stay in the folder.
    for (const Sprite& sprite : sprites)
        if (!WriteSprite(folder, sprite))
        {
            std::fprintf(stderr, "%s: cannot write %s.png\n", folder.c_str(), sprite.name.c_str());
            return 1;
        }
    for (const Tone& tone : tones)
        if (!WriteTone(folder, tone))
        {
            std::fprintf(stderr, "%s: cannot write %s.wav\n", folder.c_str(), tone.name.c_str());
            return 1;
        }
    std::printf("%zu sprites and %zu tones written to %s\n", sprites.size(), tones.size(), folder.c_str());
    return 0;
}
