#pragma once

#include <utility>

#include "app/engine/GenerationWorker.h"
#include "core/engine/PasswordJob.h"

// The worker of a password job, on the options taken when the job was asked for.
class PasswordWorker : public GenerationWorker {
  public:
    explicit PasswordWorker(PasswordJobOptions options) : options_(std::move(options)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runPasswordJob(options_, source, *this); }

  private:
    const PasswordJobOptions options_;
};
