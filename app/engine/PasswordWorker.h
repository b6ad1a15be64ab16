#pragma once

#include "app/engine/GenerationWorker.h"
#include "core/JobOptions.h"

// The worker of a password job; the options are copied when the job is created.
class PasswordWorker : public GenerationWorker {
  public:
    explicit PasswordWorker(const AppSettings& settings) : options_(passwordJobOptions(settings)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runPasswordJob(options_, source, *this); }

  private:
    const PasswordJobOptions options_;
};
