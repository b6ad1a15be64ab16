/*
 * Turns a key, counter and nonce into keystream, several blocks at a time where the processor
 * allows. blocks() picks a path, and each vector path works through full batches, then hands what
 * is left to the next narrower one with the counter moved on, down to the scalar code. All of them
 * lay out their state with initialState() and run the same ten double rounds. The vector paths
 * keep one block per lane, so they must transpose before storing.
 */
#include "core/crypto/ChaCha20Blocks.h"

#include <cstring>

#include "core/platform/ProcessorFeatures.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TOKENWERK_CHACHA_X86 1
// GCC for Windows cannot align the stack to 32 bytes, and may spill an AVX2 register with an
// aligned store to a misaligned slot: there the build has the assembler make every vector move an
// unaligned one (TOKENWERK_CHACHA_UNALIGNED_MOVES), or the four-block path is the widest.
#if !(defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)) || \
    defined(TOKENWERK_CHACHA_UNALIGNED_MOVES)
#define TOKENWERK_CHACHA_AVX2 1
// Tied to the AVX2 condition because avx512Blocks() passes its leftover blocks to avx2Blocks().
#define TOKENWERK_CHACHA_AVX512 1
#endif
#endif

namespace chacha20 {
namespace {

// Words 0 to 3 of each state, the same for every key and nonce.
constexpr std::uint32_t kConstants[4] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};

// Fills 16 words: constants in 0-3, key in 4-11, counter in 12, nonce in 13-15. The counter comes
// from the parameter and input.counter is not read, so a batch can start anywhere in the run.
void initialState(const Input& input, std::uint32_t counter, std::uint32_t* state) {
    std::memcpy(state, kConstants, sizeof kConstants);
    std::memcpy(state + 4, input.key, sizeof input.key);
    state[12] = counter;
    std::memcpy(state + 13, input.nonce, sizeof input.nonce);
}

// `count` must be 1 to 31, as a count of 0 would shift by 32, which is undefined. For example,
// 0x80000001 rotated by 4 gives 0x00000018.
inline std::uint32_t rotateLeft(std::uint32_t value, int count) {
    return (value << count) | (value >> (32 - count));
}

// Each step reads what the one before it wrote, so the order is fixed. The additions wrap modulo
// 2^32, as the cipher requires.
inline void quarterRound(std::uint32_t* s, int a, int b, int c, int d) {
    s[a] += s[b];
    s[d] = rotateLeft(s[d] ^ s[a], 16);
    s[c] += s[d];
    s[b] = rotateLeft(s[b] ^ s[c], 12);
    s[a] += s[b];
    s[d] = rotateLeft(s[d] ^ s[a], 8);
    s[c] += s[d];
    s[b] = rotateLeft(s[b] ^ s[c], 7);
}

void scalarBlock(const Input& input, std::uint32_t counter, std::uint8_t* out) {
    std::uint32_t initial[16];
    initialState(input, counter, initial);
    std::uint32_t s[16];
    std::memcpy(s, initial, sizeof s);
    for (int round = 0; round < 10; ++round) {
        // Seen as a 4x4 grid filled row by row, these four calls mix the columns.
        quarterRound(s, 0, 4, 8, 12);
        quarterRound(s, 1, 5, 9, 13);
        quarterRound(s, 2, 6, 10, 14);
        quarterRound(s, 3, 7, 11, 15);
        // These four mix the diagonals, one word further right in each row and wrapping round: 1,
        // 6, 11, then 12 rather than 16.
        quarterRound(s, 0, 5, 10, 15);
        quarterRound(s, 1, 6, 11, 12);
        quarterRound(s, 2, 7, 8, 13);
        quarterRound(s, 3, 4, 9, 14);
    }
    // The rounds alone can be run backwards; adding the starting state is what keeps the key from
    // being worked out of the output.
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t word = s[i] + initial[i];
        // Writes the low byte first by shifting, whatever the machine's byte order: 0x11223344
        // becomes 44 33 22 11.
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
}

void scalarBlocks(const Input& input, std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        scalarBlock(input, input.counter + static_cast<std::uint32_t>(i), out + 64 * i);
}

#if defined(TOKENWERK_CHACHA_X86)

// Four blocks side by side: vector i holds word i of each block, one block a lane.
[[gnu::always_inline]] inline __m128i rotate128(__m128i v, int count) {
    // SSE2 has no rotate instruction, so two shifts are joined; `count` must be 1 to 31 here too.
    return _mm_or_si128(_mm_slli_epi32(v, count), _mm_srli_epi32(v, 32 - count));
}

// The same double round for either width: `add`, `xorOp` and `rot` are the vector operations.
#define TOKENWERK_QUARTER(add, xorOp, rot, x, a, b, c, d) \
    x[a] = add(x[a], x[b]);                               \
    x[d] = rot(xorOp(x[d], x[a]), 16);                    \
    x[c] = add(x[c], x[d]);                               \
    x[b] = rot(xorOp(x[b], x[c]), 12);                    \
    x[a] = add(x[a], x[b]);                               \
    x[d] = rot(xorOp(x[d], x[a]), 8);                     \
    x[c] = add(x[c], x[d]);                               \
    x[b] = rot(xorOp(x[b], x[c]), 7);

// Columns first, then diagonals, as in scalarBlock(). Being a macro, it expands inside each caller
// and so under that function's target attribute, and `rot` may be a function or a callable object.
#define TOKENWERK_DOUBLE_ROUND(add, xorOp, rot, x)      \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 0, 4, 8, 12)  \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 1, 5, 9, 13)  \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 2, 6, 10, 14) \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 3, 7, 11, 15) \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 0, 5, 10, 15) \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 1, 6, 11, 12) \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 2, 7, 8, 13)  \
    TOKENWERK_QUARTER(add, xorOp, rot, x, 3, 4, 9, 14)

// Writes 256 bytes: the blocks for `counter` to `counter + 3`.
void sse2FourBlocks(const Input& input, std::uint32_t counter, std::uint8_t* out) {
    std::uint32_t state[16];
    initialState(input, counter, state);
    __m128i initial[16], x[16];
    for (int i = 0; i < 16; ++i) initial[i] = _mm_set1_epi32(static_cast<int>(state[i]));
    // Only the counter word differs between lanes: a counter of 5 gives 5, 6, 7, 8.
    initial[12] = _mm_add_epi32(initial[12], _mm_setr_epi32(0, 1, 2, 3));
    for (int i = 0; i < 16; ++i) x[i] = initial[i];
    for (int round = 0; round < 10; ++round) {
        TOKENWERK_DOUBLE_ROUND(_mm_add_epi32, _mm_xor_si128, rotate128, x)
    }
    // `initial` already holds the per-lane counters, so each block gets back its own starting
    // state.
    for (int i = 0; i < 16; ++i) x[i] = _mm_add_epi32(x[i], initial[i]);
    // Transpose each group of four words: lane j of words 4g..4g+3 becomes bytes 16g.. of block j.
    for (int g = 0; g < 4; ++g) {
        // For g = 0, t0 holds words 0 and 1 of block 0, then of block 1, and t2 holds words 2 and
        // 3 likewise. Joining their low halves gives words 0-3 of block 0, and their high halves
        // those of block 1; t1 and t3 do the same for blocks 2 and 3.
        const __m128i t0 = _mm_unpacklo_epi32(x[4 * g], x[4 * g + 1]);
        const __m128i t1 = _mm_unpackhi_epi32(x[4 * g], x[4 * g + 1]);
        const __m128i t2 = _mm_unpacklo_epi32(x[4 * g + 2], x[4 * g + 3]);
        const __m128i t3 = _mm_unpackhi_epi32(x[4 * g + 2], x[4 * g + 3]);
        auto* at = out + 16 * g;
        // Unaligned stores, as `out` may have any alignment. x86 stores words low byte first,
        // which matches the scalar output.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi64(t0, t2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 64), _mm_unpackhi_epi64(t0, t2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 128), _mm_unpacklo_epi64(t1, t3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 192), _mm_unpackhi_epi64(t1, t3));
    }
}

// With a count of 7, one batch makes blocks 0-3, and the scalar code makes the other three from
// counter + 4 at out + 256.
void sse2Blocks(const Input& input, std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    for (; done + 4 <= count; done += 4)
        sse2FourBlocks(input, input.counter + static_cast<std::uint32_t>(done), out + 64 * done);
    // A copy with only the counter changed, so that the narrower path continues exactly where the
    // batches stopped.
    Input rest = input;
    rest.counter += static_cast<std::uint32_t>(done);
    scalarBlocks(rest, out + 64 * done, count - done);
}

#if defined(TOKENWERK_CHACHA_AVX2)
// Eight blocks side by side, as above, with one byte shuffle for each rotation by 16 or 8. The
// masks are read through a pointer the compiler cannot see through: knowing them, it would make
// the rotation by 16 two word shuffles, and keep both masks in registers the state needs.
alignas(32) constexpr std::uint8_t kRotationMasks[2][32] = {
    {2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,
     2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13},
    {3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14,
     3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14}};

// Called with the counts 16, 12, 8 and 7. The first mask serves 16 and the second 8; the other two
// fall through to a pair of shifts. The aligned loads depend on the alignas(32) of kRotationMasks.
struct Avx2Rotate {
    const __m256i* masks;
    __attribute__((target("avx2"), always_inline)) __m256i operator()(__m256i v, int count) const {
        if (count == 16) return _mm256_shuffle_epi8(v, _mm256_load_si256(masks));
        if (count == 8) return _mm256_shuffle_epi8(v, _mm256_load_si256(masks + 1));
        return _mm256_or_si256(_mm256_slli_epi32(v, count), _mm256_srli_epi32(v, 32 - count));
    }
};

// Writes 512 bytes, and may run only on a processor with AVX2.
__attribute__((target("avx2"))) void avx2EightBlocks(const Input& input, std::uint32_t counter,
                                                     std::uint8_t* out) {
    std::uint32_t state[16];
    initialState(input, counter, state);
    __m256i initial[16], x[16];
    for (int i = 0; i < 16; ++i) initial[i] = _mm256_set1_epi32(static_cast<int>(state[i]));
    initial[12] = _mm256_add_epi32(initial[12], _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int i = 0; i < 16; ++i) x[i] = initial[i];
    const __m256i* masks = reinterpret_cast<const __m256i*>(kRotationMasks);
    // Emits no instruction, but the "+r" operand tells the compiler that `masks` may have changed,
    // so it cannot assume what the pointer leads to.
    __asm__("" : "+r"(masks));
    const Avx2Rotate rotate256{masks};
    for (int round = 0; round < 10; ++round) {
        TOKENWERK_DOUBLE_ROUND(_mm256_add_epi32, _mm256_xor_si256, rotate256, x)
    }
    for (int i = 0; i < 16; ++i) x[i] = _mm256_add_epi32(x[i], initial[i]);
    // Transpose each group of eight words: lane j of words 8h..8h+7 becomes bytes 32h.. of block j.
    for (int h = 0; h < 2; ++h) {
        const __m256i* w = x + 8 * h;
        // AVX2 unpacks work within each 128-bit half separately: the low half interleaves lanes
        // 0-3 and the high half lanes 4-7. That is why blocks k and k + 4 end up sharing a vector.
        const __m256i t0 = _mm256_unpacklo_epi32(w[0], w[1]);
        const __m256i t1 = _mm256_unpackhi_epi32(w[0], w[1]);
        const __m256i t2 = _mm256_unpacklo_epi32(w[2], w[3]);
        const __m256i t3 = _mm256_unpackhi_epi32(w[2], w[3]);
        const __m256i t4 = _mm256_unpacklo_epi32(w[4], w[5]);
        const __m256i t5 = _mm256_unpackhi_epi32(w[4], w[5]);
        const __m256i t6 = _mm256_unpacklo_epi32(w[6], w[7]);
        const __m256i t7 = _mm256_unpackhi_epi32(w[6], w[7]);
        // u_k: words 0-3 (or 4-7) of blocks k (low half) and k + 4 (high half).
        const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u4 = _mm256_unpacklo_epi64(t4, t6);
        const __m256i u1 = _mm256_unpackhi_epi64(t0, t2), u5 = _mm256_unpackhi_epi64(t4, t6);
        const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u6 = _mm256_unpacklo_epi64(t5, t7);
        const __m256i u3 = _mm256_unpackhi_epi64(t1, t3), u7 = _mm256_unpackhi_epi64(t5, t7);
        const __m256i low[4] = {u0, u1, u2, u3};
        const __m256i high[4] = {u4, u5, u6, u7};
        // Selector 0x20 joins the two low halves, giving eight words of block k; 0x31 joins the
        // high halves for block k + 4. With k = 1 and h = 1 they land at bytes 96 and 352.
        for (int k = 0; k < 4; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64 * k + 32 * h),
                                _mm256_permute2x128_si256(low[k], high[k], 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64 * (k + 4) + 32 * h),
                                _mm256_permute2x128_si256(low[k], high[k], 0x31));
        }
    }
}

// A count of 13 becomes eight blocks here, four by SSE2 and one by the scalar code.
__attribute__((target("avx2"))) void avx2Blocks(const Input& input, std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    for (; done + 8 <= count; done += 8)
        avx2EightBlocks(input, input.counter + static_cast<std::uint32_t>(done), out + 64 * done);
    Input rest = input;
    rest.counter += static_cast<std::uint32_t>(done);
    sse2Blocks(rest, out + 64 * done, count - done);
}

#if defined(TOKENWERK_CHACHA_AVX512)
// Sixteen blocks side by side, one a lane of each of the 32 registers' worth of state: every
// rotation is one instruction (vprold) and nothing leaves the registers.
__attribute__((target("avx512f"), always_inline)) inline __m512i rotate512(__m512i v, int count) {
    // The rotate intrinsic takes its count as an immediate, so each one needs its own call. The
    // default stands for 7, the only other count the rounds use; a new count would need its own
    // case.
    switch (count) {
        case 16:
            return _mm512_rol_epi32(v, 16);
        case 12:
            return _mm512_rol_epi32(v, 12);
        case 8:
            return _mm512_rol_epi32(v, 8);
        default:
            return _mm512_rol_epi32(v, 7);
    }
}

// Writes 1024 bytes, and may run only on a processor with AVX-512F.
__attribute__((target("avx512f"))) void avx512SixteenBlocks(const Input& input, std::uint32_t counter,
                                                            std::uint8_t* out) {
    std::uint32_t state[16];
    initialState(input, counter, state);
    __m512i initial[16], x[16];
    for (int i = 0; i < 16; ++i) initial[i] = _mm512_set1_epi32(static_cast<int>(state[i]));
    initial[12] = _mm512_add_epi32(initial[12],
                                   _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    for (int i = 0; i < 16; ++i) x[i] = initial[i];
    for (int round = 0; round < 10; ++round) {
        TOKENWERK_DOUBLE_ROUND(_mm512_add_epi32, _mm512_xor_si512, rotate512, x)
    }
    for (int i = 0; i < 16; ++i) x[i] = _mm512_add_epi32(x[i], initial[i]);
    // Transpose: first within each 128-bit lane, so that lane L of rows[g][r] holds words
    // 4g..4g+3 of block 4L + r; then the lanes, so that block 4L + r gathers its four groups.
    __m512i rows[4][4];
    for (int g = 0; g < 4; ++g) {
        const __m512i* w = x + 4 * g;
        const __m512i t0 = _mm512_unpacklo_epi32(w[0], w[1]);
        const __m512i t1 = _mm512_unpackhi_epi32(w[0], w[1]);
        const __m512i t2 = _mm512_unpacklo_epi32(w[2], w[3]);
        const __m512i t3 = _mm512_unpackhi_epi32(w[2], w[3]);
        rows[g][0] = _mm512_unpacklo_epi64(t0, t2);
        rows[g][1] = _mm512_unpackhi_epi64(t0, t2);
        rows[g][2] = _mm512_unpacklo_epi64(t1, t3);
        rows[g][3] = _mm512_unpackhi_epi64(t1, t3);
    }
    for (int r = 0; r < 4; ++r) {
        // 0x44 takes lanes 0 and 1 of both operands, and 0xEE lanes 2 and 3. So b0 holds groups 0
        // and 1 for blocks r and 4 + r, and b2 holds groups 2 and 3 for the same blocks.
        const __m512i b0 = _mm512_shuffle_i32x4(rows[0][r], rows[1][r], 0x44);
        const __m512i b1 = _mm512_shuffle_i32x4(rows[0][r], rows[1][r], 0xEE);
        const __m512i b2 = _mm512_shuffle_i32x4(rows[2][r], rows[3][r], 0x44);
        const __m512i b3 = _mm512_shuffle_i32x4(rows[2][r], rows[3][r], 0xEE);
        // 0x88 picks lanes 0 and 2 of each operand and 0xDD lanes 1 and 3, which puts the four
        // groups of one block in order.
        const __m512i lanes[4] = {_mm512_shuffle_i32x4(b0, b2, 0x88), _mm512_shuffle_i32x4(b0, b2, 0xDD),
                                  _mm512_shuffle_i32x4(b1, b3, 0x88), _mm512_shuffle_i32x4(b1, b3, 0xDD)};
        // Lane 2 with r = 3 is block 11, stored at byte 704.
        for (int lane = 0; lane < 4; ++lane) _mm512_storeu_si512(out + 64 * (4 * lane + r), lanes[lane]);
    }
}

// A count of 31 splits into 16, 8, 4 and 3 blocks, one share for each path.
__attribute__((target("avx512f"))) void avx512Blocks(const Input& input, std::uint8_t* out,
                                                     std::size_t count) {
    std::size_t done = 0;
    for (; done + 16 <= count; done += 16)
        avx512SixteenBlocks(input, input.counter + static_cast<std::uint32_t>(done), out + 64 * done);
    Input rest = input;
    rest.counter += static_cast<std::uint32_t>(done);
    avx2Blocks(rest, out + 64 * done, count - done);
}

#endif
#endif

#undef TOKENWERK_DOUBLE_ROUND
#undef TOKENWERK_QUARTER

#endif

}  // namespace

// Both the build and the processor must agree: a path that was compiled out gives false even where
// the processor could run it.
bool supported(Path path) {
    switch (path) {
        case Path::Scalar:
            return true;
#if defined(TOKENWERK_CHACHA_X86)
        case Path::Sse2:
            return true;
        case Path::Avx2: {
#if defined(TOKENWERK_CHACHA_AVX2)
            return processorFeatures().avx2;
#else
            return false;
#endif
        }
        case Path::Avx512: {
#if defined(TOKENWERK_CHACHA_AVX512)
            return processorFeatures().avx512f;
#else
            return false;
#endif
        }
#else
        default:
            return false;
#endif
    }
    return false;
}

// Tries the widest path first. The static makes the choice once, on the first call, and C++ makes
// that initialization thread-safe.
Path fastestPath() {
    static const Path chosen = supported(Path::Avx512) ? Path::Avx512
                               : supported(Path::Avx2) ? Path::Avx2
                               : supported(Path::Sse2) ? Path::Sse2
                                                       : Path::Scalar;
    return chosen;
}

// Does not ask supported(), so the caller must do so before naming a vector path. A path that was
// compiled out falls through to the scalar code, which gives the same bytes more slowly.
void blocks(Path path, const Input& input, std::uint8_t* out, std::size_t count) {
#if defined(TOKENWERK_CHACHA_X86)
#if defined(TOKENWERK_CHACHA_AVX512)
    if (path == Path::Avx512) return avx512Blocks(input, out, count);
#endif
#if defined(TOKENWERK_CHACHA_AVX2)
    if (path == Path::Avx2) return avx2Blocks(input, out, count);
#endif
    if (path == Path::Sse2) return sse2Blocks(input, out, count);
#endif
    (void)path;
    scalarBlocks(input, out, count);
}

void blocks(const Input& input, std::uint8_t* out, std::size_t count) {
    blocks(fastestPath(), input, out, count);
}

}  // namespace chacha20
