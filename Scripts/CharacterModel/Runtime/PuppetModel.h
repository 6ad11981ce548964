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
//
// The application reads and writes parameters by name (an unknown name is
// added at 0 with range ±1,000,000) or by index (a bad index raises
// IndexOutOfRangeException): plain, blended by a weight, added or
// multiplied, every result clamped to the parameter's range. Parts and
// drawables are found by name (−1 when absent; part setters then do
// nothing). Update runs the state's update unless the skip flag is set; Draw
// does nothing here, engine-bound models draw.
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

    using Name = calvex::Ref<calvex::String>;

    int32_t GetParamIndex(const Name& name);
    float GetParamFloat(const Name& name);
    float GetParamFloat(int32_t index);
    void SetParamFloat(const Name& name, float value);
    void SetParamFloat(int32_t index, float value);
    // current × (1 − weight) + value × weight.
    void SetParamFloat(const Name& name, float value, float weight);
    void SetParamFloat(int32_t index, float value, float weight);
    // current + value × weight.
    void AddToParamFloat(const Name& name, float value, float weight);
    void AddToParamFloat(int32_t index, float value, float weight);
    // current × ((value − 1) × weight + 1).
    void MultParamFloat(const Name& name, float value, float weight);
    void MultParamFloat(int32_t index, float value, float weight);
    void SaveParam();
    void LoadParam();

    void SetPartOpacity(const Name& name, float opacity);
    // A negative index does nothing; the opacity is not clamped.
    void SetPartOpacity(int32_t index, float opacity);
    // 0 for a negative index.
    float GetPartOpacity(int32_t index);
    int32_t GetPartIndex(const calvex::Ref<PartId>& id);
    int32_t GetDrawableIndex(const Name& name);
    // Model-space points of a mesh (its blended points when it is on the
    // root), owned by its state and rewritten every update; null for a
    // negative index or a drawable that is not a mesh.
    calvex::Ref<calvex::Array<float>> GetTransformedPoints(int32_t index);

    virtual void Update();
    virtual void Draw();
};
} // namespace Puppet
