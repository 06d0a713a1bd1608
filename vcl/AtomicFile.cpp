#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "SecureRandom.h"

namespace vcl {

namespace {
thread_local int64_t tWriteLimit = -1;
thread_local bool tRefuseDirect = false;
}  // namespace

// A fresh name in the target's folder, so that the rename that commits never crosses file systems;
// O_EXCL makes sure the file is new, hence that its rights are the ones given here.
TAtomicFileStream::TTemp TAtomicFileStream::CreateTemp(const String& TargetName, bool OwnerOnly) {
    const mode_t rights = OwnerOnly ? 0600 : 0666;
    for (int tries = 0; tries < TempNameTries; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".kxtmp-%08x", SecureRandomWord());
        String name = TargetName + suffix;
        const int handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, rights);
        if (handle >= 0) return {std::move(name), handle};
        if (errno != EEXIST) break;
    }
    throw EFCreateError("Cannot create file \"" + TargetName + "\". " + SysErrorMessage(errno));
}

TAtomicFileStream::TAtomicFileStream(const String& TargetName, bool OwnerOnly)
    : TAtomicFileStream(TargetName, CreateTemp(TargetName, OwnerOnly)) {}

TAtomicFileStream::TAtomicFileStream(const String& TargetName, TTemp Temp)
    : TFileStream(Temp.Name, TAdoptHandle{Temp.Handle}), FTargetName(TargetName), FWriteLimit(tWriteLimit),
      FRefuseDirectForTesting(tRefuseDirect) {}

TAtomicFileStream::~TAtomicFileStream() {
    if (!FCommitted) ::unlink(GetTempName().c_str());
}

int32_t TAtomicFileStream::Write(const void* Buffer, int32_t Count) {
    if (FWriteLimit >= 0) Count = static_cast<int32_t>(std::clamp<int64_t>(FWriteLimit - FWritten, 0, Count));
    const int32_t done = WriteAligned(Buffer, Count);
    FWritten += done;
    // Commit's fsync would otherwise find the whole file still in memory and wait for all of it:
    // the disk starts on each stretch as soon as it is written, without waiting for it here.
    if (FWritten - FFlushStarted >= FlushStride) {
        ::sync_file_range(GetHandle(), FFlushStarted, FWritten - FFlushStarted, SYNC_FILE_RANGE_WRITE);
        FFlushStarted = FWritten;
    }
    return done;
}

bool TAtomicFileStream::SetDirect(bool On) {
    if (On == FDirect) return true;
    if (On && FRefuseDirectForTesting) return false;
    const int flags = ::fcntl(GetHandle(), F_GETFL);
    if (flags < 0 || ::fcntl(GetHandle(), F_SETFL, On ? flags | O_DIRECT : flags & ~O_DIRECT) != 0) return false;
    FDirect = On;
    return true;
}

int32_t TAtomicFileStream::WriteAligned(const void* Buffer, int32_t Count) {
    const auto aligned = [](uint64_t Value) { return Value % DirectAlignment == 0; };
    const bool direct = !FDirectRefused && aligned(reinterpret_cast<uintptr_t>(Buffer)) &&
                        aligned(static_cast<uint64_t>(Count)) && aligned(static_cast<uint64_t>(GetPosition()));
    // A failure to clear O_DIRECT needs no handling here: the write then fails as a write.
    if (!SetDirect(direct) && direct) FDirectRefused = true;
    const int32_t done = TFileStream::Write(Buffer, Count);
    if (done == Count || !FDirect || errno != EINVAL) return done;
    // Taken by fcntl but refused at the write: the rest and every later write take the page cache.
    FDirectRefused = true;
    SetDirect(false);
    return done + TFileStream::Write(static_cast<const uint8_t*>(Buffer) + done, Count - done);
}

void TAtomicFileStream::Commit() {
    if (::fsync(GetHandle()) != 0 || ::rename(GetTempName().c_str(), FTargetName.c_str()) != 0)
        throw EWriteError("Cannot write file \"" + FTargetName + "\". " + SysErrorMessage(errno));
    FCommitted = true;
}

void WriteSecretFile(const String& FileName, const void* Data, size_t Size) {
    TAtomicFileStream file(FileName, true);
    const auto* at = static_cast<const uint8_t*>(Data);
    // The stream takes at most INT32_MAX octets a call.
    for (size_t left = Size; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<size_t>(left, INT32_MAX));
        file.WriteBuffer(at, n);
        at += n;
        left -= static_cast<size_t>(n);
    }
    file.Commit();
}

void TAtomicFileStream::SetWriteLimitForTesting(int64_t Bytes) { tWriteLimit = Bytes; }

void TAtomicFileStream::SetDirectRefusedForTesting(bool Refused) { tRefuseDirect = Refused; }

}  // namespace vcl
