#pragma once

#include "Runtime/Animation/AvatarStoredForm.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SceneManager/UserList.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/ReadPass.h"

// A rig description animators drive (class 90): its stored avatar constant
// and, built from it after every read or change, the runtime constant in one
// block. A form that fails validation logs one error naming the avatar and
// leaves it without a constant (animators then use their default one). The
// user list holds the animators; every rebuild tells them "OnDidModifyAvatar".
class Avatar : public NamedObject
{
public:
    static constexpr int32_t kClassID = 90;

    explicit Avatar(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }
    ~Avatar() override;
    // On the main thread: the animators' nodes are theirs, and the destructor may run on the
    // batch-delete thread.
    void PrepareForDestroy() override { m_Users.Clear(); }

    int32_t GetClassID() const override { return kClassID; }

    // Null when the avatar has none or its form was bad.
    const trovant::AvatarConstant* GetAsset() const { return m_Constant; }
    bool IsHuman() const { return m_Constant != nullptr && trovant::AvatarIsHuman(*m_Constant); }
    UserList& GetUserList() { return m_Users; }

    const trovant::StoredAvatarConstant& GetStoredForm() const { return m_Stored; }
    // Replaces the form and rebuilds the constant; false when the form is bad.
    bool SetStoredForm(trovant::StoredAvatarConstant&& form);

    static const char* GetTypeString() { return "Avatar"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    bool Rebuild();
    void FreeConstant();

    trovant::StoredAvatarConstant m_Stored;
    trovant::AvatarConstant* m_Constant = nullptr;
    trovant::memory::TrovantAllocator m_Allocator{kMemAnimation};
    UserList m_Users{this};
};

// Registers class 90 under NamedObject (registered first when it is not yet).
void RegisterClass_Avatar();
// The avatar constant's field renames.
void InitializeAvatarClass();

template <typename TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Stored, "m_Avatar");
    if constexpr (kIsReadPass<TransferFunction>)
        Rebuild();
}
