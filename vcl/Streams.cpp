// TStream, TMemoryStream and TFileStream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "Classes.h"

namespace vcl {

// ---- TStream ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TStream) {
    static const TClassInfo info = TClassBuilder<TStream>("TStream", &TObject::StaticClassInfo());
    return info;
}

// Read may return fewer bytes than asked; any shortfall becomes EReadError, so a caller gets all
// Count bytes or an exception.
void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// Count 0 means the whole source from its start. Copying goes through a 64 KiB stack buffer:
// 150000 bytes go as 65536, 65536 and 18928.
int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    const int64_t total = Count;
    uint8_t chunk[65536];
    while (Count > 0) {
        auto n = static_cast<int32_t>(std::min<int64_t>(Count, sizeof chunk));
        Source->ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        Count -= n;
    }
    return total;
}

// Works through seeks and returns to the saved position afterwards.
int64_t TStream::GetSize() {
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// ---- TMemoryStream ------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TMemoryStream) {
    static const TClassInfo info = TClassBuilder<TMemoryStream>("TMemoryStream", &TStream::StaticClassInfo());
    return info;
}

// Size is capped at INT32_MAX to match the int32 counts of Read and Write, and the position is
// pulled back into a shrunk buffer.
void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0 || NewSize > INT32_MAX)
        throw EStreamError("Memory stream too large: " + std::to_string(NewSize) + " bytes, the limit is " +
                           std::to_string(INT32_MAX) + " bytes");
    FData.resize(static_cast<size_t>(NewSize));
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<uint8_t>().swap(FData);
    FPosition = 0;
}

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
    // After a Seek past the end, available is negative and nothing is read.
    const int64_t available = static_cast<int64_t>(FData.size()) - FPosition;
    if (Count <= 0 || available <= 0) return 0;
    auto n = static_cast<int32_t>(std::min<int64_t>(Count, available));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    const int64_t end = FPosition + Count;
    if (FPosition == static_cast<int64_t>(FData.size()) && end <= INT32_MAX) {
        // Appending: one copy, without first filling the new room with zeros.
        const auto* bytes = static_cast<const uint8_t*>(Buffer);
        FData.insert(FData.end(), bytes, bytes + Count);
        FPosition = end;
        return Count;
    }
    // Writing past the end grows the buffer with zero bytes first. Example: size 10, position 20,
    // 4 bytes written: the size becomes 24 and bytes 10 to 19 are zero.
    if (end > static_cast<int64_t>(FData.size())) SetSize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
    // A position past the end is allowed; a write there fills the gap with zeros.
    FPosition = std::max<int64_t>(0, base + Offset);
    return FPosition;
}

// Replaces the whole content with all of Stream from its start and leaves the position at 0.
void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    int64_t size = Stream->GetSize();
    SetSize(size);
    if (size > 0) Stream->ReadBuffer(FData.data(), static_cast<int32_t>(size));
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
    TFileStream file(FileName, fmOpenRead);
    LoadFromStream(&file);
}

// Writes the whole buffer, whatever the current position.
void TMemoryStream::SaveToStream(TStream* Stream) {
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMemoryStream::SaveToFile(const String& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

// ---- TFileStream --------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TFileStream) {
    static const TClassInfo info = TClassBuilder<TFileStream>("TFileStream", &TStream::StaticClassInfo());
    return info;
}

TFileStream::TFileStream(const String& FileName, uint16_t Mode) : FFileName(FileName) {
    // fmCreate is compared as a whole value before the access bits; the file is created or
    // truncated with mode 0644, subject to the umask.
    if (Mode == fmCreate) {
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (FHandle < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + SysErrorMessage(errno));
        return;
    }
    // The low two bits of Mode select the access mode.
    int flags = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    FHandle = ::open(FileName.c_str(), flags | O_CLOEXEC);
    struct stat st;
    // Opening a directory read-only can succeed, so it is closed and reported with EISDIR.
    if (FHandle >= 0 && ::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        errno = EISDIR;
    }
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + SysErrorMessage(errno));
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

// Loops over partial reads and EINTR; at end of file or on an error it returns the short count,
// and ReadBuffer turns that into an exception.
int32_t TFileStream::Read(void* Buffer, int32_t Count) {
    auto* out = static_cast<uint8_t*>(Buffer);
    int32_t done = 0;
    while (done < Count) {
        ssize_t got = ::read(FHandle, out + done, static_cast<size_t>(Count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<int32_t>(got);
    }
    return done;
}

// Same loop as Read, so WriteBuffer sees any shortfall.
int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
    const auto* in = static_cast<const uint8_t*>(Buffer);
    int32_t done = 0;
    while (done < Count) {
        ssize_t put = ::write(FHandle, in + done, static_cast<size_t>(Count - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<int32_t>(put);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    if (pos < 0) throw EStreamError("Stream seek error. " + SysErrorMessage(errno));
    return pos;
}

void TFileStream::SetSize(int64_t NewSize) {
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Stream write error. " + SysErrorMessage(errno));
    // A position past the new end is pulled back to it.
    if (GetPosition() > NewSize) SetPosition(NewSize);
}

}  // namespace vcl
