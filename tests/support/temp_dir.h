/*
 * Gives each test its own scratch folder under the system temporary folder, which is deleted with
 * its contents on destruction. It also has helpers to write a named file into that folder and to
 * read any file back as bytes.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace keltarn::testing {

// A folder under the system's temporary folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        // The counter plus the clock stamp keep names apart for folders created in the same tick,
        // also across threads.
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_path = std::filesystem::temp_directory_path() /
                 ("keltarn-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Creates or truncates the file inside the folder and returns its full path.
    std::filesystem::path write(const std::string& name, std::span<const uint8_t> bytes) const {
        const auto file = m_path / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace keltarn::testing
