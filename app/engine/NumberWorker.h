#pragma once

#include <utility>

#include "app/engine/GenerationWorker.h"
#include "core/engine/NumberJob.h"

// The worker of a number job, on the options taken when the job was asked for.
class NumberWorker : public GenerationWorker {
  public:
    explicit NumberWorker(NumberJobOptions options) : options_(std::move(options)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runNumberJob(options_, source, *this); }

  private:
    const NumberJobOptions options_;
};
