#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/engine/JobHost.h"
#include "core/engine/JobOutput.h"
#include "core/engine/ProducedSet.h"
#include "core/engine/RandomSource.h"

// How a large job drawn from the secure source shares out its work: `parts` threads make pieces of
// it side by side, each from its own independently keyed secure source, while the job's own
// thread writes the finished pieces in order (0: as below). Tests choose the count and
// may split small jobs into small pieces; the exact generator's jobs are never split, so their
// draws stay the description's.
struct JobSplit {
    // By default one part a core, up to four: four make text faster than the job's thread can
    // write it (measured: the largest job to a file took 53 ms with three or four parts, 61 ms
    // with fifteen, whose threads only compete for the memory the writing needs).
    static constexpr unsigned kMostDefaultParts = 4;
    unsigned parts = 0;
    // About 256 KB of text a piece: small enough to stay in the cache between being made and
    // written, large enough that the job's thread writes in large steps.
    std::size_t pieceBytes = std::size_t{256} << 10;
    // Smaller jobs are made on the job's thread alone: starting threads costs more than they take.
    std::size_t smallestSplitJob = std::size_t{1} << 20;

    unsigned resolved() const {
        if (parts != 0) return parts;
        const unsigned cores = std::thread::hardware_concurrency();
        return cores == 0 ? 1 : std::min(cores, kMostDefaultParts);
    }
};

// What a job tells the driver below: how to build its values, and what to ask when a value that
// came before cannot be avoided.
struct PartedJob {
    std::int32_t total = 0;          // values
    std::size_t longestValue = 0;    // characters, without CR LF
    bool excludeDuplicates = false;  // no value twice in the whole job
    const char* duplicateQuestion = nullptr;
    int rebuildAttempts = 50;
};

// A value built while duplicates are excluded: a repeat is built again (up to `attempts` times);
// if it stays a repeat, the host is asked once whether to go on. False when the job must end.
template <class Rebuild>
bool admitDistinct(ProducedSet& produced, Digest128& digest, std::string_view& value, Rebuild rebuild,
                   const PartedJob& job, JobHost& host, bool& questionAsked) {
    if (!produced.contains(digest)) return true;
    bool isNew = false;
    for (int attempt = 0; attempt < job.rebuildAttempts && !isNew; ++attempt) {
        value = rebuild();
        if (host.stopRequested()) return false;
        digest = produced.digestOf(value);
        isNew = !produced.contains(digest);
    }
    if (!isNew && !questionAsked) {
        questionAsked = true;
        if (!host.confirm(job.duplicateQuestion)) return false;
    }
    return true;
}

namespace jobparts {

// A piece of the job: a run of consecutive values with CR LF after each, where each ends, and
// (duplicates excluded) each one's digest. Piece `index` may take the slot once piece
// `index - slots` has been written.
struct Slot {
    std::string text, converted;
    std::vector<std::uint32_t> ends;
    std::vector<Digest128> digests;
    std::int64_t allowed = 0;      // the piece that may take the slot next
    std::int64_t ready = -1;       // the piece the slot holds, finished
    std::condition_variable free;  // the part that waits for the slot: one at most
};

// Makes the next `count` values into `slot`, converted if the output wants it. Without a duplicate
// test (after which the job's thread may still replace a value) the slot keeps only the converted
// text: the job text is made in `scratch`, the part's own.
template <class Builder>
void makePiece(Builder& builder, const ProducedSet* produced, const PieceConversion* convert,
               std::int32_t count, Slot& slot, std::string& scratch) {
    std::string& text = convert && !produced ? scratch : slot.text;
    text.clear();
    slot.converted.clear();
    slot.ends.clear();
    slot.digests.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view value = builder.build();
        text.append(value);
        text.append("\r\n");
        if (produced) {
            slot.ends.push_back(static_cast<std::uint32_t>(text.size()));
            slot.digests.push_back(produced->digestOf(value));
        }
    }
    if (convert) (*convert)(text, slot.converted);
}

}  // namespace jobparts

// Whether a job of `job.total` values is worth splitting into parts. The size first: counting the
// cores reads a file of the system, a cost a short run need not pay.
inline bool worthSplitting(const PartedJob& job, JobSplit split) {
    return static_cast<std::size_t>(std::max(job.total, 0)) * (job.longestValue + 2) >=
               split.smallestSplitJob &&
           split.resolved() > 1;
}

// Runs a job in parts. `makeBuilder(SecureRandom&)` returns a ready builder (a unique_ptr) whose
// build() makes the next value; `own` is the job's own builder, on `source`, which draws again
// any value that repeats one before it (so every duplicate test is exact across parts). The
// host is called from this thread only: progress and the stop flag between pieces.
template <class Builder, class MakeBuilder>
void runInParts(const PartedJob& job, SecureRandom& source, Builder& own, MakeBuilder makeBuilder,
                JobHost& host, JobText& text, JobSplit split) {
    using jobparts::Slot;
    const std::int32_t total = job.total;
    const auto perPiece =
        static_cast<std::int32_t>(std::max<std::size_t>(1, split.pieceBytes / (job.longestValue + 2)));
    const std::int64_t pieces = (static_cast<std::int64_t>(total) + perPiece - 1) / perPiece;
    const auto piecesOf = [&](std::int64_t piece) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(perPiece, total - piece * perPiece));
    };
    std::optional<ProducedSet> produced;
    if (job.excludeDuplicates) produced.emplace(static_cast<std::size_t>(total));
    const ProducedSet* digests = produced ? &*produced : nullptr;

    const unsigned parts = static_cast<unsigned>(std::min<std::int64_t>(split.resolved(), pieces));
    // A slot or two more than parts: a part need not wait while the job's thread writes.
    std::vector<Slot> slots(parts + 2);
    for (std::size_t s = 0; s < slots.size(); ++s) slots[s].allowed = static_cast<std::int64_t>(s);
    // Only the job's thread waits for a piece, and each part for its own slot: no wake-up is in vain.
    std::mutex mutex;
    std::condition_variable pieceReady;
    std::int64_t nextPiece = 0;
    std::int64_t writing = 0;  // the piece the job's thread waits for
    bool stop = false, failed = false;
    const chacha20::Path path = source.path();
    const PieceConversion* convert = text.conversion();

    const auto work = [&] {
        try {
            SecureRandom random(path);
            const auto builder = makeBuilder(random);
            std::string scratch;
            for (;;) {
                std::unique_lock lock(mutex);
                if (stop || nextPiece >= pieces) return;
                const std::int64_t piece = nextPiece++;
                Slot& slot = slots[static_cast<std::size_t>(piece) % slots.size()];
                slot.free.wait(lock, [&] { return stop || slot.allowed == piece; });
                if (stop) return;
                lock.unlock();
                jobparts::makePiece(*builder, digests, convert, piecesOf(piece), slot, scratch);
                lock.lock();
                slot.ready = piece;
                if (piece == writing) pieceReady.notify_one();
            }
        } catch (const std::bad_alloc&) {
            // The job's own thread makes what is left.
            const std::lock_guard lock(mutex);
            failed = true;
            pieceReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned p = 0; p < parts; ++p) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work, else this one.
    }
    const auto stopWorkers = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        for (Slot& slot : slots) slot.free.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
    };

    // A written piece's slot goes to the piece that comes as many slots later.
    const auto releaseSlot = [&](std::int64_t piece, Slot* slot) {
        if (threads.empty()) return;
        const std::lock_guard lock(mutex);
        slot->ready = -1;
        slot->allowed = piece + static_cast<std::int64_t>(slots.size());
        slot->free.notify_one();
    };

    bool questionAsked = false;
    Slot local;
    std::string localScratch;
    for (std::int64_t piece = 0; piece < pieces; ++piece) {
        Slot* slot = &slots[static_cast<std::size_t>(piece) % slots.size()];
        if (!threads.empty()) {
            std::unique_lock lock(mutex);
            writing = piece;
            pieceReady.wait(lock, [&] { return failed || slot->ready == piece; });
            if (slot->ready != piece) {
                lock.unlock();
                stopWorkers();
            }
        }
        if (threads.empty()) {
            jobparts::makePiece(own, digests, convert, piecesOf(piece), local, localScratch);
            slot = &local;
        }
        host.setProgressPosition(static_cast<std::int32_t>(piece * perPiece));
        if (host.stopRequested()) break;
        if (!produced) {
            text.appendLines(slot->text, slot->converted);
        } else {
            // Most pieces repeat nothing: their digests go in and the piece out whole, converted
            // where it was made. From the first repeat on, value by value.
            const std::vector<std::uint32_t>& ends = slot->ends;
            const auto valueAt = [slot, &ends](std::size_t i) {
                const std::size_t start = i == 0 ? 0 : ends[i - 1];
                return std::string_view(slot->text.data() + start, ends[i] - start - 2);
            };
            std::size_t fresh = 0;
            while (fresh < ends.size() && !produced->contains(slot->digests[fresh]))
                produced->add(slot->digests[fresh++]);
            if (fresh == ends.size()) {
                text.appendLines(slot->text, slot->converted);
                if (!text.good()) break;
                releaseSlot(piece, slot);
                continue;
            }
            for (std::size_t i = 0; i < fresh; ++i) text.append(valueAt(i));
            bool goOn = true;
            for (std::size_t i = fresh; i < ends.size() && goOn; ++i) {
                std::string_view value = valueAt(i);
                Digest128 digest = slot->digests[i];
                goOn = admitDistinct(
                    *produced, digest, value, [&own] { return own.build(); }, job, host, questionAsked);
                if (goOn) {
                    text.append(value);
                    produced->add(digest);
                }
            }
            if (!goOn) break;
        }
        if (!text.good()) break;
        releaseSlot(piece, slot);
    }
    stopWorkers();
}
