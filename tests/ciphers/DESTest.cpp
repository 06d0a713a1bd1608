// DES, triple DES and multiple DES primitives: published known answers, the stored schedule
// layout, agreement with Crypto++ and the stage algebra of multiple DES.
#include <cryptopp/des.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>

#include "DES.h"
#include "DESSubkeys.h"
#include "CipherTestData.h"

using namespace kx;

namespace {

// Builds one stage's schedule from the first 8 key bytes.
Bytes SingleSchedule(const Bytes& key) {
    Bytes schedule(DESScheduleByteLen);
    DESKeySetup(key.data(), schedule.data());
    return schedule;
}

// Makes room for one schedule per whole 8 key bytes; key.size() / 8 rounds down, so trailing bytes
// get no room, matching what DESExtKeySetup writes.
Bytes ExtSchedules(const Bytes& key) {
    Bytes schedules(DESScheduleByteLen * (key.size() / 8));
    DESExtKeySetup(key.data(), static_cast<int32_t>(key.size()), schedules.data());
    return schedules;
}

// The block is taken by value, so the caller's bytes stay unchanged.
Bytes SingleDES(const Bytes& key, Bytes block, bool encrypt) {
    DESBlockCipher(SingleSchedule(key).data(), block.data(), encrypt);
    return block;
}

// Returns key bytes 8 × stage to 8 × stage + 7; the key must be at least that long.
Bytes KeySlice(const Bytes& key, size_t stage) {
    return Bytes(key.begin() + 8 * stage, key.begin() + 8 * stage + 8);
}

// The 16 subkeys of the standard computed bit by bit from its published tables, packed as the
// schedule is stored: one 6-bit group per byte, the group's first bit in bit 0.
class StandardKeySchedule {
public:
    // PC-1, PC-2 and the shift counts are read from the first record as whitespace-separated
    // numbers, 1-based as the standard lists them.
    StandardKeySchedule() {
        const kxtest::TVector tables = ReadVectors("ciphers/des_tables.txt").at(0);
        FPC1 = Numbers(tables["PC-1"]);
        FPC2 = Numbers(tables["PC-2"]);
        FShifts = Numbers(tables["SHIFTS"]);
    }

    Bytes operator()(const Bytes& key) const {
        std::vector<int> cd(56);
        for (int i = 0; i < 56; ++i) {
            // A table entry counts bits from the most significant bit of key byte 0: entry 10 is
            // bit 9, which is key[1] >> 6.
            const int bit = FPC1[i] - 1;
            cd[i] = (key[bit / 8] >> (7 - bit % 8)) & 1;
        }
        Bytes schedule;
        for (int round = 0; round < 16; ++round) {
            // The C and D halves of 28 bits each rotate left separately; cd is never reset, so
            // each round's rotation builds on the one before.
            for (int s = 0; s < FShifts[round]; ++s) {
                std::rotate(cd.begin(), cd.begin() + 1, cd.begin() + 28);
                std::rotate(cd.begin() + 28, cd.begin() + 29, cd.end());
            }
            for (int group = 0; group < 8; ++group) {
                uint8_t byte = 0;
                // The group's bit m goes into bit m of the byte, so the first bit ends up lowest,
                // which is the reversed layout the stored schedule uses.
                for (int m = 0; m < 6; ++m) byte |= cd[FPC2[6 * group + m] - 1] << m;
                schedule.push_back(byte);
            }
        }
        // 16 rounds of 8 bytes each give the 128-byte layout of one stored schedule.
        return schedule;
    }

private:
    static std::vector<int> Numbers(const std::string& text) {
        std::istringstream words(text);
        std::vector<int> numbers;
        // Stops at the first word that is not a number.
        for (int n; words >> n;) numbers.push_back(n);
        return numbers;
    }

    std::vector<int> FPC1, FPC2, FShifts;
};

}  // namespace

// The certification file must hold exactly 171 records; the SINGLE section of the second file is
// appended, and each vector is checked in both directions.
TEST(DESKnownAnswer, SingleBlockVectorsEncryptAndDecrypt) {
    auto vectors = ReadVectors("ciphers/descert.dat");
    ASSERT_EQ(vectors.size(), 171u);
    for (auto& v : ReadVectors("ciphers/des_vectors.txt", "SINGLE")) vectors.push_back(v);
    for (const auto& v : vectors) {
        const Bytes key = v.Hex("Key"), plain = v.Hex("In"), cipher = v.Hex("Out");
        EXPECT_EQ(ToHex(SingleDES(key, plain, true)), ToHex(cipher)) << v.where;
        EXPECT_EQ(ToHex(SingleDES(key, cipher, false)), ToHex(plain)) << v.where;
    }
}

TEST(DESKnownAnswer, ModesSampleInElectronicCodebook) {
    const kxtest::TVector sample = ReadVectors("ciphers/des_vectors.txt", "FIPS81").at(0);
    const Bytes schedule = SingleSchedule(sample.Hex("Key"));
    Bytes data = sample.Hex("In");
    // 24 bytes are three blocks, and encrypting each on its own is ECB.
    ASSERT_EQ(data.size(), 24u);
    for (size_t offset = 0; offset < data.size(); offset += 8)
        DESBlockCipher(schedule.data(), data.data() + offset, true);
    EXPECT_EQ(ToHex(data), ToHex(sample.Hex("ECB")));
}

TEST(DESKnownAnswer, TripleDESVectors) {
    const kxtest::TVector tdea = ReadVectors("ciphers/des_vectors.txt", "TDEA").at(0);
    const auto records = ReadVectors("ciphers/3desval.dat");
    // Record 2 is the whitened one, tested separately below.
    ASSERT_EQ(records.size(), 3u);
    // Two-key EDE is three-key EDE with K3 = K1.
    Bytes twoKey = records[0].Hex("Key");
    twoKey.insert(twoKey.end(), twoKey.begin(), twoKey.begin() + 8);
    const std::vector<std::array<Bytes, 3>> cases = {
        {tdea.Hex("Key"), tdea.Hex("In"), tdea.Hex("Out")},
        {twoKey, records[0].Hex("In"), records[0].Hex("Out")},
        {records[1].Hex("Key"), records[1].Hex("In"), records[1].Hex("Out")}};
    // Each case is encrypted block by block and then decrypted back to the plaintext.
    for (const auto& [key, plain, cipher] : cases) {
        Bytes schedules(3 * DESScheduleByteLen);
        DESTripleKeySetup(key.data(), schedules.data());
        Bytes data = plain;
        for (size_t offset = 0; offset < data.size(); offset += 8)
            DESTripleBlockCipher(schedules.data(), data.data() + offset, true);
        EXPECT_EQ(ToHex(data), ToHex(cipher));
        for (size_t offset = 0; offset < data.size(); offset += 8)
            DESTripleBlockCipher(schedules.data(), data.data() + offset, false);
        EXPECT_EQ(ToHex(data), ToHex(plain));
    }
}

// Whitening: key bytes 0 to 7 are XORed in before single DES under bytes 8 to 15, and bytes 16 to
// 23 are XORed in after it.
TEST(DESKnownAnswer, WhitenedDESRecordBuiltFromSingleDES) {
    const kxtest::TVector record = ReadVectors("ciphers/3desval.dat").at(2);
    const Bytes key = record.Hex("Key");
    Bytes block = record.Hex("In");
    for (int i = 0; i < 8; ++i) block[i] ^= key[i];
    block = SingleDES(KeySlice(key, 1), block, true);
    for (int i = 0; i < 8; ++i) block[i] ^= key[16 + i];
    EXPECT_EQ(ToHex(block), ToHex(record.Hex("Out")));
}

TEST(DESSchedule, WorkedExampleSubkeysAreStoredBitReversedPerGroup) {
    // In K1 the first group 000110, first bit first, goes in as 011000, which is 0x18, the first
    // stored byte.
    const Bytes schedule = SingleSchedule(FromHex("133457799BBCDFF1"));
    // K1 = 000110 110000 001011 101111 111111 000111 000001 110010 and
    // K16 = 110010 110011 110110 001011 000011 100001 011111 110101, each group reversed.
    EXPECT_EQ(ToHex(Bytes(schedule.begin(), schedule.begin() + 8)), "1803343D3F382013");
    EXPECT_EQ(ToHex(Bytes(schedule.end() - 8, schedule.end())), "13331B3430213E2B");
}

TEST(DESSchedule, MatchesTheStandardScheduleBitForBit) {
    // Compares 200 random keys against the schedule built bit by bit from the tables.
    const StandardKeySchedule reference;
    RandomBytes random(1);
    for (int i = 0; i < 200; ++i) {
        const Bytes key = random(8);
        EXPECT_EQ(ToHex(SingleSchedule(key)), ToHex(reference(key))) << ToHex(key);
    }
}

TEST(DESSchedule, SubkeyRegroupingPortableAndVectorAgree) {
    // The rounds read each schedule row regrouped by S-box parity; both ways of doing it must give
    // bytes 0, 2, 4, 6 and bytes 1, 3, 5, 7 in order, whatever the bytes hold.
    const uint8_t row[8] = {0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0xF8};
    const detail::DESSubkeyGroups fixed = detail::DESSplitSubkeyPortable(row);
    // odd packs bytes 0, 2, 4, 6 with byte 0 lowest, and even packs bytes 1, 3, 5, 7 in the same
    // way.
    EXPECT_EQ(fixed.odd, 0x67452301u);
    EXPECT_EQ(fixed.even, 0xF8563412u);
#if defined(__SSE2__)
    // The SSE2 path is compiled only for SSE2 targets; on 1000 random rows it must match the
    // portable result word for word.
    std::mt19937 random(5);
    for (int i = 0; i < 1000; ++i) {
        uint8_t bytes[8];
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const detail::DESSubkeyGroups portable = detail::DESSplitSubkeyPortable(bytes);
        const detail::DESSubkeyGroups vector = detail::DESSplitSubkeySSE2(bytes);
        ASSERT_EQ(portable.odd, vector.odd);
        ASSERT_EQ(portable.even, vector.even);
    }
#endif
}

TEST(DESSchedule, ParityBitsChangeNothing) {
    RandomBytes random(2);
    for (int i = 0; i < 50; ++i) {
        const Bytes key = random(8), block = random(8);
        for (int byte = 0; byte < 8; ++byte) {
            Bytes flipped = key;
            // Bit 0 of each key byte is its parity bit, which the schedule drops, so flipping it
            // changes neither the schedule nor the ciphertext.
            flipped[byte] ^= 1;
            EXPECT_EQ(SingleSchedule(flipped), SingleSchedule(key));
            EXPECT_EQ(SingleDES(flipped, block, true), SingleDES(key, block, true));
        }
    }
}

TEST(DESSchedule, ExtSetupFillsOneScheduleForEachWholeEightBytes) {
    RandomBytes random(3);
    // 47 bytes hold five whole keys; the sixth schedule slot is filled with 0xA5 beforehand to
    // show that nothing writes it.
    const Bytes key = random(8 * 5 + 7);
    Bytes schedules(DESScheduleByteLen * 6, 0xA5);
    DESExtKeySetup(key.data(), static_cast<int32_t>(key.size()), schedules.data());
    for (size_t stage = 0; stage < 5; ++stage)
        EXPECT_EQ(Bytes(schedules.begin() + DESScheduleByteLen * stage,
                        schedules.begin() + DESScheduleByteLen * (stage + 1)),
                  SingleSchedule(KeySlice(key, stage)));
    // The trailing 7 key bytes make no sixth schedule.
    EXPECT_EQ(Bytes(schedules.end() - DESScheduleByteLen, schedules.end()),
              Bytes(DESScheduleByteLen, 0xA5));

    Bytes triple(3 * DESScheduleByteLen);
    DESTripleKeySetup(key.data(), triple.data());
    // The triple setup writes the same bytes as the first three schedules of the extended setup.
    EXPECT_EQ(triple, Bytes(schedules.begin(), schedules.begin() + triple.size()));
}

TEST(DESOracle, SingleAndTripleAgreeWithCryptoPP) {
    RandomBytes random(4);
    for (int i = 0; i < 300; ++i) {
        const Bytes key = random(24), plain = random(8);
        Bytes expected(8);
        // Crypto++ single DES takes only the first 8 of the 24 random key bytes, while DES_EDE3
        // uses all of them.
        CryptoPP::DES::Encryption single(key.data(), 8);
        single.ProcessBlock(plain.data(), expected.data());
        EXPECT_EQ(SingleDES(key, plain, true), expected);
        EXPECT_EQ(SingleDES(key, expected, false), plain);

        CryptoPP::DES_EDE3::Encryption triple(key.data(), 24);
        triple.ProcessBlock(plain.data(), expected.data());
        Bytes schedules(3 * DESScheduleByteLen), block = plain;
        DESTripleKeySetup(key.data(), schedules.data());
        DESTripleBlockCipher(schedules.data(), block.data(), true);
        EXPECT_EQ(block, expected);
        DESTripleBlockCipher(schedules.data(), block.data(), false);
        EXPECT_EQ(block, plain);
    }
}

TEST(DESTriple, EqualsThreeSingleOperations) {
    RandomBytes random(5);
    for (int i = 0; i < 100; ++i) {
        const Bytes key = random(24), plain = random(8);
        Bytes schedules(3 * DESScheduleByteLen), block = plain;
        DESTripleKeySetup(key.data(), schedules.data());
        DESTripleBlockCipher(schedules.data(), block.data(), true);
        // Encryption is E under K1, D under K2, E under K3; decryption undoes these in reverse
        // order with the opposite directions.
        const Bytes expected = SingleDES(
            KeySlice(key, 2),
            SingleDES(KeySlice(key, 1), SingleDES(KeySlice(key, 0), plain, true), false), true);
        EXPECT_EQ(block, expected);
        DESTripleBlockCipher(schedules.data(), block.data(), false);
        const Bytes back = SingleDES(
            KeySlice(key, 0),
            SingleDES(KeySlice(key, 1), SingleDES(KeySlice(key, 2), expected, false), true),
            false);
        EXPECT_EQ(block, back);
        EXPECT_EQ(block, plain);
    }
}

// Multiple DES against single DES stage by stage: stage i+1 encrypts where mask bit i is set.
class DESMultiple : public ::testing::Test {
protected:
    // A fresh set of schedules is built for each call, and the key length in bytes sets the number
    // of stages.
    static Bytes Encrypt(const Bytes& key, uint32_t mask, Bytes block) {
        DESExtBlockCipher(ExtSchedules(key).data(), block.data(),
                          static_cast<int32_t>(key.size()), mask, true);
        return block;
    }
    static Bytes Decrypt(const Bytes& key, uint32_t mask, Bytes block) {
        DESExtBlockCipher(ExtSchedules(key).data(), block.data(),
                          static_cast<int32_t>(key.size()), mask, false);
        return block;
    }
    // One letter per stage: 'E' encrypts and anything else decrypts.
    static Bytes StageByStage(const Bytes& key, const std::string& directions, Bytes block) {
        for (size_t stage = 0; stage < directions.size(); ++stage)
            block = SingleDES(KeySlice(key, stage), block, directions[stage] == 'E');
        return block;
    }
    // Each test gets a new fixture, so each one starts from seed 6.
    RandomBytes FRandom{6};
};

TEST_F(DESMultiple, EveryStageCountAndMaskFollowsItsSequenceAndRoundTrips) {
    for (uint32_t stages = 1; stages <= 32; ++stages) {
        const Bytes key = FRandom(8 * stages), plain = FRandom(8);
        for (uint32_t mask : {0u, 0xFFFFFFFFu, 5u, 22u, 0xAAAAAAAAu, FRandom.Word()}) {
            std::string directions;
            // Mask 5 over three stages gives "EDE"; bits beyond the stage count are not read.
            for (uint32_t i = 0; i < stages; ++i) directions += (mask >> i) & 1 ? 'E' : 'D';
            const Bytes cipher = Encrypt(key, mask, plain);
            EXPECT_EQ(cipher, StageByStage(key, directions, plain)) << stages << " " << mask;
            EXPECT_EQ(Decrypt(key, mask, cipher), plain) << stages << " " << mask;
        }
    }
}

TEST_F(DESMultiple, NamedSequences) {
    // 40 bytes give five stages, and mask 22 names the DEEDE sequence.
    const Bytes key = FRandom(40), plain = FRandom(8);
    EXPECT_EQ(Encrypt(key, 22, plain), StageByStage(key, "DEEDE", plain));
    // Two stages with the default mask: E(K1) then D(K2); decryption E(K2) then D(K1).
    const Bytes two(key.begin(), key.begin() + 16);
    const Bytes cipher = Encrypt(two, 5, plain);
    EXPECT_EQ(cipher, StageByStage(two, "ED", plain));
    // Decryption runs the stages in reverse order with each direction flipped.
    EXPECT_EQ(Decrypt(two, 5, cipher),
              SingleDES(KeySlice(two, 0), SingleDES(KeySlice(two, 1), cipher, true), false));
}

TEST_F(DESMultiple, OneStageWithMaskOneIsSingleDESAndThreeWithMaskFiveIsTriple) {
    const Bytes key = FRandom(24), plain = FRandom(8);
    const Bytes single(key.begin(), key.begin() + 8);
    EXPECT_EQ(Encrypt(single, 1, plain), SingleDES(single, plain, true));
    // With one stage the primitive follows the mask, so mask 0 decrypts.
    EXPECT_EQ(Encrypt(single, 0, plain), SingleDES(single, plain, false));

    Bytes schedules(3 * DESScheduleByteLen), block = plain;
    DESTripleKeySetup(key.data(), schedules.data());
    DESTripleBlockCipher(schedules.data(), block.data(), true);
    // Three stages with mask 5 are E D E, the same as triple DES.
    EXPECT_EQ(Encrypt(key, 5, plain), block);
    // Bits above the stage count are ignored.
    EXPECT_EQ(Encrypt(key, 5 | 0xFFFFFFF8u, plain), block);
}

TEST_F(DESMultiple, AtMostThirtyTwoStagesRun) {
    // 35 × 8 = 280 key bytes; the first 256 of them cover 32 stages.
    const Bytes key = FRandom(8 * 35), plain = FRandom(8);
    const Bytes first32(key.begin(), key.begin() + 256);
    // 35 schedules are set up, but only the first 32 take part.
    EXPECT_EQ(Encrypt(key, 0x12345678, plain), Encrypt(first32, 0x12345678, plain));
    EXPECT_EQ(Decrypt(key, 0x12345678, plain), Decrypt(first32, 0x12345678, plain));
}

TEST_F(DESMultiple, TrailingKeyBytesAreIgnoredAndNoWholeKeyMeansNoStage) {
    const Bytes key = FRandom(16), plain = FRandom(8);
    Bytes longer = key;
    longer.push_back(0x77);
    const Bytes schedules = ExtSchedules(key);
    Bytes block = plain;
    // A length of 23 makes two stages; mask 2 means D under the first key, then E under the
    // second.
    DESExtBlockCipher(schedules.data(), block.data(), 16 + 7, 2, true);
    EXPECT_EQ(block, Encrypt(key, 2, plain));

    for (int32_t length : {0, 7, -8}) {
        block = plain;
        // With no whole 8-byte key there is no stage to run, so the block stays unchanged and the
        // schedule pointer can be null.
        DESExtBlockCipher(nullptr, block.data(), length, 0xFFFFFFFF, true);
        EXPECT_EQ(block, plain) << length;
    }
}

// The ECB runs keep several blocks in flight: for every key length, direction and block count up to
// past two groups, in place and into a buffer off alignment, they equal the block function on each
// block in turn.
TEST(DESRuns, EqualTheBlockFunctionBlockByBlock) {
    RandomBytes random(7);
    struct Variant {
        const char* name;
        uint32_t keyBytes;
        std::function<void(const uint8_t*, uint8_t*, bool)> block;
        std::function<void(const uint8_t*, const uint8_t*, uint8_t*, uint32_t, bool)> run;
    };
    // Over five stages, bits 0, 2 and 3 are set, giving E D E E D.
    const uint32_t mask = 0b01101;
    const Variant variants[] = {
        {"single", 8, [](const uint8_t* s, uint8_t* b, bool e) { DESBlockCipher(s, b, e); },
         [](const uint8_t* s, const uint8_t* in, uint8_t* out, uint32_t n, bool e) { DESECBCipher(s, in, out, n, e); }},
        {"triple", 24, [](const uint8_t* s, uint8_t* b, bool e) { DESTripleBlockCipher(s, b, e); },
         [](const uint8_t* s, const uint8_t* in, uint8_t* out, uint32_t n, bool e) { DESTripleECBCipher(s, in, out, n, e); }},
        {"five stages", 40, [=](const uint8_t* s, uint8_t* b, bool e) { DESExtBlockCipher(s, b, 40, mask, e); },
         [=](const uint8_t* s, const uint8_t* in, uint8_t* out, uint32_t n, bool e) {
             DESExtECBCipher(s, in, out, n, 40, mask, e);
         }},
    };
    for (const Variant& v : variants) {
        const Bytes key = random(v.keyBytes);
        // One schedule per 8 key bytes: 1, 3 or 5 schedules.
        Bytes schedules(DESScheduleByteLen * v.keyBytes / 8);
        DESExtKeySetup(key.data(), static_cast<int32_t>(v.keyBytes), schedules.data());
        for (bool encrypt : {true, false}) {
            for (uint32_t count = 0; count <= 11; ++count) {
                SCOPED_TRACE(std::string(v.name) + (encrypt ? " encrypt " : " decrypt ") + std::to_string(count));
                const Bytes in = random(8 * count);
                Bytes expected = in;
                for (uint32_t i = 0; i < count; ++i) v.block(schedules.data(), expected.data() + 8 * i, encrypt);
                // apart has one spare byte, so writing from offset 1 puts the output off
                // alignment.
                Bytes inPlace = in, apart(8 * count + 1);
                v.run(schedules.data(), inPlace.data(), inPlace.data(), count, encrypt);
                EXPECT_EQ(inPlace, expected);
                // Reads from the untouched input and writes into the shifted buffer, so input and
                // output do not overlap.
                v.run(schedules.data(), in.data(), apart.data() + 1, count, encrypt);
                EXPECT_EQ(Bytes(apart.begin() + 1, apart.end()), expected);
            }
        }
    }
}
