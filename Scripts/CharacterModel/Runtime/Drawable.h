#pragma once

#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

#include <cstdint>

// The base of the drawable records: identifier, the deformer whose space the
// points live in (the root identifier or null for none), the key grid, the
// draw order and opacity per key combination, and the drawables that clip it
// (null for none). The process keeps the range of draw orders over every
// drawable committed so far, [500, 500] at start; it only widens.
namespace Puppet
{
class Drawable : public StreamRecord
{
    CALVEX_CLASS(Drawable, StreamRecord);

public:
    calvex::Ref<DrawableId> id;
    calvex::Ref<DeformerId> targetId;
    calvex::Ref<KeyGrid> keyGrid;
    int32_t baseOrder;
    calvex::Ref<calvex::Array<int32_t>> orders;
    calvex::Ref<calvex::Array<float>> opacities;
    calvex::Ref<calvex::Array<calvex::Ref<DrawableId>>> clipIds;

    // Run once the whole file has been read and validated: widens the
    // process-wide draw-order range by this drawable's orders.
    virtual void Commit();

    static int32_t get_TotalMinOrder() { return s_TotalMinOrder; }
    static int32_t get_TotalMaxOrder() { return s_TotalMaxOrder; }

    // The clip list of a clip object: null unless it is a DrawableId with a
    // non-empty text; the text split at every comma otherwise (pieces not
    // trimmed, empty ones kept), each piece interned.
    static calvex::Ref<calvex::Array<calvex::Ref<DrawableId>>>
    ParseClipList(const calvex::Ref<calvex::MObject>& clip);

protected:
    // The fields every drawable starts with, in file order.
    void ReadHeader(PuppetReader& reader);

private:
    static int32_t s_TotalMinOrder;
    static int32_t s_TotalMaxOrder;
};
} // namespace Puppet
