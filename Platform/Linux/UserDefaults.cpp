#include "Platform/UserDefaults.h"

#include "Platform/Folders.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
struct Entry
{
    String key;
    String value;
};

// One line per entry: key, tab, value; tab, newline and backslash escaped.
struct Store
{
    Mutex mutex;
    String path;
    bool loaded = false;
    dynamic_array<Entry> entries{kMemUtility};
};

Store& GetStore()
{
    static Store store;
    return store;
}

void Escape(const String& text, String& out)
{
    for (char c : text)
    {
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\t')
            out.append("\\t");
        else if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
}

String Unescape(const char* begin, const char* end)
{
    String out;
    for (const char* p = begin; p < end; ++p)
    {
        if (*p == '\\' && p + 1 < end)
        {
            ++p;
            out.push_back(*p == 't' ? '\t' : *p == 'n' ? '\n' : *p);
        }
        else
            out.push_back(*p);
    }
    return out;
}

const String& StorePath(Store& store)
{
    if (store.path.empty())
    {
        store.path = GetDocumentsFolder();
        store.path.append("/PlayerPrefs");
    }
    return store.path;
}

void Load(Store& store)
{
    if (store.loaded)
        return;
    store.loaded = true;
    FILE* file = fopen(StorePath(store).c_str(), "rb");
    if (file == nullptr)
        return;
    String line;
    int c;
    while ((c = fgetc(file)) != EOF || !line.empty())
    {
        if (c != '\n' && c != EOF)
        {
            line.push_back(static_cast<char>(c));
            continue;
        }
        const char* tab = static_cast<const char*>(memchr(line.data(), '\t', line.size()));
        if (tab != nullptr)
            store.entries.push_back(
                {Unescape(line.data(), tab), Unescape(tab + 1, line.data() + line.size())});
        line.clear();
    }
    fclose(file);
}

bool Save(Store& store)
{
    const String& path = StorePath(store);
    size_t slash = path.rfind('/');
    if (slash != String::npos && slash != 0)
        mkdir(path.substr(0, slash).c_str(), 0755);
    String temporary = path;
    temporary.append(".tmp");
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    String text;
    for (const Entry& entry : store.entries)
    {
        Escape(entry.key, text);
        text.push_back('\t');
        Escape(entry.value, text);
        text.push_back('\n');
    }
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    written = fclose(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace

bool UserDefaultsGetString(const char* key, String& out)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    Load(store);
    for (const Entry& entry : store.entries)
    {
        if (entry.key == key)
        {
            out = entry.value;
            return true;
        }
    }
    return false;
}

bool UserDefaultsSetString(const char* key, const char* text)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    Load(store);
    Entry* found = nullptr;
    for (Entry& entry : store.entries)
        if (entry.key == key)
            found = &entry;
    if (found != nullptr)
        found->value = text;
    else
        store.entries.push_back({String(key), String(text)});
    if (Save(store))
        return true;
    ORVEL_LOG_ERROR("Player preferences could not be written");
    return false;
}

void UserDefaultsSetStorePath(const char* path)
{
    Store& store = GetStore();
    Mutex::AutoLock lock(store.mutex);
    store.path = path;
    store.loaded = false;
    store.entries.clear();
}
