// The adapter that turns a block-cipher primitive into a component of the symmetric frame. A cipher
// describes itself in a traits type; its component is that type plus its class-info lines.
//
// A traits type Cipher supplies:
//   ProductName                      the component's About product name
//   MinKeyByteLen, MaxKeyByteLen     the key limits the frame validates against
//   ExtendedKey                      the primitive's expanded-key type; its size is the frame's
//   BlockByteLen                     optional: the block size, 8 where it is absent
//   Encrypt(ExtKey, Block),          one block in place
//   Decrypt(ExtKey, Block)
//   CBCEncrypt(ExtKey, In, Out, Count, Register)   optional: the primitive's own chained CBC loop,
//                                    from In to Out (In itself or apart)
//   CBCDecrypt(ExtKey, In, Out, Count, Register)   optional: the same for decryption
//   ECBEncrypt(ExtKey, In, Out, Count),  optional: runs of independent blocks from In to Out (In
//   ECBDecrypt(ExtKey, In, Out, Count)   itself or apart), which the primitive may keep in flight
//                                        together
//   KeySetup(Key, ExtKey) or KeySetup(Key, int32_t KeyByteLen, ExtKey)
//                                    only for TBlockCipherComponent: a schedule that needs nothing
//                                    but the key
//
// Speed: the frame reaches a run of blocks through one virtual call; the traits' functions are
// called directly behind it, block by block where the primitive has no run of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "KXSymmCryptography.h"

namespace kx {

// Everything but the key schedule: for a cipher whose schedule reads the component's own
// properties (rounds, effective bits), which then writes DoExpandKey itself.
template <class Cipher>
class TBlockCipherAdapter : public TKX_SymmCryptography {
public:
    explicit TBlockCipherAdapter(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
        GetAbout()->SetProductName(Cipher::ProductName);
        FBlockByteLen = BlockByteLen;
    }

    uint32_t GetKeyMinByteLen() override { return Cipher::MinKeyByteLen; }
    uint32_t GetKeyMaxByteLen() override { return Cipher::MaxKeyByteLen; }
    uint32_t CalcExtKeyByteLen() override { return sizeof(typename Cipher::ExtendedKey); }

protected:
    static constexpr uint32_t BlockByteLen = [] {
        if constexpr (requires { Cipher::BlockByteLen; }) return Cipher::BlockByteLen;
        return 8u;
    }();

    void BlockEncrypt(void* Block) override { Cipher::Encrypt(FExtKey.data(), Block); }
    void BlockDecrypt(void* Block) override { Cipher::Decrypt(FExtKey.data(), Block); }

    // The primitive's chained loop where it has one, else the frame's block-by-block loop.
    void CBCEncryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) override {
        if constexpr (requires { Cipher::CBCEncrypt; })
            Cipher::CBCEncrypt(FExtKey.data(), In, Out, Count, Register);
        else
            TKX_SymmCryptography::CBCEncryptBlocks(In, Out, Count, Register);
    }
    void CBCDecryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) override {
        if constexpr (requires { Cipher::CBCDecrypt; })
            Cipher::CBCDecrypt(FExtKey.data(), In, Out, Count, Register);
        else
            TKX_SymmCryptography::CBCDecryptBlocks(In, Out, Count, Register);
    }
    void ECBBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting) override {
        void* key = FExtKey.data();
        if constexpr (requires { Cipher::ECBEncrypt; }) {
            (Encrypting ? Cipher::ECBEncrypt : Cipher::ECBDecrypt)(key, In, Out, Count);
        } else if (Encrypting) {
            EachBlock<Cipher::Encrypt>(key, In, Out, Count);
        } else {
            EachBlock<Cipher::Decrypt>(key, In, Out, Count);
        }
    }

private:
    // One loop per direction, so that each block is a direct call rather than one through a pointer.
    template <auto Block>
    static void EachBlock(void* Key, const uint8_t* In, uint8_t* Out, uint32_t Count) {
        for (; Count != 0; --Count, In += BlockByteLen, Out += BlockByteLen) {
            if (Out != In) std::memcpy(Out, In, BlockByteLen);  // a fixed size: one move, no call
            Block(Key, Out);
        }
    }
};

// The whole component for a cipher whose key schedule needs the key alone.
template <class Cipher>
class TBlockCipherComponent : public TBlockCipherAdapter<Cipher> {
public:
    using TBlockCipherAdapter<Cipher>::TBlockCipherAdapter;

protected:
    // Setting the key expanded it, and nothing else enters the schedule.
    void RestartKey() override {}
    void DoExpandKey() override {
        const uint8_t* key = this->FUserKey.data();
        uint8_t* extKey = this->FExtKey.data();
        if constexpr (std::is_invocable_v<decltype(Cipher::KeySetup), const void*, void*>)
            Cipher::KeySetup(key, extKey);  // a fixed key length, checked before expansion
        else
            Cipher::KeySetup(key, static_cast<int32_t>(this->FUserKeyByteLen), extKey);
    }
};

}  // namespace kx
