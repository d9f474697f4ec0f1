// Figures for the project container, the bridge and the variable cipher.
//
// The container read is measured on a generated project of about 200 MB appended to a program
// image, beside a plain block-by-block memchr scan of the same file: the scan is the ceiling a
// reader that must see every byte can reach, and the summary prints the reader as a share of it.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "core/bridge/runtime_module.h"
#include "core/bridge/script_bridge.h"
#include "core/project/container.h"
#include "support/silent_bridge.h"

using namespace keltarn;
using namespace keltarn::project;

namespace {

constexpr size_t kImageBytes = 4u << 20;    // the program image in front of the container
constexpr size_t kFileBytes = 10u << 20;    // one embedded file
constexpr int kFileCount = 20;              // 20 x 10 MB of embedded files

class GeneratedProject {
public:
    GeneratedProject() {
        m_path = std::filesystem::temp_directory_path() / ("keltarn-bench-" + std::to_string(::getpid()) + ".exe");
        std::mt19937 random(7);
        std::vector<uint8_t> image(kImageBytes);
        for (auto& b : image) b = static_cast<uint8_t>(random());
        ProjectSettings settings;
        settings.title = u"Benchmark";
        FormRecord form;
        form.name = u"main";
        form.movie = ScrambledBlob::fromPlain(BlobKind::Form, std::vector<uint8_t>(1 << 20, 0x42));
        settings.forms.push_back(std::move(form));
        std::vector<uint8_t> content(kFileBytes);
        for (int i = 0; i < kFileCount; ++i) {
            for (auto& b : content) b = static_cast<uint8_t>(random());
            settings.libraryFiles[u"file" + std::u16string(1, static_cast<char16_t>(u'A' + i))] =
                ScrambledBlob::fromPlain(BlobKind::File, content);
        }
        for (int i = 0; i < 100; ++i) {
            settings.secureVariables[u"v" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                                     std::u16string(1, static_cast<char16_t>(u'0' + i / 10))] = encipher(u"value");
        }
        const auto container = writeContainer(settings);
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.write(reinterpret_cast<const char*>(container->data()), static_cast<std::streamsize>(container->size()));
        m_size = image.size() + container->size();
    }
    ~GeneratedProject() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }
    size_t size() const { return m_size; }

private:
    std::filesystem::path m_path;
    size_t m_size = 0;
};

GeneratedProject& project() {
    static GeneratedProject generated;
    return generated;
}

void containerRead(benchmark::State& state) {
    const auto& path = project().path();  // generated once, outside the timed loop
    for (auto _ : state) {
        ProjectSettings settings;
        if (!readProject(path, settings)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(settings.libraryFiles.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(project().size()));
}

// The ceiling: read the same file in 1 MiB blocks and look at every byte once.
// Every occurrence of the marker's first byte is visited, as the marker search must.
void plainScan(benchmark::State& state) {
    const auto& path = project().path();
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        size_t hits = 0;
        size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
            const char* at = block.data();
            const char* end = at + got;
            while ((at = static_cast<const char*>(std::memchr(at, 0x14, static_cast<size_t>(end - at))))) {
                ++hits;
                ++at;
            }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(project().size()));
}

// What any reader that keeps the bytes pays at least: the same file read in 10 MB pieces into
// freshly allocated memory (first-touch page faults included), without looking at it.
void freshMemoryRead(benchmark::State& state) {
    const auto& path = project().path();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<std::unique_ptr<char[]>> pieces;
        size_t got;
        do {
            pieces.emplace_back(new char[kFileBytes]);
            got = std::fread(pieces.back().get(), 1, kFileBytes, file);
        } while (got == kFileBytes);
        std::fclose(file);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(project().size()));
}

class StartMethod final : public BasicModuleMethod<StartMethod> {
public:
    StartMethod() : BasicModuleMethod(u"start") {}
    std::u16string run(FormBase*, const std::vector<std::u16string>& arguments) {
        return arguments.size() == 3 ? u"true" : u"false";
    }
};

class TimerModule final : public AbiImplementation<TimerModule, RuntimeModule> {
public:
    TimerModule() : AbiImplementation(u"kel.Application.Timer", u"bench") {}
    bool init() override { return addMethod(&m_start); }
    void release() override { clearMethods(); }
    void poll() override {}

private:
    StartMethod m_start;
};

// One command from request text to reply text, as a movie's timer start arrives.
void dispatchRoundTrip(benchmark::State& state) {
    testing::SilentServices services;
    ScriptBridge bridge(services, services, services);
    TimerModule timers;
    testing::PlainForm form;
    timers.init();
    bridge.registerModule(u"kel.Application.Timer", &timers);
    bridge.registerForm(0, &form);
    const std::u16string request =
        u"<invoke name=\"kel.Application.Timer.start\" returntype=\"xml\"><arguments><string>000000</string>"
        u"<string>&lt;{tarn}&gt;&quot;7&quot;,&quot;100&quot;,&quot;true&quot;</string></arguments></invoke>";
    for (auto _ : state) benchmark::DoNotOptimize(bridge.answerRequest(request));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Every decipher derives the key afresh (SHA-384 and the full Blowfish key schedule).
void decipherValue(benchmark::State& state) {
    const auto value = encipher(u"a project variable value");
    for (auto _ : state) benchmark::DoNotOptimize(decipher(value));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Keeps the figures so the summary can relate the reader to its ceiling.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) m_bytesPerSecond[run.benchmark_name()] = bytes->second.value;
        }
    }
    void printSummary() const {
        const auto read = m_bytesPerSecond.find("containerRead/real_time");
        const auto scan = m_bytesPerSecond.find("plainScan/real_time");
        const auto fresh = m_bytesPerSecond.find("freshMemoryRead/real_time");
        if (read == m_bytesPerSecond.end() || scan == m_bytesPerSecond.end() || fresh == m_bytesPerSecond.end()) {
            return;
        }
        std::printf("\ncontainer read of %.0f MB: %.0f MB/s, %.1f%% of a plain memchr scan (%.0f MB/s) and %.0f%% of "
                    "a bare read into fresh memory (%.0f MB/s)\n",
                    static_cast<double>(project().size()) / 1e6, read->second / 1e6,
                    100.0 * read->second / scan->second, scan->second / 1e6, 100.0 * read->second / fresh->second,
                    fresh->second / 1e6);
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

}  // namespace

BENCHMARK(containerRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(plainScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(freshMemoryRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dispatchRoundTrip);
BENCHMARK(decipherValue);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
