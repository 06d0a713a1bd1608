// Writing behind the caller: the target receives exactly the bytes handed over, in order, from
// the writer's own thread, whatever the sizes of the writes and of the buffers; the target's
// failure reaches the caller as the exception the target raised; a writer dropped early stops.
#include "TestErrors.h"
#include "TestRandom.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "WriteBehind.h"

using namespace vcl;

namespace {

// A memory stream that takes at most Limit bytes, as a full disk would, and notes which threads
// wrote to it (read only after the writer has stopped).
class TLimitedStream : public TMemoryStream {
public:
    explicit TLimitedStream(int64_t Limit) : FLimit(Limit) {}
    int32_t Write(const void* Buffer, int32_t Count) override {
        Writers.insert(std::this_thread::get_id());
        return TMemoryStream::Write(Buffer, static_cast<int32_t>(std::clamp<int64_t>(FLimit - GetSize(), 0, Count)));
    }
    std::string Content() {
        return std::string(reinterpret_cast<const char*>(GetMemory()), static_cast<size_t>(GetSize()));
    }
    std::set<std::thread::id> Writers;

private:
    int64_t FLimit;
};

// Writes of random sizes (empty ones too) until Total bytes have gone in; All gathers every piece
// handed over, so it is complete even when a write raises.
void WriteRandomPieces(TWriteBehind& Writer, std::mt19937& Rng, size_t Total, std::string& All) {
    while (All.size() < Total) {
        const std::string piece = kxtest::Bytes(Rng, std::min<size_t>(Rng() % 300, Total - All.size()));
        All += piece;
        Writer.Write(piece.data(), piece.size());
    }
}

}  // namespace

TEST(WriteBehind, TheTargetReceivesEveryByteInOrderFromTheWritersThread) {
    std::mt19937 rng(5);
    for (size_t bufferSize : {1u, 7u, 64u, 4096u}) {
        for (size_t bufferCount : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(bufferSize) + " bytes x " + std::to_string(bufferCount));
            TLimitedStream target(INT32_MAX);
            TWriteBehind writer(&target, bufferSize, bufferCount);
            std::string written;
            WriteRandomPieces(writer, rng, 4000, written);
            writer.Finish();
            EXPECT_EQ(target.Content(), written);
            EXPECT_EQ(target.Writers.size(), 1u);
            EXPECT_EQ(target.Writers.count(std::this_thread::get_id()), 0u);
        }
    }
}

// The failure surfaces from whichever call comes after it, Write or Finish; what reached the
// target is a prefix of what was written, and nothing is written after the failure.
TEST(WriteBehind, TheTargetsFailureReachesTheCallerAsRaised) {
    std::mt19937 rng(6);
    for (int64_t limit : {0, 1, 1000, 3999}) {
        SCOPED_TRACE(limit);
        TLimitedStream target(limit);
        std::string written;
        EXPECT_EQ(kxtest::ErrorText<EWriteError>([&] {
                      TWriteBehind writer(&target, 64, 2);
                      WriteRandomPieces(writer, rng, 4000, written);
                      writer.Finish();
                  }),
                  "Stream write error");
        EXPECT_LE(target.GetSize(), limit);
        EXPECT_EQ(target.Content(), written.substr(0, target.Content().size()));
    }
}

// Destroyed without Finish, as when the caller fails: the thread stops, the target holds a prefix
// of the bytes and is not touched again.
TEST(WriteBehind, AWriterDroppedEarlyStopsWithAPrefixWritten) {
    std::mt19937 rng(7);
    TLimitedStream target(INT32_MAX);
    std::string written;
    {
        TWriteBehind writer(&target, 16, 2);
        WriteRandomPieces(writer, rng, 5000, written);
    }
    const std::string content = target.Content();
    EXPECT_EQ(content, written.substr(0, content.size()));
}
