/*
 * A coding component that runs an encoder and a decoder, chosen by its subclass, over buffers,
 * strings, streams and files. Every entry fires its before-event, codes, then fires its
 * after-event, so a coder that raises skips the after-event. Buffers and strings are coded in one
 * call into output sized by the matching sizer. Streams and files go through a piece coder fed
 * chunk by chunk, with the result copied into a memory stream that then becomes the published
 * encoded or decoded data. The Base64 subclass supplies only the sizers, the one-buffer coders and
 * the piece coders.
 */
#include "CodingComponents.h"

#include "AtomicFile.h"
#include "Base64.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_Coding) {
    using T = TKX_Coding;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_Coding", &TKX_Component::StaticClassInfo())
            .Boolean("CodeInPlace", &T::GetCodeInPlace, &T::SetCodeInPlace, false)
            .Event<TNotifyEvent>("OnBeforeEncode", &T::GetOnBeforeEncode, &T::SetOnBeforeEncode)
            .Event<TNotifyEvent>("OnAfterEncode", &T::GetOnAfterEncode, &T::SetOnAfterEncode)
            .Event<TNotifyEvent>("OnBeforeDecode", &T::GetOnBeforeDecode, &T::SetOnBeforeDecode)
            .Event<TNotifyEvent>("OnAfterDecode", &T::GetOnAfterDecode, &T::SetOnAfterDecode);
    return info;
}

TKX_Coding::TKX_Coding(TComponent* AOwner)
    : TKX_Component(AOwner),
      FDecodedData(std::make_unique<TMemoryStream>()),
      FEncodedData(std::make_unique<TMemoryStream>()) {}

void TKX_Coding::Code(void* Data, uint32_t Size, bool Encoding) {
    // The coder and sizer are picked once as member pointers, so the same steps serve both
    // directions.
    const TCoder coder = Encoding ? &TKX_Coding::DoEncode : &TKX_Coding::DoDecode;
    const TSizer sizer = Encoding ? &TKX_Coding::CalcEncodedSize : &TKX_Coding::CalcDecodedSize;
    Fire(Encoding ? FOnBeforeEncode : FOnBeforeDecode);
    uint32_t outputSize = 0;
    // In place, the input buffer is also the output, with Size as its capacity; the coder's return
    // value and outputSize are not used.
    if (FCodeInPlace) {
        (this->*coder)(Data, Size, Data, Size, outputSize);
    } else {
        // The stream keeps the size the coding needs, whatever the coder reports.
        TMemoryStream* result = (Encoding ? FEncodedData : FDecodedData).get();
        // Encoding 5 bytes needs 4 * ((5 + 2) / 3) = 8 characters, so the stream is set to 8 bytes
        // before the coder writes into its memory.
        const uint32_t needed = (this->*sizer)(Data, Size);
        result->SetSize(needed);
        (this->*coder)(Data, Size, result->GetMemory(), needed, outputSize);
    }
    Fire(Encoding ? FOnAfterEncode : FOnAfterDecode);
}

void TKX_Coding::Encode(void* Data, uint32_t Size) { Code(Data, Size, true); }

void TKX_Coding::Decode(void* Data, uint32_t Size) { Code(Data, Size, false); }

String TKX_Coding::CodeString(const String& S, bool Encoding) {
    // An empty string returns at once, without firing either event.
    if (S.empty()) return String();
    const TCoder coder = Encoding ? &TKX_Coding::DoEncode : &TKX_Coding::DoDecode;
    const TSizer sizer = Encoding ? &TKX_Coding::CalcEncodedSize : &TKX_Coding::CalcDecodedSize;
    Fire(Encoding ? FOnBeforeEncode : FOnBeforeDecode);
    const auto size = static_cast<uint32_t>(S.size());
    // The string is sized by the sizer before coding: "QUJD" holds 4 data characters without
    // padding and gets 3 bytes.
    String result((this->*sizer)(S.data(), size), '\0');
    uint32_t outputSize = 0;
    (this->*coder)(S.data(), size, result.data(), static_cast<uint32_t>(result.size()), outputSize);
    Fire(Encoding ? FOnAfterEncode : FOnAfterDecode);
    return result;
}

String TKX_Coding::EncodeString(const String& S) { return CodeString(S, true); }

String TKX_Coding::DecodeString(const String& S) { return CodeString(S, false); }

void TKX_Coding::CodePieces(TStream* In, bool Encoding, const TPieceSink& Sink, TMemoryStream* Keep) {
    Fire(Encoding ? FOnBeforeEncode : FOnBeforeDecode);
    // Only what lies between the current position and the end is coded.
    const int64_t size = In->GetSize() - In->GetPosition();
    const uint32_t chunk = GetStreamChunkSize();
    // The piece coder's batch equals the read chunk, so a chunk's output is handed on in a few
    // sink calls rather than many.
    const std::unique_ptr<TPieceCoder> coder = NewPieceCoder(Encoding, chunk);
    bool keeping = Keep != nullptr;
    // Each output piece goes to Sink; while keeping, it is also copied into Keep. Once a piece
    // would take Keep past FResultStreamMaxSize, Keep is cleared and copying stops for good, so
    // Keep ends with the whole result or empty. With a limit of 10 and pieces of 8 and 4, 8 is
    // kept, then 12 > 10 clears it.
    const TPieceSink out = [&](const uint8_t* Data, size_t Size) {
        Sink(Data, Size);
        if (!keeping) return;
        keeping = Keep->GetSize() + static_cast<int64_t>(Size) <= FResultStreamMaxSize;
        if (keeping)
            Keep->WriteBuffer(Data, static_cast<int32_t>(Size));
        else
            Keep->Clear();
    };
    ReadPieces(In, size, chunk, [&](uint8_t* Data, uint32_t n, int64_t) { coder->Update(Data, n, out); });
    // Final runs after the last chunk and emits the padded last group, or decodes the held
    // characters and drops trailing padding.
    coder->Final(out);
    Fire(Encoding ? FOnAfterEncode : FOnAfterDecode);
}

void TKX_Coding::PublishResult(TMemoryStream* Result, bool Encoding) {
    // The published stream is emptied and refilled from the result.
    TMemoryStream* target = (Encoding ? FEncodedData : FDecodedData).get();
    target->Clear();
    Result->SaveToStream(target);
}

void TKX_Coding::CodeFile(const String& FileName, bool Encoding) {
    vcl::TFileStream in(FileName, vcl::fmOpenRead);
    TMemoryStream result;
    // With no Keep, the sink itself collects the whole result in memory, with no size limit.
    CodePieces(&in, Encoding, [&result](const uint8_t* Data, size_t Size) {
        result.WriteBuffer(Data, static_cast<int32_t>(Size));
    }, nullptr);
    PublishResult(&result, Encoding);
}

void TKX_Coding::CodeStream(TStream* In, TStream* Out, bool Encoding) {
    // Rewound first, so the whole input stream is coded whatever its position.
    In->SetPosition(0);
    TMemoryStream result;
    CodePieces(In, Encoding, [Out](const uint8_t* Data, size_t Size) {
        Out->WriteBuffer(Data, static_cast<int32_t>(Size));
    }, &result);
    PublishResult(&result, Encoding);
}

void TKX_Coding::CodeFile(const String& InFileName, const String& OutFileName, bool Encoding) {
    vcl::TFileStream in(InFileName, vcl::fmOpenRead);
    vcl::TAtomicFileStream out(OutFileName);  // replaces the output only at Commit: input == output works
    TMemoryStream result;
    CodePieces(&in, Encoding, [&out](const uint8_t* Data, size_t Size) {
        out.WriteBuffer(Data, static_cast<int32_t>(Size));
    }, &result);
    // The result is published only after the output file has been committed.
    out.Commit();
    PublishResult(&result, Encoding);
}

void TKX_Coding::EncodeFile(const String& FileName) { CodeFile(FileName, true); }

void TKX_Coding::DecodeFile(const String& FileName) { CodeFile(FileName, false); }

void TKX_Coding::EncodeStream(TStream* In, TStream* Out) { CodeStream(In, Out, true); }

void TKX_Coding::DecodeStream(TStream* In, TStream* Out) { CodeStream(In, Out, false); }

void TKX_Coding::EncodeFile(const String& InFileName, const String& OutFileName) {
    CodeFile(InFileName, OutFileName, true);
}

void TKX_Coding::DecodeFile(const String& InFileName, const String& OutFileName) {
    CodeFile(InFileName, OutFileName, false);
}

// ---- Base64 -------------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TKX_Base64Coding) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_Base64Coding>("TKX_Base64Coding", &TKX_Coding::StaticClassInfo()).Creatable();
    return info;
}

TKX_Base64Coding::TKX_Base64Coding(TComponent* AOwner) : TKX_Coding(AOwner) {
    GetAbout()->SetProductName("Base64 coding");
}

uint32_t TKX_Base64Coding::CalcEncodedSize(const void*, uint32_t Size) { return Base64EncodedSize(Size); }

uint32_t TKX_Base64Coding::CalcDecodedSize(const void* Data, uint32_t Size) {
    uint32_t padCount = 0;
    // The pad count is only an out-parameter of Base64DecodedSize and is dropped here.
    return Base64DecodedSize(Data, Size, padCount);
}

bool TKX_Base64Coding::DoEncode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity,
                                uint32_t& OutputSize) {
    return Base64Encode(Data, Size, Output, Capacity, OutputSize);
}

bool TKX_Base64Coding::DoDecode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity,
                                uint32_t& OutputSize) {
    return Base64Decode(Data, Size, Output, Capacity, OutputSize);
}

std::unique_ptr<TPieceCoder> TKX_Base64Coding::NewPieceCoder(bool Encoding, size_t Batch) {
    // The batch is the read chunk; the encoder rounds it to whole groups of 3 bytes and the
    // decoder to whole groups of 4 characters.
    return Encoding ? NewBase64PieceEncoder(Batch) : NewBase64PieceDecoder(Batch);
}

}  // namespace kx
