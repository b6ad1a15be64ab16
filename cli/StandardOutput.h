#pragma once

#include <array>
#include <iosfwd>
#include <streambuf>

// The tool's standard output as a stream buffer that checks every write: the first failure (a full
// disk, a closed descriptor, a reader that went away) is kept with the system's error number, and
// nothing more is written after it, so the tool can stop early and say why.
class StandardOutput final : public std::streambuf {
  public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // The system's error number of the first failed write; 0 while every write succeeded.
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

  private:
    bool writeAll(const char* data, std::size_t size);
    bool drain();

    std::array<char, 1 << 16> buffer_;  // written before it is read: left unset, its pages untouched
    std::size_t used_ = 0;              // how far the buffer was ever filled
    int error_ = 0;
};

// Flushes `out`, whose buffer is `output`; after a failed write, reports it on `err` and returns
// the failure exit code, else `code`.
int finishStandardOutput(std::ostream& out, const StandardOutput& output, std::ostream& err, int code);
