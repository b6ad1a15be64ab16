#pragma once

#include "app/engine/GenerationWorker.h"
#include "core/engine/PasswordJob.h"

// The worker of a password job; the options are copied when the job is created.
class CPasswordThread : public GenerationWorker {
  public:
    explicit CPasswordThread(const AppSettings& settings) : options_(PasswordJobOptions::from(settings)) {}

  protected:
    std::string runJob(IndexSource& source) override { return runPasswordJob(options_, source, *this); }

  private:
    const PasswordJobOptions options_;
};
