// A settings.dat the reader accepts drives a small password job and a small number job: whatever
// the file holds, the jobs stay within the model's ranges and never emit a NUL byte or a line
// break inside a value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/RandomSource.h"
#include "core/storage/SettingsFile.h"

namespace {

// Says Yes to every question so that the duplicate paths run to their end.
class AgreeingHost final : public JobHost {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return true; }
    void setProgressRange(std::int32_t) override {}
    void setProgressPosition(std::int32_t) override {}
    bool stopRequested() override { return false; }
};

// Checks every CR LF terminated line of a job's text; traps on the first that is wrong.
template <class Check>
void checkLines(std::string_view text, Check check) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
        if (!check(text.substr(start, end - start))) __builtin_trap();
    if (start != text.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SavedSettings settings;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (parseSettings(bytes, settings) != SettingsParse::Ok) return 0;
    if (!kPasswordLengthRange.contains(settings.passwordLength) ||
        !kNumberDigitsRange.contains(settings.numberDigits) ||
        !kLowerLimitRange.contains(settings.lowerLimit) || !kUpperLimitRange.contains(settings.upperLimit))
        __builtin_trap();

    AgreeingHost host;
    RandomSource source;
    source.seed(static_cast<std::int32_t>(size));
    const auto length = static_cast<std::size_t>(settings.passwordLength);
    checkLines(runPasswordJob(passwordJobOptions(settings, 3), source, host), [&](std::string_view line) {
        return line.size() == length &&
               line.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
    });

    for (const std::int32_t mode : {1, 0}) {
        checkLines(runNumberJob(numberJobOptions(settings, 3, mode == 1), source, host),
                   [&](std::string_view line) {
                       if (line.empty() || line.size() > static_cast<std::size_t>(kNumberDigitsRange.high))
                           return false;
                       if (mode == 0) return line.size() == static_cast<std::size_t>(settings.numberDigits);
                       const long long value = std::stoll(std::string(line));
                       return value >= settings.lowerLimit && value <= settings.upperLimit;
                   });
    }
    return 0;
}
