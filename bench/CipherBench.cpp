// Throughput of the 256-bit-block Rijndael, one block at a time as the cipher file uses it, and of SHA-256.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/storage/Rijndael256.h"
#include "core/storage/Sha256.h"

namespace {

// Measures four costs separately: encrypting and decrypting an array of 32-byte blocks, building a
// cipher from its key, and hashing as much text. The two block benchmarks set up the cipher and
// the fixed sample data before their timed loop, so key expansion counts only in its own
// benchmark.
constexpr std::size_t kBlocks = 4096;  // 128 KiB: stays in cache, so the cipher itself is measured

std::vector<Rijndael256::Block> sampleBlocks() {
    std::vector<Rijndael256::Block> blocks(kBlocks);
    // Bytes wrap modulo 256: block 1 starts 31, 38, 45, and block 256 equals block 0 because 256 *
    // 31 is a multiple of 256.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = 0; j < 32; ++j) blocks[i][j] = static_cast<std::uint8_t>(i * 31 + j * 7);
    return blocks;
}

Rijndael256::Key sampleKey() {
    Rijndael256::Key key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return key;
}

void encryptBlocks(benchmark::State& state) {
    const Rijndael256 cipher(sampleKey());
    std::vector<Rijndael256::Block> blocks = sampleBlocks();
    for (auto _ : state) {
        // Each result overwrites its input, so the next pass encrypts the previous pass's output
        // and no pass repeats the same work.
        for (Rijndael256::Block& block : blocks) block = cipher.encrypt(block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks * 32));
}

void decryptBlocks(benchmark::State& state) {
    const Rijndael256 cipher(sampleKey());
    std::vector<Rijndael256::Block> blocks = sampleBlocks();
    for (auto _ : state) {
        for (Rijndael256::Block& block : blocks) block = cipher.decrypt(block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks * 32));
}

void expandKey(benchmark::State& state) {
    const Rijndael256::Key key = sampleKey();
    for (auto _ : state) {
        // The cipher is constructed inside the loop because its construction from the key is what
        // is timed.
        Rijndael256 cipher(key);
        benchmark::DoNotOptimize(cipher);
    }
}

void hashSha256(benchmark::State& state) {
    const std::string text(kBlocks * 32, 'h');
    for (auto _ : state) benchmark::DoNotOptimize(sha256(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(encryptBlocks);
BENCHMARK(decryptBlocks);
BENCHMARK(expandKey);
BENCHMARK(hashSha256);
BENCHMARK_MAIN();
