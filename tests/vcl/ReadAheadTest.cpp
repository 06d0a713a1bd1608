// Reading ahead of the caller: the caller receives exactly the source's bytes, in order, read on
// the reader's own thread, whatever the sizes of the buffers and of the source; the source's
// failure reaches the caller as the exception the source raised; a reader dropped early stops
// its thread.
#include "TestErrors.h"
#include "TestRandom.h"
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "ReadAhead.h"

using namespace vcl;

namespace {

// Threads that have read a source and not yet ended: each counts itself in at its first read and
// out when its thread_local objects are destroyed, which is before a join on it returns. Asked of
// the threads themselves rather than of /proc, whose count an emulator's own threads change.
std::atomic<int> LiveReaders{0};
struct TLiveReader {
    TLiveReader() { ++LiveReaders; }
    ~TLiveReader() { --LiveReaders; }
};

class ESourceFailed : public Exception {
public:
    using Exception::Exception;
};

// A memory stream over Content that raises ESourceFailed when a read would go past FailAt bytes,
// and notes which threads read it (looked at only after the reader has gone).
class TSourceStream : public TMemoryStream {
public:
    explicit TSourceStream(const std::string& Content, int64_t FailAt = INT64_MAX) : FFailAt(FailAt) {
        WriteBuffer(Content.data(), static_cast<int32_t>(Content.size()));
        SetPosition(0);
    }
    int32_t Read(void* Buffer, int32_t Count) override {
        Readers.insert(std::this_thread::get_id());
        thread_local TLiveReader live;
        if (GetPosition() + Count > FFailAt) throw ESourceFailed("the disk went away");
        return TMemoryStream::Read(Buffer, Count);
    }
    std::set<std::thread::id> Readers;

private:
    int64_t FFailAt;
};

// Every piece Reader hands out, joined; checks each piece's size on the way.
std::string ReadAll(TReadAhead& Reader, size_t BufferSize) {
    std::string all;
    size_t n = 0;
    while (const uint8_t* data = Reader.Next(n)) {
        EXPECT_GT(n, 0u);
        EXPECT_LE(n, BufferSize);
        all.append(reinterpret_cast<const char*>(data), n);
    }
    EXPECT_EQ(n, 0u);
    return all;
}

}  // namespace

TEST(ReadAhead, TheCallerReceivesEveryByteInOrderFromTheReadersThread) {
    std::mt19937 rng(11);
    for (size_t size : {0u, 1u, 63u, 64u, 65u, 4000u}) {
        for (size_t bufferSize : {1u, 7u, 64u, 4096u}) {
            for (size_t bufferCount : {1u, 2u, 3u}) {
                SCOPED_TRACE(std::to_string(size) + " bytes in " + std::to_string(bufferSize) + " x " +
                             std::to_string(bufferCount));
                const std::string content = kxtest::Bytes(rng, size);
                TSourceStream source(content + "tail");  // bytes past Size stay unread
                std::string read;
                {
                    TReadAhead reader(&source, static_cast<int64_t>(size), bufferSize, bufferCount);
                    read = ReadAll(reader, bufferSize);
                }
                EXPECT_EQ(read, content);
                EXPECT_EQ(source.GetPosition(), static_cast<int64_t>(size));
                EXPECT_EQ(source.Readers.count(std::this_thread::get_id()), 0u);
                EXPECT_LE(source.Readers.size(), 1u);
            }
        }
    }
}

// The failure comes out of Next, as the source raised it, after nothing but a prefix of the bytes;
// a source shorter than the size asked for raises the stream's own read error.
TEST(ReadAhead, TheSourcesFailureReachesTheCallerAsRaised) {
    std::mt19937 rng(12);
    const std::string content = kxtest::Bytes(rng, 4000);
    for (int64_t failAt : {0, 1, 64, 1000, 3999}) {
        SCOPED_TRACE(failAt);
        TSourceStream source(content, failAt);
        std::string read;
        EXPECT_EQ(kxtest::ErrorText<ESourceFailed>([&] {
                      TReadAhead reader(&source, 4000, 64, 2);
                      size_t n = 0;
                      while (const uint8_t* data = reader.Next(n)) read.append(reinterpret_cast<const char*>(data), n);
                  }),
                  "the disk went away");
        EXPECT_LE(read.size(), static_cast<size_t>(failAt));
        EXPECT_EQ(read, content.substr(0, read.size()));
    }
    TSourceStream shorter(content.substr(0, 100));
    EXPECT_EQ(kxtest::ErrorText<EReadError>([&] {
                  TReadAhead reader(&shorter, 4000, 64, 2);
                  ReadAll(reader, 64);
              }),
              "Stream read error");
}

// Dropped after any number of pieces, as when the caller fails or cancels: the thread is gone when
// the destructor returns, and the source was read no further than the buffers reach.
TEST(ReadAhead, AReaderDroppedEarlyLeavesNoThreadRunning) {
    std::mt19937 rng(13);
    const std::string content = kxtest::Bytes(rng, 5000);
    const int live = LiveReaders;
    for (int taken : {0, 1, 2, 10}) {
        SCOPED_TRACE(taken);
        TSourceStream source(content);
        {
            TReadAhead reader(&source, 5000, 16, 2);
            size_t n = 0;
            for (int i = 0; i < taken; ++i) reader.Next(n);
        }
        EXPECT_EQ(LiveReaders, live);
        // Two buffers: the reader is at most the piece in hand and one more ahead of the caller.
        EXPECT_LE(source.GetPosition(), (taken + 2) * 16);
    }
}
