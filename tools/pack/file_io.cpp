/*
 * Provides the packer's file primitives: UTF-8 path conversion, a size-bounded whole-file read and
 * an all-or-nothing write. writeFileAtomically streams the parts into a hidden, randomly named
 * file beside the target. It can then copy permissions to that file and run verify on it, and only
 * then renames it over the target. A RemoveUnlessCommitted guard deletes that temporary file on
 * every return until the rename has succeeded.
 */
#include "file_io.h"

#include <fstream>
#include <limits>
#include <random>
#include <system_error>

namespace keltarn::pack {

namespace fs = std::filesystem;

namespace {

// Error messages show paths as UTF-8 inside double quotes.
std::string quoted(const fs::path& path) { return "\"" + pathToUtf8(path) + "\""; }

// Removes the temporary file unless the write was committed by the final rename.
class RemoveUnlessCommitted {
public:
    explicit RemoveUnlessCommitted(fs::path path) : m_path(std::move(path)) {}
    RemoveUnlessCommitted(const RemoveUnlessCommitted&) = delete;
    RemoveUnlessCommitted& operator=(const RemoveUnlessCommitted&) = delete;
    ~RemoveUnlessCommitted() {
        if (m_committed) return;
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    void commit() { m_committed = true; }

private:
    fs::path m_path;
    bool m_committed = false;
};

fs::path temporaryNameBeside(const fs::path& target) {
    std::random_device random;
    const uint64_t salt = (uint64_t{random()} << 32) ^ random();
    char hex[17] = {};
    static constexpr char kDigits[] = "0123456789abcdef";
    // Shifts of 60, 56, ... 0 emit nibbles from the most significant down, so salt 0x1 spells
    // fifteen zeros and then 1.
    for (int i = 0; i < 16; ++i) hex[i] = kDigits[(salt >> (60 - 4 * i)) & 0xF];
    // For out.bin this gives .out.bin.<16 hex digits>.tmp in the same folder, so the final rename
    // stays on one file system.
    fs::path name = target.filename();
    name += u8".";
    name += hex;
    name += u8".tmp";
    // A leading dot keeps the half-written file out of ordinary listings on POSIX systems.
    return target.parent_path() / (fs::path(u8".") += name);
}

}  // namespace

fs::path pathFromUtf8(std::string_view utf8) {
    // Copying into a u8string makes path read the bytes as UTF-8, not in the platform's narrow
    // encoding.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string pathToUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

Result<std::vector<uint8_t>> readWholeFile(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A status that cannot be read counts as a missing file.
    if (error || !fs::exists(status)) {
        return Error{"cannot read " + quoted(path) + ": no such file"};
    }
    if (!fs::is_regular_file(status)) {
        return Error{"cannot read " + quoted(path) + ": not a regular file"};
    }
    const uintmax_t size = fs::file_size(path, error);
    if (error) return Error{"cannot read " + quoted(path) + ": " + error.message()};
    // The limit is INT32_MAX, 2147483647 bytes, so a file of exactly 2 GiB is already refused.
    if (size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max())) {
        return Error{"cannot use " + quoted(path) + ": larger than a project can hold (2 GiB)"};
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot open " + quoted(path)};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!bytes.empty()) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file that shrank after its size was taken delivers fewer bytes than were allocated.
        if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
            return Error{"cannot read " + quoted(path) + ": the file changed while being read"};
        }
    }
    return bytes;
}

Status writeFileAtomically(const fs::path& target, std::span<const std::span<const uint8_t>> parts,
                           const fs::path* permissionsFrom, const std::function<Status(const fs::path&)>& verify) {
    std::error_code error;
    // A bare name such as out.bin has no parent, so the current folder is checked instead.
    const fs::path folder = target.parent_path().empty() ? fs::path(u8".") : target.parent_path();
    if (!fs::is_directory(folder, error)) {
        return Error{"cannot write " + quoted(target) + ": folder " + quoted(folder) + " does not exist"};
    }
    if (fs::is_directory(target, error)) {
        return Error{"cannot write " + quoted(target) + ": it is a folder"};
    }

    const fs::path temporary = temporaryNameBeside(target);
    RemoveUnlessCommitted cleanup(temporary);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Error{"cannot create a file in " + quoted(folder)};
        for (const std::span<const uint8_t> part : parts) {
            if (part.empty()) continue;
            out.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(part.size()));
        }
        out.close();
        if (!out) return Error{"cannot write " + quoted(target) + ": writing failed (disk full?)"};
    }
    if (permissionsFrom != nullptr) {
        const fs::file_status source = fs::status(*permissionsFrom, error);
        if (!error) fs::permissions(temporary, source.permissions(), error);
        // Permissions are a convenience (an executable bit on POSIX systems); a failure here is not
        // a reason to fail the write.
    }
    if (verify) {
        // A failed verify returns its own Status, and the guard then deletes the temporary file.
        if (Status checked = verify(temporary); !checked) return checked;
    }
    fs::rename(temporary, target, error);
    if (error) return Error{"cannot write " + quoted(target) + ": " + error.message()};
    // Committing only after the rename means a failed rename still removes the temporary file.
    cleanup.commit();
    return Ok{};
}

}  // namespace keltarn::pack
