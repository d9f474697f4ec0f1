/*
 * Each FieldSpec entry pairs a manifest key with a pointer to a record member. The variant's
 * alternative tells applyFields how to check and convert the JSON value, while min, max and kind
 * add the integer range and the blob kind. The tables are walked from the first entry to the last,
 * so a manifest's plain fields are applied, and their errors found, in this order.
 */
#pragma once

// The plain fields of the settings and form records under their manifest keys, in record order.
// The manifest reader applies them and `inspect` prints them, so both speak the same keys.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "core/project/project.h"

namespace keltarn::pack {

// Bounds are kept as int64_t so readInt can compare any JSON integer against them without
// overflow; kColourMax, 16777215, is the largest value that fits in 24 bits.
inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int64_t kColourMax = 0xFFFFFF;

// One plain field of a record: its manifest key, where it lives, and for integers the allowed
// range (every enumeration of the format is a contiguous range starting at 0).
template <class Record>
struct FieldSpec {
    using Member = std::variant<int32_t Record::*, bool Record::*, std::u16string Record::*,
                                project::ScrambledBlob Record::*, project::CompressedBlob Record::*>;
    // Matched exactly, case included, against the manifest's keys.
    std::string_view key;
    Member member;
    // The defaults allow any int32_t, as for x and y.
    int64_t min = kInt32Min;
    int64_t max = kInt32Max;
    // Only read for blob members; entries of other types keep Form, and it goes unused.
    project::BlobKind kind = project::BlobKind::Form;
};

using SettingsField = FieldSpec<project::ProjectSettings>;
using FormField = FieldSpec<project::FormRecord>;

// splashImage and trayIcon pass 0, 0 only to reach the kind argument, since ranges apply to
// int32_t members alone. passwordRequired is applied here but derived from password by the reader
// when the key is missing.
inline const SettingsField kSettingsFields[] = {
    {"mode", &project::ProjectSettings::mode, 0, 2},
    {"title", &project::ProjectSettings::title},
    {"auxText1", &project::ProjectSettings::auxText1},
    {"trayIconAtStart", &project::ProjectSettings::trayIconAtStart},
    {"showInTaskbar", &project::ProjectSettings::showInTaskbar},
    {"showSplash", &project::ProjectSettings::showSplash},
    {"auxText2", &project::ProjectSettings::auxText2},
    {"splashWidth", &project::ProjectSettings::splashWidth, 0, kInt32Max},
    {"splashHeight", &project::ProjectSettings::splashHeight, 0, kInt32Max},
    {"splashDuration", &project::ProjectSettings::splashDuration, 0, kInt32Max},
    {"passwordRequired", &project::ProjectSettings::passwordRequired},
    {"splashImage", &project::ProjectSettings::splashImage, 0, 0, project::BlobKind::Splash},
    {"password", &project::ProjectSettings::password},
    {"trayIcon", &project::ProjectSettings::trayIcon, 0, 0, project::BlobKind::TrayIcon},
    {"auxFlag", &project::ProjectSettings::auxFlag},
};

// name is absent because readForms handles it. Sizes and the fixed movie size accept no negatives,
// alpha runs from 0 to 255, and fadeIn and fadeOut are 0 or 1, which readForms checks against
// fadeStepMs.
inline const FormField kFormFields[] = {
    {"centred", &project::FormRecord::centred},
    {"x", &project::FormRecord::x},
    {"y", &project::FormRecord::y},
    {"sizeUnit", &project::FormRecord::sizeUnit, 0, 1},
    {"width", &project::FormRecord::width, 0, kInt32Max},
    {"height", &project::FormRecord::height, 0, kInt32Max},
    {"windowKind", &project::FormRecord::windowKind, 0, 3},
    {"style", &project::FormRecord::style, 0, 5},
    {"showMaxBtn", &project::FormRecord::showMaxBtn},
    {"showMinBtn", &project::FormRecord::showMinBtn},
    {"showSysBtn", &project::FormRecord::showSysBtn},
    {"windowState", &project::FormRecord::windowState, 0, 2},
    {"scaleToFit", &project::FormRecord::scaleToFit},
    {"keepAspect", &project::FormRecord::keepAspect},
    {"visible", &project::FormRecord::visible},
    {"topmost", &project::FormRecord::topmost},
    {"alpha", &project::FormRecord::alpha, 0, 255},
    {"fadeStepMs", &project::FormRecord::fadeStepMs, 0, kInt32Max},
    {"fadeIn", &project::FormRecord::fadeIn, 0, 1},
    {"fadeOut", &project::FormRecord::fadeOut, 0, 1},
    {"escapeHides", &project::FormRecord::escapeHides},
    {"altF4Closes", &project::FormRecord::altF4Closes},
    {"movie", &project::FormRecord::movie},
    {"shapeBitmap", &project::FormRecord::shapeBitmap},
    {"bgColor", &project::FormRecord::bgColor, 0, kColourMax},
    {"noCaption", &project::FormRecord::noCaption},
    {"leftButtonMode", &project::FormRecord::leftButtonMode, 0, 2},
    {"middleButtonMode", &project::FormRecord::middleButtonMode, 0, 2},
    {"rightButtonMode", &project::FormRecord::rightButtonMode, 0, 2},
    {"title", &project::FormRecord::title},
    {"positionUnit", &project::FormRecord::positionUnit, 0, 1},
    {"previewMovie", &project::FormRecord::previewMovie},
    {"configureMovie", &project::FormRecord::configureMovie},
    {"fixedMovieSize", &project::FormRecord::fixedMovieSize},
    {"fixedMovieColour", &project::FormRecord::fixedMovieColour, 0, kColourMax},
    {"fixedMovieWidth", &project::FormRecord::fixedMovieWidth, 0, kInt32Max},
    {"fixedMovieHeight", &project::FormRecord::fixedMovieHeight, 0, kInt32Max},
};


}  // namespace keltarn::pack
