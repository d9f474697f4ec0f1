/*
 * Turns manifest JSON into project settings. readManifestText parses the text while
 * DuplicateKeyFinder watches the parser's events for repeated keys, then hands the tree to
 * ManifestReader. ManifestReader starts from defaultSettings and checks and applies the plain
 * fields listed in kSettingsFields and kFormFields. It then reads the keys that need their own
 * rules: forms, extension modules, variables, library files and aux texts. Each file a value names
 * is read relative to the base folder as the manifest is read, and only the first error is kept,
 * so one run reports one problem.
 */
#include "manifest.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/utf.h"
#include "file_io.h"
#include "json_path.h"
#include "record_fields.h"

namespace keltarn::pack {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;
using project::BlobKind;
using project::CompressedBlob;
using project::FormRecord;
using project::ProjectSettings;
using project::ScrambledBlob;

// How many aux text slots the settings hold; readAuxTexts refuses a longer list and fills the
// slots from the front.
constexpr size_t kAuxTextCount = std::tuple_size_v<decltype(ProjectSettings::auxTexts)>;

// Keys of the settings that are not plain fields.
constexpr std::string_view kSettingsSpecialKeys[] = {
    "forms", "extensionModules", "secureVariables", "libraryFiles", "globalVariables", "auxTexts",
};

// "name" is read by readForms with its own rules instead of through kFormFields.
constexpr std::string_view kFormSpecialKeys[] = {"name"};

// A short rendering of a JSON value for error messages.
std::string shown(const Json& value) {
    // A dump of 50 characters is cut to its first 40, followed by "...".
    constexpr size_t kLimit = 40;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
    return text;
}

// Finds the first key that occurs twice in one object; the parser itself would silently keep
// the last one, which hides mistakes such as two library files under one name.
class DuplicateKeyFinder {
public:
    // Called by the parser for every event, with m_frames mirroring the nesting being read.
    // Returning true keeps every value, so the parse itself is unchanged. For
    // [{"a":1},{"a":1,"a":2}] the array frame has counted one finished element when the second
    // object's repeated key arrives, so the recorded path is [1].a. Only the first duplicate is
    // kept.
    bool onEvent(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: m_frames.push_back({true, {}, {}, 0}); break;
        case Json::parse_event_t::array_start: m_frames.push_back({false, {}, {}, 0}); break;
        case Json::parse_event_t::key:
            if (!m_frames.empty() && parsed.is_string()) {
                Frame& top = m_frames.back();
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second && !m_duplicate) m_duplicate = currentPath();
            }
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // A closed object or array is one finished element of the container around it, so its
            // frame is popped before counting.
            if (!m_frames.empty()) m_frames.pop_back();
            countElement();
            break;
        // A scalar value, either an array element or the value of an object key; only array frames
        // count it.
        case Json::parse_event_t::value: countElement(); break;
        }
        return true;
    }

    const std::optional<std::string>& duplicate() const { return m_duplicate; }

private:
    // One open object or array: keys holds every key seen so far in an object, and count is only
    // advanced for arrays.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;  // the key whose value is being read
        size_t count;     // elements finished so far, for arrays
    };

    void countElement() {
        if (!m_frames.empty() && !m_frames.back().object) ++m_frames.back().count;
    }

    // Joins each open frame's step from the outside in: an object adds its current key, and an
    // array adds the index of the element being read.
    std::string currentPath() const {
        std::string path;
        for (const Frame& frame : m_frames) {
            path = frame.object ? childPath(path, frame.key) : indexPath(path, frame.count);
        }
        return path;
    }

    std::vector<Frame> m_frames;
    std::optional<std::string> m_duplicate;
};

// Applies a parsed manifest to settings that start with the authoring defaults. The first problem
// found is kept and everything after it is skipped, so the user sees exactly one error.
class ManifestReader {
public:
    // Relative file paths in the manifest are resolved against baseFolder.
    explicit ManifestReader(fs::path baseFolder) : m_baseFolder(std::move(baseFolder)) {}

    // Unknown top-level keys are rejected before anything is applied. Each later step returns at
    // once when an earlier one failed, and the settings are returned only when no step recorded an
    // error.
    Result<ProjectSettings> read(const Json& root) {
        ProjectSettings settings = defaultSettings();
        if (!root.is_object()) return Error{"the manifest must be a JSON object, not " + shown(root)};

        rejectUnknownKeys(root, "", std::span<const SettingsField>(kSettingsFields), kSettingsSpecialKeys);
        applyFields(root, "", std::span<const SettingsField>(kSettingsFields), settings);
        // When left out, passwordRequired follows the password: a password "x" makes it true, and
        // none makes it false. An explicit value is kept even when it disagrees.
        if (!root.contains("passwordRequired")) settings.passwordRequired = !settings.password.empty();
        readForms(root, settings);
        readExtensionModules(root, settings);
        readVariables(root, "secureVariables", settings.secureVariables);
        readLibraryFiles(root, settings);
        readVariables(root, "globalVariables", settings.globalVariables);
        readAuxTexts(root, settings);

        if (m_error) return Error{*m_error};
        return settings;
    }

private:
    bool failed() const { return m_error.has_value(); }

    // Later failures are dropped, so the message always names the first problem found.
    void fail(const std::string& path, const std::string& message) {
        if (!m_error) m_error = path + ": " + message;
    }

    template <class Record>
    void rejectUnknownKeys(const Json& object, const std::string& path,
                           std::span<const FieldSpec<Record>> fields,
                           std::span<const std::string_view> specialKeys) {
        // Keys of an nlohmann::json object come out sorted, so of several unknown keys the
        // alphabetically first is reported.
        for (const auto& [key, value] : object.items()) {
            if (failed()) return;
            bool known = false;
            for (const FieldSpec<Record>& field : fields) known = known || field.key == key;
            for (const std::string_view special : specialKeys) known = known || special == key;
            if (known) continue;
            // These two keys appear in inspect's output but are not read back from a manifest,
            // hence the more specific message.
            if (key == "containerVersion" || key == "formVersion") {
                fail(childPath(path, key), "is not a manifest key: containers are always written with "
                                           "container version 11 and form version 10");
            } else {
                fail(childPath(path, key), "unknown key");
            }
        }
    }

    template <class Record>
    void applyFields(const Json& object, const std::string& path,
                     std::span<const FieldSpec<Record>> fields, Record& record) {
        for (const FieldSpec<Record>& field : fields) {
            if (failed()) return;
            // A key left out keeps the value the record already has, from defaultSettings or
            // defaultForm.
            const auto found = object.find(std::string(field.key));
            if (found == object.end()) continue;
            const std::string fieldPath = childPath(path, field.key);
            const Json& value = *found;
            // The alternative held by the member pointer decides how the JSON value is checked and
            // converted. A value that fails leaves the field unchanged and records the error.
            if (const auto* member = std::get_if<int32_t Record::*>(&field.member)) {
                if (const auto number = readInt(value, fieldPath, field.min, field.max)) record.*(*member) = *number;
            } else if (const auto* flag = std::get_if<bool Record::*>(&field.member)) {
                if (const auto parsed = readBool(value, fieldPath)) record.*(*flag) = *parsed;
            } else if (const auto* text = std::get_if<std::u16string Record::*>(&field.member)) {
                if (auto parsed = readText(value, fieldPath)) record.*(*text) = std::move(*parsed);
            } else if (const auto* run = std::get_if<ScrambledBlob Record::*>(&field.member)) {
                // A null value gives empty bytes here, so the blob is built from no bytes rather
                // than refused.
                if (const auto bytes = readFileNamedBy(value, fieldPath)) {
                    record.*(*run) = ScrambledBlob::fromPlain(field.kind, *bytes);
                }
            } else if (const auto* compressed = std::get_if<CompressedBlob Record::*>(&field.member)) {
                const auto bytes = readFileNamedBy(value, fieldPath);
                // An empty picture is stored as no picture, which is how the player reads it.
                if (!bytes || bytes->empty()) continue;
                // Compression can fail; its error is recorded at this field's path and the field
                // stays as it was.
                Result<CompressedBlob> blob = CompressedBlob::fromPlain(field.kind, *bytes);
                if (!blob) {
                    fail(fieldPath, blob.error());
                    continue;
                }
                record.*(*compressed) = std::move(blob).value();
            }
        }
    }

    // Accepts only JSON integers within [min, max]: 800.0 is a float and "800" a string, so both
    // fail. Every range in the field tables lies within int32_t, so the final cast keeps the
    // value.
    std::optional<int32_t> readInt(const Json& value, const std::string& path, int64_t min, int64_t max) {
        const std::string range = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
        if (!value.is_number_integer()) {
            fail(path, "must be " + range + ", not " + shown(value));
            return std::nullopt;
        }
        // Unsigned JSON integers above the signed 64-bit range are out of range whatever the limits.
        const bool fitsInt64 = !value.is_number_unsigned() ||
                               value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        // Converting only when the value fits keeps an unsigned value such as 2^63 from wrapping
        // to a negative number that a range like x's could accept.
        const int64_t number = fitsInt64 ? value.get<int64_t>() : 0;
        if (!fitsInt64 || number < min || number > max) {
            fail(path, "must be " + range + ", not " + shown(value));
            return std::nullopt;
        }
        return static_cast<int32_t>(number);
    }

    // Only true and false are accepted; 0 and 1 are refused.
    std::optional<bool> readBool(const Json& value, const std::string& path) {
        if (!value.is_boolean()) {
            fail(path, "must be true or false, not " + shown(value));
            return std::nullopt;
        }
        return value.get<bool>();
    }

    // A text as the container holds it: the reader cuts stored texts at their first zero, so a
    // text containing U+0000 could not come back as written.
    std::optional<std::u16string> readText(const Json& value, const std::string& path) {
        if (!value.is_string()) {
            fail(path, "must be a text, not " + shown(value));
            return std::nullopt;
        }
        const std::string& utf8 = value.get_ref<const std::string&>();
        std::optional<std::u16string> text = utf8ToUtf16(utf8);
        if (!text) {
            fail(path, "is not valid UTF-8");
            return std::nullopt;
        }
        if (text->find(u'\0') != std::u16string::npos) {
            fail(path, "must not contain the character U+0000");
            return std::nullopt;
        }
        return text;
    }

    // The bytes of the file a path value names; null names no file and gives no bytes.
    std::optional<std::vector<uint8_t>> readFileNamedBy(const Json& value, const std::string& path) {
        if (value.is_null()) return std::vector<uint8_t>();
        if (!value.is_string()) {
            fail(path, "must be a file path, not " + shown(value));
            return std::nullopt;
        }
        const std::string& text = value.get_ref<const std::string&>();
        // An empty path is refused rather than joined to the base folder, where it would name the
        // folder itself.
        if (text.empty()) {
            fail(path, "must be a file path, not an empty text");
            return std::nullopt;
        }
        // A relative path is joined to the base folder; an absolute one replaces it, as
        // std::filesystem's operator/ does.
        Result<std::vector<uint8_t>> bytes = readWholeFile(m_baseFolder / pathFromUtf8(text));
        if (!bytes) {
            fail(path, bytes.error());
            return std::nullopt;
        }
        return std::move(bytes).value();
    }

    // Null when the key is absent, which the special-key readers treat as nothing to read.
    const Json* member(const Json& object, std::string_view key) {
        const auto found = object.find(std::string(key));
        return found == object.end() ? nullptr : &*found;
    }

    // Each form is checked for unknown keys, given a unique name, built from defaultForm and then
    // given its fields. The loop stops at the first error, so forms after a bad one are not read.
    void readForms(const Json& root, ProjectSettings& settings) {
        const Json* forms = member(root, "forms");
        if (failed() || forms == nullptr) return;
        if (!forms->is_array()) return fail("forms", "must be a list of form objects, not " + shown(*forms));

        for (size_t index = 0; index < forms->size() && !failed(); ++index) {
            const std::string path = indexPath("forms", index);
            const Json& object = (*forms)[index];
            if (!object.is_object()) return fail(path, "must be a form object, not " + shown(object));
            rejectUnknownKeys(object, path, std::span<const FormField>(kFormFields), kFormSpecialKeys);

            // An unnamed form is named by its 1-based position, so forms[0] becomes "form1". The
            // digits are valid UTF-8, so the optional always holds a value.
            std::u16string name = u"form" + *utf8ToUtf16(std::to_string(index + 1));
            if (const Json* given = member(object, "name")) {
                auto text = readText(*given, childPath(path, "name"));
                if (!text) return;
                if (text->empty()) return fail(childPath(path, "name"), "must not be empty");
                name = std::move(*text);
            }
            // Default names take part too: if forms[0] is named "form2", an unnamed forms[1] also
            // gets "form2" and is refused.
            for (size_t earlier = 0; earlier < settings.forms.size(); ++earlier) {
                if (settings.forms[earlier].name == name) {
                    return fail(childPath(path, "name"), "\"" + utf16ToUtf8(name) + "\" is already the name of " +
                                                             indexPath("forms", earlier));
                }
            }

            // defaultForm copies the name into title, so a form without a "title" key shows its
            // name; a "title" key applied next overrides it.
            FormRecord form = defaultForm(std::move(name));
            applyFields(object, path, std::span<const FormField>(kFormFields), form);
            if (failed()) return;
            // The fade arithmetic divides by the step, so a fading form needs one of at least 1 ms.
            if ((form.fadeIn == 1 || form.fadeOut == 1) && form.fadeStepMs == 0) {
                return fail(childPath(path, "fadeStepMs"), "must be at least 1 when fadeIn or fadeOut is 1");
            }
            settings.forms.push_back(std::move(form));
        }
    }

    void readExtensionModules(const Json& root, ProjectSettings& settings) {
        const Json* modules = member(root, "extensionModules");
        if (failed() || modules == nullptr) return;
        if (!modules->is_array()) {
            return fail("extensionModules", "must be a list of file paths, not " + shown(*modules));
        }
        for (size_t index = 0; index < modules->size() && !failed(); ++index) {
            const std::string path = indexPath("extensionModules", index);
            const Json& entry = (*modules)[index];
            // Unlike the plain file fields, a module must name a file; null is refused before
            // readFileNamedBy could turn it into empty bytes.
            if (entry.is_null()) return fail(path, "must be a file path, not null");
            if (const auto bytes = readFileNamedBy(entry, path)) {
                settings.extensionModules.push_back(ScrambledBlob::fromPlain(BlobKind::File, *bytes));
            }
        }
    }

    // Decodes an object key used as a name in one of the name tables.
    std::optional<std::u16string> readName(const std::string& key, const std::string& path) {
        std::optional<std::u16string> name = utf8ToUtf16(key);
        if (!name) {
            fail(path, "the name is not valid UTF-8");
            return std::nullopt;
        }
        if (name->find(u'\0') != std::u16string::npos) {
            fail(path, "the name must not contain the character U+0000");
            return std::nullopt;
        }
        return name;
    }

    // Each key becomes the embedded name of the file its value names, and null is refused as for
    // modules. Two entries under one key cannot reach the table, since readManifestText refuses
    // duplicate keys first.
    void readLibraryFiles(const Json& root, ProjectSettings& settings) {
        const Json* files = member(root, "libraryFiles");
        if (failed() || files == nullptr) return;
        if (!files->is_object()) {
            return fail("libraryFiles", "must be an object from embedded names to file paths, not " + shown(*files));
        }
        for (const auto& [key, value] : files->items()) {
            if (failed()) return;
            const std::string path = childPath("libraryFiles", key);
            auto name = readName(key, path);
            if (!name) return;
            if (value.is_null()) return fail(path, "must be a file path, not null");
            if (const auto bytes = readFileNamedBy(value, path)) {
                settings.libraryFiles[std::move(*name)] = ScrambledBlob::fromPlain(BlobKind::File, *bytes);
            }
        }
    }

    // Shared by secureVariables and globalVariables: each value must be a text and is stored
    // enciphered under its decoded name.
    void readVariables(const Json& root, std::string_view key, project::NameTable<project::SecureValue>& table) {
        const Json* variables = member(root, key);
        if (failed() || variables == nullptr) return;
        if (!variables->is_object()) {
            return fail(std::string(key), "must be an object from names to texts, not " + shown(*variables));
        }
        for (const auto& [name, value] : variables->items()) {
            if (failed()) return;
            const std::string path = childPath(std::string(key), name);
            auto decodedName = readName(name, path);
            if (!decodedName) return;
            // A deciphered value ends at its first zero code unit, hence readText's check.
            if (const auto text = readText(value, path)) table[std::move(*decodedName)] = project::encipher(*text);
        }
    }

    // A list shorter than the slot count fills slots from 0 and leaves the rest at their defaults;
    // an element that is not a text stops the reading.
    void readAuxTexts(const Json& root, ProjectSettings& settings) {
        const Json* texts = member(root, "auxTexts");
        if (failed() || texts == nullptr) return;
        if (!texts->is_array()) return fail("auxTexts", "must be a list of up to 7 texts, not " + shown(*texts));
        if (texts->size() > kAuxTextCount) {
            return fail("auxTexts", "must hold at most 7 texts, not " + std::to_string(texts->size()));
        }
        for (size_t index = 0; index < texts->size() && !failed(); ++index) {
            if (auto text = readText((*texts)[index], indexPath("auxTexts", index))) {
                settings.auxTexts[index] = std::move(*text);
            }
        }
    }

    fs::path m_baseFolder;
    // The first error's message, already prefixed with its key path; set only by fail.
    std::optional<std::string> m_error;
};

}  // namespace

// Only these fields are set here; the rest keep whatever ProjectSettings initialises them to.
ProjectSettings defaultSettings() {
    ProjectSettings settings;
    settings.containerVersion = project::kLatestContainerVersion;
    settings.mode = 1;
    settings.title = u"Keltarn";
    settings.showInTaskbar = true;
    settings.splashWidth = 400;
    settings.splashHeight = 300;
    settings.splashDuration = 2000;
    return settings;
}

FormRecord defaultForm(std::u16string name) {
    FormRecord form;
    form.formVersion = project::kLatestFormVersion;
    form.title = name;
    form.name = std::move(name);
    form.centred = true;
    form.width = 800;
    form.height = 600;
    form.showMaxBtn = true;
    form.showMinBtn = true;
    form.showSysBtn = true;
    form.scaleToFit = true;
    form.keepAspect = true;
    form.visible = true;
    form.alpha = 255;
    form.fadeStepMs = 4;
    form.altF4Closes = true;
    form.noCaption = false;
    return form;
}

// Syntax errors are reported before duplicate keys, and duplicate keys before any value is checked
// or any file is read.
Result<ProjectSettings> readManifestText(std::string_view text, const fs::path& baseFolder) {
    DuplicateKeyFinder duplicates;
    Json root;
    try {
        root = Json::parse(text, [&duplicates](int, Json::parse_event_t event, Json& parsed) {
            return duplicates.onEvent(event, parsed);
        });
    } catch (const Json::parse_error& error) {
        // The parser's message carries the line and column of the problem.
        std::string message = error.what();
        // Drops the exception's bracketed id, such as "[json.exception.parse_error.101] ", leaving
        // the message from "parse error at line ..." on.
        const size_t tag = message.find("] ");
        if (tag != std::string::npos) message = message.substr(tag + 2);
        return Error{"not valid JSON: " + message};
    }
    if (duplicates.duplicate()) return Error{*duplicates.duplicate() + ": key appears more than once"};
    return ManifestReader(baseFolder).read(root);
}

Result<ProjectSettings> readManifestFile(const fs::path& manifest) {
    // Errors from reading the manifest file itself are passed on unprefixed; only errors in its
    // content get the prefix.
    const std::string prefix = pathToUtf8(manifest) + ": ";
    Result<std::vector<uint8_t>> bytes = readWholeFile(manifest);
    if (!bytes) return Error{bytes.error()};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The manifest's folder is the base: for a bare manifest.json, parent_path is empty and files
    // resolve against the current directory.
    Result<ProjectSettings> settings = readManifestText(text, manifest.parent_path());
    if (!settings) return Error{prefix + settings.error()};
    return settings;
}

}  // namespace keltarn::pack
