#include "Samples/Check/ManifestFields.h"

#include <png.h>

[[noreturn]] void Refuse(const toml::node* at, const std::string& key, const std::string& message)
{
    throw ManifestRefusal{at != nullptr ? int(at->source().begin.line) : 0, key, message};
}

const toml::node* Find(const toml::node* table, const char* key)
{
    const toml::table* t = table != nullptr ? table->as_table() : nullptr;
    return t != nullptr ? t->get(key) : nullptr;
}

double Number(const toml::node& node, const std::string& key)
{
    if (const auto* f = node.as_floating_point())
        return f->get();
    if (const auto* i = node.as_integer())
        return double(i->get());
    Refuse(&node, key, "expected a number");
}

double NumberOr(const toml::node* table, const char* name, const std::string& key, double fallback)
{
    const toml::node* node = Find(table, name);
    return node != nullptr ? Number(*node, key + "." + name) : fallback;
}

int64_t IntegerOr(const toml::node* table, const char* name, const std::string& key, int64_t fallback)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return fallback;
    if (const auto* i = node->as_integer())
        return i->get();
    Refuse(node, key + "." + name, "expected an integer");
}

bool BoolOr(const toml::node* table, const char* name, const std::string& key, bool fallback)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return fallback;
    if (const auto* b = node->as_boolean())
        return b->get();
    Refuse(node, key + "." + name, "expected true or false");
}

std::string TextOr(const toml::node* table, const char* name, const std::string& key,
                   const std::string& fallback)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return fallback;
    if (const auto* s = node->as_string())
        return s->get();
    Refuse(node, key + "." + name, "expected a text");
}

void Composite(const toml::node* table, const char* name, const std::string& key,
               std::initializer_list<const char*> members, double* values)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return;
    if (!node->is_table())
        Refuse(node, key + "." + name, "expected a table");
    for (const char* member : members)
        *values = NumberOr(node, member, key + "." + name, *values), ++values;
}

void Numbers(const toml::node* table, const char* name, const std::string& key, double* values, size_t count)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return;
    const toml::array* list = node->as_array();
    if (list == nullptr || list->size() != count)
        Refuse(node, key + "." + name, "expected " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i)
        values[i] = Number(*list->get(i), key + "." + name);
}

std::shared_ptr<WidgetTexture> DecodeTexture(const std::string& file, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
    {
        error = file + ": not a readable PNG file (" + image.message + ")";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<WidgetTexture>();
    texture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr))
    {
        error = file + ": " + image.message;
        png_image_free(&image);
        return nullptr;
    }
    texture->width = image.width;
    texture->height = image.height;
    return texture;
}
