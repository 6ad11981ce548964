#pragma once

#include "Scripts/CharacterModel/Runtime/DrawSettings.h"

namespace CharacterModelSample
{
// Renderer settings that draw nothing and keep the identifiers of the
// drawables a draw pass hands over, in order, as one text of ids each after
// a space ("" before the first pass). BeginDraw starts the text again.
class DrawOrderRecorder : public Puppet::DrawSettings
{
    CALVEX_CLASS(DrawOrderRecorder, Puppet::DrawSettings);

public:
    calvex::Ref<calvex::String> order;

    void BeginDraw() override;
    void DrawTexture(int32_t textureNumber, int32_t indexCount,
                     const calvex::Ref<calvex::Array<uint16_t>>& indices,
                     const calvex::Ref<calvex::Array<float>>& points,
                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity, int32_t blendMode) override;
    void SetDrawable(const calvex::Ref<Puppet::DrawableId>& id) override;
};
} // namespace CharacterModelSample
