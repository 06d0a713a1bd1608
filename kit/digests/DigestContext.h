// Incremental digests, for messages that never sit whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kx {

// Update over consecutive pieces of a message, in any sizes, then Final, gives the digest that the
// one-buffer function gives for the whole message; the length count is 64-bit, so messages beyond
// 4 GiB digest correctly. An absent piece holds no bytes. After Final the context is spent.
class TDigestContext {
public:
    virtual ~TDigestContext() = default;
    virtual void Update(const void* Data, size_t Count) = 0;
    // Writes the digest's bytes (16 to 64) to Digest.
    virtual void Final(uint8_t* Digest) = 0;
};

std::unique_ptr<TDigestContext> NewDigestContextMD2();
std::unique_ptr<TDigestContext> NewDigestContextMD4();
std::unique_ptr<TDigestContext> NewDigestContextMD5();
std::unique_ptr<TDigestContext> NewDigestContextSHA1();
std::unique_ptr<TDigestContext> NewDigestContextRIPEMD160();
std::unique_ptr<TDigestContext> NewDigestContextSHA224();
std::unique_ptr<TDigestContext> NewDigestContextSHA256();
std::unique_ptr<TDigestContext> NewDigestContextSHA384();
std::unique_ptr<TDigestContext> NewDigestContextSHA512();

}  // namespace kx
