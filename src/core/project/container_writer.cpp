/*
 * Serialises a ProjectSettings into the byte stream the reader expects, optionally after the
 * marker. StreamWriter appends each field to one growing buffer in the reader's order and behind
 * the same version gates. Ints cannot fail, while every length goes through writeLength, which
 * refuses sizes a signed 32-bit length cannot hold and keeps the first such error. writeWithPrefix
 * seeds the buffer with the marker when asked and returns either the whole buffer or that error.
 */
#include <limits>
#include <string>

#include "core/base/utf.h"
#include "core/project/container.h"

namespace keltarn::project {
namespace {

// Mirrors the reader: the same fields in the same order, gated by the same versions.
class StreamWriter {
public:
    std::vector<uint8_t>& bytes() { return m_out; }
    const std::string& error() const { return m_error; }

    // Writes four bytes, lowest first, in two's complement: 258 gives 02 01 00 00, and -2 gives FE
    // FF FF FF.
    void writeInt(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        m_out.insert(m_out.end(), {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                   static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
    }
    void writeBool(bool value) { writeInt(value ? 1 : 0); }

    // A text of length 0 leaves the reader's target at its default, so an empty text whose field
    // defaults to something else is written as a single zero byte, which reads as empty.
    bool writeString(std::u16string_view text, const char* field, bool emptyByDefault = true) {
        std::string utf8 = utf16ToUtf8(text);
        // An empty text with emptyByDefault false is written as length 1 and one zero byte. The
        // reader then replaces its target with empty text instead of keeping the target's default.
        if (utf8.empty() && !emptyByDefault) utf8.push_back('\0');
        if (!writeLength(utf8.size(), field)) return false;
        const size_t start = m_out.size();
        m_out.insert(m_out.end(), utf8.begin(), utf8.end());
        // Only this text's bytes, from start to the end of the buffer, are scrambled; the length
        // written before them stays as it is.
        scrambleString(std::span<uint8_t>(m_out).subspan(start));
        return true;
    }

    bool writeByteRun(std::span<const uint8_t> stored, const char* field) {
        if (!writeLength(stored.size(), field)) return false;
        m_out.insert(m_out.end(), stored.begin(), stored.end());
        return true;
    }

    bool writeBlobEntry(const ScrambledBlob& blob, const char* field) {
        // readBlobEntry reads and ignores this leading int; 0 fills it.
        writeInt(0);
        return writeByteRun(blob.stored(), field);
    }

    bool writeCompressed(const CompressedBlob& blob, const char* field) {
        if (!writeLength(blob.stored().size(), field)) return false;
        // An empty blob records raw length 0, in line with the reader, which drops the raw length
        // when no bytes are stored.
        writeInt(blob.empty() ? 0 : blob.rawLength());
        m_out.insert(m_out.end(), blob.stored().begin(), blob.stored().end());
        return true;
    }

    // Always the enciphered form, so no value travels as readable text.
    bool writeSecureValue(const SecureValue& value, const char* field) {
        // Kind 1 tells the reader to take the bytes that follow as cipher, as they are.
        writeInt(1);
        return writeByteRun(value.cipher, field);
    }

    template <class T, class WriteValue>
    bool writeNameTable(const NameTable<T>& table, const char* field, WriteValue writeValue) {
        // Entries follow the table's own iteration order; since names are distinct, the reader's
        // insert_or_assign rebuilds the same table whatever that order is.
        if (!writeLength(table.size(), field)) return false;
        for (const auto& [name, value] : table) {
            if (!writeString(name, field) || !writeValue(value)) return false;
        }
        return true;
    }

    // formVersion is both the first value written and the gate for the later blocks, so a form is
    // read back with exactly the blocks written here.
    bool writeForm(const FormRecord& form) {
        const int32_t version = form.formVersion;
        writeInt(version);
        if (!writeString(form.name, "name")) return false;
        writeBool(form.centred);
        writeInt(form.x);
        writeInt(form.y);
        writeInt(form.sizeUnit);
        writeInt(form.width);
        writeInt(form.height);
        writeInt(form.windowKind);
        writeInt(form.style);
        writeBool(form.showMaxBtn);
        writeBool(form.showMinBtn);
        writeBool(form.showSysBtn);
        writeInt(form.windowState);
        writeBool(form.scaleToFit);
        writeBool(form.keepAspect);
        writeBool(form.visible);
        writeBool(form.topmost);
        // These are the two reserved ints the reader skips.
        writeInt(0);
        writeInt(0);
        writeInt(form.alpha);
        writeInt(form.fadeStepMs);
        writeInt(form.fadeIn);
        writeInt(form.fadeOut);
        writeInt(0);  // reserved text, empty
        writeBool(form.escapeHides);
        writeBool(form.altF4Closes);
        if (!writeByteRun(form.movie.stored(), "movie")) return false;
        if (version >= 2 && !writeCompressed(form.shapeBitmap, "shapeBitmap")) return false;
        if (version >= 3) writeInt(form.bgColor);
        if (version >= 4) writeBool(form.noCaption);
        if (version >= 5) {
            writeInt(form.leftButtonMode);
            writeInt(form.middleButtonMode);
            writeInt(form.rightButtonMode);
        }
        // The title is the one form text written with emptyByDefault false, so an empty title
        // still reads back as empty.
        if (version >= 6 && !writeString(form.title, "title", false)) return false;
        if (version >= 7) writeInt(form.positionUnit);
        if (version >= 8 && (!writeByteRun(form.previewMovie.stored(), "previewMovie") ||
                             !writeByteRun(form.configureMovie.stored(), "configureMovie"))) {
            return false;
        }
        if (version >= 9) {
            writeBool(form.fixedMovieSize);
            writeInt(form.fixedMovieColour);
        }
        if (version >= 10) {
            writeInt(form.fixedMovieWidth);
            writeInt(form.fixedMovieHeight);
        }
        return true;
    }

    bool writeSettings(const ProjectSettings& s) {
        const int32_t version = s.containerVersion;
        writeInt(version);
        writeInt(s.mode);
        if (!writeString(s.title, "title") || !writeString(s.auxText1, "auxText1")) return false;
        writeBool(s.trayIconAtStart);
        writeBool(s.showInTaskbar);
        writeBool(s.showSplash);
        if (!writeString(s.auxText2, "auxText2")) return false;
        writeInt(s.splashWidth);
        writeInt(s.splashHeight);
        writeInt(s.splashDuration);
        if (!writeLength(s.forms.size(), "forms")) return false;
        for (const auto& form : s.forms) {
            if (!writeForm(form)) return false;
        }
        if (version >= 2) {
            if (!writeLength(s.extensionModules.size(), "extensionModules")) return false;
            for (const auto& module : s.extensionModules) {
                if (!writeBlobEntry(module, "extensionModules")) return false;
            }
        }
        // Makes a writer bound to a field name, shared by the two secure-value tables.
        const auto secureValue = [this](const char* field) {
            return [this, field](const SecureValue& value) { return writeSecureValue(value, field); };
        };
        if (version >= 3 && !writeNameTable(s.secureVariables, "secureVariables", secureValue("secureVariables"))) {
            return false;
        }
        if (version >= 4 && !writeNameTable(s.libraryFiles, "libraryFiles", [this](const ScrambledBlob& blob) {
                return writeBlobEntry(blob, "libraryFiles");
            })) {
            return false;
        }
        // Mirrors the reader's reserved block: the empty list and the zero-length text mean the
        // reader reads no secure values and leaves its ignored text untouched.
        if (version >= 5) {
            writeInt(0);                          // reserved list, empty
            for (int i = 0; i < 4; ++i) writeInt(0);  // reserved values
            writeBool(false);
            writeInt(0);  // reserved text, empty
            writeBool(s.passwordRequired);
            // This is the final reserved int the reader skips after passwordRequired.
            writeInt(0);
        }
        if (version >= 6 && !writeCompressed(s.splashImage, "splashImage")) return false;
        if (version >= 7 && !writeString(s.password, "password")) return false;
        if (version >= 8 && !writeCompressed(s.trayIcon, "trayIcon")) return false;
        if (version >= 9 && !writeNameTable(s.globalVariables, "globalVariables", secureValue("globalVariables"))) {
            return false;
        }
        if (version >= 10) {
            // Writes every element, in line with the reader, which reads one text per element of
            // the same array.
            for (const auto& text : s.auxTexts) {
                if (!writeString(text, "auxTexts")) return false;
            }
        }
        if (version >= 11) writeBool(s.auxFlag);
        return true;
    }

private:
    // The reader takes lengths as signed 32-bit values, so sizes above INT32_MAX are refused; the
    // first field that fails names the error.
    bool writeLength(size_t length, const char* field) {
        if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            if (m_error.empty()) m_error = std::string(field) + " is too large for the container (2 GiB at most)";
            return false;
        }
        writeInt(static_cast<int32_t>(length));
        return true;
    }

    std::vector<uint8_t> m_out;
    std::string m_error;
};

Result<std::vector<uint8_t>> writeWithPrefix(const ProjectSettings& settings, bool withMarker) {
    StreamWriter writer;
    if (withMarker) {
        const auto marker = containerMarker();
        writer.bytes().assign(marker.begin(), marker.end());
    }
    // On failure the partly written buffer is dropped, and only the error comes back.
    if (!writer.writeSettings(settings)) return Error{writer.error()};
    return std::move(writer.bytes());
}

}  // namespace

Result<std::vector<uint8_t>> writeSettingsStream(const ProjectSettings& settings) {
    return writeWithPrefix(settings, false);
}

// Returns the same stream with the marker in front, where findContainer expects to find it.
Result<std::vector<uint8_t>> writeContainer(const ProjectSettings& settings) {
    return writeWithPrefix(settings, true);
}

}  // namespace keltarn::project
