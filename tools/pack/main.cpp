// keltarn-pack: builds project containers from a JSON manifest and inspects them.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/base/utf.h"
#include "file_io.h"
#include "inspect.h"
#include "pack.h"

namespace {

using namespace keltarn;

int fail(const std::string& message) {
    std::cerr << "keltarn-pack: " << message << '\n';
    return 1;
}

// Arguments arrive as UTF-8 on every platform (see wmain below) and become paths here.
int run(std::vector<std::string> arguments) {
    CLI::App app{"Builds Keltarn project containers from a JSON manifest and inspects them.", "keltarn-pack"};
    app.require_subcommand(1);
    // Paths such as /tmp/a.json are arguments, not Windows-style options; set before the
    // subcommands are added so they inherit it.
    app.allow_windows_style_options(false);

    std::string manifest;
    std::string output;
    std::string player;
    CLI::App* build = app.add_subcommand("build", "Write a project container from a manifest");
    build->add_option("manifest", manifest, "The manifest (JSON); its paths are relative to its folder")
        ->required();
    build->add_option("-o,--output", output, "The file to write")->required();
    build->add_option("--player", player, "Append the container to a copy of this player executable");

    std::string file;
    bool reveal = false;
    CLI::App* inspect = app.add_subcommand("inspect", "Print the project held in a file as JSON");
    inspect->add_option("file", file, "A player with a project appended, or a bare container")->required();
    inspect->add_flag("--reveal", reveal, "Show the variables' values and the password");

    try {
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }

    if (build->parsed()) {
        std::optional<std::filesystem::path> playerPath;
        if (!player.empty()) playerPath = pack::pathFromUtf8(player);
        const Status written = pack::packManifest(pack::pathFromUtf8(manifest), pack::pathFromUtf8(output), playerPath);
        if (!written) return fail(written.error());
        return 0;
    }

    const Result<nlohmann::ordered_json> described = pack::inspectFile(pack::pathFromUtf8(file), reveal);
    if (!described) return fail(described.error());
    std::cout << described->dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    std::cout.flush();
    if (!std::cout) return fail("cannot write to standard output");
    return 0;
}

}  // namespace

#ifdef _WIN32
// Windows hands the command line over as UTF-16; narrow arguments would lose every character
// outside the ANSI code page, so the wide entry point converts them to UTF-8 itself.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::u16string wide;
        for (const wchar_t* c = argv[i]; *c != L'\0'; ++c) wide.push_back(static_cast<char16_t>(*c));
        arguments.push_back(keltarn::utf16ToUtf8(wide));
    }
    return run(std::move(arguments));
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}
#endif
