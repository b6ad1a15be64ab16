#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Where a job's text goes as it is made: every value followed by CR LF, handed over in pieces of
// whole values, so a caller that prints or saves them needs no room for the whole text. It takes
// the next piece and returns false when nothing more can be taken (the job then ends as after a
// stop).
using JobOutput = std::function<bool(std::string_view piece)>;

// How a caller wants a piece of job text converted before it takes it (the command line tool's
// terminal lines or JSON elements): appends the converted form of the piece's values to `out`. It
// must be safe to call from several threads at once: a job made in parts converts each piece on
// the thread that made it, so the job's own thread only writes.
using PieceConversion = std::function<void(std::string_view piece, std::string& out)>;

// A streaming destination: each piece converted (`convert`; empty: as it is), then written.
struct ConvertingOutput {
    PieceConversion convert;
    JobOutput write;
};

// A job's text as it grows: either all of it, returned at the end, or pieces of about
// kChunkBytes, each passed to a JobOutput as soon as it is full.
class JobText {
  public:
    // Small enough to stay in the processor's cache between being made and being written.
    static constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

    // The whole text, `expectedBytes` reserved up front.
    explicit JobText(std::size_t expectedBytes);
    // Pieces to `output`, converted by `convert` if there is one; a job that makes fewer than a
    // piece's bytes reserves only those.
    explicit JobText(const JobOutput& output, std::size_t expectedBytes = kChunkBytes,
                     const PieceConversion* convert = nullptr);

    void append(std::string_view value) {
        text_.append(value);
        text_.append("\r\n");
        if (output_ && text_.size() >= kChunkBytes) flush();
    }
    // Whole values, each already followed by CR LF (a piece another thread made), with their
    // conversion when the output wants one: handed on as they are when streaming.
    void appendLines(std::string_view lines, std::string_view converted);
    const PieceConversion* conversion() const { return convert_; }
    // False once the output has refused a piece.
    bool good() const { return good_; }
    // Hands over what is left (streaming); returns the whole text otherwise.
    std::string finish();

  private:
    void flush();

    std::string text_;
    const JobOutput* output_ = nullptr;
    const PieceConversion* convert_ = nullptr;
    std::string converted_;
    bool good_ = true;
};

// Reserves the whole text of a job up front. A large job's text is written once, front to back, so
// where the system allows it the memory is backed by large pages: 100 MB in 4 KB pages costs some
// 25,000 page faults, a fifth of the biggest password job.
void reserveJobOutput(std::string& text, std::size_t bytes);
