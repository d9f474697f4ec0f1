/*
 * Turns a loaded project into an ordered JSON description. Blobs, scrambled or compressed, are
 * decoded and shown only as size and SHA-256; the password and every variable value stay null
 * unless reveal is set. One Describer travels through the whole walk, filling failed slots with
 * null and keeping the first failure with its path. As a result, inspectProject returns either
 * complete JSON or that first error. inspectFile checks for the container marker, reads the
 * project and prefixes every error with the file path.
 */
#include "inspect.h"

#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <string>

#include "core/base/utf.h"
#include "core/project/container.h"
#include "digest.h"
#include "file_io.h"
#include "json_path.h"
#include "record_fields.h"

namespace keltarn::pack {

namespace {

using Json = nlohmann::ordered_json;
using project::CompressedBlob;
using project::FormRecord;
using project::ProjectSettings;
using project::ScrambledBlob;

std::string text(const std::u16string& value) { return utf16ToUtf8(value); }

Result<Json> describeBytes(const std::vector<uint8_t>& bytes) {
    // Empty content is shown as null; otherwise 3 bytes, for example, give an object with size 3
    // and their sha256 hex.
    if (bytes.empty()) return Json(nullptr);
    const std::optional<std::string> digest = sha256Hex(bytes);
    if (!digest) return Error{"SHA-256 could not be computed"};
    Json described = Json::object();
    described["size"] = bytes.size();
    described["sha256"] = *digest;
    return described;
}

// Fills the blob descriptions and keeps the first failure, so the caller checks once at the end.
class Describer {
public:
    explicit Describer(bool reveal) : m_reveal(reveal) {}

    Json blob(const ScrambledBlob& value, const std::string& path) {
        if (value.empty()) return nullptr;
        const std::optional<std::vector<uint8_t>> plain = value.unscrambled();
        // A missing unscrambled result is reported under this blob's path as out of memory.
        if (!plain) return failed(path, "out of memory");
        return described(*plain, path);
    }

    Json blob(const CompressedBlob& value, const std::string& path) {
        if (value.empty()) return nullptr;
        Result<std::vector<uint8_t>> plain = value.inflate();
        // Inflate failures keep the decoder's own message after a fixed prefix.
        if (!plain) return failed(path, "the compressed data is damaged: " + plain.error());
        return described(*plain, path);
    }

    // The value is converted to text only when revealing.
    Json secret(const std::u16string& value) const { return m_reveal ? Json(text(value)) : Json(nullptr); }

    Json variables(const project::NameTable<project::SecureValue>& table) const {
        Json out = Json::object();
        // Names are always listed; a value is null unless revealing and decipher succeeds, and
        // decipher failures record no error.
        for (const auto& [name, value] : table) {
            Json shownValue = nullptr;
            if (m_reveal) {
                if (const std::optional<std::u16string> plain = project::decipher(value)) shownValue = text(*plain);
            }
            out[text(name)] = std::move(shownValue);
        }
        return out;
    }

    const std::optional<std::string>& error() const { return m_error; }

private:
    Json described(const std::vector<uint8_t>& bytes, const std::string& path) {
        Result<Json> out = describeBytes(bytes);
        if (!out) return failed(path, out.error());
        return std::move(out).value();
    }

    Json failed(const std::string& path, const std::string& message) {
        // Only the first failure is kept; the null return lets the walk go on and fill the slot.
        if (!m_error) m_error = path + ": " + message;
        return nullptr;
    }

    bool m_reveal;
    std::optional<std::string> m_error;
};

// Prints the record's plain fields from the table the manifest reader uses, so the two always
// name the same keys. The password is shown only when revealing.
template <class Record>
void describeFields(const Record& record, std::span<const FieldSpec<Record>> fields, const std::string& path,
                    Describer& describer, Json& out) {
    for (const FieldSpec<Record>& field : fields) {
        const std::string key(field.key);
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::u16string>) {
                    // Any string field keyed password, in any record, goes through secret().
                    out[key] = key == "password" ? describer.secret(value) : Json(text(value));
                } else if constexpr (std::is_same_v<Value, ScrambledBlob> || std::is_same_v<Value, CompressedBlob>) {
                    out[key] = describer.blob(value, childPath(path, key));
                } else {
                    // Other member types are assigned as they are, relying on nlohmann's
                    // conversions.
                    out[key] = value;
                }
            },
            field.member);
    }
}

Json describeForm(const FormRecord& form, const std::string& path, Describer& describer) {
    Json out = Json::object();
    // formVersion and name are written before the table fields, so they lead each form object in
    // the ordered output.
    out["formVersion"] = form.formVersion;
    out["name"] = text(form.name);
    describeFields(form, std::span<const FormField>(kFormFields), path, describer, out);
    return out;
}

}  // namespace

Result<Json> inspectProject(const ProjectSettings& settings, bool reveal) {
    Describer describer(reveal);
    Json out = Json::object();
    out["containerVersion"] = settings.containerVersion;
    // Settings fields get an empty parent path, as the root of the description.
    describeFields(settings, std::span<const SettingsField>(kSettingsFields), "", describer, out);

    Json forms = Json::array();
    for (size_t index = 0; index < settings.forms.size(); ++index) {
        forms.push_back(describeForm(settings.forms[index], indexPath("forms", index), describer));
    }
    out["forms"] = std::move(forms);

    Json modules = Json::array();
    for (size_t index = 0; index < settings.extensionModules.size(); ++index) {
        // Modules are described by index; an empty module becomes null in the array.
        modules.push_back(describer.blob(settings.extensionModules[index], indexPath("extensionModules", index)));
    }
    out["extensionModules"] = std::move(modules);
    out["secureVariables"] = describer.variables(settings.secureVariables);

    Json files = Json::object();
    for (const auto& [name, blob] : settings.libraryFiles) {
        files[text(name)] = describer.blob(blob, childPath("libraryFiles", text(name)));
    }
    out["libraryFiles"] = std::move(files);

    out["globalVariables"] = describer.variables(settings.globalVariables);
    Json auxTexts = Json::array();
    for (const std::u16string& aux : settings.auxTexts) auxTexts.push_back(text(aux));
    out["auxTexts"] = std::move(auxTexts);

    // Any recorded failure discards the whole description and returns the first error.
    if (describer.error()) return Error{*describer.error()};
    return out;
}

Result<Json> inspectFile(const std::filesystem::path& file, bool reveal) {
    const std::string prefix = pathToUtf8(file) + ": ";
    Result<std::optional<uint64_t>> start = project::findContainerInFile(file);
    if (!start) return Error{prefix + start.error()};
    // A missing marker is reported as a separate error from a search that failed.
    if (!start->has_value()) return Error{prefix + "holds no project container (its marker was not found)"};

    ProjectSettings settings;
    // The marker offset serves only to confirm that a container exists; readProject is given the
    // file itself.
    if (Status read = project::readProject(file, settings); !read) {
        return Error{prefix + "cannot read the project container: " + read.error()};
    }
    Result<Json> described = inspectProject(settings, reveal);
    if (!described) return Error{prefix + described.error()};
    return described;
}

}  // namespace keltarn::pack
