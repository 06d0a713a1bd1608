// The stream and file entry points of the cryptography frame: the input goes through in pieces, so
// that memory stays bounded whatever its size, and an output file appears only when it is whole.
#include <algorithm>

#include "AtomicFile.h"
#include "KXCryptography.h"
#include "SecureRandom.h"
#include "WriteBehind.h"

namespace kx {

void TKX_Cryptography::RunPieces(TStream* In, int64_t Size, bool Encrypting, const TPieceSink& Sink,
                                 bool MayReadAhead) {
    RunChecked(Encrypting, [&] {
        StartPieces(Encrypting);
        const uint32_t granule = PieceGranule(Encrypting);
        const uint32_t chunk = std::max(granule, GetStreamChunkSize() / granule * granule);
        TMemoryStream scratch;
        ReadPieces(In, Size, chunk, [&](uint8_t* Data, uint32_t n, int64_t Offset) {
            const TPiece result = DoPiece(Data, n, static_cast<uint64_t>(Offset), Encrypting, &scratch);
            Sink(result.Data, result.Size);
        }, MayReadAhead);
    });
}

void TKX_Cryptography::PublishResult(TMemoryStream* Result, bool Encrypting) {
    TMemoryStream* target = (Encrypting ? FEncryptedData : FDecryptedData).get();
    target->Clear();
    Result->SaveToStream(target);
}

void TKX_Cryptography::CipherStream(TStream* Stream, bool Encrypting) {
    const int64_t size = Stream->GetSize();
    Stream->SetPosition(0);
    if (FCipherInPlace) {
        // In place the result has the piece's length: it goes back where the piece was just read.
        RunPieces(Stream, size, Encrypting, [Stream](const uint8_t* Data, uint32_t Size) {
            Stream->Seek(-static_cast<int64_t>(Size), vcl::soCurrent);
            Stream->WriteBuffer(Data, static_cast<int32_t>(Size));
        }, false);
        return;
    }
    TMemoryStream result;
    const bool keep = size <= FResultStreamMaxSize;
    RunPieces(Stream, size, Encrypting, [&](const uint8_t* Data, uint32_t Size) {
        if (keep) result.WriteBuffer(Data, static_cast<int32_t>(Size));
    });
    PublishResult(&result, Encrypting);
}

void TKX_Cryptography::EncryptStream(TStream* Stream) { CipherStream(Stream, true); }

void TKX_Cryptography::DecryptStream(TStream* Stream) { CipherStream(Stream, false); }

void TKX_Cryptography::CipherFile(const String& InFileName, const String& OutFileName, bool Encrypting) {
    vcl::TFileStream in(InFileName, vcl::fmOpenRead);
    const int64_t size = in.GetSize();
    vcl::TAtomicFileStream out(OutFileName);  // replaces the output only at Commit: input == output works
    // The kernel's work of writing a piece overlaps the cipher's work on the next one. Declared after
    // the file, the writer stops before the file goes, whatever ends the operation.
    vcl::TWriteBehind writer(&out, static_cast<size_t>(std::clamp<int64_t>(size, 1, GetStreamChunkSize())));
    TMemoryStream result;
    const bool keep = !FCipherInPlace && size <= FResultStreamMaxSize;
    RunPieces(&in, size, Encrypting, [&](const uint8_t* Data, uint32_t Size) {
        writer.Write(Data, Size);
        if (keep) result.WriteBuffer(Data, static_cast<int32_t>(Size));
    });
    writer.Finish();
    out.Commit();
    if (!FCipherInPlace) PublishResult(&result, Encrypting);
}

void TKX_Cryptography::EncryptFile(const String& InFileName, const String& OutFileName) {
    CipherFile(InFileName, OutFileName, true);
}

void TKX_Cryptography::DecryptFile(const String& InFileName, const String& OutFileName) {
    CipherFile(InFileName, OutFileName, false);
}

}  // namespace kx
