// mavo-sim: runs an Intel HEX firmware on a simulated derivative.
//
// Standard output carries only the serial channel connected by "ASSIGN WIN" (standard input
// feeds it); traces, output texts, the stop reason, cycle count and PC go to standard error.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/cpu.h"
#include "host/gui/gui_shell.h"
#include "host/hex_file.h"
#include "host/host.h"
#include "host/runner.h"

namespace {

using mavo::host::Host;

constexpr const char* kUsage =
    "usage: mavo-sim [--params \"-P52 -D lib.so\"] [--xtal HZ] [--cycles N]\n"
    "                [--command \"PORT1=0x55\"]... [--at CYCLE \"CMD\"]... [--trace VTR]...\n"
    "                [--project FILE] [--module PATH] [--list] [--gui] FIRMWARE.hex\n";

struct Options {
    std::string params;
    uint32_t xtal = 12000000;
    uint64_t cycles = UINT64_MAX;
    std::vector<std::string> commands;
    std::vector<std::pair<uint64_t, std::string>> at;
    std::vector<std::string> traces;
    std::string project;
    std::string module;
    std::string firmware;
    bool list = false;
    bool gui = false;
};

bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v > max) return false;
    *value = v;
    return true;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "mavo-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Returns -1 when the options are good, else the exit code.
int ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name, std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            (void)name;
            return true;
        };
        std::string v;
        if (arg == "--params") {
            if (!value("--params", &o->params)) return UsageError("--params needs a parameter line");
        } else if (arg == "--xtal") {
            uint64_t hz = 0;
            if (!value("--xtal", &v) || !ParseNumber(v, UINT32_MAX, &hz) || hz == 0)
                return UsageError("--xtal needs a frequency in Hz (1 to 4294967295)");
            o->xtal = static_cast<uint32_t>(hz);
        } else if (arg == "--cycles") {
            if (!value("--cycles", &v) || !ParseNumber(v, UINT64_MAX - 1, &o->cycles))
                return UsageError("--cycles needs a number of machine cycles");
        } else if (arg == "--command") {
            if (!value("--command", &v) || v.empty()) return UsageError("--command needs a command line");
            o->commands.push_back(v);
        } else if (arg == "--at") {
            uint64_t cycle = 0;
            if (!value("--at", &v) || !ParseNumber(v, UINT64_MAX - 1, &cycle))
                return UsageError("--at needs a cycle count and a command");
            std::string command;
            if (!value("--at", &command) || command.empty())
                return UsageError("--at needs a cycle count and a command");
            o->at.emplace_back(cycle, command);
        } else if (arg == "--trace") {
            if (!value("--trace", &v) || v.empty()) return UsageError("--trace needs a VTR name");
            o->traces.push_back(v);
        } else if (arg == "--project") {
            if (!value("--project", &o->project) || o->project.empty())
                return UsageError("--project needs a file name");
        } else if (arg == "--module") {
            if (!value("--module", &o->module) || o->module.empty())
                return UsageError("--module needs a library path");
        } else if (arg == "--list") {
            o->list = true;
        } else if (arg == "--gui") {
            o->gui = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else if (o->firmware.empty()) {
            o->firmware = arg;
        } else {
            return UsageError("more than one firmware file: " + arg);
        }
    }
    if (o->firmware.empty() && !o->list) return UsageError("no firmware file given");
    return -1;
}

// libmavo.so beside the executable.
std::string DefaultModulePath(const char* argv0) {
    std::string self;
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) self.assign(buffer, static_cast<size_t>(n));
    else self = argv0;
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/libmavo.so";
}

void ListModule(Host& host) {
    std::printf("SFRs:\n");
    for (const mavo::SfrDefinition* d : host.Symbols()) {
        if (!d->Name) continue;
        if (d->Kind == mavo::SymbolKind::Bit)
            std::printf("  %-12s bit  0x%02X.%u\n", d->Name, d->Address & 0xFFFFFF, d->BitNumber);
        else
            std::printf("  %-12s sfr  0x%02X\n", d->Name, d->Address & 0xFFFFFF);
    }
    std::printf("VTRs:\n");
    for (mavo::VtrHandle v : host.AllVtrs())
        std::printf("  %-12s %s\n", host.VtrName(v).c_str(), mavo::host::Runner::FormatVtr(host, v).c_str());
    std::printf("Windows:\n");
    int depth = 0;
    const mavo::PeripheralWindow* w = host.Services().WindowList;
    for (int i = 0; w && i < 256 && w[i].Kind != mavo::WindowKind::End; ++i) {
        const char* text = w[i].MenuText ? w[i].MenuText : "";
        if (w[i].Kind == mavo::WindowKind::SubmenuEnd) {
            if (depth > 0) --depth;
            continue;
        }
        std::printf("  %*s%s%s\n", depth * 2, "", text, w[i].Kind == mavo::WindowKind::SubmenuBegin ? ":" : "");
        if (w[i].Kind == mavo::WindowKind::SubmenuBegin) ++depth;
    }
}

// Standard input feeds the serial channel; read without blocking between run slices.
struct StdinFeed {
    bool open = true;
    void Poll(Host& host, int timeoutMs) {
        if (!open) return;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return;
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            return;
        }
        host.QueueSerialInput("WIN", std::string_view(buffer, static_cast<size_t>(n)));
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int parsed = ParseOptions(argc, argv, &o);
    if (parsed >= 0) return parsed;
    if (o.gui && !o.list) {
        mavo::host::gui::GuiOptions g;
        g.module = o.module.empty() ? DefaultModulePath(argv[0]) : o.module;
        g.params = o.params;
        g.xtal = o.xtal;
        g.cycles = o.cycles;
        g.commands = o.commands;
        g.at = o.at;
        g.traces = o.traces;
        g.project = o.project;
        g.firmware = o.firmware;
        return mavo::host::gui::RunGui(g);
    }

    Host& host = Host::Get();
    std::string error;
    const std::string module = o.module.empty() ? DefaultModulePath(argv[0]) : o.module;
    if (!host.Load(module, &error)) {
        std::fprintf(stderr, "mavo-sim: %s\n", error.c_str());
        return 1;
    }
    if (!o.project.empty() && !host.OpenProject(o.project, &error)) {
        std::fprintf(stderr, "mavo-sim: %s\n", error.c_str());
        return 1;
    }
    host.SetOutputSink([](const std::string& text) { std::fputs(text.c_str(), stderr); });
    mavo::host::Cpu cpu(host);
    if (!o.firmware.empty() && !mavo::host::LoadHexFile(o.firmware, host, &error)) {
        std::fprintf(stderr, "mavo-sim: %s\n", error.c_str());
        return 1;
    }
    host.SetXtal(o.xtal);
    const int32_t attached = host.Attach();
    if (attached != 1) {
        std::fprintf(stderr, "mavo-sim: the module refused the host (answer %d)\n", attached);
        return 1;
    }
    if (host.Start(o.params) != 1) {
        std::fprintf(stderr, "mavo-sim: the module did not start with the parameter line \"%s\"\n",
                     o.params.c_str());
        return 1;
    }
    host.DeliverMessages();
    cpu.RefreshMemory();
    if (o.list) {
        ListModule(host);
        host.Stop();
        return 0;
    }

    auto toStdout = [](uint32_t value) {
        std::fputc(static_cast<int>(value & 0xFF), stdout);
        std::fflush(stdout);
    };
    host.SetSerialOutput("WIN", toStdout);
    host.SetSerialOutput("WIN2", toStdout);

    for (const std::string& command : o.commands) {
        if (!host.ExecuteCommand(command, &error)) {
            std::fprintf(stderr, "mavo-sim: command \"%s\": %s\n", command.c_str(), error.c_str());
            return 1;
        }
    }
    mavo::host::Runner runner(host, cpu);
    for (const auto& [cycle, command] : o.at) runner.At(cycle, command);
    for (const std::string& name : o.traces) {
        if (!runner.Trace(name, &error)) {
            std::fprintf(stderr, "mavo-sim: --trace: %s\n", error.c_str());
            return 1;
        }
    }
    StdinFeed input;
    runner.SetPoll([&] {
        input.Poll(host, 0);
        host.DeliverMessages();
    }, 1000000);

    mavo::host::RunResult result;
    for (;;) {
        result = runner.Run(o.cycles);
        // A program that waits for input with nothing else to do waits for standard input.
        const bool idle = result.reason == mavo::host::StopReason::JumpToSelf ||
                          result.reason == mavo::host::StopReason::SleepForever;
        if (!result.ok() || !idle || !input.open || host.SerialChannels().empty()) break;
        const size_t before = host.SerialInputPending("WIN");
        while (input.open && host.SerialInputPending("WIN") == before) input.Poll(host, -1);
        if (host.SerialInputPending("WIN") == before) break;
        host.PumpSerialInput();
    }
    host.DeliverMessages();
    std::fflush(stdout);
    host.Stop();
    host.DeliverMessages();
    if (host.ProjectOpen() && !host.SaveProject(&error))
        std::fprintf(stderr, "mavo-sim: %s\n", error.c_str());
    if (!result.ok()) {
        std::fprintf(stderr, "mavo-sim: %s\n", result.error.c_str());
        std::fprintf(stderr, "Stopped: error after %" PRIu64 " cycles, PC=0x%04X\n", result.cycles, result.pc);
        return 1;
    }
    std::fprintf(stderr, "Stopped: %s after %" PRIu64 " cycles, PC=0x%04X\n",
                 mavo::host::StopReasonText(result.reason), result.cycles, result.pc);
    return 0;
}
