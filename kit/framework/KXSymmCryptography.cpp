/*
 * Keeps the user key, its expanded form and the initialisation vector, and runs the four block
 * modes over the cipher's one-block transforms. SetUserKey validates, stores and expands a key.
 * Buffer operations go through RunWhole, which calls StartPieces to expand the key again and
 * reload the feedback register from the vector, then transforms either the caller's buffer or a
 * copy in the result stream. FRegister carries the chaining state from block to block and piece to
 * piece, so StartPieces must run before the first DoPiece.
 */
#include "KXSymmCryptography.h"

#include <algorithm>
#include <cstring>

#include "KXUtils.h"
#include "SecureRandom.h"

namespace kx {

// The text forms of key and vector are each followed by StoredIf(false); the hex forms carry the
// same bytes.
VCL_DEFINE_CLASS(TKX_SymmCryptography) {
    using T = TKX_SymmCryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_SymmCryptography", &TKX_Cryptography::StaticClassInfo())
            .Enumeration("CipherMode", &T::GetCipherMode, &T::SetCipherMode, {"cmECB", "cmCBC", "cmCFB", "cmOFB"},
                         cmECB)
            .Str("KeyHexStr", &T::GetKeyHexStr, &T::SetKeyHexStr)
            .Str("KeyText", &T::GetKeyText, &T::SetKeyText)
            .StoredIf(false)
            .Str("InitVectorHexStr", &T::GetInitVectorHexStr, &T::SetInitVectorHexStr)
            .Str("InitVectorText", &T::GetInitVectorText, &T::SetInitVectorText)
            .StoredIf(false)
            .Event<TNotifyEvent>("OnChangeKey", &T::GetOnChangeKey, &T::SetOnChangeKey)
            .Event<TNotifyEvent>("OnChangeInitVector", &T::GetOnChangeInitVector, &T::SetOnChangeInitVector)
            .Event<TValidateKeyEvent>("OnPostValidateKey", &T::GetOnPostValidateKey, &T::SetOnPostValidateKey);
    return info;
}

TKX_SymmCryptography::TKX_SymmCryptography(TComponent* AOwner) : TKX_Cryptography(AOwner) {}

TKX_SymmCryptography::~TKX_SymmCryptography() {
    WipeKey();
    vcl::SecureWipe(FInitVector);
    vcl::SecureWipe(FRegister);
}

void TKX_SymmCryptography::WipeKey() {
    vcl::SecureWipe(FUserKey);
    vcl::SecureWipe(FExtKey);
}

// ---- Keys and vectors ---------------------------------------------------------------------------

void TKX_SymmCryptography::SetUserKey(const void* Key, uint32_t KeyByteLen) {
    // A null key skips validation and OnChangeKey: both keys are wiped, emptied and given length
    // 0, so IsReadyToEncrypt and IsReadyToDecrypt then return false.
    if (Key == nullptr) {
        WipeKey();
        FUserKey.clear();
        FExtKey.clear();
        FUserKeyByteLen = FExtKeyByteLen = 0;
        return;
    }
    ValidateKey(Key, KeyByteLen);  // raises before anything changes
    const auto* bytes = static_cast<const uint8_t*>(Key);
    // The old key is wiped before assign, which may reuse or reallocate its storage, so its bytes
    // are overwritten either way.
    vcl::SecureWipe(FUserKey);
    FUserKey.assign(bytes, bytes + KeyByteLen);
    FUserKeyByteLen = KeyByteLen;
    UpdateKey();
    Fire(FOnChangeKey);
}

void TKX_SymmCryptography::ValidateKey(const void* Key, uint32_t KeyByteLen) {
    // The cipher's own checks run first; the handler starts from KeyValid true and rejects the key
    // by setting it to false, which leads to Error with sPostInvalidKey.
    DoValidateKey(Key, KeyByteLen);
    if (FOnPostValidateKey) {
        bool keyValid = true;
        FOnPostValidateKey(this, Key, static_cast<int32_t>(KeyByteLen), keyValid);
        if (!keyValid) Error(sPostInvalidKey);
    }
}

void TKX_SymmCryptography::DoValidateKey(const void* Key, uint32_t KeyByteLen) {
    // The limits are tested before the null check: with limits 8 and 16, a 20-byte key reports
    // sKeyTooLong with 20 and 16.
    if (KeyByteLen < GetKeyMinByteLen()) Error(sKeyTooShort, {KeyByteLen, GetKeyMinByteLen()});
    if (KeyByteLen > GetKeyMaxByteLen()) Error(sKeyTooLong, {KeyByteLen, GetKeyMaxByteLen()});
    if (Key == nullptr) Error(sInvalidKey);
}

void TKX_SymmCryptography::UpdateKey() {
    // The buffer takes the cipher's reported length and is zero-filled after its old contents are
    // wiped, then DoExpandKey fills it.
    FExtKeyByteLen = CalcExtKeyByteLen();
    vcl::SecureWipe(FExtKey);
    FExtKey.assign(FExtKeyByteLen, 0);
    DoExpandKey();
}

void TKX_SymmCryptography::SetInitVector(const void* Vector, uint32_t VectorByteLen) {
    // A null vector counts as length 0, so assign copies nothing and the vector is cleared;
    // OnChangeInitVector fires in either case.
    if (Vector == nullptr) VectorByteLen = 0;
    const auto* bytes = static_cast<const uint8_t*>(Vector);
    vcl::SecureWipe(FInitVector);
    FInitVector.assign(bytes, bytes + VectorByteLen);
    FInitVectorByteLen = VectorByteLen;
    Fire(FOnChangeInitVector);
}

String TKX_SymmCryptography::GetUserKeyHexStr() const {
    // While a stored key waits for Loaded, the property reads back the pending bytes rather than
    // the still-empty key.
    if (FKeyPending) return StrToHexStr(FPendingKeyHexStr);
    return BytesToHexStr(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen));
}

void TKX_SymmCryptography::SetUserKeyHexStr(const String& Value) {
    String key = HexStrToStr(Value);  // a conversion error changes nothing
    if (HasState(vcl::csLoading)) {
        // Validated in Loaded, against the component's final state (a DES stage count read later).
        FPendingKeyHexStr = key;
        FKeyPending = true;
        return;
    }
    SetUserKey(key.empty() ? nullptr : key.data(), static_cast<uint32_t>(key.size()));
}

String TKX_SymmCryptography::GetUserKeyText() const {
    return BytesToStr(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen));
}

void TKX_SymmCryptography::SetUserKeyText(const String& Value) {
    SetUserKey(Value.empty() ? nullptr : Value.data(), static_cast<uint32_t>(Value.size()));
}

String TKX_SymmCryptography::GetInitVectorHexStr() const {
    return BytesToHexStr(FInitVector.data(), static_cast<int32_t>(FInitVectorByteLen));
}

void TKX_SymmCryptography::SetInitVectorHexStr(const String& Value) {
    String vector = HexStrToStr(Value);
    SetInitVector(vector.data(), static_cast<uint32_t>(vector.size()));
}

String TKX_SymmCryptography::GetInitVectorText() const {
    return BytesToStr(FInitVector.data(), static_cast<int32_t>(FInitVectorByteLen));
}

void TKX_SymmCryptography::SetInitVectorText(const String& Value) {
    SetInitVector(Value.data(), static_cast<uint32_t>(Value.size()));
}

String TKX_SymmCryptography::GetExtKeyHexStr() const {
    return BytesToHexStr(FExtKey.data(), static_cast<int32_t>(FExtKeyByteLen));
}

void TKX_SymmCryptography::Loaded() {
    // The base class finishes loading first, then the pending key is validated against the
    // properties read since.
    TKX_Cryptography::Loaded();
    if (!FKeyPending) return;
    // The flag is cleared before SetUserKey, so GetUserKeyHexStr inside OnChangeKey returns the
    // real key, not the pending one.
    FKeyPending = false;
    String key = std::move(FPendingKeyHexStr);
    FPendingKeyHexStr.clear();
    SetUserKey(key.empty() ? nullptr : key.data(), static_cast<uint32_t>(key.size()));
}

// ---- Block modes --------------------------------------------------------------------------------

namespace {

// Target ^= Source, eight bytes at a time where it can: the block functions then read whole words
// that were written whole, which the processor forwards without a stall.
void XorBytes(uint8_t* Target, const uint8_t* Source, uint32_t Count) {
    // memcpy moves the words without any alignment requirement; Count 20 takes two 8-byte steps
    // over bytes 0 to 15, then four single bytes.
    uint32_t i = 0;
    for (; i + 8 <= Count; i += 8) {
        uint64_t t, s;
        std::memcpy(&t, Target + i, 8);
        std::memcpy(&s, Source + i, 8);
        t ^= s;
        std::memcpy(Target + i, &t, 8);
    }
    for (; i < Count; ++i) Target[i] ^= Source[i];
}

}  // namespace

// The whole buffer is one piece.
void TKX_SymmCryptography::RunWhole(void* Data, uint32_t Size, bool Encrypting) {
    // Key and register are reset before anything is transformed, so each buffer operation starts
    // from the stored vector whatever ran before.
    StartPieces(Encrypting);
    auto* data = static_cast<uint8_t*>(Data);
    if (FCipherInPlace) {
        DoPiece(data, Size, 0, Encrypting, nullptr);
        return;
    }
    // The result stream keeps its memory from one message to the next: a message of the same size
    // as the last one needs neither fresh pages nor zero filling.
    TMemoryStream* result = (Encrypting ? FEncryptedData : FDecryptedData).get();
    result->SetSize(Size);
    result->SetPosition(Size);
    // Size 0 leaves the result stream empty without running the mode; otherwise DoPieceTo reads
    // Data and writes straight into the stream's memory.
    if (Size != 0) DoPieceTo(data, result->GetMemory(), Size, Encrypting);
}

void TKX_SymmCryptography::DoEncrypt(void* Data, uint32_t Size) { RunWhole(Data, Size, true); }

void TKX_SymmCryptography::DoDecrypt(void* Data, uint32_t Size) { RunWhole(Data, Size, false); }

// The feedback register starts from the stored vector on every operation: a shorter vector is
// filled with zeros to a whole block, a longer one gives its first block.
void TKX_SymmCryptography::StartPieces(bool) {
    RestartKey();
    // With B 16, an 8-byte vector fills bytes 0 to 7 and leaves 8 to 15 zero; a 24-byte vector
    // gives its first 16.
    FRegister.assign(FBlockByteLen, 0);
    if (FInitVectorByteLen != 0)
        std::memcpy(FRegister.data(), FInitVector.data(), std::min(FBlockByteLen, FInitVectorByteLen));
}

TKX_Cryptography::TPiece TKX_SymmCryptography::DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset,
                                                       bool Encrypting, TMemoryStream*) {
    // Scratch is unused: every mode transforms Data in place. FRegister is not reset here, so it
    // continues from the previous piece.
    RunModeLoop(Data, Size, Encrypting, Offset);
    return {Data, Size};
}

void TKX_SymmCryptography::DoPieceTo(const uint8_t* In, uint8_t* Out, uint32_t Size, bool Encrypting) {
    if ((FCipherMode == cmECB || FCipherMode == cmCBC) && !BlocksWatched(Encrypting)) {
        // Size 20 with B 8 gives count 2 and whole 16: two blocks go from In to Out and the last 4
        // bytes are moved unchanged.
        const uint32_t count = Size / FBlockByteLen, whole = count * FBlockByteLen;
        RunWholeBlocks(In, Out, count, Encrypting);
        std::memmove(Out + whole, In + whole, Size - whole);  // the trailing partial block stays as it was
        return;
    }
    std::memmove(Out, In, Size);  // the caller may have handed over the result stream's own memory
    DoPiece(Out, Size, 0, Encrypting, nullptr);
}

bool TKX_SymmCryptography::BlocksWatched(bool Encrypting) const {
    return Encrypting ? GetOnBeforeEncryptBlock() || GetOnAfterEncryptBlock()
                      : GetOnBeforeDecryptBlock() || GetOnAfterDecryptBlock();
}

void TKX_SymmCryptography::RunModeLoop(uint8_t* W, uint32_t Size, bool Encrypting, uint64_t Base) {
    const uint32_t B = FBlockByteLen;
    const TCipherBlockEvent& before = Encrypting ? GetOnBeforeEncryptBlock() : GetOnBeforeDecryptBlock();
    const TCipherBlockEvent& after = Encrypting ? GetOnAfterEncryptBlock() : GetOnAfterDecryptBlock();
    std::vector<uint8_t> T(B);
    std::vector<uint8_t>& R = FRegister;

    const bool watched = BlocksWatched(Encrypting);
    uint32_t pos = 0;
    switch (FCipherMode) {
        case cmECB:
        case cmCBC:
            if (!watched) {
                // Nothing watches the blocks one by one: the cipher runs them all at once.
                pos = Size / B * B;
                RunWholeBlocks(W, W, Size / B, Encrypting);
                break;
            }
            // Size - pos >= B cannot overflow where pos + B could; with Size 20 and B 8, events
            // fire for blocks at Base and Base + 8, none for the last 4 bytes.
            for (; Size - pos >= B; pos += B) {
                FireBlock(before, W, pos, B, Base);
                RunWholeBlocks(W + pos, W + pos, 1, Encrypting);
                FireBlock(after, W, pos, B, Base);
            }
            break;
        case cmCFB:
        case cmOFB:
            // Each step takes up to one block: Size 20 with B 8 runs steps of 8, 8 and 4 bytes.
            while (pos < Size) {
                BlockEncrypt(R.data());  // the register is encrypted in both directions
                const uint32_t n = std::min(B, Size - pos);
                FireBlock(before, W, pos, n, Base);
                // OFB XORs the encrypted register into the data and leaves the register unchanged,
                // so the key stream does not depend on the data.
                if (FCipherMode == cmOFB) {
                    XorBytes(W + pos, R.data(), n);
                } else if (Encrypting) {
                    XorBytes(W + pos, R.data(), n);
                    std::memcpy(R.data(), W + pos, n);  // feed the ciphertext back
                } else {
                    // The ciphertext is saved in T before the XOR turns it into plaintext, because
                    // the register is fed ciphertext in both directions.
                    std::memcpy(T.data(), W + pos, n);
                    XorBytes(W + pos, R.data(), n);
                    std::memcpy(R.data(), T.data(), n);
                }
                FireBlock(after, W, pos, n, Base);
                pos += n;
            }
            break;
    }
}

void TKX_SymmCryptography::RunWholeBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting) {
    if (FCipherMode == cmECB)
        ECBBlocks(In, Out, Count, Encrypting);
    else if (Encrypting)
        CBCEncryptBlocks(In, Out, Count, FRegister.data());
    else
        CBCDecryptBlocks(In, Out, Count, FRegister.data());
}

void TKX_SymmCryptography::ECBBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting) {
    // Out is filled from In, then transformed in place, so Out may equal In; Count 0 does nothing.
    for (uint32_t n = 0; n < Count; ++n, In += FBlockByteLen, Out += FBlockByteLen) {
        if (Out != In) std::memcpy(Out, In, FBlockByteLen);
        if (Encrypting)
            BlockEncrypt(Out);
        else
            BlockDecrypt(Out);
    }
}

// The ciphertext block is kept before its plaintext is written: in place, that overwrites it.
void TKX_SymmCryptography::CBCDecryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) {
    std::vector<uint8_t> cipher(FBlockByteLen);
    for (uint32_t n = 0; n < Count; ++n, In += FBlockByteLen, Out += FBlockByteLen) {
        std::memcpy(cipher.data(), In, FBlockByteLen);
        if (Out != In) std::memcpy(Out, In, FBlockByteLen);
        BlockDecrypt(Out);
        XorBytes(Out, Register, FBlockByteLen);
        std::memcpy(Register, cipher.data(), FBlockByteLen);
    }
}

void TKX_SymmCryptography::CBCEncryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) {
    for (uint32_t n = 0; n < Count; ++n, In += FBlockByteLen, Out += FBlockByteLen) {
        // The register becomes plaintext XOR previous ciphertext, is encrypted in place, and is
        // both the output block and the next chaining value; each block's In is read before its
        // Out is written.
        XorBytes(Register, In, FBlockByteLen);
        BlockEncrypt(Register);
        std::memcpy(Out, Register, FBlockByteLen);
    }
}

// ---- Key generation and the key file ------------------------------------------------------------

void TKX_SymmCryptography::DoGenKeys(uint32_t KeyByteLen) {
    // SetUserKey validates the random key before the vector is drawn; KeyByteLen 0 clears the key
    // through the null path, and both buffers are wiped on exit.
    std::vector<uint8_t> key(KeyByteLen), vector(FBlockByteLen);
    const vcl::TWipeOnExit wipeKey(key), wipeVector(vector);
    vcl::SecureRandomBytes(key.data(), key.size());
    SetUserKey(KeyByteLen == 0 ? nullptr : key.data(), KeyByteLen);
    vcl::SecureRandomBytes(vector.data(), vector.size());
    SetInitVector(vector.data(), FBlockByteLen);
}

void TKX_SymmCryptography::DoSaveKeys(const String& FileName) {
    std::vector<TKeyLine> lines;
    // Reserving both lines means push_back never moves a String, as SaveKeyLines requires.
    lines.reserve(2);
    // A key line needs an expanded key but holds the user key; with neither key nor vector, no
    // file is written.
    if (FExtKeyByteLen != 0) lines.push_back({"key", GetUserKeyHexStr()});
    if (FInitVectorByteLen != 0) lines.push_back({"iv", GetInitVectorHexStr()});
    if (!lines.empty()) SaveKeyLines(FileName, lines);
}

void TKX_SymmCryptography::DoLoadKeys(const String& FileName) {
    vcl::TStringList lines;
    lines.LoadFromFile(FileName);
    // An empty or missing value leaves the current key or vector unchanged; during form loading,
    // SetUserKeyHexStr defers the key to Loaded.
    String key = lines.GetValue("key");
    if (!key.empty()) SetUserKeyHexStr(key);
    String vector = lines.GetValue("iv");
    if (!vector.empty()) SetInitVectorHexStr(vector);
}

}  // namespace kx
