/*
 * Gives a test a directory of its own for as long as the object lives, with helpers that write,
 * read and find files in it. Two free functions build length and number fields for binary
 * fixtures.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        // Two random numbers make a clash between test runs unlikely; create_directories would
        // accept an existing folder without complaint.
        path_ = std::filesystem::temp_directory_path() /
                ("tokenwerk-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on file errors. An exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    void write(const std::string& name, const std::string& bytes) const {
        // Replaces an existing file. Binary mode keeps line feeds unchanged on Windows, and the
        // temporary stream closes the file when the statement ends.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readFile(path_ / name); }
    static std::string readFile(const std::filesystem::path& path) {
        // A missing file reads as an empty string, just like an empty one.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Files whose names start with `prefix`.
    std::vector<std::filesystem::path> filesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

  private:
    std::filesystem::path path_;
};

// Little-endian field bytes for hand-built file fixtures.
inline std::string le32(std::int32_t value) {
    std::string bytes;
    // Lowest byte first: 258 gives 02 01 00 00. The cast to unsigned makes -1 four FF bytes.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return bytes;
}
inline std::string lestr(const std::string& text) {
    // The length counts bytes and no terminator follows: "ab" gives 02 00 00 00 61 62.
    return le32(static_cast<std::int32_t>(text.size())) + text;
}
