// A job that cannot get its memory: reported as the job's failure, with the program and its pages
// going on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "app/engine/GenerationWorker.h"
#include "app/engine/ProgressDialog.h"
#include "app/resources/resource.h"
#include "tests/app/ProgramWindow.h"

namespace {

// The largest password job's text: 99,999 passwords of 1,024 characters and their line ends.
constexpr std::size_t kLargestJobBytes = std::size_t{99'999} * 1'026;

// Memory with a ceiling: what would take the memory handed out beyond `ceiling` bytes fails as the
// system's allocator fails, with std::bad_alloc.
template <class T>
struct CeilingAllocator {
    using value_type = T;
    std::size_t ceiling;
    explicit CeilingAllocator(std::size_t limit) : ceiling(limit) {}
    template <class U>
    CeilingAllocator(const CeilingAllocator<U>& other) : ceiling(other.ceiling) {}
    T* allocate(std::size_t count) {
        if (count > ceiling / sizeof(T)) throw std::bad_alloc();
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, std::size_t count) { std::allocator<T>().deallocate(pointer, count); }
    bool operator==(const CeilingAllocator&) const = default;
};

// A job that, as the largest password job does, reserves its whole text at its start, from memory
// with a ceiling, and then writes it.
class ReservingJob : public GenerationWorker {
  public:
    explicit ReservingJob(std::size_t ceiling) : ceiling_(ceiling) {}

  protected:
    std::string runJob(IndexSource&) override {
        using Text = std::basic_string<char, std::char_traits<char>, CeilingAllocator<char>>;
        Text text{CeilingAllocator<char>(ceiling_)};
        text.reserve(kLargestJobBytes);
        text.assign(kLargestJobBytes, 'x');
        return std::string(text.begin(), text.end());
    }

  private:
    const std::size_t ceiling_;
};

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

}  // namespace

TEST(JobMemory, AJobBeyondTheMemoryCeilingIsReportedAndThePagesGoOn) {
    struct Case {
        const char* name;
        std::size_t ceiling;
        bool fits;
    };
    const Case cases[] = {
        {"below the job", std::size_t{64} << 20, false},
        {"above the job", std::size_t{256} << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWindow program;
        MainWindow& window = program.start();
        GeneratorPage& page = window.pages().passwordPage();
        GeneratorPage& numbers = window.pages().numberPage();
        ProgressDialog progress;
        ASSERT_TRUE(progress.startJob(std::make_unique<ReservingJob>(c.ceiling), page, {&page, &numbers},
                                      window.hwnd()));
        for (int round = 0; round < 3000 && progress.jobRunning(); ++round) pumpMessages(10);
        ASSERT_FALSE(progress.jobRunning()) << "the job did not end";

        if (c.fits) {
            EXPECT_TRUE(program.boxes.texts().empty());
            EXPECT_EQ(page.resultBoxText().size(), kLargestJobBytes);
        } else {
            ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Not enough memory for this job."});
            EXPECT_EQ(program.boxes.boxes[0].caption, L"Error");
            EXPECT_TRUE(page.resultBoxText().empty());
        }
        // The program goes on: its window answers, both pages' controls are back, and the page's
        // own next job runs.
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(window.hwnd(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
        EXPECT_TRUE(enabled(page.hwnd(), IDC_PASSGEN_GENERATE));
        EXPECT_TRUE(enabled(numbers.hwnd(), IDC_NUMGEN_GENERATE));
        program.setPasswordCount(3);
        SendMessageW(page.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_PASSGEN_GENERATE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page.hwnd(), IDC_PASSGEN_GENERATE)));
        for (int round = 0; round < 3000 && program.jobRunning(); ++round) pumpMessages(10);
        EXPECT_EQ(std::count(page.resultBoxText().begin(), page.resultBoxText().end(), '\n'), 3);
    }
}
