// Base64 in pieces: the one-buffer coders run over whole groups, and what a piece ends inside of
// waits for the next one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Base64.h"

namespace kx {
namespace {

// Bytes wait until a whole group of three is there; only the last group of all is padded.
class TBase64PieceEncoder final : public TPieceCoder {
public:
    explicit TBase64PieceEncoder(size_t Batch) : FText(std::max<size_t>(Batch, 3) / 3 * 4) {}

    void Update(const uint8_t* Data, size_t Size, const TPieceSink& Sink) override {
        while (FHeld != 0 && FHeld < 3 && Size != 0) {
            FGroup[FHeld++] = *Data++;
            --Size;
        }
        if (FHeld == 3) Emit(FGroup, 3, Sink);
        const size_t batch = FText.size() / 4 * 3;
        while (Size >= 3) {
            const size_t n = std::min(batch, Size / 3 * 3);
            Emit(Data, n, Sink);
            Data += n;
            Size -= n;
        }
        if (Size != 0) std::memcpy(FGroup + FHeld, Data, Size);
        FHeld += Size;
    }

    void Final(const TPieceSink& Sink) override {
        if (FHeld != 0) Emit(FGroup, FHeld, Sink);
    }

private:
    void Emit(const uint8_t* Data, size_t Size, const TPieceSink& Sink) {
        uint32_t size = 0;
        Base64Encode(Data, static_cast<uint32_t>(Size), FText.data(), static_cast<uint32_t>(FText.size()), size);
        Sink(reinterpret_cast<const uint8_t*>(FText.data()), size);
        FHeld = 0;
    }

    std::vector<char> FText;
    uint8_t FGroup[3] = {};
    size_t FHeld = 0;
};

// Blanks are dropped as they come, so the batch holds data characters only; an "=" there is one that
// a data character followed, hence not padding, and goes in as "/", the character of the same value
// 63. Whole groups of four are decoded as the batch fills; the rest waits.
class TBase64PieceDecoder final : public TPieceCoder {
public:
    explicit TBase64PieceDecoder(size_t Batch)
        : FChars(std::max<size_t>(Batch, 4) / 4 * 4), FBytes(FChars.size() / 4 * 3) {}

    void Update(const uint8_t* Data, size_t Size, const TPieceSink& Sink) override {
        for (const uint8_t* end = Data + Size; Data != end; ++Data) {
            const uint8_t c = *Data;
            if (c <= 32) continue;
            if (c == '=') {
                ++FEquals;
                continue;
            }
            for (; FEquals != 0; --FEquals) Push('/', Sink);
            Push(c, Sink);
        }
    }

    // The "=" still held back end the text: they are its padding and carry nothing.
    void Final(const TPieceSink& Sink) override {
        Decode(Sink);
        FEquals = 0;
    }

private:
    void Push(uint8_t c, const TPieceSink& Sink) {
        FChars[FUsed++] = c;
        if (FUsed == FChars.size()) Decode(Sink);
    }

    // The held characters: whole groups when the batch is full, the last ones of the text at Final.
    void Decode(const TPieceSink& Sink) {
        uint32_t size = 0;
        Base64Decode(FChars.data(), static_cast<uint32_t>(FUsed), FBytes.data(), static_cast<uint32_t>(FBytes.size()),
                     size);
        if (size != 0) Sink(FBytes.data(), size);
        FUsed = 0;
    }

    std::vector<uint8_t> FChars;
    std::vector<uint8_t> FBytes;
    size_t FUsed = 0;
    uint64_t FEquals = 0;  // the run of "=" just read: padding if nothing but blanks follows
};

}  // namespace

std::unique_ptr<TPieceCoder> NewBase64PieceEncoder(size_t Batch) {
    return std::make_unique<TBase64PieceEncoder>(Batch);
}

std::unique_ptr<TPieceCoder> NewBase64PieceDecoder(size_t Batch) {
    return std::make_unique<TBase64PieceDecoder>(Batch);
}

}  // namespace kx
