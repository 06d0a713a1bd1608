// RC4 primitives: known key streams, the stored state and agreement with Crypto++ over short and
// long calls.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>

#include <algorithm>
#include <cstring>

#include "CipherTestData.h"
#include "RC4.h"

using namespace kx;

namespace {

RC4ExtendedKey KeyedState(const Bytes& key) {
    RC4ExtendedKey state;
    RC4KeySetup(key.data(), static_cast<int32_t>(key.size()), &state);
    return state;
}

Bytes Crypt(RC4ExtendedKey& state, Bytes data) {
    RC4BlockCipher(&state, data.data(), static_cast<int32_t>(data.size()));
    return data;
}

Bytes OracleStream(const Bytes& key, size_t length) {
    CryptoPP::Weak::ARC4 oracle(key.data(), key.size());
    Bytes stream(length);
    oracle.ProcessString(stream.data(), stream.size());
    return stream;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

TEST(RC4KnownAnswer, PublishedKeyStreams) {
    const struct {
        Bytes key, plain;
        const char* cipher;
    } cases[] = {
        {FromHex("0123456789ABCDEF"), FromHex("0123456789ABCDEF"), "75B7878099E0C596"},
        {FromHex("0123456789ABCDEF"), FromHex("0000000000000000"), "7494C2E7104B0879"},
        {FromHex("0000000000000000"), FromHex("0000000000000000"), "DE188941A3375D3A"},
        {FromHex("EF012345"), FromHex("00000000000000000000"), "D6A141A7EC3C38DFBD61"},
        {Text("Key"), Text("Plaintext"), "BBF316E8D940AF0AD3"},
        {Text("Wiki"), Text("pedia"), "1021BF0420"},
        {Text("Secret"), Text("Attack at dawn"), "45A01F645FC35B383552544B9BF5"},
    };
    for (const auto& c : cases) {
        RC4ExtendedKey state = KeyedState(c.key);
        EXPECT_EQ(ToHex(Crypt(state, c.plain)), c.cipher) << ToHex(c.key);
    }
}

TEST(RC4State, SetupLeavesIndicesZeroAndAPermutationInWords) {
    RandomBytes random(41);
    const RC4ExtendedKey state = KeyedState(random(16));
    EXPECT_EQ(state.I, 0u);
    EXPECT_EQ(state.J, 0u);
    Bytes entries(std::begin(state.S), std::end(state.S));
    EXPECT_TRUE(std::all_of(std::begin(state.S), std::end(state.S),
                            [](uint32_t s) { return s < 256; }));
    std::sort(entries.begin(), entries.end());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(entries[i], i);
}

TEST(RC4Oracle, AgreesWithCryptoPPAcrossCallsOfAnySize) {
    RandomBytes random(42);
    for (int keyLen = 1; keyLen <= 256; ++keyLen) {
        const Bytes key = random(keyLen);
        const Bytes data = random(static_cast<size_t>(random.Between(0, 600)));
        Bytes expected = OracleStream(key, data.size());
        for (size_t i = 0; i < data.size(); ++i) expected[i] ^= data[i];

        // Feed the data in uneven pieces: the stream must continue from call to call, every other
        // piece going from the input into the result buffer and the others in place.
        RC4ExtendedKey state = KeyedState(key);
        Bytes result = data;
        bool apart = false;
        for (size_t offset = 0; offset < result.size(); apart = !apart) {
            const size_t piece = std::min<size_t>(random.Between(0, 40), result.size() - offset);
            if (apart)
                RC4BlockCipher(&state, data.data() + offset, result.data() + offset, static_cast<int32_t>(piece));
            else
                RC4BlockCipher(&state, result.data() + offset, static_cast<int32_t>(piece));
            offset += piece;
        }
        EXPECT_EQ(result, expected) << keyLen;
        EXPECT_EQ(state.I, data.size() % 256);
        // Decryption is the same transformation from a fresh state.
        RC4ExtendedKey fresh = KeyedState(key);
        EXPECT_EQ(Crypt(fresh, result), data);
    }
}

// One long call after a first one of 0 to 8 bytes, so that the runs of eight steps start after
// every count of single steps and end before every count of them; over 64 KiB about one run in
// nine meets a j that lands on one of its slots still ahead, at every step and distance.
TEST(RC4Oracle, AgreesWithCryptoPPOverLongCallsAfterEveryLeadIn) {
    RandomBytes random(46);
    for (int32_t lead = 0; lead <= 8; ++lead) {
        const Bytes key = random(16);
        const Bytes data = random(static_cast<size_t>(65536 + lead));
        Bytes expected = OracleStream(key, data.size());
        for (size_t i = 0; i < data.size(); ++i) expected[i] ^= data[i];
        RC4ExtendedKey state = KeyedState(key);
        Bytes result = data;
        RC4BlockCipher(&state, result.data(), lead);
        RC4BlockCipher(&state, result.data() + lead, 65536);
        EXPECT_EQ(result, expected) << lead;
    }
}

TEST(RC4Oracle, OnlyTheFirst256KeyBytesCount) {
    RandomBytes random(43);
    const Bytes key = random(1000);
    RC4ExtendedKey state = KeyedState(key);
    EXPECT_EQ(Crypt(state, Bytes(64)), OracleStream(Bytes(key.begin(), key.begin() + 256), 64));
}

TEST(RC4State, ZeroCountDoesNothingAndEmptyKeyActsAsOneZeroByte) {
    RandomBytes random(44);
    RC4ExtendedKey state = KeyedState(random(5));
    const RC4ExtendedKey before = state;
    Bytes data = random(8);
    const Bytes original = data;
    RC4BlockCipher(&state, data.data(), 0);
    RC4BlockCipher(&state, data.data(), -3);
    EXPECT_EQ(data, original);
    EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0);

    RC4ExtendedKey empty;
    RC4KeySetup(nullptr, 0, &empty);
    RC4ExtendedKey zero = KeyedState(Bytes{0});
    EXPECT_EQ(std::memcmp(&empty, &zero, sizeof empty), 0);
}

TEST(RC4State, StrayIndexWordsStayInsideTheState) {
    RandomBytes random(45);
    RC4ExtendedKey state = KeyedState(random(7)), reference = state;
    state.I = 0xFFFFFF00u | 3;
    state.J = 0x12345600u | 9;
    reference.I = 3;
    reference.J = 9;
    const Bytes data = random(300);
    EXPECT_EQ(Crypt(state, data), Crypt(reference, data));
}
