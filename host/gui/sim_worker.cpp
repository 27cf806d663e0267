/*
 * Runs the simulation on a thread of its own and steers it from other threads through one pending
 * command. Callers post the command under the command mutex; Loop takes it, carries it out under
 * the simulation lock and reports the outcome through the status callback. During a run the runner
 * calls Poll between slices, which passes on a stop request and lends the simulation lock to a
 * waiting UI thread. The callback goes in before Start, and the host, CPU and runner must outlive
 * the worker.
 */
#include "host/gui/sim_worker.h"

#include <QCoreApplication>
#include <chrono>

#include "host/host.h"
#include "host/runner.h"
#include "platform/ui/gui_sinks.h"

namespace mavo::host::gui {

namespace {

// Machine cycles between two looks at the stop request and the UI lock.
constexpr uint64_t SliceCycles = 20000;

// The two ends after which DoRun may wait for serial input instead of finishing the run.
bool Idle(StopReason reason) { return reason == StopReason::JumpToSelf || reason == StopReason::SleepForever; }

}  // namespace

SimWorker::SimWorker(Host& host, Cpu& cpu, Runner& runner)
    : host_(host), cpu_(cpu), runner_(runner), simulation_(host.SimulationMutex()) {
    uiLock_.owner = this;
    // The cast back to UiHostLock holds because base is its first member, so both share one
    // address.
    uiLock_.base.Enter = [](HostLock* lock) { reinterpret_cast<UiHostLock*>(lock)->owner->LockUi(); };
    uiLock_.base.Leave = [](HostLock* lock) { reinterpret_cast<UiHostLock*>(lock)->owner->UnlockUi(); };
}

SimWorker::~SimWorker() { Shutdown(); }

void SimWorker::SetStatusCallback(std::function<void(const WorkerStatus&)> callback) {
    statusCallback_ = std::move(callback);
}

void SimWorker::Start() {
    if (thread_.joinable()) return;
    runner_.SetPoll([this] { Poll(); }, SliceCycles);
    // Cleared before the thread exists, so that Shutdown cannot take the end of an earlier thread
    // for the end of this one.
    finished_ = false;
    thread_ = std::thread([this] { Loop(); });
}

void SimWorker::Run() {
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        if (quit_ || running_ || pending_ != Command::None) return;
        pending_ = Command::Run;
        // A stop or wake left over from before this run is dropped here. One that comes after
        // Run() has returned still counts, even if the worker has not begun yet.
        stopRequested_ = false;
        woken_ = false;
        // Set by the caller and not by the worker, so Running() is true at once and a second Run
        // or a Step is refused.
        running_ = true;
    }
    commandReady_.notify_all();
}

void SimWorker::Step() {
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        if (quit_ || running_ || pending_ != Command::None) return;
        pending_ = Command::Step;
    }
    commandReady_.notify_all();
}

void SimWorker::Reset() {
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        if (quit_) return;
        if (pending_ == Command::Run) running_ = false;  // replaced before it began
        pending_ = Command::Reset;
        // The run ends at its next poll or wakes from its wait; Loop then finds the Reset pending.
        if (running_) stopRequested_ = true;
    }
    commandReady_.notify_all();
}

void SimWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        stopRequested_ = true;
    }
    commandReady_.notify_all();
}

void SimWorker::Wake() {
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        // The flag stays set until WaitForInput uses it, so a wake that arrives just before the
        // wait begins is not lost.
        woken_ = true;
    }
    commandReady_.notify_all();
}

void SimWorker::Shutdown() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(commandMutex_);
        quit_ = true;
        stopRequested_ = true;
    }
    commandReady_.notify_all();
    const bool onUi = ui::OnUiThread();
    while (!finished_) {
        if (onUi)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
    // The poll function captures this worker, so it is taken out once the thread has been joined.
    runner_.SetPoll({}, UINT64_MAX);
}

void SimWorker::LockUi() {
    // Counted before blocking and uncounted once the lock is held. Poll yields until the count
    // falls to zero, so the worker cannot grab the lock back ahead of the waiter.
    ++uiWaiting_;
    simulation_.lock();
    --uiWaiting_;
}

void SimWorker::UnlockUi() { simulation_.unlock(); }

void SimWorker::Loop() {
    {
        std::lock_guard<std::recursive_mutex> lock(simulation_);
        host_.SetSimulationThread();
    }
    for (;;) {
        Command command;
        {
            std::unique_lock<std::mutex> lock(commandMutex_);
            commandReady_.wait(lock, [this] { return quit_ || pending_ != Command::None; });
            if (quit_) break;
            command = pending_;
            pending_ = Command::None;
        }
        switch (command) {
        case Command::Run: DoRun(); break;
        case Command::Step: {
            std::lock_guard<std::recursive_mutex> lock(simulation_);
            cpu_.Step();
            Report(false, true, nullptr);
            break;
        }
        case Command::Reset: {
            std::lock_guard<std::recursive_mutex> lock(simulation_);
            host_.ResetCpu();
            Report(false, true, nullptr);
            break;
        }
        case Command::None:
        case Command::Quit: break;
        }
    }
    running_ = false;
    // Set last: Shutdown stops pumping events and joins when it sees this.
    finished_ = true;
}

// Runs until a stop. A program that waits in a loop for serial input with nothing else to
// do waits for the input (or a stop) instead of ending the run.
void SimWorker::DoRun() {
    RunResult result;
    {
        std::unique_lock<std::recursive_mutex> lock(simulation_);
        for (;;) {
            result = runner_.Run(cycleLimit_);
            if (!result.ok() || !Idle(result.reason) || host_.SerialChannels().empty() || stopRequested_) break;
            Report(true, false, &result, true);
            // The lock is released for the wait, so the UI thread can queue input, and the command
            // mutex is not taken inside it.
            lock.unlock();
            const bool go = WaitForInput();
            lock.lock();
            if (!go) {
                // A wait ended by a stop or quit is reported as a break, not as the idle loop that
                // led to it.
                result.reason = StopReason::Break;
                break;
            }
            host_.PumpSerialInput();
            Report(true, false, nullptr);
        }
        // The stop request of this run is spent.
        if (stopRequested_) host_.ClearBreak();
        // Cleared before the report, so a receiver that calls Run in answer to the status is not
        // refused.
        running_ = false;
        Report(false, false, &result);
    }
}

bool SimWorker::WaitForInput() {
    std::unique_lock<std::mutex> lock(commandMutex_);
    commandReady_.wait(lock, [this] { return woken_ || quit_ || stopRequested_; });
    // A stop or quit wins over a wake that came at the same time.
    const bool go = woken_ && !quit_ && !stopRequested_;
    woken_ = false;
    return go;
}

// Between slices of a run, inside the simulation lock.
void SimWorker::Poll() {
    if (stopRequested_.load(std::memory_order_relaxed)) host_.Services().StopRequest |= 0x80;
    if (uiWaiting_.load() > 0) {
        // The mutex is recursive, so the worker must hold it exactly once here. One more level
        // would keep it locked, and the loop below would wait without end.
        simulation_.unlock();
        while (uiWaiting_.load() > 0) std::this_thread::yield();
        simulation_.lock();
    }
}

// Inside the simulation lock; the callback sees a consistent count and PC.
void SimWorker::Report(bool running, bool stepped, const RunResult* result, bool waiting) {
    WorkerStatus status;
    status.running = running;
    status.waiting = waiting;
    status.stepped = stepped;
    status.cycles = host_.Cycles();
    status.pc = cpu_.Pc();
    if (result) {
        status.reason = result->reason;
        status.error = result->error;
    }
    if (statusCallback_) statusCallback_(status);
}

}  // namespace mavo::host::gui
