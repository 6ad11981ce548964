/*
 * Keeps one model's live state: parameter values, lists of parts, deformers and drawables with
 * their states, and draw-order buckets. Init fills the lists from the model's data, placing a
 * deformer's target before the deformer, and registers the parameters. Update finds the changed
 * parameters, runs the deformers, then the drawables, and links those to be drawn into buckets by
 * draw order. PrepareDraw and Draw need an Update first, because it creates the buckets; Draw
 * walks them from the lowest order up. An index into one of the object lists is also the index
 * into its list of states.
 */
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ClipContextBuilder.h"
#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/DeformerState.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/Drawable.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/DrawingException.h"
#include "Scripts/CharacterModel/Runtime/PartState.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetPart.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Puppet
{
namespace
{
// A new array of the given length with the old contents at the front.
template <class T>
calvex::Ref<calvex::Array<T>> Grown(const calvex::Ref<calvex::Array<T>>& old, int32_t length)
{
    calvex::Ref<calvex::Array<T>> grown = calvex::Array<T>::New(length);
    // The whole old array is copied, so the new length must be at least the old one.
    for (uint32_t i = 0; i < old->Length(); ++i)
        (*grown)[i] = (*old)[i];
    return grown;
}

// The last element of a list whose identifier is that object; nulls skipped.
template <class T, class Id> int32_t FindLast(calvex::List<calvex::Ref<T>>& list, const calvex::Ref<Id>& id)
{
    // Scanning from the end makes the later of two elements with one identifier win. Identifiers
    // are compared as objects, not by text.
    for (int32_t i = list.Count() - 1; i >= 0; --i)
    {
        const T* element = list.Elements()[i].Get();
        if (element != nullptr && element->id.Get() == id.Get())
            return i;
    }
    return -1;
}

// Every entry of the array −1, so that each bucket starts empty.
void ClearBuckets(calvex::Array<int16_t>& buckets)
{
    // Index 0 names a real drawable, so −1 has to stand for "none" in heads, tails and links.
    for (uint32_t i = 0; i < buckets.Length(); ++i)
        buckets[i] = -1;
}

std::string TextOf(const calvex::Ref<calvex::String>& text)
{
    // A null text counts as empty, so callers need no null test of their own.
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// The exception's message; a drawing error, which has none, gives its
// identifier and message texts instead.
std::string MessageOf(const calvex::Ref<calvex::Exception>& error)
{
    if (!calvex::IsInstanceOf(error.Get(), calvex::ClassOf<DrawingException>()))
        return TextOf(error->_message);
    const auto& drawing = static_cast<const DrawingException&>(*error);
    return TextOf(drawing.idText) + ": " + TextOf(drawing.messageText);
}

// The exception's text form: its class, message and stack text.
std::string FullTextOf(const calvex::Ref<calvex::Exception>& error)
{
    std::string text = calvex::FullNameOf(error->GetClass()) + ": " + MessageOf(error);
    const std::string stack = TextOf(error->_stackTrace);
    if (!stack.empty())
        text += "\n" + stack;
    return text;
}

calvex::Ref<calvex::String> ManagedText(const std::string& text)
{
    return calvex::NewString(std::string_view(text));
}
} // namespace

// When false, the failure texts of UpdateDeformers and UpdateDrawables are not logged; the other
// reports here and the stored error code do not depend on it.
bool PuppetState::s_LogErrors = true;

void PuppetState::Reflect(calvex::ClassBuilder<PuppetState>& r)
{
    r.Field("paramCount", &PuppetState::paramCount, calvex::FA::Private);
    r.Field("paramIds", &PuppetState::paramIds, calvex::FA::Private);
    r.Field("values", &PuppetState::values, calvex::FA::Private);
    r.Field("lastValues", &PuppetState::lastValues, calvex::FA::Private);
    r.Field("minimums", &PuppetState::minimums, calvex::FA::Private);
    r.Field("maximums", &PuppetState::maximums, calvex::FA::Private);
    r.Field("savedValues", &PuppetState::savedValues, calvex::FA::Private);
    r.Field("changed", &PuppetState::changed, calvex::FA::Private);
    r.Field("model", &PuppetState::model, calvex::FA::Private);
    r.Field("dirty", &PuppetState::dirty, calvex::FA::Private);
    r.Field("initCount", &PuppetState::initCount, calvex::FA::Private);
    r.Field("deformers", &PuppetState::deformers, calvex::FA::Private);
    r.Field("deformerStates", &PuppetState::deformerStates, calvex::FA::Private);
    r.Field("cornerTable", &PuppetState::cornerTable, calvex::FA::Private);
    r.Field("fractionList", &PuppetState::fractionList, calvex::FA::Private);
    r.Field("parts", &PuppetState::parts, calvex::FA::Private);
    r.Field("partStates", &PuppetState::partStates, calvex::FA::Private);
    r.Field("drawables", &PuppetState::drawables, calvex::FA::Private);
    r.Field("drawableStates", &PuppetState::drawableStates, calvex::FA::Private);
    r.Field("orderHeads", &PuppetState::orderHeads, calvex::FA::Private);
    r.Field("orderTails", &PuppetState::orderTails, calvex::FA::Private);
    r.Field("orderNext", &PuppetState::orderNext, calvex::FA::Private);
    r.Field("maskManager", &PuppetState::maskManager, calvex::FA::Private);
    r.StaticField("LogErrors", &PuppetState::s_LogErrors, calvex::FA::Public);
    using Plain = void (PuppetState::*)();
    using OfModel = void (PuppetState::*)(const calvex::Ref<PuppetModel>&);
    // Ctor is overloaded, so the casts are needed to say which one's address is meant.
    r.Method(".ctor", static_cast<Plain>(&PuppetState::Ctor));
    r.Method(".ctor", static_cast<OfModel>(&PuppetState::Ctor));
    r.Method("Init", &PuppetState::Init);
    r.Method("AddParam", &PuppetState::AddParam);
    r.Method("GetParamIndex", &PuppetState::GetParamIndex);
    r.Method("GetParamFloat", &PuppetState::GetParamFloat);
    r.Method("SetParamFloat", &PuppetState::SetParamFloat);
    r.Method("GetParamMin", &PuppetState::GetParamMin);
    r.Method("GetParamMax", &PuppetState::GetParamMax);
    r.Method("IsParamChanged", &PuppetState::IsParamChanged);
    r.Method("SaveParam", &PuppetState::SaveParam);
    r.Method("LoadParam", &PuppetState::LoadParam);
    r.Method("FindDeformerIndex", &PuppetState::FindDeformerIndex);
    r.Method("GetDeformer", &PuppetState::GetDeformer);
    r.Method("GetDeformerState", &PuppetState::GetDeformerState);
    r.Method("CompatibilityRule", &PuppetState::CompatibilityRule);
    r.Method("Release", &PuppetState::Release);
    r.Method("Update", &PuppetState::Update);
    r.Method("PrepareDraw", &PuppetState::PrepareDraw);
    r.Method("Draw", &PuppetState::Draw);
    r.Method("FindPartIndex", &PuppetState::FindPartIndex);
    r.Method("FindDrawableIndex", &PuppetState::FindDrawableIndex);
    r.Method("GetDrawable", &PuppetState::GetDrawable);
    r.Method("GetDrawableState", &PuppetState::GetDrawableState);
    r.Method("SetPartOpacity", &PuppetState::SetPartOpacity);
    r.Method("GetPartOpacity", &PuppetState::GetPartOpacity);
    r.Method("IsDirty", &PuppetState::IsDirty);
    r.Property("InitCount", &PuppetState::get_InitCount);
}

// The per-parameter arrays start with one common length, the capacity; GrowParams keeps all of
// them but savedValues in step. The bucket arrays are left for PrepareBuckets to make.
void PuppetState::Ctor()
{
    paramCount = 0;
    paramIds = Ids::New(kInitialParamCapacity);
    values = Floats::New(kInitialParamCapacity);
    lastValues = Floats::New(kInitialParamCapacity);
    minimums = Floats::New(kInitialParamCapacity);
    maximums = Floats::New(kInitialParamCapacity);
    savedValues = Floats::New(kInitialParamCapacity);
    changed = Flags::New(kInitialParamCapacity);
    dirty = true;
    // Init adds one at its start, so the count is 0 after the first Init and 1 after the second.
    initCount = -1;
    deformers = calvex::List<calvex::Ref<Deformer>>::New();
    deformerStates = calvex::List<calvex::Ref<DeformerState>>::New();
    cornerTable = calvex::Array<int16_t>::New(kCornerTableLength);
    fractionList = Floats::New(kFractionListLength);
    parts = calvex::List<calvex::Ref<PuppetPart>>::New();
    partStates = calvex::List<calvex::Ref<PartState>>::New();
    drawables = calvex::List<calvex::Ref<Drawable>>::New();
    drawableStates = calvex::List<calvex::Ref<DrawableState>>::New();
}

// Init, RegisterParams and CompatibilityRule read through model, which the plain constructor does
// not set, so they need a model given first.
void PuppetState::Ctor(const calvex::Ref<PuppetModel>& owner)
{
    Ctor();
    model = owner;
}

void PuppetState::Init()
{
    ++initCount;
    // On a repeated Init the old parts must go first: AddPart numbers parts from 0, and partIndex
    // would otherwise point at the earlier entries.
    if (parts->Count() != 0)
        Release();
    // Deformers of all parts are gathered before any is placed, because a target may belong to a
    // later part.
    auto candidates = calvex::List<calvex::Ref<Deformer>>::New();
    auto candidateStates = calvex::List<calvex::Ref<DeformerState>>::New();
    const auto& fileParts = *model->data->parts;
    for (uint32_t p = 0; p < fileParts.Length(); ++p)
        AddPart(fileParts[p], static_cast<int32_t>(p), candidates, candidateStates);
    OrderDeformers(candidates, candidateStates);
    MakeDrawableIdsUnique();
    ReportDuplicateDeformerIds();
    RegisterParams();
    // Comes last because the builder is handed the finished drawable lists, with their identifiers
    // already made unique.
    if (ClipContextBuilder* builder = ClipContextBuilder::Installed())
        maskManager = builder->Build(calvex::Ref<PuppetState>(this), drawables, drawableStates);
    dirty = true;
}

// Empties the lists but keeps the list objects, and the parameter arrays keep their capacity for
// the next Init.
void PuppetState::Release()
{
    parts->Clear();
    partStates->Clear();
    deformers->Clear();
    deformerStates->Clear();
    drawables->Clear();
    drawableStates->Clear();
    ClearParams();
}

// The index is the part's position in parts and partStates, so a state's partIndex can later lead
// to the part's opacity. Deformers go to the candidate lists to be ordered; drawables go straight
// to the final lists in file order.
void PuppetState::AddPart(const calvex::Ref<PuppetPart>& part, int32_t index,
                          const calvex::Ref<calvex::List<calvex::Ref<Deformer>>>& candidates,
                          const calvex::Ref<calvex::List<calvex::Ref<DeformerState>>>& candidateStates)
{
    const calvex::Ref<PuppetState> self(this);
    parts->Add(part);
    partStates->Add(part->CreateState());
    const auto& partDeformers = *part->deformers;
    for (uint32_t d = 0; d < partDeformers.Length(); ++d)
        candidates->Add(partDeformers[d]);
    // States are added in the same order as the deformers above, so the two candidate lists match
    // index for index, which OrderDeformers relies on.
    for (uint32_t d = 0; d < partDeformers.Length(); ++d)
    {
        calvex::Ref<DeformerState> state = partDeformers[d]->CreateState(self);
        state->partIndex = index;
        candidateStates->Add(state);
    }
    const auto& partDrawables = *part->drawables;
    for (uint32_t d = 0; d < partDrawables.Length(); ++d)
    {
        calvex::Ref<DrawableState> state = partDrawables[d]->CreateState(self);
        state->partIndex = index;
        drawables->Add(partDrawables[d]);
        drawableStates->Add(state);
    }
}

// Makes passes over the candidates, placing a deformer once its target is null, the root or
// already placed, until a pass places none. With C on B, B on A and A on the root, listed in that
// order, the first pass places A, the second B, the third C, and the fourth ends the loop.
// UpdateDeformers can then go through the list once, with targets done first. A candidate whose
// target never turns up enters neither list.
void PuppetState::OrderDeformers(const calvex::Ref<calvex::List<calvex::Ref<Deformer>>>& candidates,
                                 const calvex::Ref<calvex::List<calvex::Ref<DeformerState>>>& candidateStates)
{
    const calvex::Ref<DeformerId> root = DeformerId::Root();
    for (bool placed = true; placed;)
    {
        placed = false;
        for (int32_t j = 0; j < candidates->Count(); ++j)
        {
            calvex::Ref<Deformer>& candidate = candidates->At(j);
            if (candidate.IsNull())
                continue;
            const calvex::Ref<DeformerId>& target = candidate->targetId;
            // The look-up covers the deformers placed so far, including those placed earlier in
            // this same pass.
            if (!target.IsNull() && target.Get() != root.Get() && FindDeformerIndex(target) < 0)
                continue;
            deformers->Add(candidate);
            deformerStates->Add(candidateStates->At(j));
            // This empties the list slot itself, so later passes skip it. Nothing is removed from
            // the list, which keeps j valid for candidateStates.
            candidate = nullptr;
            placed = true;
        }
    }
}

// The first drawable with a given text keeps it; later ones are renamed, so that each text names
// one drawable.
void PuppetState::MakeDrawableIdsUnique()
{
    std::unordered_set<std::string> seen;
    for (int32_t i = 0; i < drawables->Count(); ++i)
    {
        Drawable& drawable = *drawables->At(i);
        std::string text = TextOf(drawable.id->text);
        if (seen.count(text) != 0)
        {
            // Logged before the rename, so the message carries the text that was met twice.
            PuppetLog::Error(kDuplicateDrawableTemplate, {drawable.id->text});
            // One prefix may not be enough. Writing P for the prefix, three drawables named a end
            // as a, Pa and PPa, since Pa is already taken when the third is reached.
            while (seen.count(text) != 0)
                text = kDuplicateDrawablePrefix + text;
            drawable.SetId(DrawableId::Get(std::string_view(text)));
        }
        seen.insert(std::move(text));
    }
}

// Unlike drawables, deformers with the same text are reported but keep their identifiers and their
// places. A look-up by an identifier object that two of them share gives the one placed last.
void PuppetState::ReportDuplicateDeformerIds()
{
    std::unordered_set<std::string> seen;
    for (int32_t i = 0; i < deformers->Count(); ++i)
    {
        const calvex::Ref<calvex::String>& text = deformers->At(i)->id->text;
        if (!seen.insert(TextOf(text)).second)
            PuppetLog::Error(kDuplicateDeformerTemplate, {text});
    }
}

// Clearing first gives the file's parameter i the index i. Parameters that GetParamIndex had added
// on demand are dropped too.
void PuppetState::RegisterParams()
{
    ClearParams();
    const auto& specs = *model->data->parameterSpecs->specs;
    for (uint32_t i = 0; i < specs.Length(); ++i)
    {
        const ParameterSpec& definition = *specs[i];
        AddParam(definition.id, definition.defaultValue, definition.minimum, definition.maximum);
    }
}

// The order matters: change flags are set before deformers and drawables run and cleared after
// both, and the buckets must be empty before UpdateDrawables links into them.
void PuppetState::Update()
{
    DetectParamChanges();
    PrepareBuckets();
    UpdateDeformers();
    UpdateDrawables();
    ClearParamChanges();
    dirty = false;
}

void PuppetState::PrepareBuckets()
{
    const int32_t minimum = Drawable::get_TotalMinOrder();
    // Both ends count, hence the + 1: orders 300 to 700 would need 401 buckets, and order 500
    // would go to bucket 200.
    const int32_t range = Drawable::get_TotalMaxOrder() - minimum + 1;
    // Heads and tails are replaced together, so their lengths agree. Arrays that are long enough
    // are used again, which may leave more buckets than the range needs.
    if (orderHeads.IsNull() || orderHeads->GetLength() < range)
    {
        orderHeads = Buckets::New(range);
        orderTails = Buckets::New(range);
    }
    // The links are indexed by drawable, not by bucket, so this array follows the number of
    // drawables.
    if (orderNext.IsNull() || orderNext->GetLength() < drawables->Count())
        orderNext = Buckets::New(drawables->Count());
    ClearBuckets(*orderHeads);
    ClearBuckets(*orderTails);
    ClearBuckets(*orderNext);
}

// An exception ends the work on its own deformer and the loop goes on with the next. The first
// exception is kept and logged after the loop, so one update gives at most one such message
// however many deformers fail.
void PuppetState::UpdateDeformers()
{
    const calvex::Ref<PuppetState> self(this);
    calvex::Ref<calvex::Exception> first;
    for (int32_t i = 0; i < deformers->Count(); ++i)
    {
        try
        {
            const calvex::Ref<Deformer>& deformer = deformers->At(i);
            const calvex::Ref<DeformerState>& state = deformerStates->At(i);
            deformer->SetupInterpolate(self, state);
            deformer->SetupTransform(self, state);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            if (first.IsNull())
                first = thrown.exception;
        }
    }
    if (!first.IsNull() && s_LogErrors)
        PuppetLog::Log(kDeformerUpdateFailedTemplate, {ManagedText(FullTextOf(first))});
}

void PuppetState::UpdateDrawables()
{
    const calvex::Ref<PuppetState> self(this);
    const int32_t minimum = Drawable::get_TotalMinOrder();
    calvex::Ref<calvex::Exception> first;
    for (int32_t i = 0; i < drawables->Count(); ++i)
    {
        // Linking is the last step of the block, so a drawable that throws earlier is in no bucket
        // and is not drawn after this update.
        try
        {
            const calvex::Ref<Drawable>& drawable = drawables->At(i);
            const calvex::Ref<DrawableState>& state = drawableStates->At(i);
            drawable->SetupInterpolate(self, state);
            // A drawable found to be outside needs no transform or order, and staying out of the
            // buckets keeps it from being drawn.
            if (state->IsOutside())
                continue;
            drawable->SetupTransform(self, state);
            const int32_t order = drawable->GetDrawOrder(self, state);
            // Tested against the array's real length, as the bucket number is used as an index.
            // With a minimum of 300 and 401 buckets, order 750 gives 450, so it is logged and the
            // drawable is not linked.
            if (order - minimum < 0 || order - minimum >= orderTails->GetLength())
            {
                PuppetLog::Log(kDrawOrderOutsideTemplate,
                               {calvex::Boxed<int32_t>::New(order), drawable->id->text});
                continue;
            }
            AddToBucket(i, order - minimum);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            if (first.IsNull())
            {
                // Stored at the first failure of the update, whether or not errors are logged.
                PuppetRuntime::SetErrorCode(PuppetRuntime::kUpdateErrorCode);
                first = thrown.exception;
            }
        }
    }
    if (!first.IsNull() && s_LogErrors)
        PuppetLog::Log(kDrawableUpdateFailedTemplate, {ManagedText(MessageOf(first))});
}

// Appends a drawable to the end of its bucket's chain without walking it. Putting 0 and then 2
// into the empty bucket 5 first sets head and tail to 0, then sets the link of 0 to 2 and the tail
// to 2. The chain reads 0, 2 and ends at the −1 in the link of 2.
void PuppetState::AddToBucket(int32_t index, int32_t bucket)
{
    const uint32_t o = static_cast<uint32_t>(bucket);
    const int16_t tail = (*orderTails)[o];
    if (tail == -1)
        (*orderHeads)[o] = static_cast<int16_t>(index);
    else
        (*orderNext)[static_cast<uint32_t>(tail)] = static_cast<int16_t>(index);
    (*orderTails)[o] = static_cast<int16_t>(index);
}

void PuppetState::PrepareDraw(const calvex::Ref<DrawSettings>& settings)
{
    // PrepareBuckets is what first makes this array, so null means that no Update has run.
    if (orderHeads.IsNull())
    {
        PuppetLog::Error(kPrepareBeforeUpdateMessage);
        return;
    }
    ClipContextBuilder* builder = ClipContextBuilder::Installed();
    // Without a mask manager or a builder there is no mask pass, and the settings are left
    // untouched.
    if (maskManager.IsNull() || builder == nullptr)
        return;
    settings->BeginDraw();
    builder->RunMaskPass(maskManager, calvex::Ref<PuppetState>(this), settings);
}

void PuppetState::Draw(const calvex::Ref<DrawSettings>& settings)
{
    if (orderHeads.IsNull())
    {
        PuppetLog::Error(kDrawBeforeUpdateMessage);
        return;
    }
    const calvex::Ref<PuppetState> self(this);
    settings->BeginDraw();
    const std::vector<int32_t> order = DrawOrder();
    for (size_t k = 0; k < order.size(); ++k)
    {
        // Drawables are made in file order but drawn in draw order, so each one's records lie far from the
        // last one's: they are asked for ahead, each object once its holder is at hand.
        if (k + 2 < order.size())
            PrefetchDrawable(order[k + 2], false);
        // This step reads the drawable and its state, which the step before asked for. With the
        // order 7, 3, 9, the first turn asks for the objects of 9 and the records of 3, the second
        // for the records of 9.
        if (k + 1 < order.size())
            PrefetchDrawable(order[k + 1], true);
        const int32_t i = order[k];
        const calvex::Ref<Drawable>& drawable = drawables->At(i);
        const calvex::Ref<DrawableState>& state = drawableStates->At(i);
        if (state->IsAvailable())
        {
            // Copied at draw time, so SetPartOpacity takes effect at the next Draw without an
            // Update in between.
            state->partOpacity = partStates->At(state->partIndex)->opacity;
            drawable->PrepareDraw(settings, self, state);
            drawable->Draw(settings, self, state);
        }
    }
    settings->EndDraw();
}

void PuppetState::PrefetchDrawable(int32_t index, bool records)
{
    // Only asks: a bad index or a missing drawable is left for the draw itself to raise, in its turn.
    if (index < 0 || index >= drawables->Count() || index >= drawableStates->Count())
        return;
    const Drawable* drawable = drawables->Elements()[index].Get();
    const DrawableState* state = drawableStates->Elements()[index].Get();
    if (!records)
    {
        // A prefetch is a hint that does not fault, so null may pass here. The other branch uses
        // the objects and therefore tests them.
        __builtin_prefetch(drawable);
        __builtin_prefetch(state);
    }
    else if (drawable != nullptr && state != nullptr)
        drawable->PrefetchDraw(*state);
}

// Flattens the buckets into one list, lowest order first and, within a bucket, by rising index.
// With drawable 1 in bucket 0 and drawables 0 and 2 in bucket 5, the result is 1, 0, 2.
std::vector<int32_t> PuppetState::DrawOrder() const
{
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(drawables->Count()));
    for (uint32_t b = 0; b < orderHeads->Length(); ++b)
        for (int32_t i = (*orderHeads)[b]; i != -1;)
        {
            order.push_back(i);
            const int32_t next = (*orderNext)[static_cast<uint32_t>(i)];
            // UpdateDrawables links in index order, so a link leads to a higher index. Stopping at
            // one that does not rise keeps the walk from going round in a circle.
            if (next == -1 || next <= i)
                break;
            i = next;
        }
    return order;
}

// Parameter indices stay valid, but the arrays are replaced, so a reference into an old one must
// not be kept across this call. savedValues is not grown: SaveParam makes it longer when needed,
// and LoadParam stops at the shorter length.
void PuppetState::GrowParams()
{
    const int32_t capacity = GetParamCapacity() * 2;
    paramIds = Grown(paramIds, capacity);
    values = Grown(values, capacity);
    lastValues = Grown(lastValues, capacity);
    minimums = Grown(minimums, capacity);
    maximums = Grown(maximums, capacity);
    changed = Grown(changed, capacity);
}

// Letting go of the identifiers and the count is enough; the old numbers stay in their slots until
// AddParam overwrites them.
void PuppetState::ClearParams()
{
    paramCount = 0;
    for (uint32_t i = 0; i < paramIds->Length(); ++i)
        (*paramIds)[i] = nullptr;
}

// Appends without checking whether the identifier is already there, and stores the value without
// clamping it. As the last value equals the value, DetectParamChanges would see no difference;
// setting the flag here makes the next Update treat the new parameter as changed.
int32_t PuppetState::AddParam(const calvex::Ref<ParameterId>& id, float value, float minimum, float maximum)
{
    if (paramCount == GetParamCapacity())
        GrowParams();
    const uint32_t i = static_cast<uint32_t>(paramCount);
    (*paramIds)[i] = id;
    (*values)[i] = value;
    (*lastValues)[i] = value;
    (*minimums)[i] = minimum;
    (*maximums)[i] = maximum;
    (*changed)[i] = true;
    return paramCount++;
}

// An unknown identifier is added with value 0 and the default range, so the result is an index and
// never −1. The look-up can therefore change the table and, when it is full, replace the arrays.
int32_t PuppetState::GetParamIndex(const calvex::Ref<ParameterId>& id)
{
    for (int32_t i = 0; i < paramCount; ++i)
        if ((*paramIds)[static_cast<uint32_t>(i)].Get() == id.Get())
            return i;
    return AddParam(id, 0.0f, -kDefaultParamRange, kDefaultParamRange);
}

float PuppetState::GetParamFloat(int32_t index)
{
    return values->At(index);
}

// Marks nothing as changed: DetectParamChanges compares values at the next Update, so a value set
// and then put back before it counts as unchanged.
void PuppetState::SetParamFloat(int32_t index, float value)
{
    float& slot = values->At(index);
    slot = ClampParam(value, minimums->At(index), maximums->At(index));
}

float PuppetState::GetParamMin(int32_t index)
{
    return minimums->At(index);
}

float PuppetState::GetParamMax(int32_t index)
{
    return maximums->At(index);
}

// The flag holds from DetectParamChanges, or from AddParam, until the end of that Update or the
// next one, so after an Update it reads false.
bool PuppetState::IsParamChanged(int32_t index)
{
    return changed->At(index);
}

void PuppetState::SaveParam()
{
    // The old saved values need not be carried over, since the loop below fills the whole new
    // array.
    if (savedValues->Length() < values->Length())
        savedValues = Floats::New(values->GetLength());
    for (uint32_t i = 0; i < values->Length(); ++i)
        (*savedValues)[i] = (*values)[i];
}

// The values go back as saved, without clamping. lastValues is left alone, so the next Update
// flags the parameters whose value differs.
void PuppetState::LoadParam()
{
    // The arrays may have grown since the save: with 32 saved slots and 64 present ones, the first
    // 32 are restored and the rest keep their values.
    const uint32_t count = std::min(values->Length(), savedValues->Length());
    for (uint32_t i = 0; i < count; ++i)
        (*values)[i] = (*savedValues)[i];
}

// Adds flags but clears none, so those set by AddParam survive until ClearParamChanges. Slots
// beyond paramCount are compared as well.
void PuppetState::DetectParamChanges()
{
    for (uint32_t i = 0; i < values->Length(); ++i)
        if ((*values)[i] != (*lastValues)[i])
        {
            (*changed)[i] = true;
            (*lastValues)[i] = (*values)[i];
        }
}

int32_t PuppetState::FindDeformerIndex(const calvex::Ref<DeformerId>& id)
{
    return FindLast(*deformers, id);
}

int32_t PuppetState::FindPartIndex(const calvex::Ref<PartId>& id)
{
    return FindLast(*parts, id);
}

int32_t PuppetState::FindDrawableIndex(const calvex::Ref<DrawableId>& id)
{
    return FindLast(*drawables, id);
}

calvex::Ref<Deformer> PuppetState::GetDeformer(int32_t index)
{
    return deformers->At(index);
}

calvex::Ref<DeformerState> PuppetState::GetDeformerState(int32_t index)
{
    return deformerStates->At(index);
}

// An index past the end gives null here, whereas GetDrawableState passes it on to the list.
calvex::Ref<Drawable> PuppetState::GetDrawable(int32_t index)
{
    return index >= drawables->Count() ? nullptr : drawables->At(index);
}

calvex::Ref<DrawableState> PuppetState::GetDrawableState(int32_t index)
{
    return drawableStates->At(index);
}

void PuppetState::SetPartOpacity(int32_t index, float opacity)
{
    partStates->At(index)->opacity = opacity;
}

float PuppetState::GetPartOpacity(int32_t index)
{
    return partStates->At(index)->opacity;
}

// Combines the process-wide mode with the model's kind. Mode 0 holds for all kinds, mode 2 for all
// but kind 2, mode 3 for kind 1 alone, and other modes for none. Under the starting mode 3, a
// model of kind 1 gives true and one of kind 2 false.
bool PuppetState::CompatibilityRule()
{
    const int32_t kind = model->get_ModelKind();
    switch (PuppetRuntime::GetCompatibilityMode())
    {
    case 0:
        return true;
    case 2:
        return kind != 2;
    case 3:
        return kind == 1;
    default:
        return false;
    }
}

// Runs at the end of Update, once deformers and drawables have had their chance to read the flags;
// clearing earlier would hide the changes from them.
void PuppetState::ClearParamChanges()
{
    for (uint32_t i = 0; i < changed->Length(); ++i)
        (*changed)[i] = false;
}
} // namespace Puppet
