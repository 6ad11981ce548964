/*
 * Interns identifier texts, with a separate registry for each of the four kinds. Both Get forms
 * look the text up and return the existing object, or make one and enter it in a list and an
 * index. The list owns the objects and the index finds them, so the two must always be extended
 * together. The root deformer goes through the same registry and is then cached.
 */
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Puppet
{
namespace
{
// Hashes texts and views alike, so a lookup makes no copy of its text.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const noexcept
    {
        return std::hash<std::u16string_view>{}(text);
    }
};

// One kind's registry: the identifiers by text. The list holds them for the
// collector (a static field of the kind's class) and keeps every one alive,
// so the index can hold plain pointers.
template <class Id> struct Registry
{
    using Index = std::unordered_map<std::u16string, Id*, TextHash, std::equal_to<>>;

    static calvex::Ref<calvex::List<calvex::Ref<Id>>> s_All;
    // Made on first use and kept for the life of the process. It is invisible to the collector, so
    // an entry is valid only because s_All holds the same object.
    static Index* s_ByText;

    static calvex::Ref<Id> Get(const calvex::Ref<calvex::String>& text)
    {
        if (text.IsNull())
            calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                                   "Value cannot be null.\nParameter name: key");
        // The index doubles as the sign that the registry is set up: both containers are made here
        // together.
        if (s_ByText == nullptr)
        {
            s_ByText = new Index();
            s_All = calvex::List<calvex::Ref<Id>>::New();
        }
        if (const auto found = s_ByText->find(text->View()); found != s_ByText->end())
            return calvex::Ref<Id>(found->second);
        calvex::Ref<Id> id = calvex::New<Id>();
        // The text must not change after this, since the index finds the object under a copy of
        // it.
        id->text = text;
        s_All->Add(id);
        // The key is a copy of the characters, so the index does not depend on the string object's
        // storage.
        s_ByText->emplace(std::u16string(text->View()), id.Get());
        return id;
    }

    // A file names each identifier many times: look its text up before making
    // a string of it, so a known one costs no allocation.
    static calvex::Ref<Id> Get(std::string_view utf8)
    {
        // The index is keyed by UTF-16, so the text is converted before the search.
        const std::u16string units = calvex::Utf8ToUtf16(utf8);
        if (s_ByText != nullptr)
            if (const auto found = s_ByText->find(std::u16string_view(units)); found != s_ByText->end())
                return calvex::Ref<Id>(found->second);
        // Reached for a text not yet known, or before the registry exists; the other overload sets
        // the registry up and adds the identifier.
        return Get(calvex::String::FromUtf16(units));
    }

    static void Reflect(calvex::ClassBuilder<Id>& r)
    {
        // This registration is what shows the list, and through it the identifiers, to the
        // collector.
        r.StaticField("registry", &s_All, calvex::FA::Private);
        using ByText = calvex::Ref<Id> (*)(const calvex::Ref<calvex::String>&);
        // Get is overloaded, so the cast chooses the form that takes a string object.
        r.Method("Get", static_cast<ByText>(&Id::Get));
    }
};
template <class Id> calvex::Ref<calvex::List<calvex::Ref<Id>>> Registry<Id>::s_All;
template <class Id> typename Registry<Id>::Index* Registry<Id>::s_ByText = nullptr;

calvex::Ref<DeformerId> s_Root;
} // namespace

void PuppetId::Reflect(calvex::ClassBuilder<PuppetId>& r)
{
    r.Field("text", &PuppetId::text, calvex::FA::Private);
    r.Method("ToString", &PuppetId::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

void ParameterId::Reflect(calvex::ClassBuilder<ParameterId>& r)
{
    Registry<ParameterId>::Reflect(r);
}

void PartId::Reflect(calvex::ClassBuilder<PartId>& r)
{
    Registry<PartId>::Reflect(r);
}

void DrawableId::Reflect(calvex::ClassBuilder<DrawableId>& r)
{
    Registry<DrawableId>::Reflect(r);
}

void DeformerId::Reflect(calvex::ClassBuilder<DeformerId>& r)
{
    Registry<DeformerId>::Reflect(r);
    r.StaticField("root", &s_Root, calvex::FA::Private);
    r.Method("get_Root", &DeformerId::Root);
}

calvex::Ref<ParameterId> ParameterId::Get(const calvex::Ref<calvex::String>& text)
{
    return Registry<ParameterId>::Get(text);
}

calvex::Ref<ParameterId> ParameterId::Get(std::string_view utf8)
{
    return Registry<ParameterId>::Get(utf8);
}

calvex::Ref<PartId> PartId::Get(const calvex::Ref<calvex::String>& text)
{
    return Registry<PartId>::Get(text);
}

calvex::Ref<PartId> PartId::Get(std::string_view utf8)
{
    return Registry<PartId>::Get(utf8);
}

calvex::Ref<DrawableId> DrawableId::Get(const calvex::Ref<calvex::String>& text)
{
    return Registry<DrawableId>::Get(text);
}

calvex::Ref<DrawableId> DrawableId::Get(std::string_view utf8)
{
    return Registry<DrawableId>::Get(utf8);
}

calvex::Ref<DeformerId> DeformerId::Get(const calvex::Ref<calvex::String>& text)
{
    return Registry<DeformerId>::Get(text);
}

calvex::Ref<DeformerId> DeformerId::Get(std::string_view utf8)
{
    return Registry<DeformerId>::Get(utf8);
}

calvex::Ref<DeformerId> DeformerId::Root()
{
    // Asking the registry, not making an object directly, keeps the root identical to the
    // identifier a file obtains by the same name.
    if (s_Root.IsNull())
        s_Root = Get(std::string_view(kRootDeformerName));
    return s_Root;
}
} // namespace Puppet
