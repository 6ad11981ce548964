#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetData.h"

#include <cstdint>

// One loaded character model: the file's root record (null until a load
// succeeds), its runtime state, the error flags a load sets (1: the end
// marker is missing, 2: the file is newer than the reader) and the skip flag
// that a successful load clears, and the version byte of the last file read
// (0 before any). A failed load, by flags or by an exception,
// keeps nothing of the file.
namespace Puppet
{
class PuppetState;

class PuppetModel : public calvex::MObject
{
    CALVEX_CLASS(PuppetModel, calvex::MObject);

public:
    static constexpr int32_t kMissingEndMarker = 1;
    static constexpr int32_t kUnsupportedVersion = 2;

    calvex::Ref<PuppetData> data;
    calvex::Ref<PuppetState> state;
    int32_t errorFlags;
    bool skipUpdate;
    int32_t modelKind;
    int32_t formatVersion;

    void Ctor();

    // Reads a model file into the model. Raises the format, end-of-stream or
    // invalid-cast error of a damaged file (after which the model is as it
    // was); a missing end marker or a newer version only sets a flag and logs.
    static void Load(const calvex::Ref<PuppetModel>& model, const calvex::Ref<ByteReader>& input);

    calvex::Ref<PuppetData> get_Data() const { return data; }
    void set_Data(calvex::Ref<PuppetData> value) { data = std::move(value); }
    calvex::Ref<PuppetState> get_State() const { return state; }
    int32_t get_ModelKind() const { return modelKind; }
    int32_t get_ErrorFlags() const { return errorFlags; }
    int32_t get_FormatVersion() const { return formatVersion; }
    float get_CanvasWidth() const;
    float get_CanvasHeight() const;
};
} // namespace Puppet
