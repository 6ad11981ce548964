#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Framework/PosePart.h"

#include <cstdint>
#include <string_view>

// Groups of alternative parts of which one shows at a time: each update the
// first part of a group whose visibility parameter is not 0 fades in over the
// fade time (500 ms unless the file says; 0 or less shows it at once), the
// others fade out no slower, and linked parts copy their part's opacity. The
// first update, and the first with another model, sets every listed
// visibility parameter to 1 (so the first part of each group shows) and the
// fade clock starts then. A group with no part visible shows its first part;
// parts the model lacks are left alone, linked ones looked up again at use.
//
// Load reads the file (UTF-8 JSON: an optional fade time and a list of
// groups, each a list of parts with an id and optional links). A file that
// is not JSON or lacks a member gives null after one error line naming the
// file and the member's path (partsVisible[1].group).
namespace Puppet
{
class PuppetModel;

class ModelPose : public calvex::MObject
{
    CALVEX_CLASS(ModelPose, calvex::MObject);

public:
    using Group = calvex::Array<calvex::Ref<PosePart>>;
    using Groups = calvex::List<calvex::Ref<Group>>;
    using Ids = calvex::Array<calvex::Ref<calvex::String>>;
    static constexpr int32_t kDefaultFadeMillis = 500;

    calvex::Ref<Groups> partsGroups;
    int32_t fadeTimeMs;
    int64_t lastTimeMillis;
    bool clockStarted;
    calvex::Ref<PuppetModel> lastModel;

    void Ctor();

    void AddPartsGroup(const calvex::Ref<Group>& group);
    // A group of new parts without links.
    void AddPartsGroup(const calvex::Ref<Ids>& ids);
    // Nothing for a null model.
    void UpdateParam(const calvex::Ref<PuppetModel>& model);
    void InitParam(const calvex::Ref<PuppetModel>& model);
    void NormalizePartsOpacityGroup(const calvex::Ref<PuppetModel>& model, const calvex::Ref<Group>& group,
                                    float seconds);
    void CopyOpacityOtherParts(const calvex::Ref<PuppetModel>& model, const calvex::Ref<Group>& group);

    // fileName only names the file in the error line.
    static calvex::Ref<ModelPose> Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                       const calvex::Ref<calvex::String>& fileName);
    static calvex::Ref<ModelPose> Load(std::string_view utf8, std::string_view fileName);
};
} // namespace Puppet
