/*
 * Keeps one process-wide list of material copies, each entry holding the base material, the
 * settings, the copy and a count of its users. Add checks that the base can carry the settings,
 * then searches the list and either counts one more user or builds a new entry and its copy.
 * Remove finds an entry by its copy and drops it with the last user, so each Add that returned a
 * copy needs one matching Remove. The list is searched linearly and has no lock.
 */
#include "Scripts/EngineUI/Core/StencilMaterialCache.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/GUI/UIStencilProperties.h"
#include "Scripts/EngineUI/Core/UIDestroy.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <cstdio>
#include <string>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
using Entries = calvex::List<Ref<StencilMaterialEntry>>;

// The list is created on the first call and shared by every method here. Callers get a reference
// to the same handle, so their changes are seen by all.
const Ref<Entries>& List()
{
    static const Ref<Entries> entries = Entries::New();
    return entries;
}

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// The sentence for the first property the copy needs that the base lacks, or none when it has them all.
const char* MissingProperty(const Ref<Material>& material)
{
    // The order decides which sentence is reported when several properties are missing, because
    // the search stops at the first one.
    static const std::pair<const char*, const char*> kNeeded[] = {
        {kStencilRefProperty, kStencilMissingRef},
        {kStencilPassProperty, kStencilMissingPass},
        {kStencilCompareProperty, kStencilMissingCompare},
        {kStencilReadMaskProperty, kStencilMissingReadMask},
        {kStencilWriteMaskProperty, kStencilMissingWriteMask},
        {kColourWriteMaskProperty, kStencilMissingColourMask},
    };
    for (const auto& [property, sentence] : kNeeded)
        if (!material->HasProperty(Text(property)))
            return sentence;
    return nullptr;
}

std::string NameOf(const Ref<Material>& material)
{
    const Ref<calvex::String> name = material->get_name();
    return name.IsNull() ? std::string() : name->ToUtf8();
}

// Builds the copy from settings already stored in the entry, so the entry's fields, alphaClip
// included, must be filled before this is called.
Ref<Material> MakeCopy(const Ref<Material>& base, const StencilMaterialEntry& e)
{
    Ref<Material> copy = calvex::New<Material>(base);
    // The copy exists only at run time: this flag keeps it out of the hierarchy and out of saved
    // scenes.
    copy->set_hideFlags(HideFlags::HideAndDontSave);
    char name[512];
    // The arguments must follow the order and types of the placeholders in kStencilCopyName. A
    // long base name is cut to fit the buffer, which changes only the label, since entries are
    // matched by their fields.
    std::snprintf(name, sizeof name, kStencilCopyName, e.stencilRef, e.stencilOp, e.stencilCompare,
                  e.writeMask, e.readMask, e.colorWriteMask, e.alphaClip ? 1 : 0, NameOf(base).c_str());
    copy->set_name(Text(name));
    copy->SetInt(Text(kStencilRefProperty), e.stencilRef);
    copy->SetInt(Text(kStencilPassProperty), e.stencilOp);
    copy->SetInt(Text(kStencilCompareProperty), e.stencilCompare);
    copy->SetInt(Text(kStencilReadMaskProperty), e.readMask);
    copy->SetInt(Text(kStencilWriteMaskProperty), e.writeMask);
    copy->SetInt(Text(kColourWriteMaskProperty), e.colorWriteMask);
    // Unlike the six stencil and colour properties, this one is optional: MissingProperty does not
    // ask for it, so it is tested here before it is set.
    if (copy->HasProperty(Text(kAlphaClipProperty)))
        copy->SetInt(Text(kAlphaClipProperty), e.alphaClip ? 1 : 0);
    // Both cases are written out because the copy starts with the base material's keywords and
    // could otherwise keep one that disagrees with alphaClip.
    if (e.alphaClip)
        copy->EnableKeyword(Text(kAlphaClipKeyword));
    else
        copy->DisableKeyword(Text(kAlphaClipKeyword));
    return copy;
}
} // namespace

void StencilMaterialEntry::Reflect(calvex::ClassBuilder<StencilMaterialEntry>& r)
{
    using calvex::FA::Public;
    r.Field("sourceMaterial", &StencilMaterialEntry::sourceMaterial, Public);
    r.Field("stencilCopy", &StencilMaterialEntry::stencilCopy, Public);
    r.Field("refCount", &StencilMaterialEntry::refCount, Public);
    r.Field("stencilRef", &StencilMaterialEntry::stencilRef, Public);
    r.Field("stencilOp", &StencilMaterialEntry::stencilOp, Public);
    r.Field("stencilCompare", &StencilMaterialEntry::stencilCompare, Public);
    r.Field("readMask", &StencilMaterialEntry::readMask, Public);
    r.Field("writeMask", &StencilMaterialEntry::writeMask, Public);
    r.Field("alphaClip", &StencilMaterialEntry::alphaClip, Public);
    r.Field("colorWriteMask", &StencilMaterialEntry::colorWriteMask, Public);
}

void StencilMaterialCache::Reflect(calvex::ClassBuilder<StencilMaterialCache>& r)
{
    constexpr uint16_t kStatic = calvex::MA::Public | calvex::MA::Static;
    // Two overloads are registered under one name, so each cast is needed to pick the function by
    // its parameter list.
    r.Method(
        "Add",
        static_cast<Ref<Material> (*)(Ref<Material>, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
            &StencilMaterialCache::Add),
        kStatic);
    r.Method("Add",
             static_cast<Ref<Material> (*)(Ref<Material>, int32_t, int32_t, int32_t, int32_t)>(
                 &StencilMaterialCache::Add),
             kStatic);
    r.Method("Remove", &StencilMaterialCache::Remove, kStatic);
    r.Method("DestroyAll", &StencilMaterialCache::DestroyAll, kStatic);
}

Ref<Material> StencilMaterialCache::Add(Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                        int32_t compare, int32_t colorWriteMask, int32_t readMask,
                                        int32_t writeMask)
{
    // Both halves of the first test must hold: id 0 with colour mask 15 returns the base, while id
    // 0 with colour mask 0 still needs a copy, because it hides the colour output.
    if ((stencilId <= 0 && colorWriteMask == 15) || baseMaterial == nullptr)
        return baseMaterial;
    // This runs before the search, so a base that lacks a property never gets an entry. The caller
    // receives the base itself, and passing that to Remove later does nothing.
    if (const char* missing = MissingProperty(baseMaterial))
    {
        const std::string text = std::string(kStencilMissingPrefix) + NameOf(baseMaterial) + missing;
        Debug::LogWarning(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()),
                          Ref<Object>(baseMaterial.Get()));
        return baseMaterial;
    }
    const Ref<Entries>& entries = List();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilMaterialEntry& e = *entries->At(i);
        // alphaClip is not compared because it is derived from the operation and the write mask,
        // which are.
        if (e.sourceMaterial == baseMaterial && e.stencilRef == stencilId && e.stencilOp == operation &&
            e.stencilCompare == compare && e.readMask == readMask && e.writeMask == writeMask &&
            e.colorWriteMask == colorWriteMask)
        {
            ++e.refCount;
            return e.stencilCopy;
        }
    }
    Ref<StencilMaterialEntry> entry = calvex::New<StencilMaterialEntry>();
    entry->refCount = 1;
    entry->sourceMaterial = baseMaterial;
    entry->stencilRef = stencilId;
    entry->stencilOp = operation;
    entry->stencilCompare = compare;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorWriteMask = colorWriteMask;
    // Clipping is wanted only when the stencil is really written: operation 2 with write mask 255
    // gives true, while operation 0 (keep) or write mask 0 gives false.
    entry->alphaClip = operation != 0 && writeMask > 0;
    entry->stencilCopy = MakeCopy(baseMaterial, *entry);
    entries->Add(entry);
    return entry->stencilCopy;
}

void StencilMaterialCache::Remove(Ref<Material> customMaterial)
{
    if (customMaterial.IsNull())
        return;
    const Ref<Entries>& entries = List();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        // The entry is held by its own reference, so it stays valid while it is taken out of the
        // list.
        Ref<StencilMaterialEntry> e = entries->At(i);
        if (!(e->stencilCopy == customMaterial))
            continue;
        // With two users the first Remove only lowers the count to 1; the second brings it to 0,
        // destroys the copy and drops the entry.
        if (--e->refCount == 0)
        {
            UIDestroy::SafeDestroyImmediate(Ref<Object>(e->stencilCopy.Get()));
            e->sourceMaterial = nullptr;
            entries->RemoveAt(i);
        }
        // A copy belongs to one entry, so the search ends here. Leaving at once also means the
        // index is not used again after RemoveAt has shifted the list.
        return;
    }
}

// Users that still hold a copy are not told. Their later Remove finds no entry and changes
// nothing.
void StencilMaterialCache::DestroyAll()
{
    const Ref<Entries>& entries = List();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        UIDestroy::SafeDestroyImmediate(Ref<Object>(entries->At(i)->stencilCopy.Get()));
        entries->At(i)->sourceMaterial = nullptr;
    }
    entries->Clear();
}

int32_t StencilMaterialCache::EntryCount()
{
    return List()->Count();
}
} // namespace OrvelEngine::UI
