/*
 * Tests the DES cryptography component through its public setters and getters. The fixture creates
 * one TKX_DESCryptography under a local owner and installs a message-box handler that records each
 * text, expects only error boxes with an OK button, and restores the previous handler on teardown.
 * Expected ciphertexts come from Single, which runs one DES stage directly on the primitive, so
 * each stage count and mask is compared with a hand-built chain of stages. Other tests cover the
 * mask text, how the stage count is clamped and when its change event fires, and writing the
 * component as form text and reading it back, where a key is valid only once the stage count read
 * after it is known.
 */
#include "TestErrors.h"
#include <gtest/gtest.h>

#include <memory>

#include "DES.h"
#include "Dialogs.h"
#include "FormFiles.h"
#include "KXCryptoComp.h"
#include "KXUtils.h"

using namespace kx;

namespace {

// Three 8-byte keys in hex; joining them gives the 16-, 24- and 32-byte keys for two to four
// stages.
const String K1 = "0123456789ABCDEF", K2 = "FEDCBA9876543210", K3 = "89ABCDEF01234567";

// Single-DES of one block, by the primitive.
String Single(const String& keyHex, const String& blockHex, bool encrypt) {
    // The hex strings become raw bytes before they reach the primitive, and the result is turned
    // back into hex for comparison.
    String key = HexStrToStr(keyHex), block = HexStrToStr(blockHex);
    // One stage's schedule is 128 bytes, the same size the component reports for each stage in its
    // extended key length.
    uint8_t schedule[128];
    DESKeySetup(key.data(), schedule);
    // The bool chooses the direction: true encrypts, false decrypts.
    DESBlockCipher(schedule, block.data(), encrypt);
    return StrToHexStr(block);
}

class DESComponent : public ::testing::Test {
protected:
    // The name DES1 is the one the form-file tests write and later look up.
    DESComponent() : Owner(nullptr), Cipher(new TKX_DESCryptography(&Owner)) {
        Cipher->SetName("DES1");
        // Records each text instead of showing a box, and answers OK so the component carries on;
        // the handler it replaces is kept for the destructor.
        PreviousBox = vcl::SetMessageBoxHandler([this](const String& text, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons) {
            Boxes.push_back(text);
            EXPECT_EQ(type, vcl::mtError);
            EXPECT_EQ(buttons, static_cast<vcl::TMsgDlgButtons>(vcl::mbOK));
            return static_cast<int>(vcl::mrOk);
        });
    }
    // Puts the earlier handler back so later tests do not see this fixture's recorder.
    ~DESComponent() override { vcl::SetMessageBoxHandler(PreviousBox); }

    vcl::TComponent Owner;
    TKX_DESCryptography* Cipher;
    std::vector<String> Boxes;
    vcl::TMessageBoxHandler PreviousBox;
};

}  // namespace

// Mask bit i chooses the direction of stage i + 1. For example, mask 5 is binary 101, so two
// stages run E then D, and 0b1001 over four stages gives E D D E with keys K1 K2 K3 K1.
TEST_F(DESComponent, StageCountAndMaskChooseTheSequence) {
    const String P = "4E6F772069732074";
    struct Case {
        uint32_t quant;
        uint32_t mask;
        String key;
        String expected;
    } cases[] = {
        {1, 0, K1, Single(K1, P, true)},  // one stage always encrypts
        {2, 5, K1 + K2, Single(K2, Single(K1, P, true), false)},
        {3, 7, K1 + K2 + K3, Single(K3, Single(K2, Single(K1, P, true), false), true)},  // 24 bytes: EDE
        {4, 0b1001, K1 + K2 + K3 + K1, Single(K1, Single(K3, Single(K2, Single(K1, P, true), false), false), true)},
    };
    for (const auto& c : cases) {
        Cipher->SetCipherQuant(c.quant);
        Cipher->SetCipherMask(c.mask);
        Cipher->SetKeyHexStr(c.key);
        EXPECT_EQ(Cipher->EncryptHexString(P), c.expected) << c.quant;
        EXPECT_EQ(Cipher->DecryptHexString(c.expected), P) << c.quant;
        // The extended key holds one 128-byte schedule per stage, so four stages give 512 bytes.
        EXPECT_EQ(Cipher->GetExtKeyByteLen(), 128 * c.quant);
    }
    // With the maximum of 32 stages the expected length is 32 × 128 = 4096 bytes.
    Cipher->SetCipherQuant(32);
    Cipher->GenerateKeys(256);
    EXPECT_EQ(Cipher->CalcExtKeyByteLen(), 4096u);
}

// For one stage, the extended key in hex is exactly the primitive's schedule, with nothing before
// or after it.
TEST_F(DESComponent, SchedulesAreVisibleThroughTheExtendedKey) {
    Cipher->SetCipherQuant(1);
    Cipher->SetKeyHexStr(K1);
    uint8_t schedule[128];
    String key = HexStrToStr(K1);
    DESKeySetup(key.data(), schedule);
    EXPECT_EQ(Cipher->GetExtKeyHexStr(), BytesToHexStr(schedule, 128));
    Cipher->SetKeyHexStr("0101010101010101");  // a weak key is accepted like any other
    EXPECT_TRUE(Cipher->IsReadyToEncrypt());
}

// Each letter sets the bit at its position when it is E and clears it when it is D, and case does
// not matter: 'ede' gives 1 + 4 = 5, and 'DDE' gives only bit 2, which is 4.
TEST_F(DESComponent, CipherMaskText) {
    EXPECT_EQ(Cipher->GetCipherMaskText(), "EDE");
    struct Case {
        const char* text;
        uint32_t mask;
    } cases[] = {{"ede", 5}, {"", 0}, {"DDE", 4}, {"EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE", 0xFFFFFFFF}};
    for (const auto& c : cases) {
        Cipher->SetCipherMaskText(c.text);
        EXPECT_EQ(Cipher->GetCipherMask(), c.mask) << c.text;
    }
    // None of the texts above raised an error box.
    EXPECT_TRUE(Boxes.empty());
    Cipher->SetCipherMask(7);
    // The text has one letter per stage, so mask 7 over the current three stages reads EEE.
    EXPECT_EQ(Cipher->GetCipherMaskText(), "EEE");
    // A letter other than E or D leaves the mask unchanged at 7 and raises exactly one error box.
    Cipher->SetCipherMaskText("EDX");
    EXPECT_EQ(Cipher->GetCipherMask(), 7u);
    EXPECT_EQ(Boxes, std::vector<String>{"Invalid multiple DES cipher sequence: 'EDX'"});
    Cipher->SetCipherQuant(0);
    EXPECT_EQ(Cipher->GetCipherMaskText(), "");
    Cipher->SetCipherQuant(5);
    // 22 is binary 10110, so reading from bit 0 the five stages are D, E, E, D, E.
    Cipher->SetCipherMask(22);
    EXPECT_EQ(Cipher->GetCipherMaskText(), "DEEDE");
}

// A value above 32 is stored as 32, and setting the same value again does not fire the event, so
// the count stays at 1.
TEST_F(DESComponent, CipherQuantClampsAndFiresOnlyOnChange) {
    int fired = 0;
    Cipher->SetOnChangeCipherQuant([&](vcl::TObject* sender) {
        EXPECT_EQ(sender, Cipher);
        ++fired;
    });
    Cipher->SetKeyHexStr(K1 + K2 + K3);
    Cipher->SetCipherQuant(40);
    EXPECT_EQ(Cipher->GetCipherQuant(), 32u);
    Cipher->SetCipherQuant(32);
    EXPECT_EQ(fired, 1);
    // The existing 24-byte key keeps working with its own stage count.
    EXPECT_EQ(Cipher->EncryptHexString("0000000000000000").size(), 16u);
    // Changing the stage count does not touch the stored key.
    EXPECT_EQ(Cipher->GetKeyHexStr(), K1 + K2 + K3);
}

TEST_F(DESComponent, FormFileRoundTripIncludingAKeyThatNeedsItsStageCount) {
    RegisterComponentClasses();
    Owner.SetName("Data1");
    Cipher->SetCipherMode(cmCBC);
    Cipher->SetCipherQuant(2);  // a 16-byte key is valid only once the stage count is read
    Cipher->SetKeyHexStr(K1 + K2);
    Cipher->SetInitVectorHexStr("0011223344556677");
    Cipher->SetCipherMask(2);
    Cipher->SetCipherInPlace(true);
    Cipher->SetObjectID("1.3.14.3.2.7");
    auto* plain = new TKX_DESCryptography(&Owner);
    plain->SetName("DES2");

    // The default component DES2 writes no properties, and DES1 writes KeyHexStr before
    // CipherQuant, so reading it back means accepting a 16-byte key before the stage count of 2
    // has arrived.
    const String text = vcl::WriteComponentText(&Owner);
    EXPECT_EQ(text,
              "object Data1: TComponent\r\n"
              "  object DES1: TKX_DESCryptography\r\n"
              "    ObjectID = '1.3.14.3.2.7'\r\n"
              "    CipherInPlace = True\r\n"
              "    CipherMode = cmCBC\r\n"
              "    KeyHexStr = '0123456789ABCDEFFEDCBA9876543210'\r\n"
              "    InitVectorHexStr = '0011223344556677'\r\n"
              "    CipherMask = 2\r\n"
              "    CipherQuant = 2\r\n"
              "  end\r\n"
              "  object DES2: TKX_DESCryptography\r\n"
              "  end\r\n"
              "end\r\n");

    vcl::TComponent copy(nullptr);
    // Reads the text into a fresh owner, creating the components named in it.
    vcl::ReadComponentText(text, &copy, nullptr);
    auto* read = dynamic_cast<TKX_DESCryptography*>(copy.FindComponent("DES1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCipherQuant(), 2u);
    EXPECT_EQ(read->GetKeyHexStr(), K1 + K2);
    EXPECT_TRUE(read->IsReadyToEncrypt());
    EXPECT_EQ(read->GetCipherMode(), cmCBC);
    EXPECT_EQ(read->GetCipherMask(), 2u);
    EXPECT_EQ(read->GetInitVectorHexStr(), "0011223344556677");
    // The same key, CBC mode and initialization vector must give the same ciphertext from both
    // objects.
    EXPECT_EQ(read->EncryptString("same data"), Cipher->EncryptString("same data"));
    // Writing the copy reproduces the original text exactly.
    EXPECT_EQ(vcl::WriteComponentText(&copy), text);
}

// The key is checked against the state at the end of the read: 8 bytes fail once CipherQuant = 2
// requires 16.
TEST_F(DESComponent, AStoredKeyInvalidForTheFinalStateFailsTheRead) {
    RegisterComponentClasses();
    const String text =
        "object Data1: TComponent\r\n"
        "  object DES1: TKX_DESCryptography\r\n"
        "    KeyHexStr = '0123456789ABCDEF'\r\n"
        "    CipherQuant = 2\r\n"
        "  end\r\n"
        "end\r\n";
    vcl::TComponent copy(nullptr);
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { vcl::ReadComponentText(text, &copy, nullptr); }),
              "Key length must be equal to 2 * 8 = 16 bytes");
    // A failed read leaves the new owner with no components.
    EXPECT_EQ(copy.GetComponentCount(), 0);
}
