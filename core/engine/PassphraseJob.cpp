/*
 * Builds passphrases by drawing words from a list and joins them into a job's text, either
 * returned whole or handed to an output. Both entry points make a text, run a temporary builder
 * over it and then finish the text. The builder draws, assembles and, when duplicates are
 * excluded, compares digests before a passphrase is appended. A stop request, a declined question
 * or a failed text ends the loop early, and what was appended before that still gets finished.
 */
#include "core/engine/PassphraseJob.h"

#include <algorithm>
#include <optional>

#include "core/engine/GeneratorLimits.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/ProducedSet.h"
#include "core/engine/SetEditing.h"
#include "core/platform/LockedMemory.h"

namespace {

class PassphraseBuilder {
  public:
    PassphraseBuilder(const PassphraseJobOptions& options, IndexSource& source, JobHost& host, JobText& text)
        : options_(options),
          source_(source),
          host_(host),
          text_(text),
          wordCount_(kPassphraseWordsRange.clamp(options.rules.wordCount)) {
        // A negative count is raised to zero before the cast, which would otherwise turn it into a
        // huge size.
        if (options.excludeDuplicatePasswords)
            produced_.emplace(static_cast<std::size_t>(std::max(options.count, 0)));
        // The words as the passphrase shows them, so the job never changes case per draw.
        for (const std::string& word : options.words->words)
            shown_.push_back(options.rules.capitalize ? capitalized(word) : word);
    }

    // The last passphrase and the draws that made it leave no copy behind in freed memory.
    ~PassphraseBuilder() {
        wipeBytes(passphrase_.data(), passphrase_.capacity());
        wipeBytes(drawn_.data(), drawn_.capacity() * sizeof(std::int64_t));
    }
    PassphraseBuilder(const PassphraseBuilder&) = delete;
    PassphraseBuilder& operator=(const PassphraseBuilder&) = delete;

    void run() {
        const std::int32_t total = std::max(options_.count, 0);
        host_.setProgressRange(total);
        host_.setProgressPosition(0);
        // With no words there is nothing to index, so the job ends before build() could draw from
        // a list of size zero.
        if (shown_.empty()) {
            host_.setProgressPosition(total);
            return;
        }
        bool questionAsked = false;
        for (std::int32_t n = 0; n < total; ++n) {
            host_.setProgressPosition(n);
            if (host_.stopRequested()) break;
            build();
            if (produced_ && !isNew()) {
                bool found = false;
                for (int attempt = 0; attempt < kPasswordRebuildAttempts && !found; ++attempt) {
                    if (host_.stopRequested()) return host_.setProgressPosition(total);
                    build();
                    found = isNew();
                }
                // Asked at most once a job. After a yes, later duplicates still get their retries,
                // and the last attempt is then appended even though it repeats.
                if (!found && !questionAsked) {
                    questionAsked = true;
                    if (!host_.confirm(kDuplicatePasswordsQuestion)) break;
                }
            }
            text_.append(passphrase_);
            // digest_ belongs to the passphrase just appended, because isNew() ran after the
            // latest build().
            if (produced_) produced_->add(digest_);
            if (!text_.good()) break;
        }
        host_.setProgressPosition(total);
    }

  private:
    // The words first, then where the digit goes (a word, and before or after it), then the digit.
    void build() {
        const auto listSize = static_cast<std::int64_t>(shown_.size());
        drawn_.resize(static_cast<std::size_t>(wordCount_));
        for (std::int64_t& index : drawn_) index = source_.scaled(listSize);
        // Matches no place in the loop below, so no digit is added unless one is drawn.
        std::int64_t digitPlace = -1;
        char digit = 0;
        if (options_.rules.addDigit) {
            // Two places a word: 2i before word i, 2i + 1 after it. With four words, place 5 is i
            // = 2, right after the third word and ahead of the next separator.
            digitPlace = source_.scaled(2 * static_cast<std::int64_t>(wordCount_));
            digit = static_cast<char>('0' + source_.scaled(10));
        }
        passphrase_.clear();
        for (std::int32_t i = 0; i < wordCount_; ++i) {
            if (i > 0) passphrase_ += options_.rules.separator;
            if (digitPlace == 2 * i) passphrase_ += digit;
            passphrase_ += shown_[static_cast<std::size_t>(drawn_[static_cast<std::size_t>(i)])];
            if (digitPlace == 2 * i + 1) passphrase_ += digit;
        }
    }

    // Only tests and leaves the digest in digest_; run() records it once the passphrase is
    // accepted, so rejected attempts are never added.
    bool isNew() {
        digest_ = produced_->digestOf(passphrase_);
        return !produced_->contains(digest_);
    }

    const PassphraseJobOptions& options_;
    IndexSource& source_;
    JobHost& host_;
    JobText& text_;
    const std::int32_t wordCount_;
    std::vector<std::string> shown_;
    std::vector<std::int64_t> drawn_;
    std::string passphrase_;
    std::optional<ProducedSet> produced_;
    Digest128 digest_;
};

}  // namespace

std::string capitalized(std::string_view word) {
    std::string shown(word);
    // Only the first byte is replaced; the check keeps an empty word from being indexed.
    if (!shown.empty()) shown[0] = upperCase1252(shown.substr(0, 1))[0];
    return shown;
}

std::string runPassphraseJob(const PassphraseJobOptions& options, IndexSource& source, JobHost& host) {
    JobText text(static_cast<std::size_t>(std::max(options.count, 0)) * 64);
    // The temporary builder dies at the end of this statement, so its buffers are wiped before the
    // text is finished.
    PassphraseBuilder(options, source, host, text).run();
    return text.finish();
}

void runPassphraseJob(const PassphraseJobOptions& options, IndexSource& source, JobHost& host,
                      const JobOutput& output) {
    JobText text(output);
    PassphraseBuilder(options, source, host, text).run();
    text.finish();
}
