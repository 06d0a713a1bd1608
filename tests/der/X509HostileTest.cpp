// Hostile certificates: truncated, mutated and random encodings, broken PEM files. Each either loads
// or raises one of the kit's exceptions with a message; nothing else happens (run under the
// sanitizers to see the rest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TKX_X509Certificate;
using namespace x509test;

// Loads the octets; a loaded certificate must also write itself again.
void LoadHostile(const std::vector<uint8_t>& der) {
    TKX_X509Certificate cert(nullptr);
    // The kit takes the certificate as hex, so the octets are converted first; the same hex string
    // goes into each failure message so the input can be replayed.
    const String hex = kx::BytesToHexStr(der.data(), static_cast<int32_t>(der.size()));
    try {
        cert.SetDERCode(hex);
    } catch (const vcl::Exception& e) {
        // A refusal counts as clean only when it is one of the kit's exceptions and carries a
        // non-empty message.
        EXPECT_STRNE(e.what(), "");
        return;
    } catch (...) {
        ADD_FAILURE() << "an exception that is not the kit's, for " << hex;
        return;
    }
    // A certificate accepted from damaged octets must also encode itself again without throwing.
    EXPECT_NO_THROW(cert.GetDERCode()) << hex;
}

// The sample, and a realistic signed certificate with a 1024-bit key, several names and extensions.
std::vector<std::vector<uint8_t>> Seeds() {
    // The fresh key signs through TOpenSSLSigner, so this seed carries a real signature over real
    // fields.
    auto key = NewRSAKey(1024);
    TOpenSSLSigner signer(nullptr, key.get());
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.GetIssuer()->Add("2.5.4.10=Hostile Test");
    cert.GetExtensions()->Add("2.5.29.15=0302010600");
    // Key bits and signature are emptied before UpdateSignature, and the helper is detached as
    // soon as signing is done.
    cert.SetPublicKeyBitValue("");
    cert.SetSignature("");
    cert.SetSigningHelper(&signer);
    cert.UpdateSignature();
    cert.SetSigningHelper(nullptr);
    // Each test below runs its damage on both seeds.
    return {FromHex(SampleCertificateHex), FromHex(cert.GetDERCode())};
}

TEST(X509Hostile, EveryTruncationIsRefusedCleanly) {
    // Every proper prefix, from zero octets up to one short of the full length, is tried; the
    // whole seed itself is not.
    for (const auto& seed : Seeds())
        for (size_t length = 0; length < seed.size(); ++length)
            LoadHostile(std::vector<uint8_t>(seed.begin(), seed.begin() + static_cast<long>(length)));
}

TEST(X509Hostile, EveryOctetChangedLoadsOrIsRefusedCleanly) {
    for (const auto& seed : Seeds()) {
        for (size_t i = 0; i < seed.size(); ++i) {
            // 0x7F and 0x80 sit on either side of DER's short and long length forms; with the
            // flip, a 500-octet seed gives 3000 loads.
            for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                std::vector<uint8_t> der = seed;
                der[i] = value;
                LoadHostile(der);
            }
            std::vector<uint8_t> flipped = seed;
            flipped[i] ^= 0x20;  // the constructed bit of an identifier
            LoadHostile(flipped);
        }
    }
}

TEST(X509Hostile, RandomDamageLoadsOrIsRefusedCleanly) {
    // A fixed seed makes every run see the same damage, so a failure repeats.
    std::mt19937 random(20261216);
    const auto seeds = Seeds();
    for (int round = 0; round < 400; ++round) {
        // round % seeds.size() alternates between the two seeds.
        std::vector<uint8_t> der = seeds[round % seeds.size()];
        // One to eight positions are overwritten per round, and the same position may be hit
        // twice.
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) der[random() % der.size()] = static_cast<uint8_t>(random());
        LoadHostile(der);
    }
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 1 to 64, and the first octet is forced to the SEQUENCE tag so parsing
        // reaches the length and content.
        std::vector<uint8_t> der(1 + random() % 64);
        for (auto& octet : der) octet = static_cast<uint8_t>(random());
        der[0] = 0x30;
        LoadHostile(der);
    }
}

TEST(X509Hostile, BrokenFilesRaiseTheKitsErrors) {
    const std::string name = TempFile("hostile.pem");
    // Both loaders must refuse each text: an empty file, PEM armour around bodies that give no
    // certificate, and raw octets without armour.
    const char* texts[] = {
        "",
        "-----BEGIN CERTIFICATE-----\r\n-----END CERTIFICATE-----\r\n",
        "-----BEGIN CERTIFICATE-----\r\nMII*\r\n-----END CERTIFICATE-----\r\n",
        "-----BEGIN CERTIFICATE-----\r\nMIIBCg==\r\n-----END CERTIFICATE-----\r\n",
        "-----BEGIN CERTIFICATE-----\r\nAgEF\r\n-----END CERTIFICATE-----\r\n",
        "\x30\x82\xFF\xFF\x30",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the loaders open it.
        std::ofstream(name, std::ios::binary) << text;
        TKX_X509Certificate cert(nullptr);
        EXPECT_THROW(cert.LoadFromPEMFile(name), vcl::Exception);
        EXPECT_THROW(cert.LoadFromDERFile(name), vcl::Exception);
    }
    std::filesystem::remove(name);
    TKX_X509Certificate cert(nullptr);
    // The file is gone by now, so opening must fail with EFOpenError rather than a parse error.
    EXPECT_THROW(cert.LoadFromDERFile(name), vcl::EFOpenError);
}

}  // namespace
