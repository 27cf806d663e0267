// The simulation thread of the GUI shell.
//
// The worker runs the executor on its own thread and holds the host's simulation lock
// while it simulates. The UI thread takes the same lock through UiLock() around every call
// into the module; between slices of the run the worker leaves the lock to a waiting UI
// thread, so a window handler or refresh waits at most one slice.
//
// The worker never takes its command mutex while it holds the simulation lock, so the UI
// thread may call Run/Step/Reset/Stop/Wake with the simulation lock held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/host_interface.h"
#include "host/cpu.h"
#include "host/runner.h"

namespace mavo::host {

class Host;

namespace gui {

// The worker's state, reported after every run, step and reset.
struct WorkerStatus {
    bool running = false;
    bool waiting = false;                   // the program idles until serial input arrives
    bool stepped = false;                   // the report follows a step or a reset
    StopReason reason = StopReason::None;   // of the last run (None after a step or reset)
    uint64_t cycles = 0;
    uint16_t pc = 0;
    std::string error;  // a failing timed command of the run
};

class SimWorker {
public:
    SimWorker(Host& host, Cpu& cpu, Runner& runner);
    ~SimWorker();
    SimWorker(const SimWorker&) = delete;
    SimWorker& operator=(const SimWorker&) = delete;

    // Called on the worker thread inside the simulation lock: it hands the status on and
    // must not block. Set before Start().
    void SetStatusCallback(std::function<void(const WorkerStatus&)> callback);
    // The run ends when CycleCount reaches `limit` (UINT64_MAX: no limit).
    void SetCycleLimit(uint64_t limit) { cycleLimit_ = limit; }

    void Start();
    // Each is ignored while a run is in progress, except Reset, which ends the run first.
    void Run();
    void Step();
    void Reset();
    // Ends a run in progress at the next slice.
    void Stop();
    // Serial input was queued or a command ran: a run waiting for input goes on.
    void Wake();
    // Stops, and joins the thread. On the UI thread it keeps delivering Qt events meanwhile
    // (a message box raised by the simulation is shown by the UI thread).
    void Shutdown();

    // True from Run() until the run has ended.
    bool Running() const { return running_.load(); }

    // The lock of the UI thread (recursive; the worker yields to it between slices).
    HostLock* UiLock() { return &uiLock_.base; }
    void LockUi();
    void UnlockUi();

private:
    enum class Command { None, Run, Step, Reset, Quit };
    struct UiHostLock {
        HostLock base;
        SimWorker* owner;
    };

    void Loop();
    void DoRun();
    void Poll();
    void Report(bool running, bool stepped, const RunResult* result, bool waiting = false);
    bool WaitForInput();

    Host& host_;
    Cpu& cpu_;
    Runner& runner_;
    std::recursive_mutex& simulation_;
    UiHostLock uiLock_;
    std::function<void(const WorkerStatus&)> statusCallback_;
    uint64_t cycleLimit_ = UINT64_MAX;

    std::mutex commandMutex_;
    std::condition_variable commandReady_;
    Command pending_ = Command::None;
    bool woken_ = false;
    bool quit_ = false;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> uiWaiting_{0};
    std::thread thread_;
};

}  // namespace gui
}  // namespace mavo::host
