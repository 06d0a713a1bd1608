// Shared pieces of the benchmarks: the naming scheme that bench/compare reads, and the buffers
// every implementation of one algorithm works on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kxbench {

// A benchmark is named "<algorithm>|<implementation>"; bench/compare groups rows by algorithm and
// puts the implementation "kit" beside its peers.
inline std::string Name(const std::string& algorithm, const std::string& implementation) {
    return algorithm + "|" + implementation;
}

// Deterministic bytes, so that every run and every implementation sees the same input.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

constexpr size_t MiB = 1 << 20;

// How a row is timed: by the CPU time of the thread that runs it, or, where the work spans threads,
// by the time the caller waits (wall time), which bench/compare then reads for the row.
enum class Clock { Cpu, Wall };

// Registers a benchmark of a buffer transformation; the callable runs one pass over the buffer.
// Returns the benchmark, for settings of its own (a Setup that runs outside the timing).
template <class Pass>
benchmark::internal::Benchmark* RegisterThroughput(const std::string& algorithm, const std::string& implementation, size_t size, Pass pass,
                        Clock clock = Clock::Cpu) {
    auto* b = benchmark::RegisterBenchmark(Name(algorithm, implementation).c_str(), [pass, size](benchmark::State& state) mutable {
        for (auto _ : state) pass();
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    });
    if (clock == Clock::Wall) b->UseRealTime();
    return b;
}

// Registers a benchmark that times one operation per iteration.
template <class Operation>
void RegisterOperation(const std::string& algorithm, const std::string& implementation, Operation operation) {
    benchmark::RegisterBenchmark(Name(algorithm, implementation).c_str(), [operation](benchmark::State& state) mutable {
        for (auto _ : state) operation();
    });
}

}  // namespace kxbench

// Each file registers its benchmarks when main asks, after every static object of the kit is made.
void RegisterCipherBenchmarks();
void RegisterDigestBenchmarks();
void RegisterFileBenchmarks();
void RegisterGiantBenchmarks();
void RegisterRSABenchmarks();
