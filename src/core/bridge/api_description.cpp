#include "core/bridge/api_description.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "core/bridge/bridge_text.h"

// The description is a list of class entries. Each entry is written as
//
//   class path                                             (a bare entry: a class without properties)
//   class path <{!!t!!}> row <{!t!}> row <{!t!}> ...       (a class with its property rows)
//
// followed by "<{!t!!}>". A row is name <{t}> type <{t}> access [<{t}> default]. Every row is
// followed by the row separator, except the last row of Application; a class "with no rows" still
// carries the class/rows separator, which is what tells it apart from a bare entry.

namespace keltarn {
namespace {

constexpr std::u16string_view kString = u"string";
constexpr std::u16string_view kInteger = u"integer";
constexpr std::u16string_view kNumber = u"number";
constexpr std::u16string_view kBoolean = u"boolean";
constexpr std::u16string_view kArray = u"array";

constexpr std::u16string_view kConstant = u"ppsv";
constexpr std::u16string_view kGet = u"get";
constexpr std::u16string_view kSet = u"set";
constexpr std::u16string_view kGetSet = u"getset";
// Constructor parameters of an instantiable class.
constexpr std::u16string_view kCtorSet = u"@set";
constexpr std::u16string_view kCtorGetSet = u"@getset";

// The placeholder default of properties that the movie reads through commands.
constexpr std::u16string_view kSpace = u" ";
constexpr std::u16string_view kZero = u"0";
constexpr std::u16string_view kTrue = u"true";
constexpr std::u16string_view kFalse = u"false";

// Only module names below this class path (followed by a point) declare extension classes.
constexpr std::u16string_view kExtensionsModulePrefix = u"kel.Extensions.";
constexpr std::u16string_view kExtensionsClass = u"Extensions";

// The executable path is read as the system's fixed buffers hold it, terminator included: the
// program folder from a 1024-character buffer, the file name from a 260-character one.
constexpr std::size_t kProgramPathBufferChars = 1024;
constexpr std::size_t kFileNameBufferChars = 260;

// Names, types and access markers are literals of this file, so a row only views them; the
// default may be computed and is owned.
struct Row {
    Row(std::u16string_view rowName, std::u16string_view rowType, std::u16string_view rowAccess)
        : name(rowName), type(rowType), access(rowAccess) {}
    Row(std::u16string_view rowName, std::u16string_view rowType, std::u16string_view rowAccess,
        std::u16string rowDefault)
        : name(rowName), type(rowType), access(rowAccess), defaultValue(std::move(rowDefault)) {}
    Row(std::u16string_view rowName, std::u16string_view rowType, std::u16string_view rowAccess,
        std::u16string_view rowDefault)
        : Row(rowName, rowType, rowAccess, std::u16string(rowDefault)) {}
    Row(std::u16string_view rowName, std::u16string_view rowType, std::u16string_view rowAccess,
        const char16_t* rowDefault)
        : Row(rowName, rowType, rowAccess, std::u16string(rowDefault)) {}

    std::u16string_view name;
    std::u16string_view type;
    std::u16string_view access;
    // None: the row has three columns only.
    std::optional<std::u16string> defaultValue;
};

using Rows = std::vector<Row>;
using Names = std::initializer_list<std::u16string_view>;

struct Entry {
    std::u16string path;
    // None: a bare entry.
    std::optional<Rows> rows;
    bool lastRowTerminated = true;
};

Entry bare(std::u16string_view path) { return {std::u16string(path), std::nullopt}; }
Entry noRows(std::u16string_view path) { return {std::u16string(path), Rows{}}; }
Entry withRows(std::u16string_view path, Rows rows) { return {std::u16string(path), std::move(rows)}; }

bool isOneOf(std::u16string_view text, Names candidates) {
    return std::find(candidates.begin(), candidates.end(), text) != candidates.end();
}

// The instance identifier that every instantiable class of embedded objects starts with.
Row instanceIdRow() { return {u"id", kInteger, kSet, u"-1"}; }

// Embedded player controls: the identifier and geometry rows of @Browser, then visible, then the
// control's own rows, which the movie reads and writes through commands.
Entry controlEntry(std::u16string_view path, std::u16string_view visibleDefault, std::u16string_view installedDefault,
                   Names names) {
    Rows rows{instanceIdRow(),
              {u"width", kInteger, kGetSet, u"300"},
              {u"height", kInteger, kGetSet, u"200"},
              {u"x", kInteger, kGetSet, kZero},
              {u"y", kInteger, kGetSet, kZero},
              {u"visible", kBoolean, kGetSet, visibleDefault}};
    for (const std::u16string_view name : names) {
        if (name == u"isInstalled") rows.emplace_back(name, kBoolean, kGetSet, installedDefault);
        else if (name == u"canSeek" || name == u"canScan") rows.emplace_back(name, kBoolean, kGetSet, kFalse);
        else rows.emplace_back(name, kString, kGetSet, kZero);
    }
    return withRows(path, std::move(rows));
}

// A property of the other classes listed by name: a text read and written through commands,
// unless one of the exceptions below applies.
Row namedRow(std::u16string_view classPath, std::u16string_view name) {
    if (name == u"id" && isOneOf(classPath, {u"@FTP", u"@HTTP"})) return instanceIdRow();
    if (name == u"isPresent") return {name, kString, kConstant, kTrue};
    if (name == u"txBuffer" || name == u"rxBuffer") return {name, kInteger, kSet, kSpace};

    const bool isFlag = isOneOf(name, {u"allowMultiple", u"isConnected", u"async", u"success", u"isBusy",
                                       u"supportsResume"});
    const bool isWriteOnly = isOneOf(classPath, {u"Menu.Tray", u"Menu.Main", u"Menu.Context"}) || name == u"logger";
    const std::u16string_view defaultValue = name == u"initialDTR" ? u"-1" : kSpace;
    return {name, isFlag ? kBoolean : kString, isWriteOnly ? kSet : kGetSet, defaultValue};
}

Entry namedEntry(std::u16string_view path, Names names) {
    Rows rows;
    for (const std::u16string_view name : names) rows.push_back(namedRow(path, name));
    return withRows(path, std::move(rows));
}

std::u16string decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// The folder of the executable, ending with its backslash; empty when the path names no folder.
std::u16string programFolder(std::u16string_view executablePath) {
    const std::u16string_view path = executablePath.substr(0, kProgramPathBufferChars - 1);
    const std::size_t lastBackslash = path.rfind(u'\\');
    if (lastBackslash == std::u16string_view::npos) return {};
    const std::u16string_view folder = path.substr(0, lastBackslash + 1);
    // Doubled separators collapse to one. The two backslashes that open a network or device path
    // (\\server\share, \\?\C:) are not a doubled separator and stay, or the folder would turn
    // into a path on the current drive.
    const std::size_t prefixLength = folder.starts_with(u"\\\\") ? 2 : 0;
    return std::u16string(folder.substr(0, prefixLength)) + replaceAll(folder.substr(prefixLength), u"\\\\", u"\\");
}

// The text after the last backslash of the executable path, or the whole path without one.
std::u16string programFileName(std::u16string_view executablePath) {
    const std::u16string_view path = executablePath.substr(0, kFileNameBufferChars - 1);
    const std::size_t lastBackslash = path.rfind(u'\\');
    return std::u16string(lastBackslash == std::u16string_view::npos ? path : path.substr(lastBackslash + 1));
}

// A shell folder as the movie expects it, with one closing backslash; a folder the system cannot
// give is a backslash alone. A path that already ends with one (a drive root) gets no second.
std::u16string folderValue(std::u16string folder) {
    if (!folder.ends_with(u'\\')) folder.push_back(u'\\');
    return folder;
}

// Shell special folder ids (CSIDL numbers) behind the System.Paths properties; temp is the
// system's temporary folder instead.
struct ShellFolder {
    std::u16string_view property;
    int csidl;
};
constexpr int kTemporaryFolder = -1;
constexpr ShellFolder kSystemPaths[] = {
    {u"programs", 2},          {u"programFiles", 38},     {u"windows", 36},
    {u"system", 37},           {u"temp", kTemporaryFolder}, {u"desktop", 0},
    {u"personal", 5},          {u"favorites", 6},         {u"startup", 7},
    {u"recent", 8},            {u"fonts", 20},            {u"history", 34},
    {u"cookies", 33},          {u"network", 19},          {u"startMenu", 11},
    {u"appData", 26},          {u"commonAdminTools", 47}, {u"commonAppData", 35},
    {u"commonPrograms", 23},   {u"commonStartMenu", 22},  {u"commonStartup", 24},
    {u"allUsersAppData", 35},  {u"allUsersPrograms", 23}, {u"allUsersStartMenu", 22},
    {u"allUsersStartup", 24},
};

Entry systemPathsEntry(const SystemInfo& system) {
    Rows rows;
    for (const ShellFolder& folder : kSystemPaths) {
        rows.emplace_back(folder.property, kString, kConstant,
                          folder.csidl == kTemporaryFolder ? system.temporaryFolderPath()
                                                           : folderValue(system.specialFolderPath(folder.csidl)));
    }
    return withRows(u"System.Paths", std::move(rows));
}

Entry applicationEntry(const SystemInfo& system) {
    const std::u16string executablePath = system.executablePath();
    const std::u16string folder = programFolder(executablePath);
    const std::u16string fileName = programFileName(executablePath);
    Entry entry = withRows(u"Application", {{u"title", kString, kGetSet, kSpace},
                                            {u"isMinimized", kBoolean, kGet, kSpace},
                                            {u"path", kString, kConstant, folder},
                                            {u"pathUnicode", kString, kConstant, folder},
                                            {u"filename", kString, kConstant, fileName},
                                            {u"filenameUnicode", kString, kConstant, fileName}});
    entry.lastRowTerminated = false;
    return entry;
}

Entry systemEntry(const SystemInfo& system) {
    Rows rows;
    for (const std::u16string_view name : {u"localTime", u"CPUSpeed", u"RAMSize"})
        rows.emplace_back(name, kString, kGetSet, kSpace);
    for (const std::u16string_view name : {u"computerOwner", u"computerCompany", u"computerName"})
        rows.emplace_back(name, kString, kGet, kSpace);
    rows.emplace_back(u"isAdmin", kBoolean, kGet, kSpace);
    for (const std::u16string_view name : {u"servicePack", u"language", u"winVerString", u"winVerStringDetail", u"CDDrive"})
        rows.emplace_back(name, kString, kGet, kSpace);
    rows.emplace_back(u"screenWidth", kString, kConstant, decimal(system.primaryScreenWidth()));
    rows.emplace_back(u"screenHeight", kString, kConstant, decimal(system.primaryScreenHeight()));
    rows.emplace_back(u"isUsingEI", kString, kConstant, kTrue);
    return withRows(u"System", std::move(rows));
}

Entry browserEntry() {
    return withRows(u"@Browser", {instanceIdRow(),
                                  {u"width", kInteger, kGetSet, u"300"},
                                  {u"height", kInteger, kGetSet, u"200"},
                                  {u"x", kInteger, kGetSet, kZero},
                                  {u"y", kInteger, kGetSet, kZero},
                                  {u"url", kString, kGetSet, kZero},
                                  {u"visible", kBoolean, kGetSet, kTrue},
                                  {u"source", kString, kGetSet, kZero},
                                  {u"title", kString, kGet, kZero},
                                  {u"isBusy", kBoolean, kGet, kFalse},
                                  {u"favorites", kArray, kGet, u"[]"},
                                  {u"userAgent", kString, kSet, kZero}});
}

Entry formsEntry() {
    Rows rows{{u"id", kString, kCtorSet, kZero},
              {u"type", kString, kCtorSet, u"standard"},
              {u"title", kString, kCtorGetSet},
              {u"titleUnicode", kString, kCtorSet},
              {u"alpha", kNumber, kGetSet},
              {u"baseURL", kString, kGetSet},
              {u"bgColor", kString, kGetSet},
              {u"isCreated", kBoolean, kGet},
              {u"windowState", kString, kGetSet}};
    for (const std::u16string_view name : {u"x", u"y", u"width", u"height"}) rows.emplace_back(name, kString, kGetSet);
    rows.emplace_back(u"visible", kBoolean, kGetSet);
    rows.emplace_back(u"name", kString, kGet);
    rows.emplace_back(u"style", kString, kSet, u"standard");
    for (const std::u16string_view name : {u"showMaxBtn", u"showMinBtn", u"showSysBtn", u"leftMouseBtn"})
        rows.emplace_back(name, kBoolean, kSet);
    return withRows(u"@Forms", std::move(rows));
}

// The classes of extension modules, in the order of the given module names.
std::vector<Entry> extensionEntries(const std::vector<std::u16string>& moduleNames) {
    std::vector<Entry> entries;
    for (const std::u16string& moduleName : moduleNames) {
        if (!moduleName.starts_with(kExtensionsModulePrefix)) continue;
        const std::u16string_view className = std::u16string_view(moduleName).substr(kExtensionsModulePrefix.size());
        // "kel.Extensions." alone names no class.
        if (className.empty()) continue;
        entries.push_back(noRows(std::u16string(kExtensionsClass) + u"." + std::u16string(className)));
    }
    return entries;
}

std::vector<Entry> describeClasses(const std::vector<std::u16string>& moduleNames, const SystemInfo& system) {
    std::vector<Entry> entries{
        noRows(kExtensionsClass),
        withRows(u"GlobalVariables", {{u"", kString, kConstant, u""}}),
        browserEntry(),
        controlEntry(u"@ActiveX", kTrue, kZero, {}),
        controlEntry(u"@MediaPlayer6", kTrue, kTrue,
                     {u"duration", u"position", u"balance", u"volume", u"isInstalled", u"canSeek", u"canScan"}),
        controlEntry(u"@MediaPlayer", kZero, kZero,
                     {u"duration", u"position", u"currentMarker", u"volume", u"balance", u"markerCount", u"source",
                      u"mediaName", u"mediaWidth", u"mediaHeight", u"isInstalled", u"canSeek", u"canScan"}),
        controlEntry(u"@QuickTime", kZero, kZero, {u"duration", u"position", u"isInstalled"}),
        controlEntry(u"@RealMedia", kZero, kZero, {u"duration", u"position", u"isInstalled"}),
        controlEntry(u"@Shockwave", kZero, kZero, {u"bgcolor", u"currentFrame"}),
        controlEntry(u"@PDF7", kZero, kZero, {u"scrollbars", u"toolbar"}),
        controlEntry(u"@PDF", kZero, kZero, {u"scrollbars", u"toolbar"}),
        applicationEntry(system),
        noRows(u"Application.Screensaver"),
        noRows(u"Application.Kiosk"),
        systemEntry(system),
        systemPathsEntry(system),
        namedEntry(u"Dialogs.BrowseFile", {u"defaultDirectory", u"title", u"filterList", u"defaultExtension",
                                           u"buttonText", u"filterText", u"defaultFilename", u"allowMultiple"}),
        bare(u"Dialogs"),
        namedEntry(u"Dialogs.BrowseFileUnicode", {u"defaultDirectory", u"title", u"filterList", u"defaultExtension",
                                                  u"defaultFilename", u"allowMultiple"}),
        noRows(u"Menu"),
        namedEntry(u"Menu.Tray", {u"iconHint", u"menuType"}),
        namedEntry(u"Menu.Main", {u"menuType"}),
        namedEntry(u"Menu.Context", {u"menuType"}),
        noRows(u"Database.MySQL"),
        noRows(u"Database"),
        noRows(u"Database.MSAccess"),
        noRows(u"Database.ADO"),
        noRows(u"Database.SQLite"),
        noRows(u"FileExplorer"),
        noRows(u"FileExplorer.ComboBox"),
        noRows(u"FileExplorer.ListView"),
        noRows(u"FileExplorer.TreeView"),
        noRows(u"Input.Mouse"),
        noRows(u"Input.Joystick"),
        noRows(u"Input.Tablet"),
        noRows(u"String"),
        noRows(u"@DLL"),
        namedEntry(u"Network", {u"IPAddress", u"isPresent"}),
        noRows(u"Process"),
        namedEntry(u"@FTP", {u"id", u"initialDir", u"currentDir", u"isConnected", u"account", u"async", u"error",
                             u"success", u"loggerData", u"logger", u"isBusy", u"lastReply", u"noop", u"passive",
                             u"serverType", u"supportsResume", u"timeout", u"transferMode", u"transferTime",
                             u"bytesTransferred"}),
        formsEntry(),
        namedEntry(u"COMPort", {u"initialDTR", u"initialRTS", u"txBuffer", u"rxBuffer", u"ports"}),
        bare(u"Flash"),
        bare(u"FileSystem"),
        bare(u"Network.UDP.Socket"),
        bare(u"Network.TCP.Socket"),
        bare(u"System.DirectX"),
        bare(u"Network.Mail"),
        namedEntry(u"Dialogs.BrowseFolder", {u"defaultDirectory", u"title"}),
        bare(u"System.JScript"),
        bare(u"System.VBScript"),
        bare(u"Encryption"),
        bare(u"Image"),
        bare(u"Image.ScreenCapture"),
        bare(u"Exception"),
        bare(u"Exception.DebugWindow"),
        bare(u"Network.UDP.TFTP"),
        bare(u"Network.HTTPD"),
        bare(u"System.Registry"),
        bare(u"Network.TCP.ProxyHTTP"),
        bare(u"Clipboard"),
        bare(u"Input.Twain"),
        bare(u"Application.Library"),
        bare(u"Network.TCP.FileServer"),
        bare(u"Application.Timer"),
        bare(u"FileSystem.BinaryFile"),
        namedEntry(u"@HTTP", {u"id"}),
        noRows(u"Audio"),
    };
    // The extension classes follow the first entry, the one that declares their parent.
    std::vector<Entry> extensions = extensionEntries(moduleNames);
    entries.insert(entries.begin() + 1, std::make_move_iterator(extensions.begin()),
                   std::make_move_iterator(extensions.end()));
    return entries;
}

void appendRow(std::u16string& out, const Row& row) {
    out += row.name;
    out += kNameValueSeparator;
    out += row.type;
    out += kNameValueSeparator;
    out += row.access;
    if (row.defaultValue) {
        out += kNameValueSeparator;
        out += *row.defaultValue;
    }
}

void appendEntry(std::u16string& out, const Entry& entry) {
    out += entry.path;
    if (entry.rows) {
        out += kClassRowsSeparator;
        const Rows& rows = *entry.rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            appendRow(out, rows[i]);
            if (i + 1 < rows.size() || entry.lastRowTerminated) out += kItemSeparator;
        }
    }
    out += kEntryTerminator;
}

}  // namespace

std::u16string buildApiDescription(const std::vector<std::u16string>& moduleNames, const SystemInfo& system) {
    std::u16string description;
    for (const Entry& entry : describeClasses(moduleNames, system)) appendEntry(description, entry);
    return description;
}

}  // namespace keltarn
