/*
 * Stands in for a renderer during a draw pass: BeginDraw clears the record, SetDrawable appends an
 * id to it, and DrawTexture just counts the call and ignores the geometry.
 */
#include "DrawOrderRecorder.h"

namespace CharacterModelSample
{
void DrawOrderRecorder::Reflect(calvex::ClassBuilder<DrawOrderRecorder>& r)
{
    r.Field("order", &DrawOrderRecorder::order, calvex::FA::Public);
}

void DrawOrderRecorder::BeginDraw()
{
    drawCount = 0;
    order = calvex::NewString("");
}

void DrawOrderRecorder::DrawTexture(int32_t, int32_t, const calvex::Ref<calvex::Array<uint16_t>>&,
                                    const calvex::Ref<calvex::Array<float>>&,
                                    const calvex::Ref<calvex::Array<float>>&, float, int32_t)
{
    ++drawCount;
}

void DrawOrderRecorder::SetDrawable(const calvex::Ref<Puppet::DrawableId>& id)
{
    const std::string before = order.IsNull() ? std::string() : order->ToUtf8();
    // The space goes before the id, so A and then B give " A B". A null id is kept as "(null)" and
    // does not vanish from the order.
    order = calvex::NewString(before + " " + (id.IsNull() ? std::string("(null)") : id->text->ToUtf8()));
}
} // namespace CharacterModelSample
