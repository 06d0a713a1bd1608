// The atomic file's writes: those aligned in address, size and offset bypass the page cache
// (O_DIRECT), any other goes through it, and a file system that refuses O_DIRECT gets every write
// through the page cache; whatever the mix, the committed file holds exactly the bytes written.
// Its rights from creation on, and the secret file written through it.
#include "TestErrors.h"
#include "TestFiles.h"
#include "TestRandom.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AtomicFile.h"

using namespace vcl;

namespace {

constexpr size_t kAlign = TAtomicFileStream::DirectAlignment;

// Whether the open handle of File has O_DIRECT set. The flags come from fcntl, which an emulator
// translates to this program's O_DIRECT; /proc/self/fdinfo shows the host's bit.
bool HandleIsDirect(const std::string& File) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() != File) continue;
        const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
        return flags != -1 && (flags & O_DIRECT) != 0;
    }
    ADD_FAILURE() << "no open handle on " << File;
    return false;
}

struct TWrite {
    size_t Size;
    bool Misplaced;  // from an address one byte past an aligned one
    bool Direct;     // expected, where the file system allows it
};

}  // namespace

TEST(AtomicFile, AlignedWritesBypassThePageCacheAndEveryMixKeepsTheBytes) {
    const struct {
        const char* Name;
        std::vector<TWrite> Writes;
    } cases[] = {
        {"aligned only", {{kAlign, false, true}, {16 * kAlign, false, true}}},
        {"an unaligned tail", {{4 * kAlign, false, true}, {100, false, false}}},
        {"aligned again after a tail", {{kAlign, false, true}, {100, false, false}, {kAlign, false, false}}},
        {"an unaligned head moves the offset", {{1, false, false}, {kAlign, false, false}}},
        {"a misplaced buffer", {{kAlign, true, false}, {kAlign, false, true}}},
        {"sizes that are no multiple", {{kAlign + 512, false, false}, {3 * kAlign / 2, false, false}}},
        {"nothing", {}},
    };
    std::mt19937 rng(21);
    const std::string target = kxtest::TempPath("atomic_direct");
    const int probe = ::open(target.c_str(), O_WRONLY | O_CREAT | O_DIRECT, 0600);
    if (probe < 0) GTEST_SKIP() << "The temporary folder's file system refuses O_DIRECT";
    ::close(probe);
    for (bool refused : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (refused ? ", O_DIRECT refused" : ""));
            TAtomicFileStream::SetDirectRefusedForTesting(refused);
            std::string written;
            {
                TAtomicFileStream out(target);
                TAtomicFileStream::SetDirectRefusedForTesting(false);  // the setting went with the file
                for (const TWrite& w : c.Writes) {
                    const std::string bytes = kxtest::Bytes(rng, w.Size);
                    std::vector<uint8_t> room(w.Size + 2 * kAlign);
                    uint8_t* at = room.data() + (kAlign - reinterpret_cast<uintptr_t>(room.data()) % kAlign) +
                                  (w.Misplaced ? 1 : 0);
                    std::copy(bytes.begin(), bytes.end(), at);
                    out.WriteBuffer(at, static_cast<int32_t>(w.Size));
                    written += bytes;
                    EXPECT_EQ(HandleIsDirect(out.GetTempName()), w.Direct && !refused);
                }
                out.Commit();
            }
            EXPECT_EQ(kxtest::ReadFile(target), written);
            EXPECT_EQ(kxtest::LeftoverTemps(target), 0u);
        }
    }
    std::filesystem::remove(target);
}

// The temporary file is created with its final rights, never widened or narrowed afterwards: a key
// file is owner-only even under umask 0, while it is still being written; and the umask stays as it was.
TEST(AtomicFile, TheTemporaryFileHasItsFinalRightsFromCreationOn) {
    const struct {
        mode_t Umask;
        bool OwnerOnly;
        mode_t Rights;
    } cases[] = {{0, true, 0600}, {022, true, 0600}, {0, false, 0666}, {027, false, 0640}};
    const std::string target = kxtest::TempPath("atomic_rights");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.Umask << (c.OwnerOnly ? ", owner only" : ""));
        const kxtest::TUmask mask(c.Umask);
        {
            TAtomicFileStream out(target, c.OwnerOnly);
            EXPECT_EQ(kxtest::FileRights(out.GetTempName()), c.Rights);
            out.WriteBuffer("k", 1);
            out.Commit();
        }
        EXPECT_EQ(kxtest::FileRights(target), c.Rights);
        EXPECT_EQ(::umask(c.Umask), c.Umask);
        std::filesystem::remove(target);
    }
}

// A secret file replaces its target only when whole: a disk that fills up at any point, even before
// the first octet, leaves the previous file as it was, octet for octet, and no temporary file.
TEST(SecretFile, IsWrittenWholeOrNotAtAll) {
    const std::string target = kxtest::TempPath("secret_file");
    const std::string previous = "the previous key file\r\n", secret(5000, '\xA5');
    const kxtest::TUmask mask(0);
    for (int64_t limit : {int64_t{0}, int64_t{1}, int64_t{4096}, int64_t{4999}}) {
        SCOPED_TRACE(testing::Message() << "the disk takes " << limit << " octets");
        kxtest::WriteFile(target, previous);
        TAtomicFileStream::SetWriteLimitForTesting(limit);
        EXPECT_EQ(kxtest::ErrorText<EWriteError>([&] { WriteSecretFile(target, secret.data(), secret.size()); }),
                  "Stream write error");
        TAtomicFileStream::SetWriteLimitForTesting(-1);
        EXPECT_EQ(kxtest::ReadFile(target), previous);
        EXPECT_EQ(kxtest::FileRights(target), 0666u);
        EXPECT_EQ(kxtest::LeftoverTemps(target), 0u);
    }
    WriteSecretFile(target, secret.data(), secret.size());
    EXPECT_EQ(kxtest::ReadFile(target), secret);
    EXPECT_EQ(kxtest::FileRights(target), 0600u);
    WriteSecretFile(target, "", 0);  // an empty secret still replaces the file
    EXPECT_EQ(kxtest::ReadFile(target), "");
    EXPECT_EQ(kxtest::LeftoverTemps(target), 0u);
    std::filesystem::remove(target);

    const std::string missing = kxtest::TempPath("no_such_folder") + "/key.txt";
    EXPECT_EQ(kxtest::ErrorText<EFCreateError>([&] { WriteSecretFile(missing, "k", 1); }),
              "Cannot create file \"" + missing + "\". No such file or directory");
}
