/*
 * Groups clipped drawables by their clip lists and draws the mask of each group into a cell of one
 * shared texture. BuildClipContexts does the grouping; RenderMasks then repeats a fixed sequence
 * for each frame: measure the bounds, borrow a texture, lend the settings, deal the cells, draw.
 * The ClipContext objects carry the results from step to step: bounds decide who gets a cell, and
 * bounds and cell together give the two matrices. The support answer, its pending warning and the
 * scratch matrix builder are shared by all managers.
 */
#include "Scripts/CharacterModel/Drawing/MaskManager.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/MaskTexturePool.h"
#include "Scripts/CharacterModel/Drawing/MatrixBuilder.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/PartState.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Rendering/GL.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace Puppet
{
namespace
{
using OrvelEngine::RenderTexture;

void SetRect(FloatRect& rect, float x, float y, float width, float height)
{
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
}

// The k-th of n cells of one channel.
void SetCell(FloatRect& cell, int32_t n, int32_t k)
{
    // The cell is in fractions of the texture. With n = 3 and k = 2 it is the quarter at x 0, y
    // 0.5; with n = 5 and k = 4 it is the ninth at x 1/3, y 1/3. The last branch has room for k up
    // to 8, which LayoutClipContexts ensures by skipping channels of more than nine.
    if (n == 1)
        SetRect(cell, 0.0f, 0.0f, 1.0f, 1.0f);
    else if (n == 2)
        SetRect(cell, static_cast<float>(k % 2) * 0.5f, 0.0f, 0.5f, 1.0f);
    else if (n <= 4)
        SetRect(cell, static_cast<float>(k % 2) * 0.5f, static_cast<float>(k / 2) * 0.5f, 0.5f, 0.5f);
    else
        SetRect(cell, static_cast<float>(k % 3) / 3.0f, static_cast<float>(k / 3) / 3.0f, 0.33333334f,
                0.33333334f);
}

// Compares the identifier objects by address, not their text, so two lists match only when they
// hold the same instances. The order does not matter.
bool SameIdentifiers(const ClipContext::Ids& mine, const ClipContext::Ids& given)
{
    if (mine.Length() != given.Length())
        return false;
    for (uint32_t i = 0; i < mine.Length(); ++i)
    {
        bool found = false;
        for (uint32_t j = 0; j < given.Length() && !found; ++j)
            found = mine[i].Get() == given[j].Get();
        if (!found)
            return false;
    }
    return true;
}

} // namespace

calvex::Ref<MatrixBuilder> MaskManager::s_Builder;
bool MaskManager::s_WarnPending = true;
int32_t MaskManager::s_Supported = -1;

void MaskManager::Reflect(calvex::ClassBuilder<MaskManager>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("maskTexture", &MaskManager::maskTexture, Public);
    r.Field("clipContexts", &MaskManager::clipContexts, Public);
    r.Field("maskSettings", &MaskManager::maskSettings, Public);
    r.StaticField("builder", &MaskManager::s_Builder, Private);
    r.StaticField("warnPending", &MaskManager::s_WarnPending, Private);
    r.StaticField("supported", &MaskManager::s_Supported, Private);
    r.Method(".ctor", &MaskManager::Ctor);
    r.Method("BuildClipContexts", &MaskManager::BuildClipContexts);
    r.Method("RenderMasks", &MaskManager::RenderMasks);
    r.Method("GetMaskTexture", &MaskManager::GetMaskTexture);
    r.Method("FindClipContext", &MaskManager::FindClipContext);
    r.Method("ComputeClipBounds", &MaskManager::ComputeClipBounds);
    r.Method("LayoutClipContexts", &MaskManager::LayoutClipContexts);
    r.Method("IsMaskSupported", &MaskManager::IsMaskSupported);
}

void MaskManager::Ctor()
{
    clipContexts = Contexts::New();
    // True marks these settings as mask rendering, which also keeps EndDraw from running its
    // render message check.
    maskSettings = calvex::New<ImmediateDrawContext>(true);
}

void MaskManager::BuildClipContexts(const calvex::Ref<PuppetState>& state,
                                    const calvex::Ref<Drawables>& drawables,
                                    const calvex::Ref<DrawableStates>& states)
{
    const calvex::Ref<MaskManager> self(this);
    bool clipped = false;
    for (int32_t i = 0; i < drawables->Count(); ++i)
    {
        const calvex::Ref<Drawable>& drawable = drawables->At(i);
        const calvex::Ref<ClipContext::Ids> ids = drawable->GetClipIds();
        if (ids.IsNull() || ids->Length() == 0)
            continue;
        // Drawables with the lists {A, B} and {B, A} end up in one context and so share one cell.
        calvex::Ref<ClipContext> context = FindClipContext(self, ids);
        if (context.IsNull())
        {
            context = calvex::New<ClipContext>(self, state, ids);
            clipContexts->Add(context);
        }
        // The position i is stored and later handed to the state's GetDrawableState, so the
        // drawables must come in the order of the state's indices.
        context->AddClippedDrawable(drawable->GetId(), i);
        states->At(i)->clipContext = context;
        clipped = true;
    }
    if (!clipped || !s_WarnPending)
        return;
    // Cleared before the probe, so the test and its error happen at most once, whatever the
    // answer.
    s_WarnPending = false;
    if (!IsMaskSupported())
        OrvelEngine::Debug::LogError(calvex::NewString(std::string_view(kMasksUnsupportedMessage)));
}

calvex::Ref<ClipContext> MaskManager::FindClipContext(const calvex::Ref<MaskManager>& manager,
                                                      const calvex::Ref<ClipContext::Ids>& clipIds)
{
    Contexts& contexts = *manager->clipContexts;
    for (int32_t i = 0; i < contexts.Count(); ++i)
        if (SameIdentifiers(*contexts.At(i)->clipIds, *clipIds))
            return contexts.At(i);
    return nullptr;
}

void MaskManager::ComputeClipBounds(const calvex::Ref<PuppetState>& state,
                                    const calvex::Ref<ClipContext>& context)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // Starting from the opposite extremes lets the first point set all four limits without a
    // special case.
    float minX = kMax, minY = kMax, maxX = -kMax, maxY = -kMax;
    bool any = false;
    calvex::List<int32_t>& indices = *context->clippedIndices;
    for (int32_t i = 0; i < indices.Count(); ++i)
    {
        // An unavailable drawable or one that is not a mesh adds nothing, so hidden drawables do
        // not stretch the area and waste mask resolution.
        const calvex::Ref<DrawableState>& own = state->GetDrawableState(indices.At(i));
        if (!calvex::IsInstanceOf(own.Get(), calvex::ClassOf<MeshDrawableState>()) || !own->IsAvailable())
            continue;
        const calvex::Ref<calvex::Array<float>> points =
            static_cast<MeshDrawableState&>(*own).GetTransformedPoints();
        // Points are x, y pairs in one flat array. Testing p + 1 ignores an odd last value, and a
        // null array skips the loop.
        for (uint32_t p = 0; !points.IsNull() && p + 1 < points->Length(); p += 2)
        {
            minX = std::min(minX, (*points)[p]);
            maxX = std::max(maxX, (*points)[p]);
            minY = std::min(minY, (*points)[p + 1]);
            maxY = std::max(maxY, (*points)[p + 1]);
            any = true;
        }
    }
    context->hasBounds = any;
    if (any)
        SetRect(*context->bounds, minX, minY, maxX - minX, maxY - minY);
    else
        SetRect(*context->bounds, 0.0f, 0.0f, 0.0f, 0.0f);
}

void MaskManager::LayoutClipContexts(const calvex::Ref<MaskManager>& manager, int32_t count)
{
    Contexts& contexts = *manager->clipContexts;
    // Every cell is emptied first, so a context that is passed over below does not keep its cell
    // from an earlier frame.
    for (int32_t i = 0; i < contexts.Count(); ++i)
        SetRect(*contexts.At(i)->layout, 0.0f, 0.0f, 0.0f, 0.0f);
    int32_t next = 0;
    // The next context with bounds, in list order; null past the last.
    auto nextWithBounds = [&]() -> ClipContext*
    {
        while (next < contexts.Count() && !contexts.At(next)->hasBounds)
            ++next;
        return next < contexts.Count() ? contexts.At(next++).Get() : nullptr;
    };
    for (int32_t channel = 0; channel < kChannelCount; ++channel)
    {
        // With a count of 6, channels 0 and 1 take two contexts each and channels 2 and 3 take
        // one. With 37, channel 0 would take ten and the others nine each.
        const int32_t n = count / kChannelCount + (channel < count % kChannelCount ? 1 : 0);
        if (n > kMaxContextsPerChannel)
            PuppetLog::Log(kTooManyMasksTemplate, {calvex::Boxed<int32_t>::New(n)});
        for (int32_t k = 0; k < n; ++k)
        {
            ClipContext* context = nextWithBounds();
            // Reached only if the count exceeds the contexts with bounds; RenderMasks passes
            // exactly their number.
            if (context == nullptr)
                return;
            // The context has already been taken from the list, so the contexts of an overfull
            // channel are used up and do not move into the next one. With a count of 37 the first
            // ten get no cell and the other 27 do.
            if (n > kMaxContextsPerChannel)
                continue;
            SetCell(*context->layout, n, k);
            context->channel = channel;
        }
    }
}

bool MaskManager::IsMaskSupported()
{
    if (s_Supported < 0)
    {
        // The smallest possible texture is enough to learn whether creation succeeds. It is
        // destroyed right away, and only the answer is kept.
        calvex::Ref<RenderTexture> probe = calvex::New<RenderTexture>(1, 1, 0, 0);
        s_Supported = probe->Create() ? 1 : 0;
        OrvelEngine::Object::DestroyImmediate(probe);
    }
    return s_Supported == 1;
}

OrvelEngine::Color MaskManager::GetChannelColor(int32_t channel)
{
    // Exactly one component is 1 for channels 0 to 3; another number would give all zeros.
    const auto one = [channel](int32_t component) { return channel == component ? 1.0f : 0.0f; };
    return OrvelEngine::Color{one(0), one(1), one(2), one(3)};
}

void MaskManager::RenderMasks(const calvex::Ref<PuppetState>& state,
                              const calvex::Ref<DrawSettings>& settings)
{
    Contexts& contexts = *clipContexts;
    int32_t count = 0;
    for (int32_t i = 0; i < contexts.Count(); ++i)
    {
        // Bounds are measured anew for each pass because the meshes move. The count has to be
        // complete before the cells are dealt, as it sets how many contexts share a channel.
        ComputeClipBounds(state, contexts.At(i));
        count += contexts.At(i)->hasBounds ? 1 : 0;
    }
    // Leaves before a texture is borrowed or the active target is changed, so there is nothing to
    // restore.
    if (count == 0)
        return;
    const calvex::Ref<RenderTexture> previous = RenderTexture::get_active();
    maskTexture = MaskTexturePool::GetMaskTexture();
    if (maskTexture.IsNull())
        return;
    LendSettings(settings);
    maskSettings->BeginDraw();
    LayoutClipContexts(calvex::Ref<MaskManager>(this), count);
    // The old contents are not needed, because the clear below fills the whole texture with white.
    maskTexture->DiscardContents(true, true);
    RenderTexture::set_active(maskTexture);
    // A drawable that raises ends the pass; the caller still finds its target.
    try
    {
        OrvelEngine::GL::Clear(false, true, OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
        DrawContexts(state);
    }
    catch (const calvex::ManagedThrow&)
    {
        // The same restoring as on the normal path, done before the exception goes on to the
        // caller.
        RenderTexture::set_active(previous);
        maskSettings->SetCurrentClipContext(nullptr);
        throw;
    }
    RenderTexture::set_active(previous);
    maskSettings->SetCurrentClipContext(nullptr);
}

void MaskManager::DrawContexts(const calvex::Ref<PuppetState>& state)
{
    Contexts& contexts = *clipContexts;
    for (int32_t i = 0; i < contexts.Count(); ++i)
    {
        const calvex::Ref<ClipContext>& context = contexts.At(i);
        if (!context->hasBounds || !context->HasCell())
            continue;
        // The matrices must be ready before the context becomes the current one and its masks are
        // drawn.
        PlaceMasks(*context);
        maskSettings->SetCurrentClipContext(context);
        DrawMasks(state, context);
    }
    // Ends the pass once after all contexts, matching the single BeginDraw in RenderMasks.
    maskSettings->EndDraw();
}

// The main settings' matrix and textures, taken before the mask settings
// begin so that their draw matrix is this frame's.
void MaskManager::LendSettings(const calvex::Ref<DrawSettings>& settings)
{
    // The qualified name calls the base's SetMatrix directly instead of an engine version of it.
    maskSettings->DrawSettings::SetMatrix(settings->GetMatrix());
    if (!calvex::IsInstanceOf(settings.Get(), calvex::ClassOf<EngineDrawSettings>()))
        return;
    EngineDrawSettings::Textures& textures = *static_cast<EngineDrawSettings&>(*settings).textures;
    // Copied under the same index, so a texture number in a mask drawable means the same texture
    // as in the main draw.
    for (int32_t i = 0; i < textures.Count(); ++i)
        maskSettings->SetTexture(i, textures.At(i));
}

void MaskManager::PlaceMasks(ClipContext& context)
{
    const FloatRect& b = *context.bounds;
    const FloatRect& cell = *context.layout;
    // Bounds with x 100 and width 200 become x 90 and width 220: 5 percent is added on each side,
    // so the mask's edge does not touch the cell's border.
    const float x = b.x - b.width * kBoundsMargin;
    const float y = b.y - b.height * kBoundsMargin;
    const float width = b.width + b.width * kBoundsMargin * 2.0f;
    const float height = b.height + b.height * kBoundsMargin * 2.0f;
    if (s_Builder.IsNull())
        s_Builder = calvex::New<MatrixBuilder>();
    MatrixBuilder& m = *s_Builder;
    // The builder is shared, so each matrix starts by wiping what the last one left. Read the
    // calls from the last one back: move the grown bounds to the origin, scale them to the cell's
    // size, move them to the cell, then stretch 0..1 to -1..1. For x 90 and width 220 in a cell
    // with x 0.5 and width 0.5, model x 90 goes to 0.5 and then 0, and 310 goes to 1 and stays 1.
    m.SetIdentity();
    m.Translate(-1.0f, -1.0f, 0.0f);
    m.Scale(2.0f, 2.0f, 1.0f);
    m.Translate(cell.x, cell.y, 0.0f);
    m.Scale(cell.width / width, cell.height / height, 1.0f);
    m.Translate(-x, -y, 0.0f);
    context.maskMatrix = m.ToMatrix4x4();
    // The same mapping without the last stretch, so it ends in the texture's 0..1 range: in that
    // example 90 gives 0.5 and 310 gives 1. Both matrices must use the same grown bounds and cell,
    // or the lookup would miss the drawn mask.
    m.SetIdentity();
    m.Translate(cell.x, cell.y, 0.0f);
    m.Scale(cell.width / width, cell.height / height, 1.0f);
    m.Translate(-x, -y, 0.0f);
    context.textureMatrix = m.ToMatrix4x4();
}

// The context's mask drawables, in clip-list order, each with this frame's
// part opacity as the draw pass gives it (the pass runs before the draw, so
// the state still holds the previous frame's, and none on the first).
void MaskManager::DrawMasks(const calvex::Ref<PuppetState>& state, const calvex::Ref<ClipContext>& context)
{
    const calvex::Ref<DrawSettings> settings(maskSettings);
    const calvex::Array<int32_t>& indices = *context->maskIndices;
    for (uint32_t i = 0; i < indices.Length(); ++i)
    {
        // Tested first, because a negative number cannot be used to look up a state.
        if (indices[i] < 0)
            continue;
        const calvex::Ref<DrawableState>& own = state->GetDrawableState(indices[i]);
        if (!own->IsAvailable())
            continue;
        own->partOpacity = state->partStates->At(own->partIndex)->opacity;
        state->GetDrawable(indices[i])->Draw(settings, state, own);
    }
}
} // namespace Puppet
