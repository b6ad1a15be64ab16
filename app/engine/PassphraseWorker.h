#pragma once

#include <utility>

#include "app/engine/GenerationWorker.h"
#include "core/engine/PassphraseJob.h"

// The worker of a passphrase job, on the options (and the words) taken when the job was asked for.
class PassphraseWorker : public GenerationWorker {
  public:
    explicit PassphraseWorker(PassphraseJobOptions options) : options_(std::move(options)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runPassphraseJob(options_, source, *this); }

  private:
    const PassphraseJobOptions options_;
};
