#pragma once

#include <cstddef>
#include <cstdint>

// The ChaCha20 block function (RFC 8439) over a run of consecutive counters, with the widest
// vector unit the processor has, chosen when the program runs: sixteen blocks at once with
// AVX-512, eight with AVX2, four with SSE2 (always there on x86-64), one at a time elsewhere.
// Every path gives the same bytes.
namespace chacha20 {

enum class Path { Scalar, Sse2, Avx2, Avx512 };

struct Input {
    std::uint32_t key[8];
    std::uint32_t counter;
    std::uint32_t nonce[3];
};

// Writes blocks `input.counter` .. `input.counter + count - 1` to out[0, 64 * count); the counter
// must not wrap within the run.
void blocks(const Input& input, std::uint8_t* out, std::size_t count);
void blocks(Path path, const Input& input, std::uint8_t* out, std::size_t count);

// Whether this processor and build can run `path`; the path blocks() takes.
bool supported(Path path);
Path fastestPath();

}  // namespace chacha20
