/*
 * Keeps an avatar's runtime constant in step with its stored form: a read pass and SetStoredForm
 * both end in Rebuild, which frees the old block, validates the form, builds a new block and
 * notifies the user list.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"

#include <string>

Avatar::~Avatar()
{
    FreeConstant();
}

bool Avatar::SetStoredForm(trovant::StoredAvatarConstant&& form)
{
    m_Stored = std::move(form);
    return Rebuild();
}

bool Avatar::Rebuild()
{
    FreeConstant();
    std::string error = trovant::ValidateAvatarStoredForm(m_Stored);
    if (error.empty())
        m_Constant = trovant::BuildAvatarConstantBlock(m_Stored, m_Allocator);
    else
    {
        std::string message =
            "Avatar '" + std::string(GetName()) + "' is invalid and has no constant: " + error;
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    }
    // Sent for a rejected form too, and only once m_Constant is settled, so a receiver calling
    // GetAsset gets the new block or null.
    m_Users.SendMessage(kDidModifyAvatar);
    return m_Constant != nullptr;
}

void Avatar::FreeConstant()
{
    if (m_Constant != nullptr)
        m_Allocator.Deallocate(m_Constant);
    // Rebuild needs this null, since it leaves the pointer alone when the form is rejected.
    m_Constant = nullptr;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void RegisterClass_Avatar()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Avatar::kClassID, NamedObject::kClassID, "Avatar", sizeof(Avatar),
                          &ProduceObject<Avatar>, false);
}

void InitializeAvatarClass()
{
    trovant::RegisterAvatarConstantFieldRenames();
}
