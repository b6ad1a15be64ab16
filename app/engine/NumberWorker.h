#pragma once

#include "app/engine/GenerationWorker.h"
#include "core/JobOptions.h"

// The worker of a number job; the options are copied when the job is created.
class NumberWorker : public GenerationWorker {
  public:
    explicit NumberWorker(const AppSettings& settings) : options_(numberJobOptions(settings)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runNumberJob(options_, source, *this); }

  private:
    const NumberJobOptions options_;
};
