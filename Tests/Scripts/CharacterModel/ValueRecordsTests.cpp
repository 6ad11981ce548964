/*
 * Checks small value types of the character model runtime: how a matrix is classified from its six
 * numbers, how a colour's alpha is forced, and which texts an exception and a holder give back.
 * The tests share no state of their own; each builds its objects, then reads fields or compares
 * UTF-8 text.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineMatrix.h"
#include "Scripts/CharacterModel/Runtime/DrawingException.h"
#include "Scripts/CharacterModel/Runtime/ObjectHolder.h"
#include "Scripts/CharacterModel/Runtime/PuppetColor.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include <cstdint>
#include <string>

namespace
{
using namespace Puppet;
using ValueRecords = CharacterModelFixture;

TEST_F(ValueRecords, AffineMatricesClassifyByExactComparisonsWithZeroAndOne)
{
    struct Case
    {
        float m00, m10, m01, m11, m02, m12;
        int32_t kindBits;
        int32_t type;
    };
    // In kindBits, 1 stands for translation, 2 for scale and 4 for shear, and they add up. Without
    // shear the scale bit means a diagonal entry differs from 1; with shear it means one differs
    // from 0, so the quarter turn gives 4 + 1 = 5 while a shear with ones on the diagonal gives 6.
    // The type is 0 for identity, 1 for pure translation and -1 otherwise. The last row shows that
    // even 1e-30 counts as shear, as there is no tolerance.
    for (const Case& c : {
             Case{1, 0, 0, 1, 0, 0, 0, 0},     // identity
             Case{1, 0, 0, 1, 5, 0, 1, 1},     // pure translation
             Case{1, 0, 0, 1, 0, -2, 1, 1},    // translation in y only
             Case{2, 0, 0, 1, 0, 0, 2, -1},    // scale
             Case{1, 0, 0, 0.5f, 3, 0, 3, -1}, // scale and translation
             Case{0, 1, -1, 0, 3, 0, 5, -1},   // a quarter turn: shear bits without scale, translated
             Case{1, 0.5f, 0, 1, 0, 0, 6, -1}, // shear with scale
             Case{1, 0, 1e-30f, 1, 0, 0, 6, -1},
         })
    {
        const calvex::Ref<AffineMatrix> m = AffineMatrix::New(c.m00, c.m10, c.m01, c.m11, c.m02, c.m12);
        EXPECT_EQ(m->kindBits, c.kindBits) << c.m00 << " " << c.m10 << " " << c.m01 << " " << c.m11;
        EXPECT_EQ(m->type, c.type) << c.m00 << " " << c.m10 << " " << c.m01 << " " << c.m11;
    }
    const calvex::Ref<AffineMatrix> identity = calvex::New<AffineMatrix>();
    EXPECT_EQ(identity->m00, 1.0f);
    EXPECT_EQ(identity->m11, 1.0f);
    EXPECT_EQ(identity->type, 0);
    // A matrix changed in place is classified again on request.
    identity->m12 = 4.0f;
    identity->Classify();
    EXPECT_EQ(identity->kindBits, 1);
    EXPECT_EQ(identity->type, 1);
}

// Without the flag the top byte becomes FF whatever it was, so 7F123456 turns into FF123456; with
// it the colour passes through unchanged. The casts to unsigned are there because an opaque colour
// is negative as int32_t.
TEST_F(ValueRecords, OpaqueColorForcesAlphaOnlyWithoutTheFlag)
{
    const int32_t transparentRed = 0x00FF0000;
    EXPECT_EQ(static_cast<uint32_t>(PuppetColor::OpaqueColor(transparentRed, false)), 0xFFFF0000u);
    EXPECT_EQ(PuppetColor::OpaqueColor(transparentRed, true), transparentRed);
    EXPECT_EQ(static_cast<uint32_t>(PuppetColor::OpaqueColor(0x7F123456, false)), 0xFF123456u);
}

TEST_F(ValueRecords, TheDrawingErrorAndTheHolderCarryTheirTexts)
{
    calvex::Ref<DrawingException> error = calvex::New<DrawingException>(
        calvex::NewString(std::string_view("D_Eye")), calvex::NewString(std::string_view("no points")));
    EXPECT_EQ(error->idText->ToUtf8(), "D_Eye");
    EXPECT_EQ(error->messageText->ToUtf8(), "no points");
    // The text given to the constructor lives in messageText, while the inherited-style _message
    // field is an empty string and not null.
    ASSERT_FALSE(error->_message.IsNull());
    EXPECT_EQ(error->_message->ToUtf8(), "");

    const calvex::Ref<ObjectHolder> holder =
        calvex::New<ObjectHolder>(calvex::Ref<calvex::MObject>(PartId::Get("HolderPart").Get()));
    EXPECT_EQ(holder->ToString()->ToUtf8(),
              std::string("Puppet.ObjectHolder") + kHolderSeparator + "HolderPart");
    // A holder with nothing in it still writes its class name and the separator, and does not
    // raise.
    EXPECT_EQ(calvex::New<ObjectHolder>()->ToString()->ToUtf8(),
              std::string("Puppet.ObjectHolder") + kHolderSeparator);
}
} // namespace
