#pragma once

// The in-memory image of a project container: the settings record and its form records. Blobs
// are held exactly as stored (scrambled, and compressed where the format says so); every use
// takes a fresh unscrambled copy. Variable values stay enciphered.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/project/scramble.h"
#include "core/project/secure_value.h"

namespace keltarn::project {

// Newest record versions this code reads and writes.
inline constexpr int32_t kLatestContainerVersion = 11;
inline constexpr int32_t kLatestFormVersion = 10;

// A byte run held as stored, scrambled by the blob rule of its kind.
class ScrambledBlob {
public:
    ScrambledBlob() = default;
    static ScrambledBlob fromStored(BlobKind kind, std::vector<uint8_t> stored);
    static ScrambledBlob fromPlain(BlobKind kind, std::span<const uint8_t> plain);

    BlobKind kind() const { return m_kind; }
    bool empty() const { return m_stored.empty(); }
    size_t size() const { return m_stored.size(); }
    std::span<const uint8_t> stored() const { return m_stored; }

    // A fresh unscrambled copy; none when memory runs out.
    std::optional<std::vector<uint8_t>> unscrambled() const;

    // Reads or writes one byte in place without unscrambling the rest.
    std::optional<uint8_t> plainByteAt(size_t index) const;
    bool setPlainByteAt(size_t index, uint8_t value);

    friend bool operator==(const ScrambledBlob&, const ScrambledBlob&) = default;

private:
    BlobKind m_kind = BlobKind::File;
    std::vector<uint8_t> m_stored;
};

// A zlib stream held as stored (scrambled over its stored length) with the length it inflates to.
class CompressedBlob {
public:
    CompressedBlob() = default;
    static CompressedBlob fromStored(BlobKind kind, std::vector<uint8_t> stored, int32_t rawLength);
    // Compresses and scrambles; fails only for data too large for the format's 32-bit lengths.
    static Result<CompressedBlob> fromPlain(BlobKind kind, std::span<const uint8_t> plain);

    BlobKind kind() const { return m_kind; }
    bool empty() const { return m_stored.empty(); }
    std::span<const uint8_t> stored() const { return m_stored; }
    int32_t rawLength() const { return m_rawLength; }

    // The unscrambled, inflated bytes; fails when the data is missing, does not inflate within the
    // recorded length, or memory runs out.
    Result<std::vector<uint8_t>> inflate() const;

    friend bool operator==(const CompressedBlob&, const CompressedBlob&) = default;

private:
    BlobKind m_kind = BlobKind::File;
    int32_t m_rawLength = 0;
    std::vector<uint8_t> m_stored;
};

// A table ordered by name, comparing UTF-16 code units; a repeated name replaces the earlier value.
template <class T>
using NameTable = std::map<std::u16string, T, std::less<>>;

enum class MovieSlot { Movie, Preview, Configure };

struct FormRecord {
    int32_t formVersion = kLatestFormVersion;
    std::u16string name;
    bool centred = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t sizeUnit = 0;
    int32_t positionUnit = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t windowKind = 0;
    int32_t style = 0;
    bool showMaxBtn = false;
    bool showMinBtn = false;
    bool showSysBtn = false;
    int32_t windowState = 0;
    bool scaleToFit = false;
    bool keepAspect = false;
    bool visible = false;
    bool topmost = false;
    int32_t alpha = 0;
    int32_t fadeStepMs = 0;
    int32_t fadeIn = 0;
    int32_t fadeOut = 0;
    bool escapeHides = false;
    bool altF4Closes = false;
    ScrambledBlob movie{ScrambledBlob::fromStored(BlobKind::Form, {})};
    CompressedBlob shapeBitmap{CompressedBlob::fromStored(BlobKind::Form, {}, 0)};
    int32_t bgColor = 0;
    bool noCaption = true;
    int32_t leftButtonMode = 0;
    int32_t middleButtonMode = 0;
    int32_t rightButtonMode = 0;
    std::u16string title = u"form";
    ScrambledBlob previewMovie{ScrambledBlob::fromStored(BlobKind::Form, {})};
    ScrambledBlob configureMovie{ScrambledBlob::fromStored(BlobKind::Form, {})};
    bool fixedMovieSize = false;
    int32_t fixedMovieColour = 0;
    int32_t fixedMovieWidth = 0;
    int32_t fixedMovieHeight = 0;

    const ScrambledBlob& movieIn(MovieSlot slot) const;
    // Fresh unscrambled bytes of one of the form's movies (possibly none); nothing when memory runs out.
    std::optional<std::vector<uint8_t>> movieCopy(MovieSlot slot) const;
    // The SWF version byte (byte 3) of `movie`; none when the movie is shorter than four bytes.
    std::optional<uint8_t> movieVersion() const;
    bool setMovieVersion(uint8_t version);

    friend bool operator==(const FormRecord&, const FormRecord&) = default;
};

struct ProjectSettings {
    int32_t containerVersion = kLatestContainerVersion;
    int32_t mode = 0;
    std::u16string title;
    std::u16string auxText1;
    bool trayIconAtStart = false;
    bool showInTaskbar = false;
    bool showSplash = false;
    std::u16string auxText2;
    int32_t splashWidth = 0;
    int32_t splashHeight = 0;
    int32_t splashDuration = 0;
    std::vector<FormRecord> forms;
    std::vector<ScrambledBlob> extensionModules;
    NameTable<SecureValue> secureVariables;
    NameTable<ScrambledBlob> libraryFiles;
    bool passwordRequired = false;
    CompressedBlob splashImage{CompressedBlob::fromStored(BlobKind::Splash, {}, 0)};
    std::u16string password;
    CompressedBlob trayIcon{CompressedBlob::fromStored(BlobKind::TrayIcon, {}, 0)};
    NameTable<SecureValue> globalVariables;
    std::array<std::u16string, 7> auxTexts;
    bool auxFlag = false;

    // The embedded file stored under exactly this name, or none.
    const ScrambledBlob* findLibraryFile(std::u16string_view name) const;

    friend bool operator==(const ProjectSettings&, const ProjectSettings&) = default;
};

}  // namespace keltarn::project
