// An output file that is whole or not there at all.
#pragma once

#include <cstdint>

#include "Classes.h"

namespace vcl {

// Writes go to a temporary file created beside the target (same folder, hence same file system);
// Commit renames it over the target in one step. Destroyed without Commit (an error, a cancel, an
// exception from anywhere) it removes the temporary file, so an existing target stays as it was
// and nothing is left behind. The target may be the very file the caller is still reading: it is
// only replaced by Commit. Raises EFCreateError, with the target's name, when the folder refuses
// the temporary file; Commit raises EWriteError when the data cannot be made durable or renamed.
// The disk starts on the data every few MiB as it is written, so that Commit's flush waits for the
// last stretch rather than the whole file. A write whose address, size and file offset are all
// multiples of DirectAlignment goes straight to the disk (O_DIRECT), sparing the kernel's copy into
// its page cache; any other write, and every write where the file system refuses O_DIRECT, goes
// through the page cache as usual, so callers need not care.
// The temporary file is created with open(O_CREAT | O_EXCL) and its final rights: an ordinary new
// file's under the umask, or owner-only (0600) when OwnerOnly, so that a key file is never readable
// by others, not even between creation and Commit. The umask is never changed, not even for a moment:
// other threads may be creating files.
class TAtomicFileStream : public TFileStream {
public:
    explicit TAtomicFileStream(const String& TargetName, bool OwnerOnly = false);
    ~TAtomicFileStream() override;

    int32_t Write(const void* Buffer, int32_t Count) override;
    void Commit();
    const String& GetTempName() const { return GetFileName(); }

    // Test seam: every atomic file this thread creates from now on refuses to take more than Bytes
    // bytes, as a full disk would (negative: no limit, the default). The limit goes with the file,
    // so it holds for writes from any thread.
    static void SetWriteLimitForTesting(int64_t Bytes);
    // Test seam: every atomic file this thread creates from now on behaves as on a file system that
    // refuses O_DIRECT (the default: false).
    static void SetDirectRefusedForTesting(bool Refused);

    static constexpr size_t DirectAlignment = 4096;
    // How many random names creation tries before it gives up on a folder full of them.
    static constexpr int TempNameTries = 64;

private:
    struct TTemp {
        String Name;
        int Handle;
    };
    static TTemp CreateTemp(const String& TargetName, bool OwnerOnly);
    TAtomicFileStream(const String& TargetName, TTemp Temp);

    // Sets or clears O_DIRECT on the handle when it differs; false when the file system refuses it.
    bool SetDirect(bool On);
    // Writes through O_DIRECT when the write is aligned and the file system allows it.
    int32_t WriteAligned(const void* Buffer, int32_t Count);

    static constexpr int64_t FlushStride = int64_t{4} << 20;
    String FTargetName;
    int64_t FWriteLimit;
    int64_t FWritten = 0;
    int64_t FFlushStarted = 0;  // writing back to disk has been started below this offset
    bool FCommitted = false;
    bool FDirect = false;          // O_DIRECT is set on the handle
    bool FDirectRefused = false;   // the file system said no: the page cache it is
    bool FRefuseDirectForTesting;
};

// The one way a key file, or any other secret, reaches the disk: the Size octets at Data go to a
// TAtomicFileStream that only the owner may read (0600 from its creation on), are flushed and take
// the target's name only when whole. On any failure the temporary file is gone and an existing
// target is as it was. Raises what the stream raises: EFCreateError ("Cannot create file ...") when
// the folder refuses the file, EWriteError when the disk takes less than everything (a full disk:
// "Stream write error") or the data cannot be made durable or renamed. It copies nothing, so it
// leaves no copy of the secret to wipe; the caller wipes Data.
void WriteSecretFile(const String& FileName, const void* Data, size_t Size);

}  // namespace vcl
