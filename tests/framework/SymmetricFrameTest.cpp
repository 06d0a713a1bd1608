// The cryptography and symmetric frames, driven through the DES component, and through the AES
// component where the block size matters.
#include "TestRandom.h"
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <cryptopp/aes.h>
#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include <filesystem>
#include <random>

#include "KXCryptoComp.h"
#include "KXUtils.h"

using namespace kx;

namespace {

using kxtest::Bytes;

// Runs a Crypto++ mode over the whole buffer.
template <class Mode>
std::string Oracle(const std::string& key, const std::string& iv, const std::string& data) {
    // An empty iv selects SetKey, which is how ECB is keyed here because it takes no vector; every
    // other mode gets SetKeyWithIV, so its chain starts from the given vector.
    Mode mode;
    const auto* k = reinterpret_cast<const CryptoPP::byte*>(key.data());
    if (iv.empty())
        mode.SetKey(k, key.size());
    else
        mode.SetKeyWithIV(k, key.size(), reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    // The output is sized to the input because no padding is added. Callers pass whole blocks for
    // ECB and CBC, and any length for CFB and OFB. One ProcessData call runs the chain over the
    // whole buffer.
    std::string out(data.size(), '\0');
    mode.ProcessData(reinterpret_cast<CryptoPP::byte*>(out.data()), reinterpret_cast<const CryptoPP::byte*>(data.data()),
                     data.size());
    return out;
}

// One recorded block event. after is false for the before-encrypt handler and true for the
// after-encrypt one. offset and size locate the block within the encrypted data. The defaulted ==
// lets whole event sequences be compared with EXPECT_EQ.
struct BlockEventRecord {
    bool after;
    uint32_t offset;
    uint32_t size;
    bool operator==(const BlockEventRecord&) const = default;
};

// Both components are created with Owner as their owner and are not deleted here. Their names
// appear at the start of the error texts checked below, as in "DES1 is not ready".
class SymmetricFrame : public ::testing::Test {
protected:
    // Owner is declared before Cipher and AES, so it is constructed first and its address is valid
    // when it is handed to both constructors.
    SymmetricFrame() : Owner(nullptr), Cipher(new TKX_DESCryptography(&Owner)), AES(new TKX_AESCryptography(&Owner)) {
        Cipher->SetName("DES1");
        AES->SetName("AES1");
    }

    // Builds a path under kxtest::TempPath with the given file name prefixed by frame_.
    std::string Temp(const std::string& name) {
        return kxtest::TempPath("frame_" + name);
    }

    vcl::TComponent Owner;
    TKX_DESCryptography* Cipher;
    TKX_AESCryptography* AES;  // the frame at a 16-byte block
};

}  // namespace

// The fixed seed makes every run draw the same keys and data. Even rounds use triple DES with a
// 24-byte key and quant 3. Odd rounds use single DES with an 8-byte key and quant 1.
TEST_F(SymmetricFrame, ModesEqualCryptoPPOnRandomData) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        const bool triple = round % 2 == 0;
        const std::string key = Bytes(rng, triple ? 24 : 8);
        const std::string iv = Bytes(rng, 8);
        // Length is 8 times 1 to 16, so 8 to 128 bytes, always whole blocks. This lets the ECB and
        // CBC oracles run over the whole buffer.
        const std::string data = Bytes(rng, 8 * (1 + rng() % 16));
        // The quant is set before the key because the key length is checked against it. For
        // example, quant 3 demands 3 * 8 = 24 bytes.
        Cipher->SetCipherQuant(triple ? 3 : 1);
        Cipher->SetUserKeyText(key);
        Cipher->SetInitVectorText(iv);

        struct Case {
            TCipherMode mode;
            std::string expected;
        };
        std::vector<Case> cases;
        if (triple) {
            using namespace CryptoPP;
            // ECB gets an empty vector so Oracle keys it without one.
            cases = {{cmECB, Oracle<ECB_Mode<DES_EDE3>::Encryption>(key, "", data)},
                     {cmCBC, Oracle<CBC_Mode<DES_EDE3>::Encryption>(key, iv, data)},
                     {cmCFB, Oracle<CFB_Mode<DES_EDE3>::Encryption>(key, iv, data)},
                     {cmOFB, Oracle<OFB_Mode<DES_EDE3>::Encryption>(key, iv, data)}};
        } else {
            using namespace CryptoPP;
            cases = {{cmECB, Oracle<ECB_Mode<DES>::Encryption>(key, "", data)},
                     {cmCBC, Oracle<CBC_Mode<DES>::Encryption>(key, iv, data)},
                     {cmCFB, Oracle<CFB_Mode<DES>::Encryption>(key, iv, data)},
                     {cmOFB, Oracle<OFB_Mode<DES>::Encryption>(key, iv, data)}};
        }
        // All four modes reuse the same key and vector on one component, so each call must start
        // its chain from the vector again.
        for (const auto& c : cases) {
            Cipher->SetCipherMode(c.mode);
            // EncryptString returns the ciphertext as hex. DecryptHexString takes hex and returns
            // the plaintext as hex, so both sides are compared in hex.
            ASSERT_EQ(Cipher->EncryptString(data), StrToHexStr(c.expected)) << "mode " << int(c.mode);
            ASSERT_EQ(Cipher->DecryptHexString(StrToHexStr(c.expected)), StrToHexStr(data));
        }
    }
}

// The frame's rules at the cipher's block size B, over two blocks and a half: ECB and CBC leave the
// half block as it is and fire no event for it, CFB and OFB end with a piece of B/2 bytes.
template <class Cipher>
void ExpectTrailingBytesAndBlockEvents(TKX_SymmCryptography* component, uint32_t keyByteLen) {
    // B is 8 for the DES component and 16 for AES. The data is then 20 or 40 bytes: two whole
    // blocks and a half block.
    const uint32_t B = component->GetBlockByteLen();
    std::mt19937 rng(7);
    const std::string data = Bytes(rng, 2 * B + B / 2);
    const std::string key = Bytes(rng, keyByteLen), iv = Bytes(rng, B);
    component->SetUserKeyText(key);
    component->SetInitVectorText(iv);
    std::vector<BlockEventRecord> events;
    // The pointer check shows each block is processed inside the encrypted-data stream's memory at
    // its offset.
    component->SetOnBeforeEncryptBlock([&](vcl::TObject* sender, void* block, uint32_t offset, uint32_t size) {
        EXPECT_EQ(sender, component);
        EXPECT_EQ(static_cast<uint8_t*>(block), component->GetEncryptedData()->GetMemory() + offset);
        events.push_back({false, offset, size});
    });
    component->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint32_t offset, uint32_t size) {
        events.push_back({true, offset, size});
    });

    using namespace CryptoPP;
    // ECB and CBC oracles see only the whole blocks, and the half block is appended untouched, as
    // the frame leaves it. CFB and OFB oracles take all the data.
    const std::string whole = data.substr(0, 2 * B), tail = data.substr(2 * B);
    const std::vector<BlockEventRecord> wholeBlocks = {{false, 0, B}, {true, 0, B}, {false, B, B}, {true, B, B}};
    std::vector<BlockEventRecord> everyByte = wholeBlocks;
    // For DES this appends {false, 16, 4} and {true, 16, 4}, the half-block piece at offset 2 * B.
    everyByte.insert(everyByte.end(), {{false, 2 * B, B / 2}, {true, 2 * B, B / 2}});
    struct Case {
        TCipherMode mode;
        std::string expected;
        std::vector<BlockEventRecord> events;
    } cases[] = {
        {cmECB, Oracle<typename ECB_Mode<Cipher>::Encryption>(key, "", whole) + tail, wholeBlocks},
        {cmCBC, Oracle<typename CBC_Mode<Cipher>::Encryption>(key, iv, whole) + tail, wholeBlocks},
        {cmCFB, Oracle<typename CFB_Mode<Cipher>::Encryption>(key, iv, data), everyByte},
        {cmOFB, Oracle<typename OFB_Mode<Cipher>::Encryption>(key, iv, data), everyByte},
    };
    for (const auto& c : cases) {
        // Events are cleared per mode so each case's list is compared on its own.
        events.clear();
        component->SetCipherMode(c.mode);
        EXPECT_EQ(component->EncryptString(data), StrToHexStr(c.expected)) << int(c.mode);
        EXPECT_EQ(events, c.events) << int(c.mode);
        // Decrypting the expected ciphertext must give the whole plaintext back, including the
        // half block that ECB and CBC left as it was.
        EXPECT_EQ(component->DecryptHexString(StrToHexStr(c.expected)), StrToHexStr(data));
    }

    events.clear();
    component->SetCipherMode(cmCBC);
    EXPECT_EQ(component->EncryptString(""), "");  // nothing to encrypt: no block event, empty stream
    EXPECT_TRUE(events.empty());
    // The size of zero shows the encrypted-data stream does not keep the previous case's output.
    EXPECT_EQ(component->GetEncryptedData()->GetSize(), 0);
}

// A vector shorter than the block is filled with zeros to a whole block, a longer one gives its
// first block; the chain starts again from it on every call.
template <class Cipher>
void ExpectShortVectorZeroFilledAndChainRestartingEveryCall(TKX_SymmCryptography* component, uint32_t keyByteLen) {
    const uint32_t B = component->GetBlockByteLen();
    std::mt19937 rng(11);
    const std::string key = Bytes(rng, keyByteLen), data = Bytes(rng, 3 * B);
    component->SetUserKeyText(key);
    component->SetCipherMode(cmCBC);
    // A two-byte vector, shorter than any block here.
    component->SetInitVectorHexStr("0102");
    // For DES this is 01 02 followed by six zero bytes; for AES it is 01 02 followed by fourteen.
    const std::string zeroFilled = std::string("\x01\x02", 2) + std::string(B - 2, '\0');
    const std::string expected = StrToHexStr(Oracle<typename CryptoPP::CBC_Mode<Cipher>::Encryption>(key, zeroFilled, data));
    EXPECT_EQ(component->EncryptString(data), expected);
    // The second call gives the same output, so the chain restarted from the vector rather than
    // continuing from the last ciphertext block.
    EXPECT_EQ(component->EncryptString(data), expected);
    // A vector of B + 2 bytes whose first B bytes equal zeroFilled. Only its first block counts,
    // so the result is unchanged.
    component->SetInitVectorHexStr(StrToHexStr(zeroFilled) + "FFFF");
    EXPECT_EQ(component->EncryptString(data), expected);
    // A null vector of length 0 acts as a block of B zero bytes.
    component->SetInitVector(nullptr, 0);
    EXPECT_EQ(component->EncryptString(data),
              StrToHexStr(Oracle<typename CryptoPP::CBC_Mode<Cipher>::Encryption>(key, std::string(B, '\0'), data)));
}

TEST_F(SymmetricFrame, TrailingBytesAndBlockEvents) {
    ExpectTrailingBytesAndBlockEvents<CryptoPP::DES_EDE3>(Cipher, 24);
    // The AES component accepts a 32-byte key here and a 16-byte key in the next test.
    ExpectTrailingBytesAndBlockEvents<CryptoPP::AES>(AES, 32);
}

TEST_F(SymmetricFrame, ShortVectorIsZeroFilledAndChainRestartsEveryCall) {
    ExpectShortVectorZeroFilledAndChainRestartingEveryCall<CryptoPP::DES_EDE3>(Cipher, 24);
    ExpectShortVectorZeroFilledAndChainRestartingEveryCall<CryptoPP::AES>(AES, 16);
}

TEST_F(SymmetricFrame, ReadinessIsCheckedBeforeAnyEvent) {
    // One counter for both before-events. It must stay 0, showing readiness and hex errors are
    // raised before any event fires.
    int events = 0;
    Cipher->SetOnBeforeEncrypt([&](vcl::TObject*) { ++events; });
    Cipher->SetOnBeforeDecrypt([&](vcl::TObject*) { ++events; });
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->EncryptString("abc"); }),
              "DES1 is not ready to encrypt, must have valid key");
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->DecryptHexString("00"); }),
              "DES1 is not ready to decrypt, must have valid key");
    EXPECT_EQ(events, 0);
    // 48 hex digits, a 24-byte key, after which the component is ready.
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE(Cipher->IsReadyToEncrypt());
    // "0G" is not valid hex. The conversion error comes before OnBeforeEncrypt fires.
    EXPECT_THROW(Cipher->EncryptHexString("0G"), vcl::EConvertError);
    EXPECT_EQ(events, 0);
    // An empty hex key leaves the component without a valid key, so it is not ready to decrypt.
    Cipher->SetKeyHexStr("");
    EXPECT_FALSE(Cipher->IsReadyToDecrypt());
}

TEST_F(SymmetricFrame, KeyErrorsCarryExactMessagesAndKeepThePreviousKey) {
    Cipher->SetCipherQuant(1);
    Cipher->SetKeyHexStr("0123456789ABCDEF");
    // Reference ciphertext under the 8-byte key. Every refused change below must leave it
    // reproducible.
    const std::string before = Cipher->EncryptString("12345678");
    int changes = 0;
    Cipher->SetOnChangeKey([&](vcl::TObject*) { ++changes; });

    struct Case {
        std::function<void()> change;
        const char* message;
    } cases[] = {
        {[&] { Cipher->SetKeyHexStr("0123456789ABCD"); }, "Key length must be equal to 1 * 8 = 8 bytes"},
        {[&] { Cipher->SetCipherQuant(0); Cipher->SetUserKey("", 0); }, "Key too short: 0 bytes, must be at least 8 bytes"},
        {[&] { Cipher->SetCipherQuant(0); Cipher->SetKeyHexStr("00"); }, "Key length must be equal to 0 * 8 = 0 bytes"},
        {[&] { Cipher->SetCipherQuant(3); Cipher->SetKeyHexStr("0011"); }, "Key length must be equal to 3 * 8 = 24 bytes"},
        {[&] { Cipher->SetCipherQuant(1); Cipher->GenerateKeys(16); }, "Key length must be equal to 1 * 8 = 8 bytes"},
    };
    // After each refused change the quant is set back to 1, so the old 8-byte key fits again. The
    // test then checks that key and output are the same. The last case shows GenerateKeys is
    // refused when 16 differs from 1 * 8.
    for (const auto& c : cases) {
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { c.change(); }), c.message);
        Cipher->SetCipherQuant(1);
        EXPECT_EQ(Cipher->GetKeyHexStr(), "0123456789ABCDEF");
        EXPECT_EQ(Cipher->EncryptString("12345678"), before);
    }
    // No refused change fired OnChangeKey.
    EXPECT_EQ(changes, 0);

    // The handler marks every 8-byte key invalid. A well-sized key is then refused with the
    // application's message, and the old key stays in use.
    Cipher->SetOnPostValidateKey([](vcl::TObject*, const void*, int32_t length, bool& valid) { valid = length != 8; });
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->SetKeyHexStr("FEDCBA9876543210"); }),
              "Key considered invalid by application");
    EXPECT_EQ(Cipher->EncryptString("12345678"), before);
}

TEST_F(SymmetricFrame, InPlaceAndResultStreams) {
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    // Not in place: the ciphertext goes to the encrypted-data stream, whose hex equals the
    // returned string, and nothing is decrypted yet.
    const std::string expected = Cipher->EncryptString("abcdefgh");
    EXPECT_EQ(Cipher->GetEncryptedDataHex(), expected);
    EXPECT_EQ(Cipher->GetDecryptedData()->GetSize(), 0);

    Cipher->SetCipherInPlace(true);
    char buffer[] = "abcdefgh";
    // In place, the 8 bytes of the buffer are overwritten with the ciphertext; the terminator is
    // not touched.
    Cipher->Encrypt(buffer, 8);
    EXPECT_EQ(BytesToHexStr(buffer, 8), expected);
    Cipher->DecryptHexString("00");  // in place: the streams keep what they had
    EXPECT_EQ(Cipher->GetEncryptedDataHex(), expected);
    EXPECT_EQ(Cipher->GetDecryptedData()->GetSize(), 0);
    // EncryptString still returns the ciphertext in place, and it matches the first result because
    // the chain restarts from the vector.
    EXPECT_EQ(Cipher->EncryptString("abcdefgh"), expected);

    // A stream of 100 bytes: overwritten in place, untouched otherwise.
    vcl::TMemoryStream stream;
    std::string plain(100, 'p');
    stream.WriteBuffer(plain.data(), 100);
    // 100 bytes is 12 DES blocks and 4 more. The stream keeps its size of 100 and its bytes
    // change.
    Cipher->EncryptStream(&stream);
    ASSERT_EQ(stream.GetSize(), 100);
    const std::string cipherHex = BytesToHexStr(stream.GetMemory(), 100);
    EXPECT_NE(cipherHex, StrToHexStr(plain));
    Cipher->SetCipherInPlace(false);
    // With in place off, the stream keeps the ciphertext and the plaintext goes to the
    // decrypted-data stream.
    Cipher->DecryptStream(&stream);
    EXPECT_EQ(BytesToHexStr(stream.GetMemory(), 100), cipherHex);
    EXPECT_EQ(Cipher->GetDecryptedDataHex(), StrToHexStr(plain));
}

TEST_F(SymmetricFrame, LinesFilesAndEventsAroundThem) {
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    // CFB keeps the ciphertext the same length as the text, as the 14-byte file below shows.
    Cipher->SetCipherMode(cmCFB);
    std::vector<std::string> log;
    Cipher->SetOnBeforeEncrypt([&](vcl::TObject*) { log.push_back("before encrypt"); });
    Cipher->SetOnAfterEncrypt([&](vcl::TObject*) { log.push_back("after encrypt"); });

    vcl::TStringList lines, back;
    lines.Add("first line");
    lines.Add("second");
    // Exactly one before/after pair is logged for both lines, so the lines are encrypted in one
    // call, not once per line.
    const std::string hex = Cipher->EncryptLines(&lines);
    Cipher->DecryptLines(hex, &back);
    // The decrypted lines equal the originals.
    EXPECT_TRUE(back.Equals(&lines));
    EXPECT_EQ(log, (std::vector<std::string>{"before encrypt", "after encrypt"}));

    const std::string path = Temp("data.bin");
    {
        vcl::TFileStream f(path, vcl::fmCreate);
        f.WriteBuffer("file contents!", 14);
    }
    Cipher->EncryptFile(path, path);  // same file in and out
    vcl::TMemoryStream enc;
    enc.LoadFromFile(path);
    // The file still holds 14 bytes after encryption onto itself.
    EXPECT_EQ(enc.GetSize(), 14);
    // The file is decrypted onto itself with in place on, and the original text comes back.
    Cipher->SetCipherInPlace(true);
    Cipher->DecryptFile(path, path);
    vcl::TMemoryStream dec;
    dec.LoadFromFile(path);
    EXPECT_EQ(BytesToStr(dec.GetMemory(), 14), "file contents!");
    std::filesystem::remove(path);
    // After the file is removed, opening it raises EFOpenError.
    EXPECT_THROW(Cipher->EncryptFile(path, path), vcl::EFOpenError);
}

TEST_F(SymmetricFrame, KeyFileAndKeyGeneration) {
    const std::string path = Temp("keys.txt");
    std::filesystem::remove(path);
    Cipher->SaveKeysToFile(path);  // neither key nor vector: no file
    EXPECT_FALSE(std::filesystem::exists(path));

    std::vector<std::string> log;
    Cipher->SetOnChangeKey([&](vcl::TObject*) { log.push_back("key"); });
    Cipher->SetOnChangeInitVector([&](vcl::TObject*) { log.push_back("iv"); });
    Cipher->SetOnBeforeGenKeys([&](vcl::TObject*) { log.push_back("before"); });
    Cipher->SetOnAfterGenKeys([&](vcl::TObject*) { log.push_back("after"); });
    // Generation fires before, then key change, then vector change, then after. It gives a 24-byte
    // key and a vector of one 8-byte DES block.
    Cipher->GenerateKeys(24);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "key", "iv", "after"}));
    EXPECT_EQ(Cipher->GetKeyText().size(), 24u);
    EXPECT_EQ(Cipher->GetInitVectorText().size(), 8u);
    const std::string key = Cipher->GetKeyHexStr(), iv = Cipher->GetInitVectorHexStr();

    // The file is written as two lines, "key=" and "iv=", each followed by hex.
    Cipher->SaveKeysToFile(path);
    vcl::TStringList written;
    written.LoadFromFile(path);
    ASSERT_EQ(written.GetCount(), 2);
    EXPECT_EQ(written.Get(0), "key=" + key);
    EXPECT_EQ(written.Get(1), "iv=" + iv);

    log.clear();
    // A 16-byte key is refused, and neither key nor vector is regenerated.
    EXPECT_THROW(Cipher->GenerateKeys(16), ErrorCipher);
    EXPECT_EQ(Cipher->GetKeyHexStr(), key);
    EXPECT_EQ(Cipher->GetInitVectorHexStr(), iv);

    // Also owned by Owner. A second component loads the same file and gets the same key and
    // vector.
    auto* other = new TKX_DESCryptography(&Owner);
    other->LoadKeysFromFile(path);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), iv);

    written.Clear();
    // An upper-case "IV" name is accepted. A file with only a vector line leaves the key as it
    // was.
    written.Add("IV=0001020304050607");
    written.SaveToFile(path);
    other->LoadKeysFromFile(path);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), "0001020304050607");

    written.Clear();
    written.Add("key=00");  // invalid key: nothing changes
    written.Add("iv=AA");
    written.SaveToFile(path);
    // The bad key makes the whole load fail, so the valid-looking "iv=AA" line is not applied
    // either.
    EXPECT_THROW(other->LoadKeysFromFile(path), ErrorCipher);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), "0001020304050607");
    std::filesystem::remove(path);
    EXPECT_THROW(other->LoadKeysFromFile(path), vcl::EFOpenError);
}

TEST_F(SymmetricFrame, ObjectIDChangeFiresOnlyForADifferentText) {
    int fired = 0;
    Cipher->SetOnChangeOID([&](vcl::TObject*) { ++fired; });
    // The second call with the same text fires no event, so fired ends at 1.
    Cipher->SetObjectID("1.2.3");
    Cipher->SetObjectID("1.2.3");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Cipher->GetAbout()->GetProductName(), "DES cryptography");
    EXPECT_EQ(Cipher->GetAbout()->GetTitle(), "About Cryptography Components");
}
