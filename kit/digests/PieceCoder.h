// Coding in pieces: a coder fed a text or data piece by piece, in any sizes, for inputs that never
// sit whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kx {

// Receives each piece of output as it is ready.
using TPieceSink = std::function<void(const uint8_t* Data, size_t Size)>;

// Update over consecutive pieces of an input, then Final, hands Sink, joined, exactly the output that
// the one-buffer coder gives for the whole input. Groups that a piece ends inside of are carried to
// the next one. Memory stays bounded by the batch the coder was made with, whatever the input.
class TPieceCoder {
public:
    virtual ~TPieceCoder() = default;
    virtual void Update(const uint8_t* Data, size_t Size, const TPieceSink& Sink) = 0;
    virtual void Final(const TPieceSink& Sink) = 0;
};

}  // namespace kx
