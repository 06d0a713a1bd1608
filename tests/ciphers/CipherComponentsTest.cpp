// The RC2, RC4, RC5, Blowfish, CAST, IDEA, SAFER, Skipjack and AES components: key limits and
// readiness, their own properties, the extended-key facts users can see, RC4's chunks, form files,
// CBC into the result stream against CBC in place (DES's component too), and every block mode
// compared with Crypto++ over the same cipher.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/arc4.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc2.h>
#include <cryptopp/rc5.h>
#include <cryptopp/safer.h>
#include <cryptopp/skipjack.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "CipherTestData.h"
#include "FormFiles.h"
#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "TestErrors.h"
#include "TypInfo.h"

using namespace kx;

namespace {

// One row per component, holding the values the limit test expects of it. blockByteLen defaults to
// 8, and only the AES row overrides it with 16.
struct ComponentFacts {
    const char* className;
    const char* productName;
    uint32_t minKeyByteLen, maxKeyByteLen, extKeyByteLen;
    uint32_t blockByteLen = 8;
};

// The limit test walks these rows. The CBC test also walks them to get its list of class names.
const ComponentFacts Components[] = {
    {"TKX_RC2Cryptography", "RC2 cryptography", 1, 128, 128},
    {"TKX_RC4Cryptography", "RC4 cryptography", 1, 2147483647, 1032},
    {"TKX_RC5Cryptography", "RC5 cryptography", 0, 256, 260},
    {"TKX_BFCryptography", "Blowfish cryptography", 0, 72, 4168},
    {"TKX_CASTCryptography", "CAST cryptography", 0, 16, 128},
    {"TKX_IDEACryptography", "IDEA cryptography", 16, 16, 212},
    {"TKX_SaferCryptography", "Safer cryptography", 16, 16, 217},
    {"TKX_SkipJackCryptography", "SkipJack cryptography", 10, 10, 2560},
    {"TKX_AESCryptography", "AES cryptography", 16, 32, 484, 16},
};

// Components are made through the class registry, as a form file makes them.
class CipherComponents : public ::testing::Test {
protected:
    // The classes must be registered before Make or a form read looks a class up by name. Every
    // component made by Make gets Owner as its owner.
    CipherComponents() : Owner(nullptr) {
        RegisterComponentClasses();
        Owner.SetName("Data1");
    }

    // Destroying the component takes it out of the owner, so loops may reuse the name.
    std::unique_ptr<TKX_SymmCryptography> Make(const String& className, const String& name = "Cipher1") {
        // Create(&Owner) puts the new component under Owner, and the unique_ptr destroys it at the
        // end of the caller's scope. dynamic_cast yields null for a class that is not a
        // TKX_SymmCryptography. EXPECT_NE records that as a failure without stopping the test.
        std::unique_ptr<TKX_SymmCryptography> cipher(
            dynamic_cast<TKX_SymmCryptography*>(vcl::FindClass(className).Create(&Owner)));
        EXPECT_NE(cipher, nullptr) << className;
        cipher->SetName(name);
        return cipher;
    }

    // Parent of every component made by Make. It is a fixture member, so it lives for the whole
    // test.
    vcl::TComponent Owner;
    // Called with a length, it returns that many random bytes. Between(a, b) draws the counts used
    // for key, data and step choices.
    RandomBytes Random;
};

// A key of any length, the empty one included: the text and hex setters would clear the key instead.
void SetKey(TKX_SymmCryptography* cipher, const Bytes& key) {
    // With an empty key, SetUserKey still gets a non-null pointer to a static byte, together with
    // length 0.
    static const uint8_t none = 0;
    cipher->SetUserKey(key.empty() ? &none : key.data(), static_cast<uint32_t>(key.size()));
}

// Byte i of the extended key, read from its hex form.
uint8_t ExtKeyByte(TKX_SymmCryptography* cipher, size_t i) {
    // Each byte is two hex characters, so byte i starts at character 2i. For example, byte 3 is
    // read from characters 6 and 7. std::string::substr throws std::out_of_range if 2i is past the
    // end.
    return static_cast<uint8_t>(std::stoul(cipher->GetExtKeyHexStr().substr(2 * i, 2), nullptr, 16));
}

// Assembles word `word` low byte first, taking byte 4w+3 as the high byte. For example, the hex
// "886A3F24" gives the bytes 88 6A 3F 24 and the word 0x243F6A88.
uint32_t ExtKeyWord(TKX_SymmCryptography* cipher, size_t word) {
    uint32_t value = 0;
    for (int b = 3; b >= 0; --b) value = (value << 8) | ExtKeyByte(cipher, 4 * word + b);
    return value;
}

}  // namespace

// ---- Key limits, readiness, product names ------------------------------------------------------

TEST_F(CipherComponents, KeyLimitsReadinessAndProductName) {
    // Each component is made fresh under the same name. That name is what appears in the not-ready
    // message below.
    for (const auto& c : Components) {
        SCOPED_TRACE(c.className);
        // owned keeps the component alive. The raw pointer is what the lambdas capture.
        auto owned = Make(c.className);
        TKX_SymmCryptography* cipher = owned.get();
        EXPECT_EQ(cipher->GetAbout()->GetProductName(), c.productName);
        EXPECT_EQ(cipher->GetKeyMinByteLen(), c.minKeyByteLen);
        EXPECT_EQ(cipher->GetKeyMaxByteLen(), c.maxKeyByteLen);
        EXPECT_EQ(cipher->GetBlockByteLen(), c.blockByteLen);
        // A newly made component has no key, so it is not ready, and encrypting throws
        // ErrorCipher. The text carries the component's name, Cipher1, as given by Make.
        EXPECT_FALSE(cipher->IsReadyToEncrypt());
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { cipher->EncryptString("abc"); }),
                  "Cipher1 is not ready to encrypt, must have valid key");

        // For RC5, Blowfish and CAST the minimum is 0, so this is the empty key, passed through
        // SetKey's static byte.
        const Bytes shortest = Random(c.minKeyByteLen);
        SetKey(cipher, shortest);
        EXPECT_TRUE(cipher->IsReadyToEncrypt());
        EXPECT_TRUE(cipher->IsReadyToDecrypt());
        // The extended key length is fixed per class and does not follow the user key length. It
        // is checked again after the longest key is generated.
        EXPECT_EQ(cipher->GetExtKeyByteLen(), c.extKeyByteLen);
        // Two hex characters per byte, so AES's 484-byte extended key gives 968 characters.
        EXPECT_EQ(cipher->GetExtKeyHexStr().size(), 2 * c.extKeyByteLen);

        // A rejected key leaves the previous one in force.
        const String before = cipher->EncryptHexString("00112233445566778899");
        // Skipped where the minimum is 0, since no shorter length exists there. The message
        // reports the length tried and the minimum, for example 9 and 10 for SkipJack.
        if (c.minKeyByteLen > 0) {
            const Bytes tooShort = Random(c.minKeyByteLen - 1);
            EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { SetKey(cipher, tooShort); }),
                      vcl::Format("Key too short: %d bytes, must be at least %d bytes",
                                  {c.minKeyByteLen - 1, c.minKeyByteLen}));
        }
        // The length is refused before a byte of the key is read, so a short buffer is safe.
        const Bytes buffer = Random(300);
        // The throw is checked for every class. The message text is checked only where
        // maxKeyByteLen + 1 fits in the 300-byte buffer, which in this table leaves out RC4 alone.
        EXPECT_THROW(cipher->SetUserKey(buffer.data(), c.maxKeyByteLen + 1), ErrorCipher);
        if (c.maxKeyByteLen < buffer.size()) {
            EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { cipher->SetUserKey(buffer.data(), c.maxKeyByteLen + 1); }),
                      vcl::Format("Key too long: %d bytes, must not exceed %d bytes",
                                  {c.maxKeyByteLen + 1, c.maxKeyByteLen}));
        }
        // Both rejected calls left the shortest key in place. Its hex and its ciphertext are
        // unchanged.
        EXPECT_EQ(cipher->GetKeyHexStr(), ToHex(shortest));
        EXPECT_EQ(cipher->EncryptHexString("00112233445566778899"), before);

        // RC4 allows far more than 256 bytes, so the length is capped at 256. Every other class
        // has a maximum of at most 256, so it gets its maximum, for example 32 for AES.
        const uint32_t longest = std::min<uint32_t>(c.maxKeyByteLen, 256);
        // GenerateKeys(n) sets a user key of n bytes and an initialization vector of one block.
        cipher->GenerateKeys(longest);
        EXPECT_EQ(cipher->GetUserKeyByteLen(), longest);
        EXPECT_EQ(cipher->GetInitVectorByteLen(), c.blockByteLen);  // one block
        EXPECT_EQ(cipher->GetExtKeyByteLen(), c.extKeyByteLen);

        // After the empty hex string, the component is no longer ready.
        cipher->SetKeyHexStr("");
        EXPECT_FALSE(cipher->IsReadyToEncrypt());
    }
}

// Blowfish, CAST and RC5 take the empty key (through SetUserKey only) and work with it.
TEST_F(CipherComponents, EmptyKeysEncryptWhereAccepted) {
    // These are the three rows of the table whose minimum key length is 0.
    for (const char* className : {"TKX_RC5Cryptography", "TKX_BFCryptography", "TKX_CASTCryptography"}) {
        SCOPED_TRACE(className);
        auto owned = Make(className);
        TKX_SymmCryptography* cipher = owned.get();
        SetKey(cipher, {});
        ASSERT_TRUE(cipher->IsReadyToEncrypt());
        // The 16-byte plaintext is two whole blocks for these 8-byte-block ciphers.
        cipher->SetCipherMode(cmCBC);
        const String plain = "000102030405060708090A0B0C0D0E0F";
        const String encrypted = cipher->EncryptHexString(plain);
        // The ciphertext must differ from the plaintext, and decrypting it must give the plaintext
        // back.
        EXPECT_NE(encrypted, plain);
        EXPECT_EQ(cipher->DecryptHexString(encrypted), plain);
    }
}

// ---- Own properties ----------------------------------------------------------------------------

TEST_F(CipherComponents, OwnPropertiesHaveTheirDefaultsAndClamps) {
    // `set` is written through RTTI and `expected` is what reading it back gives. The rows show
    // the clamp ranges. EffectiveBits goes to 40..1024: 20 and 0 become 40, while 1025 and
    // 0xFFFFFFFF become 1024. RC5 NumRounds goes to 12..31: 11 and -7 become 12, 40 becomes 31.
    // SAFER NumRounds goes to 6..13: 5 becomes 6, 14 becomes 13.
    struct Case {
        const char* className;
        const char* property;
        int64_t set, expected;
    } cases[] = {
        {"TKX_RC2Cryptography", "EffectiveBits", 128, 128},  // the default
        {"TKX_RC2Cryptography", "EffectiveBits", 20, 40},
        {"TKX_RC2Cryptography", "EffectiveBits", 0, 40},
        {"TKX_RC2Cryptography", "EffectiveBits", 41, 41},
        {"TKX_RC2Cryptography", "EffectiveBits", 256, 256},
        {"TKX_RC2Cryptography", "EffectiveBits", 1024, 1024},
        {"TKX_RC2Cryptography", "EffectiveBits", 1025, 1024},
        {"TKX_RC2Cryptography", "EffectiveBits", 0xFFFFFFFF, 1024},
        {"TKX_RC5Cryptography", "NumRounds", 12, 12},
        {"TKX_RC5Cryptography", "NumRounds", 11, 12},
        {"TKX_RC5Cryptography", "NumRounds", -7, 12},
        {"TKX_RC5Cryptography", "NumRounds", 40, 31},
        {"TKX_RC5Cryptography", "NumRounds", 31, 31},
        {"TKX_SaferCryptography", "NumRounds", 6, 6},
        {"TKX_SaferCryptography", "NumRounds", 5, 6},
        {"TKX_SaferCryptography", "NumRounds", 14, 13},
        {"TKX_SaferCryptography", "NumRounds", 10, 10},
        {"TKX_SaferCryptography", "UseSaferSK", 1, 1},
        {"TKX_SaferCryptography", "UseSaferSK", 0, 0},
    };
    // Each row uses a fresh component, so no row depends on what an earlier row set.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property + " := " + std::to_string(c.set));
        auto owned = Make(c.className);
        TKX_SymmCryptography* cipher = owned.get();
        // GetPropInfo finds the published property by name. A null result means it is not
        // published.
        const vcl::TPropInfo* prop = vcl::GetPropInfo(cipher, c.property);
        ASSERT_NE(prop, nullptr);
        // Read before anything is written, so this checks that the declared Default equals the
        // value a newly made component holds.
        EXPECT_EQ(prop->Default, std::optional<int64_t>(vcl::GetOrdProp(cipher, c.property)));
        // The value is passed as int64, so 0xFFFFFFFF and -7 reach the setter unchanged.
        vcl::SetOrdProp(cipher, c.property, c.set);
        EXPECT_EQ(vcl::GetOrdProp(cipher, c.property), c.expected);
    }
}

// RC2's effective bits and the round counts of RC5 and SAFER rebuild a key that is set at once;
// the result equals setting the parameter first and the key afterwards.
TEST_F(CipherComponents, ScheduleParametersReexpandAKeyThatIsSet) {
    // `value` is the schedule parameter that is set. `keyByteLen` is the length of the random key
    // that both components get.
    struct Case {
        const char* className;
        const char* property;
        int64_t value;
        uint32_t keyByteLen;
    } cases[] = {
        {"TKX_RC2Cryptography", "EffectiveBits", 64, 16},
        {"TKX_RC2Cryptography", "EffectiveBits", 300, 16},
        {"TKX_RC5Cryptography", "NumRounds", 20, 16},
        {"TKX_RC5Cryptography", "NumRounds", 20, 0},  // the empty key is a key too
        {"TKX_SaferCryptography", "NumRounds", 10, 16},
    };
    // keyFirst gets the key and then the parameter; keyLast gets the parameter and then the key.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property);
        const Bytes key = Random(c.keyByteLen);
        // Both components live under the same Owner at the same time, so they get different names.
        auto ownedFirst = Make(c.className, "KeyFirst"), ownedLast = Make(c.className, "KeyLast");
        TKX_SymmCryptography* keyFirst = ownedFirst.get();
        TKX_SymmCryptography* keyLast = ownedLast.get();
        SetKey(keyFirst, key);
        // Captured before the parameter changes, so the inequality below shows that the setter
        // re-expanded the key.
        const String original = keyFirst->GetExtKeyHexStr();
        vcl::SetOrdProp(keyFirst, c.property, c.value);
        vcl::SetOrdProp(keyLast, c.property, c.value);
        SetKey(keyLast, key);
        // The first check shows the extended key was rebuilt. The second shows the order of key
        // and parameter does not matter.
        EXPECT_NE(keyFirst->GetExtKeyHexStr(), original);
        EXPECT_EQ(keyFirst->GetExtKeyHexStr(), keyLast->GetExtKeyHexStr());
        // The 8-byte plaintext is one block, and the two components must encrypt it alike.
        EXPECT_EQ(keyFirst->EncryptHexString("0123456789ABCDEF"),
                  keyLast->EncryptHexString("0123456789ABCDEF"));
    }
}

// ---- What the extended keys show ---------------------------------------------------------------

TEST_F(CipherComponents, BlowfishWithoutKeyBytesShowsTheInitialTable) {
    // The extended key is laid out with the P words first and S0 after them, so S0[0] is word 18,
    // at byte 72. The expected values are the table entries named in the comments.
    auto owned = Make("TKX_BFCryptography");
    TKX_SymmCryptography* cipher = owned.get();
    SetKey(cipher, {});
    EXPECT_EQ(ExtKeyWord(cipher, 0), 0x243F6A88u);   // P[0]
    EXPECT_EQ(ExtKeyWord(cipher, 18), 0xD1310BA6u);  // S0[0]
    // The word stored first is written low byte first, so 0x243F6A88 reads as "886A3F24".
    EXPECT_EQ(cipher->GetExtKeyHexStr().substr(0, 8), "886A3F24");
}

// The extended key is 65 words (260 bytes): a 64-word table followed by the round count in word
// 64. For r rounds, the first 2(r+1) words are mixed and the rest keep their starting values. For
// example, 12 rounds use words 0..25, leave words 26..63 alone, and put 12 in word 64.
TEST_F(CipherComponents, RC5LeavesTheUnusedTableWordsAndStoresTheRoundCount) {
    auto owned = Make("TKX_RC5Cryptography");
    TKX_SymmCryptography* cipher = owned.get();
    SetKey(cipher, Random(16));
    // The value the test expects in a table word that the expansion did not touch. The uint32
    // arithmetic wraps modulo 2^32.
    auto initial = [](uint32_t i) { return 0xB7E15163u + i * 0x9E3779B9u; };
    // After 31 rounds all 64 words are used. Dropping to 17 then requires words 36..63 to return
    // to their starting values, which shows each expansion starts from the initial table rather
    // than the previous one.
    for (int32_t rounds : {12, 31, 17}) {
        SCOPED_TRACE(rounds);
        vcl::SetOrdProp(cipher, "NumRounds", rounds);
        const uint32_t used = 2 * (rounds + 1);
        // The last used word must differ from its starting value, so the mixing reached it.
        EXPECT_NE(ExtKeyWord(cipher, used - 1), initial(used - 1));
        for (uint32_t i = used; i < 64; ++i) EXPECT_EQ(ExtKeyWord(cipher, i), initial(i)) << i;
        EXPECT_EQ(ExtKeyWord(cipher, 64), static_cast<uint32_t>(rounds));
    }
}

// The extended key opens with the round count in byte 0, then K1 in bytes 1..8, then K2 from byte
// 9 (hex offset 18). The component as made uses the strengthened schedule, since switching it off
// changes K2.
TEST_F(CipherComponents, SaferShowsItsRoundCountAndK1AndSwitchesScheduleAtTheNextExpansion) {
    auto owned = Make("TKX_SaferCryptography");
    auto* cipher = dynamic_cast<TKX_SaferCryptography*>(owned.get());
    const Bytes key = Random(16);
    SetKey(cipher, key);
    for (int32_t rounds : {6, 13, 8}) {
        cipher->SetNumRounds(rounds);
        // Each round-count change re-expands the key that is already set, and byte 0 follows it.
        EXPECT_EQ(ExtKeyByte(cipher, 0), rounds);
    }
    const String strengthened = cipher->GetExtKeyHexStr();
    // Hex characters 2..17 are bytes 1..8. They must equal the last eight key bytes, key[8..15].
    EXPECT_EQ(strengthened.substr(2, 16), ToHex(Bytes(key.begin() + 8, key.end())));  // K1

    cipher->SetUseSaferSK(false);
    EXPECT_EQ(cipher->GetExtKeyHexStr(), strengthened);  // not rebuilt by the setter
    // The ciphertext is discarded. The call is made so that the next expansion happens under the
    // plain schedule.
    cipher->EncryptHexString("0011223344556677");
    const String plain = cipher->GetExtKeyHexStr();
    // The first 18 hex characters are bytes 0..8: the round count, 8 after the loop, and K1.
    EXPECT_EQ(plain.substr(0, 18), strengthened.substr(0, 18));    // round count and K1 agree
    EXPECT_NE(plain.substr(18, 16), strengthened.substr(18, 16));  // K2 differs

    auto ownedReference = Make("TKX_SaferCryptography", "Reference");
    auto* reference = dynamic_cast<TKX_SaferCryptography*>(ownedReference.get());
    // The parameters are set before the key, so the reference expands once with 8 rounds and the
    // plain schedule.
    reference->SetNumRounds(8);
    reference->SetUseSaferSK(false);
    SetKey(reference, key);
    EXPECT_EQ(plain, reference->GetExtKeyHexStr());
}

// The first eight subkeys are the key's big-endian 16-bit words, stored low byte first. For
// example, key bytes 12 34 give the word 0x1234, stored as 34 12.
TEST_F(CipherComponents, IDEAFirstSubkeysAreTheKeyWords) {
    auto owned = Make("TKX_IDEACryptography");
    TKX_SymmCryptography* cipher = owned.get();
    const Bytes key = Random(16);
    SetKey(cipher, key);
    for (size_t word = 0; word < 8; ++word) {
        EXPECT_EQ(ExtKeyByte(cipher, 2 * word), key[2 * word + 1]) << word;  // low byte first
        EXPECT_EQ(ExtKeyByte(cipher, 2 * word + 1), key[2 * word]) << word;
    }
}

// The extended key holds ten 256-byte tables (2560 bytes). Table i holds the entry F[x ^ key[i]]
// at byte 256i + x. At x = key[i] that is F[0], and at x = key[i] ^ 3 it is F[3].
TEST_F(CipherComponents, SkipJackTablesAreTheFTableShiftedByEachKeyByte) {
    auto owned = Make("TKX_SkipJackCryptography");
    TKX_SymmCryptography* cipher = owned.get();
    const Bytes key = Random(10);
    SetKey(cipher, key);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(ExtKeyByte(cipher, 256 * i + key[i]), 0xA3) << i;        // F[0]
        EXPECT_EQ(ExtKeyByte(cipher, 256 * i + (key[i] ^ 3)), 0x83) << i;  // F[3]
    }
}

// ---- RC4: a stream in chunks --------------------------------------------------------------------

TEST_F(CipherComponents, RC4RunsTheKeyStreamInBlockSizedChunks) {
    // RC4 is handled as a block component with 8-byte chunks, and each chunk fires the block
    // events.
    auto owned = Make("TKX_RC4Cryptography");
    TKX_SymmCryptography* cipher = owned.get();
    const Bytes key = Random(13);
    SetKey(cipher, key);
    cipher->SetCipherMode(cmCBC);
    // RC4 does not take CBC; the mode stays ECB. The initialization vector set next has no effect
    // on the output, which must equal plain ARC4.
    EXPECT_EQ(cipher->GetCipherMode(), cmECB);
    cipher->SetInitVectorHexStr("0102030405060708");

    // A record of one event: the chunk's offset and size, and the hex of the bytes the event saw.
    // The defaulted == compares all three.
    struct Chunk {
        uint32_t offset, size;
        String seen;
        bool operator==(const Chunk&) const = default;
    };
    std::vector<Chunk> before, after;
    // Returns a handler that appends to the given vector. The handler copies the block's bytes as
    // hex at event time, so the before event shows plaintext and the after event shows ciphertext.
    auto record = [](std::vector<Chunk>& into) {
        return [&into](vcl::TObject*, void* block, uint32_t offset, uint32_t size) {
            into.push_back({offset, size, BytesToHexStr(block, static_cast<int32_t>(size))});
        };
    };
    cipher->SetOnBeforeEncryptBlock(record(before));
    cipher->SetOnAfterEncryptBlock(record(after));

    // 13 bytes give one whole chunk and a 5-byte tail. 16 gives two whole chunks, 0 gives none,
    // and 200 gives 25.
    for (size_t length : {13, 16, 0, 200}) {
        SCOPED_TRACE(length);
        before.clear();
        after.clear();
        const Bytes plain = Random(length);
        Bytes expected(length);
        // Crypto++'s ARC4 with the same key gives the expected bytes. It is reachable through the
        // Weak namespace enabled at the top of the file.
        CryptoPP::Weak::ARC4(key.data(), key.size()).ProcessData(expected.data(), plain.data(), length);

        const String encrypted = cipher->EncryptHexString(ToHex(plain));
        EXPECT_EQ(encrypted, ToHex(expected));
        // Equal output on a second call shows each call restarts the key stream from the key
        // rather than continuing it.
        EXPECT_EQ(cipher->EncryptHexString(ToHex(plain)), encrypted);  // the stream restarts per call
        EXPECT_EQ(cipher->DecryptHexString(encrypted), ToHex(plain));

        // Two encryptions ran, and only encrypt events are recorded, so the decryption adds
        // nothing. For example, 13 bytes give (13+7)/8 = 2 chunks per call and 4 records; 0 bytes
        // give none.
        ASSERT_EQ(before.size(), 2 * ((length + 7) / 8));  // two encryptions, both recorded
        ASSERT_EQ(after.size(), before.size());
        // Only the first call's records, the first half, are compared.
        for (size_t i = 0; i < before.size() / 2; ++i) {
            const uint32_t offset = static_cast<uint32_t>(8 * i);
            // The last chunk takes the remainder. For 13 bytes, i = 1 gives offset 8 and size 5.
            const uint32_t size = std::min<uint32_t>(8, static_cast<uint32_t>(length) - offset);
            EXPECT_EQ(before[i], (Chunk{offset, size, ToHex(plain).substr(2 * offset, 2 * size)}));
            EXPECT_EQ(after[i], (Chunk{offset, size, encrypted.substr(2 * offset, 2 * size)}));
        }
    }

    // Decryption fires its own events over the same chunks, and works in place as well.
    std::vector<Chunk> decrypting;
    // Only the after-decrypt handler is set, so only the decryption is recorded here.
    cipher->SetOnAfterDecryptBlock(record(decrypting));
    // In place, Encrypt and Decrypt overwrite the caller's buffer.
    cipher->SetCipherInPlace(true);
    Bytes data = Random(13);
    const Bytes plain = data;
    // Both calls restart the stream from the key, so decrypting the encrypted buffer restores the
    // plaintext.
    cipher->Encrypt(data.data(), 13);
    cipher->Decrypt(data.data(), 13);
    EXPECT_EQ(data, plain);
    // 13 bytes give two chunks: 8 bytes at offset 0 and 5 bytes at offset 8.
    ASSERT_EQ(decrypting.size(), 2u);
    EXPECT_EQ(decrypting[1].offset, 8u);
    EXPECT_EQ(decrypting[1].size, 5u);
}

// ---- Form files ---------------------------------------------------------------------------------

TEST_F(CipherComponents, RoundTripThroughAFormFile) {
    // `properties` are the values set before writing. `propertyLines` is the text expected for
    // them in the form file.
    struct Case {
        const char* className;
        std::vector<std::pair<const char*, int64_t>> properties;  // own, non-default
        String propertyLines;
    } cases[] = {
        {"TKX_RC2Cryptography", {{"EffectiveBits", 300}}, "    EffectiveBits = 300\r\n"},
        {"TKX_RC4Cryptography", {}, ""},
        {"TKX_RC5Cryptography", {{"NumRounds", 16}}, "    NumRounds = 16\r\n"},
        {"TKX_BFCryptography", {}, ""},
        {"TKX_CASTCryptography", {}, ""},
        {"TKX_IDEACryptography", {}, ""},
        {"TKX_SaferCryptography",
         {{"NumRounds", 9}, {"UseSaferSK", 0}},
         "    NumRounds = 9\r\n    UseSaferSK = False\r\n"},
        {"TKX_SkipJackCryptography", {}, ""},
        {"TKX_AESCryptography", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // Each case gets its own owner, so the written text holds only this one child.
        vcl::TComponent owner(nullptr);
        owner.SetName("Data1");
        auto* cipher = dynamic_cast<TKX_SymmCryptography*>(vcl::FindClass(c.className).Create(&owner));
        cipher->SetName("Cipher1");
        for (const auto& [name, value] : c.properties) vcl::SetOrdProp(cipher, name, value);
        // 12 is clamped into each class's key limits. It becomes 16 for IDEA, SAFER and AES, 10
        // for SkipJack, and stays 12 elsewhere.
        cipher->GenerateKeys(
            std::clamp<uint32_t>(12, cipher->GetKeyMinByteLen(), cipher->GetKeyMaxByteLen()));
        cipher->SetCipherMode(cmCFB);  // RC4 keeps cmECB, which is not stored
        const bool isRC4 = String(c.className) == "TKX_RC4Cryptography";

        // Expected order: CipherMode, KeyHexStr, InitVectorHexStr, then the class's own
        // properties. Each property line is indented four spaces and ends in CRLF. UseSaferSK, set
        // as ordinal 0, is written as False.
        const String modeLine = isRC4 ? "" : "    CipherMode = cmCFB\r\n";
        const String keyLines = "    KeyHexStr = '" + cipher->GetKeyHexStr() + "'\r\n" +
                                "    InitVectorHexStr = '" + cipher->GetInitVectorHexStr() + "'\r\n";
        // Writes the owner together with its child component.
        const String text = vcl::WriteComponentText(&owner);
        EXPECT_EQ(text, "object Data1: TComponent\r\n  object Cipher1: " + String(c.className) + "\r\n" +
                            modeLine + keyLines + c.propertyLines + "  end\r\nend\r\n");

        vcl::TComponent copy(nullptr);
        // Reading creates Cipher1 under copy through the class registry filled in by the fixture's
        // constructor.
        vcl::ReadComponentText(text, &copy, nullptr);
        auto* read = dynamic_cast<TKX_SymmCryptography*>(copy.FindComponent("Cipher1"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ClassName(), c.className);
        EXPECT_EQ(read->GetKeyHexStr(), cipher->GetKeyHexStr());
        EXPECT_EQ(read->GetInitVectorHexStr(), cipher->GetInitVectorHexStr());
        EXPECT_EQ(read->GetCipherMode(), cipher->GetCipherMode());
        for (const auto& [name, value] : c.properties) EXPECT_EQ(vcl::GetOrdProp(read, name), value) << name;
        // The stored key is expanded with the parameters read after it.
        EXPECT_EQ(read->GetExtKeyHexStr(), cipher->GetExtKeyHexStr());
        // The same key, initialization vector, mode and parameters must give the same ciphertext.
        EXPECT_EQ(read->EncryptString("form file round trip"), cipher->EncryptString("form file round trip"));
        // Writing the copy must give identical text, so a second round trip would change nothing.
        EXPECT_EQ(vcl::WriteComponentText(&copy), text);
    }
}

// ---- CBC from the input into the result stream --------------------------------------------------

// Not in place, the buffer entry points chain CBC from the input straight into the result stream
// where no block event is assigned: the bytes equal those of the same run in place, the trailing
// partial block included, and the input is left as it was. DES as well, whose component picks the
// chained loop by its key length.
TEST_F(CipherComponents, CBCIntoTheResultStreamEqualsInPlaceInBothDirections) {
    // Every class of the table, plus DES, which has no row there.
    std::vector<String> classNames;
    for (const auto& c : Components) classNames.push_back(c.className);
    classNames.push_back("TKX_DESCryptography");
    for (const String& className : classNames) {
        auto owned = Make(className);
        TKX_SymmCryptography* cipher = owned.get();
        cipher->SetCipherMode(cmCBC);
        // Each length is clamped to the class's limits. For example, IDEA gets 16 three times,
        // SkipJack 10, AES 16, 16 and 24, and RC2 keeps 8, 16 and 24.
        for (uint32_t keyByteLen : {8u, 16u, 24u}) {
            keyByteLen = std::clamp(keyByteLen, cipher->GetKeyMinByteLen(), cipher->GetKeyMaxByteLen());
            // For DES, CipherQuant is set to the key length in 8-byte units before the key, so the
            // key and the chained loop match.
            if (className == "TKX_DESCryptography") vcl::SetOrdProp(cipher, "CipherQuant", keyByteLen / 8);
            SetKey(cipher, Random(keyByteLen));
            // A fresh random initialization vector of one block for each key.
            cipher->SetInitVectorHexStr(ToHex(Random(cipher->GetBlockByteLen())));
            // The lengths cover empty, under one block, exactly one block, one byte over, and
            // larger inputs. 45 leaves a tail for both 8- and 16-byte blocks (5 and 13 bytes).
            for (size_t length : {0, 7, 8, 9, 40, 45, 200}) {
                for (bool encrypting : {true, false}) {
                    SCOPED_TRACE(testing::Message() << className << ", " << keyByteLen << "-byte key, " << length
                                                    << " bytes, " << (encrypting ? "encrypting" : "decrypting"));
                    // Sets the in-place flag, then encrypts or decrypts the whole buffer in the
                    // chosen direction.
                    const auto run = [&](Bytes& data, bool inPlace) {
                        cipher->SetCipherInPlace(inPlace);
                        const auto size = static_cast<uint32_t>(data.size());
                        encrypting ? cipher->Encrypt(data.data(), size) : cipher->Decrypt(data.data(), size);
                    };
                    const Bytes input = Random(length);
                    Bytes in = input, inPlace = input;
                    run(in, false);
                    // Not in place, the output goes to this memory stream. It is copied out before
                    // the in-place run.
                    TMemoryStream* result = encrypting ? cipher->GetEncryptedData() : cipher->GetDecryptedData();
                    const Bytes out(result->GetMemory(), result->GetMemory() + result->GetSize());
                    run(inPlace, true);
                    // Both paths must give the same bytes, and the input of the run that was not
                    // in place must be unchanged.
                    EXPECT_EQ(ToHex(out), ToHex(inPlace));
                    EXPECT_EQ(ToHex(in), ToHex(input));
                }
            }
        }
    }
}

// ---- Every mode against Crypto++ ---------------------------------------------------------------

namespace {

using Oracle = std::function<std::unique_ptr<CryptoPP::BlockCipher>(const Bytes& key, int64_t parameter)>;

// One comparison setup per component: key lengths, the schedule parameter and its values, and a
// factory for the matching Crypto++ cipher.
struct OracleCase {
    const char* className;
    uint32_t minKeyByteLen, maxKeyByteLen;  // the lengths drawn, within what both sides take
    // When this is null, parameterValues is empty and the parameter passed to the oracle is 0.
    const char* parameter;                  // the component's schedule property, or null
    std::vector<int64_t> parameterValues;
    bool strengthened;  // SAFER only
    Oracle oracle;
    // Crypto++ holds Skipjack keys and blocks in the reverse byte order; CFB and OFB then agree
    // only over whole blocks.
    bool reversedBytes;
    uint32_t keyByteStep = 1;  // the key lengths drawn are minKeyByteLen + a multiple of it
};

// Extends the key with zero bytes up to `length`. CAST keys here never exceed 16, so nothing is
// cut off.
Bytes Padded(Bytes key, size_t length) {
    key.resize(length, 0);
    return key;
}

// Reverses the whole byte order; it is used for the SkipJack key and initialization vector.
Bytes Reversed(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Reverses each whole 8-byte block and leaves a partial tail as it is. For example, of 13 bytes,
// bytes 0..7 are reversed and bytes 8..12 stay.
Bytes ReversedBlocks(Bytes bytes) {
    for (size_t pos = 0; pos + 8 <= bytes.size(); pos += 8)
        std::reverse(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos) + 8);
    return bytes;
}

// Default-constructs the Crypto++ cipher and sets the key through its checked SetKey, which
// rejects lengths it does not accept.
template <class E>
std::unique_ptr<CryptoPP::BlockCipher> Keyed(const Bytes& key) {
    auto cipher = std::make_unique<E>();
    cipher->SetKey(key.data(), key.size());
    return cipher;
}

// SAFER appears twice: once with the plain schedule and once with the strengthened one.
const OracleCase OracleCases[] = {
    {"TKX_RC2Cryptography",
     1,
     128,
     "EffectiveBits",
     {40, 63, 64, 128, 129, 255, 256, 511, 1000, 1024},
     false,
     [](const Bytes& key, int64_t bits) {
         // Crypto++ takes RC2's effective key bits as its third argument, paired with the
         // component's EffectiveBits.
         return std::make_unique<CryptoPP::RC2::Encryption>(key.data(), key.size(), static_cast<int>(bits));
     },
     false},
    {"TKX_RC5Cryptography",
     0,
     255,
     "NumRounds",
     {12, 16, 31},
     false,
     [](const Bytes& key, int64_t rounds) {
         // An empty key still gets a non-null pointer, as in SetKey.
         static const uint8_t none = 0;
         return std::make_unique<CryptoPP::RC5::Encryption>(key.empty() ? &none : key.data(), key.size(),
                                                            static_cast<unsigned>(rounds));
     },
     false},
    {"TKX_BFCryptography",
     1,
     72,
     nullptr,
     {},
     false,
     [](const Bytes& key, int64_t) -> std::unique_ptr<CryptoPP::BlockCipher> {
         // Crypto++ admits keys from 4 bytes; its unchecked setup takes the shorter ones too.
         auto cipher = std::make_unique<CryptoPP::Blowfish::Encryption>();
         // g_nullNameValuePairs passes no extra parameters to the key setup.
         cipher->UncheckedSetKey(key.data(), static_cast<unsigned>(key.size()),
                                 CryptoPP::g_nullNameValuePairs);
         return cipher;
     },
     false},
    // A short key is the same key padded with zeros, always with 16 rounds, which Crypto++ uses
    // for 16-byte keys.
    {"TKX_CASTCryptography",
     0,
     16,
     nullptr,
     {},
     false,
     [](const Bytes& key, int64_t) { return Keyed<CryptoPP::CAST128::Encryption>(Padded(key, 16)); },
     false},
    {"TKX_IDEACryptography",
     16,
     16,
     nullptr,
     {},
     false,
     [](const Bytes& key, int64_t) { return Keyed<CryptoPP::IDEA::Encryption>(key); },
     false},
    {"TKX_SaferCryptography",
     16,
     16,
     "NumRounds",
     {6, 8, 10, 13},
     false,
     [](const Bytes& key, int64_t rounds) {
         // The plain SAFER schedule with the same round count.
         return std::make_unique<CryptoPP::SAFER_K::Encryption>(key.data(), key.size(),
                                                                static_cast<int>(rounds));
     },
     false},
    {"TKX_SaferCryptography",
     16,
     16,
     "NumRounds",
     {6, 8, 10, 13},
     true,
     [](const Bytes& key, int64_t rounds) {
         // The strengthened SAFER schedule with the same round count.
         return std::make_unique<CryptoPP::SAFER_SK::Encryption>(key.data(), key.size(),
                                                                 static_cast<int>(rounds));
     },
     false},
    {"TKX_SkipJackCryptography",
     10,
     10,
     nullptr,
     {},
     false,
     [](const Bytes& key, int64_t) { return Keyed<CryptoPP::SKIPJACK::Encryption>(Reversed(key)); },
     true},
    {"TKX_AESCryptography",
     16,
     32,
     nullptr,
     {},
     false,
     [](const Bytes& key, int64_t) { return Keyed<CryptoPP::AES::Encryption>(key); },
     false,
     8},
};

// The mode run by Crypto++: ECB and CBC over the whole blocks, the tail left as it is; CFB with
// full-block feedback and OFB over every byte.
Bytes CryptoppEncrypt(TCipherMode mode, CryptoPP::BlockCipher& cipher, const Bytes& iv, Bytes data) {
    // Built per mode over the external block cipher, which runs in its encryption direction only.
    std::unique_ptr<CryptoPP::StreamTransformation> transform;
    size_t length = data.size();
    const size_t blockSize = cipher.BlockSize();
    switch (mode) {
        case cmECB:
            transform = std::make_unique<CryptoPP::ECB_Mode_ExternalCipher::Encryption>(cipher);
            // Only whole blocks are processed. For example, 45 bytes with 8-byte blocks process 40
            // and leave the last 5 as they are.
            length -= length % blockSize;
            break;
        case cmCBC:
            transform = std::make_unique<CryptoPP::CBC_Mode_ExternalCipher::Encryption>(cipher, iv.data());
            length -= length % blockSize;
            break;
        case cmCFB:
            // CFB and OFB process every byte, the partial last block included.
            transform = std::make_unique<CryptoPP::CFB_Mode_ExternalCipher::Encryption>(cipher, iv.data());
            break;
        case cmOFB:
            transform = std::make_unique<CryptoPP::OFB_Mode_ExternalCipher::Encryption>(cipher, iv.data());
            break;
    }
    // Skipped for zero length, where there is nothing to process. The data is transformed in
    // place.
    if (length != 0) transform->ProcessData(data.data(), data.data(), length);
    return data;
}

}  // namespace

// For each case and round, the component's output must equal Crypto++'s in all four modes, and the
// component must decrypt it back.
TEST_F(CipherComponents, EveryModeEqualsCryptoppOverTheSameCipher) {
    for (const auto& c : OracleCases) {
        SCOPED_TRACE(std::string(c.className) + (c.strengthened ? " SK" : ""));
        auto owned = Make(c.className);
        TKX_SymmCryptography* cipher = owned.get();
        // Switches to the schedule that this SAFER row's oracle uses.
        if (String(c.className) == "TKX_SaferCryptography")
            vcl::SetOrdProp(cipher, "UseSaferSK", c.strengthened);
        // Twelve rounds per case, with parameters cycling by round % count. RC5's three values are
        // each used four times.
        for (int round = 0; round < 12; ++round) {
            // The number of keyByteStep steps between the shortest and longest key. AES gets
            // (32-16)/8 = 2, so its keys are 16, 24 or 32 bytes.
            const int steps = static_cast<int>((c.maxKeyByteLen - c.minKeyByteLen) / c.keyByteStep);
            const Bytes key = Random(c.minKeyByteLen + c.keyByteStep * static_cast<uint32_t>(Random.Between(0, steps)));
            const int64_t parameter =
                c.parameter ? c.parameterValues[static_cast<size_t>(round) % c.parameterValues.size()] : 0;
            // The parameter is set before the key, so the key is expanded once with it.
            if (c.parameter) vcl::SetOrdProp(cipher, c.parameter, parameter);
            SetKey(cipher, key);
            const Bytes iv = Random(cipher->GetBlockByteLen());
            cipher->SetInitVectorHexStr(ToHex(iv));
            // SkipJack's data is whole blocks only (0 to 48 bytes), since its CFB and OFB agree
            // only over whole blocks. Other ciphers get any length the draw gives.
            const Bytes plain = Random(c.reversedBytes ? 8 * Random.Between(0, 6) : Random.Between(0, 50));
            // Keyed once per round and reused for all four modes.
            auto oracle = c.oracle(key, parameter);
            for (TCipherMode mode : {cmECB, cmCBC, cmCFB, cmOFB}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " key " + ToHex(key) + " parameter " +
                             std::to_string(parameter) + " data " + ToHex(plain));
                cipher->SetCipherMode(mode);
                // For SkipJack, each block and the initialization vector are reversed before
                // Crypto++ runs, and the output blocks are reversed back.
                const Bytes expected =
                    c.reversedBytes
                        ? ReversedBlocks(CryptoppEncrypt(mode, *oracle, Reversed(iv), ReversedBlocks(plain)))
                        : CryptoppEncrypt(mode, *oracle, iv, plain);
                const String encrypted = cipher->EncryptHexString(ToHex(plain));
                // ASSERT stops at the first mismatch. The trace above prints the mode, key,
                // parameter and data needed to repeat the case.
                ASSERT_EQ(encrypted, ToHex(expected));
                ASSERT_EQ(cipher->DecryptHexString(encrypted), ToHex(plain));
            }
        }
    }
}
