#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The values a job has emitted, for its duplicate test: each is a slice of the job's output
// text, so nothing is copied; lookups are by hash, never a scan of everything produced.
class ProducedSet {
  public:
    explicit ProducedSet(const std::string& output) : output_(output) {}

    bool contains(std::string_view value) const {
        if (entries_.empty()) return false;
        const std::size_t hash = std::hash<std::string_view>{}(value);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Entry& e = entries_[i];
            if (e.length < 0) return false;
            if (e.hash == hash && view(e) == value) return true;
        }
    }
    // Records the value that ends at the current end of the output, `length` bytes long.
    void add(std::size_t offset, std::int32_t length) {
        if ((count_ + 1) * 2 > entries_.size()) grow();
        insert(Entry{std::hash<std::string_view>{}(std::string_view(output_).substr(offset, length)), offset,
                     length});
        ++count_;
    }

  private:
    struct Entry {
        std::size_t hash = 0;
        std::size_t offset = 0;
        std::int32_t length = -1;  // -1: empty slot
    };
    std::string_view view(const Entry& e) const {
        return std::string_view(output_).substr(e.offset, static_cast<std::size_t>(e.length));
    }
    void insert(const Entry& entry) {
        std::size_t i = entry.hash & mask_;
        while (entries_[i].length >= 0) i = (i + 1) & mask_;
        entries_[i] = entry;
    }
    void grow() {
        std::vector<Entry> old = std::move(entries_);
        entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
        mask_ = entries_.size() - 1;
        for (const Entry& e : old)
            if (e.length >= 0) insert(e);
    }

    const std::string& output_;
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};
