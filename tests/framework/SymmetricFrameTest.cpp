// The cryptography and symmetric frames, driven through the DES component.
#include "TestRandom.h"
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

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
    Mode mode;
    const auto* k = reinterpret_cast<const CryptoPP::byte*>(key.data());
    if (iv.empty())
        mode.SetKey(k, key.size());
    else
        mode.SetKeyWithIV(k, key.size(), reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    std::string out(data.size(), '\0');
    mode.ProcessData(reinterpret_cast<CryptoPP::byte*>(out.data()), reinterpret_cast<const CryptoPP::byte*>(data.data()),
                     data.size());
    return out;
}

struct BlockEventRecord {
    bool after;
    uint32_t offset;
    uint32_t size;
    bool operator==(const BlockEventRecord&) const = default;
};

class SymmetricFrame : public ::testing::Test {
protected:
    SymmetricFrame() : Owner(nullptr), Cipher(new TKX_DESCryptography(&Owner)) { Cipher->SetName("DES1"); }

    std::string Temp(const std::string& name) {
        return kxtest::TempPath("frame_" + name);
    }

    vcl::TComponent Owner;
    TKX_DESCryptography* Cipher;
};

}  // namespace

TEST_F(SymmetricFrame, ModesEqualCryptoPPOnRandomData) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        const bool triple = round % 2 == 0;
        const std::string key = Bytes(rng, triple ? 24 : 8);
        const std::string iv = Bytes(rng, 8);
        const std::string data = Bytes(rng, 8 * (1 + rng() % 16));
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
        for (const auto& c : cases) {
            Cipher->SetCipherMode(c.mode);
            ASSERT_EQ(Cipher->EncryptString(data), StrToHexStr(c.expected)) << "mode " << int(c.mode);
            ASSERT_EQ(Cipher->DecryptHexString(StrToHexStr(c.expected)), StrToHexStr(data));
        }
    }
}

TEST_F(SymmetricFrame, TrailingBytesAndBlockEvents) {
    std::mt19937 rng(7);
    const std::string data = Bytes(rng, 20);
    const std::string key = Bytes(rng, 24), iv = Bytes(rng, 8);
    Cipher->SetUserKeyText(key);
    Cipher->SetInitVectorText(iv);
    std::vector<BlockEventRecord> events;
    Cipher->SetOnBeforeEncryptBlock([&](vcl::TObject* sender, void* block, uint32_t offset, uint32_t size) {
        EXPECT_EQ(sender, Cipher);
        EXPECT_EQ(static_cast<uint8_t*>(block), Cipher->GetEncryptedData()->GetMemory() + offset);
        events.push_back({false, offset, size});
    });
    Cipher->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint32_t offset, uint32_t size) {
        events.push_back({true, offset, size});
    });

    using namespace CryptoPP;
    const std::string whole = data.substr(0, 16), tail = data.substr(16);
    struct Case {
        TCipherMode mode;
        std::string expected;
        std::vector<BlockEventRecord> events;
    } cases[] = {
        {cmECB, Oracle<ECB_Mode<DES_EDE3>::Encryption>(key, "", whole) + tail,
         {{false, 0, 8}, {true, 0, 8}, {false, 8, 8}, {true, 8, 8}}},
        {cmCBC, Oracle<CBC_Mode<DES_EDE3>::Encryption>(key, iv, whole) + tail,
         {{false, 0, 8}, {true, 0, 8}, {false, 8, 8}, {true, 8, 8}}},
        {cmCFB, Oracle<CFB_Mode<DES_EDE3>::Encryption>(key, iv, data),
         {{false, 0, 8}, {true, 0, 8}, {false, 8, 8}, {true, 8, 8}, {false, 16, 4}, {true, 16, 4}}},
        {cmOFB, Oracle<OFB_Mode<DES_EDE3>::Encryption>(key, iv, data),
         {{false, 0, 8}, {true, 0, 8}, {false, 8, 8}, {true, 8, 8}, {false, 16, 4}, {true, 16, 4}}},
    };
    for (const auto& c : cases) {
        events.clear();
        Cipher->SetCipherMode(c.mode);
        EXPECT_EQ(Cipher->EncryptString(data), StrToHexStr(c.expected)) << int(c.mode);
        EXPECT_EQ(events, c.events) << int(c.mode);
        EXPECT_EQ(Cipher->DecryptHexString(StrToHexStr(c.expected)), StrToHexStr(data));
    }

    events.clear();
    Cipher->SetCipherMode(cmCBC);
    EXPECT_EQ(Cipher->EncryptString(""), "");  // nothing to encrypt: no block event, empty stream
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Cipher->GetEncryptedData()->GetSize(), 0);
}

TEST_F(SymmetricFrame, ShortVectorIsZeroFilledAndChainRestartsEveryCall) {
    std::mt19937 rng(11);
    const std::string key = Bytes(rng, 24), data = Bytes(rng, 24);
    Cipher->SetUserKeyText(key);
    Cipher->SetCipherMode(cmCBC);
    Cipher->SetInitVectorHexStr("0102");
    const std::string zeroFilled = std::string("\x01\x02", 2) + std::string(6, '\0');
    const std::string expected = StrToHexStr(Oracle<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption>(key, zeroFilled, data));
    EXPECT_EQ(Cipher->EncryptString(data), expected);
    EXPECT_EQ(Cipher->EncryptString(data), expected);
    Cipher->SetInitVectorHexStr(StrToHexStr(zeroFilled) + "FFFF");  // a longer vector gives its first block
    EXPECT_EQ(Cipher->EncryptString(data), expected);
    Cipher->SetInitVector(nullptr, 0);
    EXPECT_EQ(Cipher->EncryptString(data),
              StrToHexStr(Oracle<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption>(key, std::string(8, '\0'), data)));
}

TEST_F(SymmetricFrame, ReadinessIsCheckedBeforeAnyEvent) {
    int events = 0;
    Cipher->SetOnBeforeEncrypt([&](vcl::TObject*) { ++events; });
    Cipher->SetOnBeforeDecrypt([&](vcl::TObject*) { ++events; });
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->EncryptString("abc"); }),
              "DES1 is not ready to encrypt, must have valid key");
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->DecryptHexString("00"); }),
              "DES1 is not ready to decrypt, must have valid key");
    EXPECT_EQ(events, 0);
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE(Cipher->IsReadyToEncrypt());
    EXPECT_THROW(Cipher->EncryptHexString("0G"), vcl::EConvertError);
    EXPECT_EQ(events, 0);
    Cipher->SetKeyHexStr("");
    EXPECT_FALSE(Cipher->IsReadyToDecrypt());
}

TEST_F(SymmetricFrame, KeyErrorsCarryExactMessagesAndKeepThePreviousKey) {
    Cipher->SetCipherQuant(1);
    Cipher->SetKeyHexStr("0123456789ABCDEF");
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
    for (const auto& c : cases) {
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { c.change(); }), c.message);
        Cipher->SetCipherQuant(1);
        EXPECT_EQ(Cipher->GetKeyHexStr(), "0123456789ABCDEF");
        EXPECT_EQ(Cipher->EncryptString("12345678"), before);
    }
    EXPECT_EQ(changes, 0);

    Cipher->SetOnPostValidateKey([](vcl::TObject*, const void*, int32_t length, bool& valid) { valid = length != 8; });
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Cipher->SetKeyHexStr("FEDCBA9876543210"); }),
              "Key considered invalid by application");
    EXPECT_EQ(Cipher->EncryptString("12345678"), before);
}

TEST_F(SymmetricFrame, InPlaceAndResultStreams) {
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    const std::string expected = Cipher->EncryptString("abcdefgh");
    EXPECT_EQ(Cipher->GetEncryptedDataHex(), expected);
    EXPECT_EQ(Cipher->GetDecryptedData()->GetSize(), 0);

    Cipher->SetCipherInPlace(true);
    char buffer[] = "abcdefgh";
    Cipher->Encrypt(buffer, 8);
    EXPECT_EQ(BytesToHexStr(buffer, 8), expected);
    Cipher->DecryptHexString("00");  // in place: the streams keep what they had
    EXPECT_EQ(Cipher->GetEncryptedDataHex(), expected);
    EXPECT_EQ(Cipher->GetDecryptedData()->GetSize(), 0);
    EXPECT_EQ(Cipher->EncryptString("abcdefgh"), expected);

    // A stream of 100 bytes: overwritten in place, untouched otherwise.
    vcl::TMemoryStream stream;
    std::string plain(100, 'p');
    stream.WriteBuffer(plain.data(), 100);
    Cipher->EncryptStream(&stream);
    ASSERT_EQ(stream.GetSize(), 100);
    const std::string cipherHex = BytesToHexStr(stream.GetMemory(), 100);
    EXPECT_NE(cipherHex, StrToHexStr(plain));
    Cipher->SetCipherInPlace(false);
    Cipher->DecryptStream(&stream);
    EXPECT_EQ(BytesToHexStr(stream.GetMemory(), 100), cipherHex);
    EXPECT_EQ(Cipher->GetDecryptedDataHex(), StrToHexStr(plain));
}

TEST_F(SymmetricFrame, LinesFilesAndEventsAroundThem) {
    Cipher->SetKeyHexStr("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
    Cipher->SetCipherMode(cmCFB);
    std::vector<std::string> log;
    Cipher->SetOnBeforeEncrypt([&](vcl::TObject*) { log.push_back("before encrypt"); });
    Cipher->SetOnAfterEncrypt([&](vcl::TObject*) { log.push_back("after encrypt"); });

    vcl::TStringList lines, back;
    lines.Add("first line");
    lines.Add("second");
    const std::string hex = Cipher->EncryptLines(&lines);
    Cipher->DecryptLines(hex, &back);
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
    EXPECT_EQ(enc.GetSize(), 14);
    Cipher->SetCipherInPlace(true);
    Cipher->DecryptFile(path, path);
    vcl::TMemoryStream dec;
    dec.LoadFromFile(path);
    EXPECT_EQ(BytesToStr(dec.GetMemory(), 14), "file contents!");
    std::filesystem::remove(path);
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
    Cipher->GenerateKeys(24);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "key", "iv", "after"}));
    EXPECT_EQ(Cipher->GetKeyText().size(), 24u);
    EXPECT_EQ(Cipher->GetInitVectorText().size(), 8u);
    const std::string key = Cipher->GetKeyHexStr(), iv = Cipher->GetInitVectorHexStr();

    Cipher->SaveKeysToFile(path);
    vcl::TStringList written;
    written.LoadFromFile(path);
    ASSERT_EQ(written.GetCount(), 2);
    EXPECT_EQ(written.Get(0), "key=" + key);
    EXPECT_EQ(written.Get(1), "iv=" + iv);

    log.clear();
    EXPECT_THROW(Cipher->GenerateKeys(16), ErrorCipher);
    EXPECT_EQ(Cipher->GetKeyHexStr(), key);
    EXPECT_EQ(Cipher->GetInitVectorHexStr(), iv);

    auto* other = new TKX_DESCryptography(&Owner);
    other->LoadKeysFromFile(path);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), iv);

    written.Clear();
    written.Add("IV=0001020304050607");
    written.SaveToFile(path);
    other->LoadKeysFromFile(path);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), "0001020304050607");

    written.Clear();
    written.Add("key=00");  // invalid key: nothing changes
    written.Add("iv=AA");
    written.SaveToFile(path);
    EXPECT_THROW(other->LoadKeysFromFile(path), ErrorCipher);
    EXPECT_EQ(other->GetKeyHexStr(), key);
    EXPECT_EQ(other->GetInitVectorHexStr(), "0001020304050607");
    std::filesystem::remove(path);
    EXPECT_THROW(other->LoadKeysFromFile(path), vcl::EFOpenError);
}

TEST_F(SymmetricFrame, ObjectIDChangeFiresOnlyForADifferentText) {
    int fired = 0;
    Cipher->SetOnChangeOID([&](vcl::TObject*) { ++fired; });
    Cipher->SetObjectID("1.2.3");
    Cipher->SetObjectID("1.2.3");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Cipher->GetAbout()->GetProductName(), "DES cryptography");
    EXPECT_EQ(Cipher->GetAbout()->GetTitle(), "About Cryptography Components");
}
