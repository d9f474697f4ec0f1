/*
 * Finds the project container after its marker and reads the settings stream into a
 * ProjectSettings. readFromStream resets the settings, skips past the marker and hands the stream
 * to a StreamReader. Its readSettings reads a fixed prefix, then the forms through readForm, then
 * sections gated by the container version it has just read. Every read helper returns false on
 * failure and records, through fail, only the first error, with the field name and stream
 * position; readFromStream turns that message into the Error. The find functions use the same
 * marker search but only report where the stream starts.
 */
#include <algorithm>
#include <new>
#include <string>

#include "core/base/utf.h"
#include "core/project/container.h"
#include "core/project/input_stream.h"

namespace keltarn::project {

std::array<uint8_t, kMarkerSize> containerMarker() {
    // Stored complemented: the literal marker bytes must not appear in a player executable's
    // image, or the search would stop there instead of at the appended container.
    static constexpr uint8_t kComplemented[kMarkerSize] = {0xEB, 0xF6, 0xEC, 0xB6, 0xB6, 0xEC, 0xF6, 0xEB};
    std::array<uint8_t, kMarkerSize> marker;
    for (size_t i = 0; i < kMarkerSize; ++i) {
        // The volatile read forces each complement to be worked out at run time, so the plain
        // marker bytes are not formed ahead of time as a constant.
        const volatile uint8_t stored = kComplemented[i];
        marker[i] = static_cast<uint8_t>(~stored);
    }
    return marker;
}

namespace {

// Reads one settings stream. Each read* names the field it reads, so a failure says where the
// stream broke off.
class StreamReader {
public:
    explicit StreamReader(InputStream& in) : m_in(in) {}

    const std::string& error() const { return m_error; }

    // Keeps only the first message, so the outer failures that follow as each caller returns false
    // cannot overwrite the field that actually broke. It always returns false, so callers can
    // return it directly.
    bool fail(const char* field, const std::string& why) {
        if (m_error.empty()) {
            m_error = "damaged container: " + std::string(field) + " at byte " + std::to_string(m_in.position()) +
                      ": " + why;
        }
        return false;
    }

    bool readInt(int32_t& target, const char* field) {
        const auto value = m_in.readInt32();
        if (!value) return fail(field, "the file ends inside it");
        target = *value;
        return true;
    }

    bool readBool(bool& target, const char* field) {
        int32_t value = 0;
        if (!readInt(value, field)) return false;
        // Only 1 reads as true; 0, 2 or -1 all give false.
        target = value == 1;
        return true;
    }

    // Reads count values and drops them; every value carries the same field name, so a failure
    // doesn't say which of them broke.
    bool skipInts(int count, const char* field) {
        int32_t ignored = 0;
        for (int i = 0; i < count; ++i) {
            if (!readInt(ignored, field)) return false;
        }
        return true;
    }

    // A length of zero or less reads nothing more and leaves the target as it was. This is why the
    // writer stores an empty text that must override a default as one zero byte.
    bool readString(std::u16string& target, const char* field) {
        int32_t length = 0;
        if (!readInt(length, field)) return false;
        if (length <= 0) return true;  // the target keeps its value
        std::vector<uint8_t> bytes;
        if (!readBytes(bytes, length, field)) return false;
        scrambleString(bytes);
        // After unscrambling, the text ends at the first zero byte, or at the end of the run when
        // there is none; bytes after a zero are dropped.
        const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
        auto text = utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<size_t>(zero - bytes.begin())));
        if (!text) return fail(field, "the text is not valid UTF-8");
        target = std::move(*text);
        return true;
    }

    bool readByteRun(ScrambledBlob& target, BlobKind kind, const char* field) {
        int32_t length = 0;
        if (!readInt(length, field)) return false;
        std::vector<uint8_t> bytes;
        // A length of zero or less stores an empty blob.
        if (length > 0 && !readBytes(bytes, length, field)) return false;
        target = ScrambledBlob::fromStored(kind, std::move(bytes));
        return true;
    }

    // The int before the byte run is read and ignored; the writer always puts 0 there.
    bool readBlobEntry(ScrambledBlob& target, BlobKind kind, const char* field) {
        int32_t ignored = 0;
        return readInt(ignored, field) && readByteRun(target, kind, field);
    }

    // The stored length comes before the raw length; this order must match writeCompressed.
    bool readCompressed(CompressedBlob& target, BlobKind kind, const char* field) {
        int32_t storedLength = 0;
        int32_t rawLength = 0;
        if (!readInt(storedLength, field) || !readInt(rawLength, field)) return false;
        std::vector<uint8_t> bytes;
        if (storedLength > 0 && !readBytes(bytes, storedLength, field)) return false;
        // Without stored bytes there is nothing to inflate, whatever length was recorded.
        target = CompressedBlob::fromStored(kind, std::move(bytes), storedLength > 0 ? rawLength : 0);
        return true;
    }

    // `keep` false reads and drops the value without spending a key schedule on it.
    bool readSecureValue(SecureValue& target, const char* field, bool keep = true) {
        int32_t kind = 0;
        if (!readInt(kind, field)) return false;
        // Kind 1 means cipher bytes stored as they are, which is what the writer always produces.
        // Any other kind is read as a plain text and is enciphered here only when it is kept.
        if (kind == 1) {
            int32_t length = 0;
            if (!readInt(length, field)) return false;
            std::vector<uint8_t> cipher;
            if (length > 0 && !readBytes(cipher, length, field)) return false;
            target.cipher = std::move(cipher);
            return true;
        }
        std::u16string plain;
        if (!readString(plain, field)) return false;
        if (keep) target = encipher(plain);
        return true;
    }

    // A count of zero or less reads no entries. Because of insert_or_assign, a name that repeats
    // keeps the value of its last entry. A failing entry leaves the entries before it in the
    // table.
    template <class T, class ReadValue>
    bool readNameTable(NameTable<T>& table, const char* field, ReadValue readValue) {
        int32_t count = 0;
        if (!readInt(count, field)) return false;
        for (int32_t i = 0; i < count; ++i) {
            std::u16string name;
            T value{};
            if (!readString(name, field) || !readValue(value)) return false;
            table.insert_or_assign(std::move(name), std::move(value));
        }
        return true;
    }

    // Reads the fixed fields whatever the version, then only the blocks the form's own version
    // calls for. For example, formVersion 5 reads shapeBitmap, bgColor, noCaption and the three
    // button modes, then stops before title. The field order must match writeForm exactly.
    bool readForm(FormRecord& form) {
        if (!readInt(form.formVersion, "formVersion")) return false;
        const int32_t version = form.formVersion;
        std::u16string ignoredText;
        if (!readString(form.name, "name") || !readBool(form.centred, "centred") || !readInt(form.x, "x") ||
            !readInt(form.y, "y") || !readInt(form.sizeUnit, "sizeUnit") || !readInt(form.width, "width") ||
            !readInt(form.height, "height") || !readInt(form.windowKind, "windowKind") ||
            !readInt(form.style, "style") || !readBool(form.showMaxBtn, "showMaxBtn") ||
            !readBool(form.showMinBtn, "showMinBtn") || !readBool(form.showSysBtn, "showSysBtn") ||
            !readInt(form.windowState, "windowState") || !readBool(form.scaleToFit, "scaleToFit") ||
            !readBool(form.keepAspect, "keepAspect") || !readBool(form.visible, "visible") ||
            !readBool(form.topmost, "topmost") || !skipInts(2, "form reserved values") ||
            !readInt(form.alpha, "alpha") || !readInt(form.fadeStepMs, "fadeStepMs") ||
            !readInt(form.fadeIn, "fadeIn") || !readInt(form.fadeOut, "fadeOut") ||
            !readString(ignoredText, "form reserved text") || !readBool(form.escapeHides, "escapeHides") ||
            !readBool(form.altF4Closes, "altF4Closes") || !readByteRun(form.movie, BlobKind::Form, "movie")) {
            return false;
        }
        if (version >= 2 && !readCompressed(form.shapeBitmap, BlobKind::Form, "shapeBitmap")) return false;
        if (version >= 3 && !readInt(form.bgColor, "bgColor")) return false;
        if (version >= 4 && !readBool(form.noCaption, "noCaption")) return false;
        if (version >= 5 && (!readInt(form.leftButtonMode, "leftButtonMode") ||
                             !readInt(form.middleButtonMode, "middleButtonMode") ||
                             !readInt(form.rightButtonMode, "rightButtonMode"))) {
            return false;
        }
        if (version >= 6 && !readString(form.title, "title")) return false;
        if (version >= 7 && !readInt(form.positionUnit, "positionUnit")) return false;
        if (version >= 8 && (!readByteRun(form.previewMovie, BlobKind::Form, "previewMovie") ||
                             !readByteRun(form.configureMovie, BlobKind::Form, "configureMovie"))) {
            return false;
        }
        if (version >= 9 && (!readBool(form.fixedMovieSize, "fixedMovieSize") ||
                             !readInt(form.fixedMovieColour, "fixedMovieColour"))) {
            return false;
        }
        if (version >= 10 && (!readInt(form.fixedMovieWidth, "fixedMovieWidth") ||
                              !readInt(form.fixedMovieHeight, "fixedMovieHeight"))) {
            return false;
        }
        return true;
    }

    // The container version, read first, decides which later sections exist, each gated on a
    // minimum number. For example, version 4 reads the forms, extension modules, secure variables
    // and library files and then stops.
    bool readSettings(ProjectSettings& s) {
        if (!readInt(s.containerVersion, "containerVersion") || !readInt(s.mode, "mode") ||
            !readString(s.title, "title") || !readString(s.auxText1, "auxText1") ||
            !readBool(s.trayIconAtStart, "trayIconAtStart") || !readBool(s.showInTaskbar, "showInTaskbar") ||
            !readBool(s.showSplash, "showSplash") || !readString(s.auxText2, "auxText2") ||
            !readInt(s.splashWidth, "splashWidth") || !readInt(s.splashHeight, "splashHeight") ||
            !readInt(s.splashDuration, "splashDuration")) {
            return false;
        }
        const int32_t version = s.containerVersion;

        int32_t formCount = 0;
        if (!readInt(formCount, "forms")) return false;
        // Forms are appended one by one, so after a failure s.forms holds only the forms completed
        // before it; the form being read is dropped.
        for (int32_t i = 0; i < formCount; ++i) {
            FormRecord form;
            if (!readForm(form)) return false;
            s.forms.push_back(std::move(form));
        }

        if (version >= 2) {
            int32_t count = 0;
            if (!readInt(count, "extensionModules")) return false;
            for (int32_t i = 0; i < count; ++i) {
                ScrambledBlob module;
                if (!readBlobEntry(module, BlobKind::File, "extensionModules")) return false;
                s.extensionModules.push_back(std::move(module));
            }
        }
        if (version >= 3 && !readNameTable(s.secureVariables, "secureVariables", [this](SecureValue& value) {
                return readSecureValue(value, "secureVariables");
            })) {
            return false;
        }
        if (version >= 4 && !readNameTable(s.libraryFiles, "libraryFiles", [this](ScrambledBlob& blob) {
                return readBlobEntry(blob, BlobKind::File, "libraryFiles");
            })) {
            return false;
        }
        // These are values the player reads past: a list of secure values read without
        // enciphering, four ints, a flag and a text, then passwordRequired and one more int.
        if (version >= 5) {
            int32_t count = 0;
            if (!readInt(count, "reserved values")) return false;
            for (int32_t i = 0; i < count; ++i) {
                SecureValue ignored;
                if (!readSecureValue(ignored, "reserved values", false)) return false;
            }
            bool ignoredFlag = false;
            std::u16string ignoredText;
            if (!skipInts(4, "reserved values") || !readBool(ignoredFlag, "reserved values") ||
                !readString(ignoredText, "reserved values") || !readBool(s.passwordRequired, "passwordRequired") ||
                !skipInts(1, "reserved values")) {
                return false;
            }
        }
        if (version >= 6 && !readCompressed(s.splashImage, BlobKind::Splash, "splashImage")) return false;
        if (version >= 7 && !readString(s.password, "password")) return false;
        if (version >= 8 && !readCompressed(s.trayIcon, BlobKind::TrayIcon, "trayIcon")) return false;
        if (version >= 9 && !readNameTable(s.globalVariables, "globalVariables", [this](SecureValue& value) {
                return readSecureValue(value, "globalVariables");
            })) {
            return false;
        }
        if (version >= 10) {
            // Reads one text per element already in auxTexts, so the number read comes from that
            // array's size, not from the stream.
            for (auto& text : s.auxTexts) {
                if (!readString(text, "auxTexts")) return false;
            }
        }
        if (version >= 11 && !readBool(s.auxFlag, "auxFlag")) return false;
        return true;
    }

private:
    // Checks the length against what the input still holds before allocating for it.
    bool readBytes(std::vector<uint8_t>& bytes, int32_t length, const char* field) {
        // Callers pass only positive lengths, so the cast keeps the value. Comparing with what
        // remains before the resize keeps a claimed length near 2 GiB from being allocated for a
        // short file.
        const auto size = static_cast<uint64_t>(length);
        if (size > m_in.remaining()) {
            return fail(field, "it claims " + std::to_string(size) + " bytes but only " +
                                   std::to_string(m_in.remaining()) + " remain");
        }
        // An allocation that still fails becomes a field error instead of an escaping exception.
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return fail(field, "out of memory");
        }
        if (!m_in.read(bytes)) return fail(field, "the file ends inside it");
        return true;
    }

    InputStream& m_in;
    std::string m_error;
};

Status readFromStream(InputStream& in, ProjectSettings& settings) {
    // The settings are reset first so nothing from an earlier value survives; after a failure, the
    // fields read up to that point stay filled.
    settings = ProjectSettings{};
    const auto marker = containerMarker();
    // Without the marker nothing is read, and the settings stay at their defaults.
    if (!in.skipPastMarker(marker)) return Error{"no project container found"};
    StreamReader reader(in);
    if (!reader.readSettings(settings)) return Error{reader.error()};
    return Ok{};
}

}  // namespace

std::optional<uint64_t> findContainer(std::span<const uint8_t> bytes) {
    auto in = InputStream::fromMemory(bytes);
    if (!in.skipPastMarker(containerMarker())) return std::nullopt;
    // The position just past the marker, where the settings stream begins.
    return in.position();
}

Result<std::optional<uint64_t>> findContainerInFile(const std::filesystem::path& path) {
    auto in = InputStream::openFile(path);
    if (!in) return Error{in.error()};
    // A file that opens but has no marker is not an error: the result holds an empty optional,
    // while a file that cannot be opened gives an Error.
    if (!in->skipPastMarker(containerMarker())) return std::optional<uint64_t>{};
    return std::optional<uint64_t>{in->position()};
}

Status readProject(const std::filesystem::path& path, ProjectSettings& settings) {
    auto in = InputStream::openFile(path);
    if (!in) return Error{in.error()};
    return readFromStream(*in, settings);
}

Status readProjectFromMemory(std::span<const uint8_t> bytes, ProjectSettings& settings) {
    auto in = InputStream::fromMemory(bytes);
    return readFromStream(in, settings);
}

}  // namespace keltarn::project
