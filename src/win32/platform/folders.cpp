#include "win32/platform/folders.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "win32/platform/text.h"
#include "win32/platform/unique_handle.h"

namespace keltarn::win32 {

namespace {

// The temporary folder and current directory are read into buffers of this size.
constexpr DWORD kFolderBufferChars = 2048;
// Enough for any path the system hands out, long paths included.
constexpr DWORD kLongestPathChars = 32768;

bool isAbsolutePath(std::u16string_view path) {
    const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    const bool unc = path.size() >= 3 && path[0] == u'\\' && path[1] == u'\\';
    return drive || unc;
}

}  // namespace

std::u16string specialFolderPath(int csidl) {
    UniqueItemIdList list;
    if (FAILED(SHGetSpecialFolderLocation(GetDesktopWindow(), csidl, list.put())) || !list) {
        return {};
    }
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list.get(), path)) {
        return {};
    }
    std::u16string result = fromWide(path);
    // Some systems answer a few folders with a trailing backslash; callers add their own.
    while (!result.empty() && result.back() == u'\\') {
        result.pop_back();
    }
    return result;
}

std::u16string temporaryFolderPath() {
    std::vector<wchar_t> buffer(kFolderBufferChars);
    const DWORD length = GetTempPathW(kFolderBufferChars, buffer.data());
    if (length == 0 || length >= kFolderBufferChars) {
        return {};
    }
    return fromWide(std::wstring_view(buffer.data(), length));
}

std::u16string currentDirectory() {
    std::vector<wchar_t> buffer(kFolderBufferChars);
    const DWORD length = GetCurrentDirectoryW(kFolderBufferChars, buffer.data());
    if (length == 0 || length >= kFolderBufferChars) {
        return {};
    }
    return fromWide(std::wstring_view(buffer.data(), length));
}

bool deleteTree(std::u16string_view path) {
    // The shell's delete takes a list of paths, expands wildcards and resolves relative paths
    // against the current directory; only one full, literal path may reach it.
    if (!isAbsolutePath(path) || path.find_first_of(u"*?", 0, 2) != std::u16string_view::npos ||
        path.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    // The list ends with a second terminating zero.
    std::wstring from = toWide(path);
    from.push_back(L'\0');

    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // No error dialog either: a box nobody answers would stall the caller, typically a shutdown.
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

std::u16string WindowsSystemInfo::executablePath() const {
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
        const DWORD capacity = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), capacity);
        if (length == 0) {
            return {};
        }
        if (length < capacity) {
            return fromWide(std::wstring_view(buffer.data(), length));
        }
        // The path was cut to fit: try again with more room.
        if (capacity >= kLongestPathChars) {
            return {};
        }
        buffer.resize(static_cast<std::size_t>(capacity) * 2);
    }
}

int32_t WindowsSystemInfo::primaryScreenWidth() const { return GetSystemMetrics(SM_CXSCREEN); }

int32_t WindowsSystemInfo::primaryScreenHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

std::u16string WindowsSystemInfo::specialFolderPath(int csidl) const { return win32::specialFolderPath(csidl); }

std::u16string WindowsSystemInfo::temporaryFolderPath() const { return win32::temporaryFolderPath(); }

}  // namespace keltarn::win32
