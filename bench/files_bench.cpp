// A 1 GiB file through the components (Blowfish CBC into another file, SHA-1 of it) against the
// kit's own primitive over the same number of bytes in memory: what reading in pieces, the piece
// steps, the output file and its rename cost over the bare algorithm. The primitive runs over a
// 1 MiB buffer 1024 times, carrying the chaining block / the running digest across the passes, so
// that both sides process 1 GiB per iteration and bench/compare can set their times side by side.
// The components read the input on a thread of their own, and the encryption writes its output
// on another, so both rows are timed by the wall clock, the time the caller waits, on both sides:
// the CPU time of the caller's thread would leave that work out.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "DigestContext.h"
#include "KXCryptoComp.h"
#include "KXCryptos.h"
#include "KXUtils.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPieces = 1024;  // of 1 MiB
constexpr size_t kFileSize = kPieces * kxbench::MiB;

const Bytes& Piece() {
    static const Bytes piece = kxbench::RandomBytes(kxbench::MiB, 0xF1);
    return piece;
}

const Bytes& Key() {
    static const Bytes key = kxbench::RandomBytes(16, 0xF2);
    return key;
}

// The input file, written once on first use, and the encryption's output; both go at exit.
struct ScratchFiles {
    std::string input, output;
    ScratchFiles() {
        const auto folder = std::filesystem::temp_directory_path();
        const std::string stem = "kxbench_" + std::to_string(::getpid());
        input = (folder / (stem + "_in")).string();
        output = (folder / (stem + "_out")).string();
        std::ofstream file(input, std::ios::binary);
        for (size_t i = 0; i < kPieces; ++i)
            file.write(reinterpret_cast<const char*>(Piece().data()), static_cast<std::streamsize>(Piece().size()));
    }
    ~ScratchFiles() {
        std::filesystem::remove(input);
        std::filesystem::remove(output);
    }
};

const ScratchFiles& Files() {
    static const ScratchFiles files;
    return files;
}

// The input is written before the first timed pass of a row that reads it, not during it. The last
// pass's output goes before each run too: replacing a 1 GiB file frees its blocks (about 0.6 s
// here), which is the file system's cost of deleting a file, not of encrypting one.
void MakeFiles(const benchmark::State&) { std::filesystem::remove(Files().output); }

void RegisterBlowfishCBC() {
    const std::string algorithm = "Blowfish-CBC-1GiB-file";
    auto owner = std::make_shared<vcl::TComponent>(nullptr);
    auto* cipher = new kx::TKX_BFCryptography(owner.get());
    cipher->SetName("BF1");
    cipher->SetKeyHexStr(kx::BytesToHexStr(Key().data(), static_cast<int32_t>(Key().size()), false));
    cipher->SetCipherMode(kx::cmCBC);
    kxbench::RegisterThroughput(algorithm, "kit", kFileSize, [owner, cipher] {
        cipher->EncryptFile(Files().input, Files().output);
    }, kxbench::Clock::Wall)->Setup(MakeFiles);
    auto extKey = std::make_shared<kx::BFExtendedKey>();
    kx::BFKeySetup(Key().data(), static_cast<int32_t>(Key().size()), extKey.get());
    auto buffer = std::make_shared<Bytes>(Piece());
    kxbench::RegisterThroughput(algorithm, "primitive", kFileSize, [extKey, buffer] {
        uint8_t vector[8] = {};
        for (size_t i = 0; i < kPieces; ++i)
            kx::BFCBCEncrypt(extKey.get(), buffer->data(), buffer->data(), static_cast<uint32_t>(buffer->size() / 8),
                             vector);
    }, kxbench::Clock::Wall);
}

void RegisterSHA1() {
    const std::string algorithm = "SHA-1-1GiB-file";
    auto owner = std::make_shared<vcl::TComponent>(nullptr);
    auto* digest = new kx::TKX_DigestSHA1(owner.get());
    kxbench::RegisterThroughput(algorithm, "kit", kFileSize, [owner, digest] {
        digest->CalcDigestOfFile(Files().input);
        benchmark::DoNotOptimize(digest->GetDigest());
    }, kxbench::Clock::Wall)->Setup(MakeFiles);
    kxbench::RegisterThroughput(algorithm, "primitive", kFileSize, [] {
        auto context = kx::NewDigestContextSHA1();
        for (size_t i = 0; i < kPieces; ++i) context->Update(Piece().data(), Piece().size());
        uint8_t value[20];
        context->Final(value);
        benchmark::DoNotOptimize(value);
    }, kxbench::Clock::Wall);
}

}  // namespace

void RegisterFileBenchmarks() {
    RegisterBlowfishCBC();
    RegisterSHA1();
}
