/*
 * Connects the Qt widgets to a simulation driven by a worker. Open loads and starts the module
 * under the UI lock, then starts the worker; the command line, serial inputs and peripheral menu
 * reach the host under that same lock. In the other direction, text, redraw requests and status
 * reports may come from another thread, so they are queued or copied and then posted to the UI
 * thread, which updates the widgets. Shutdown takes the connections down again in a fixed order.
 */
#include "host/gui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cinttypes>
#include <cstdio>

#include "host/cpu.h"
#include "host/hex_file.h"
#include "host/host.h"
#include "host/runner.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gui_sinks.h"
#include "platform/ui/window_message.h"

namespace mavo::host::gui {

namespace {

// Longest window list the menu walks (a list without its end entry stops here).
constexpr int MaxWindowEntries = 4096;
constexpr int RefreshIntervalMs = 100;
// Text waiting for the UI thread beyond this is cut from the front.
constexpr size_t QueuedTextLimit = 1u << 20;
const char* const SerialWindows[] = {"WIN", "WIN2"};

// Holds the worker's UI lock for one scope, so the early returns in Open release it too.
class UiLockGuard {
public:
    explicit UiLockGuard(SimWorker& worker) : worker_(worker) { worker_.LockUi(); }
    ~UiLockGuard() { worker_.UnlockUi(); }
    UiLockGuard(const UiLockGuard&) = delete;
    UiLockGuard& operator=(const UiLockGuard&) = delete;

private:
    SimWorker& worker_;
};

// Counts bytes, not lines. With 1048570 bytes queued, 10 more make 1048580, and the oldest 4 are
// erased.
void AppendLimited(std::string& queue, const std::string& text) {
    queue += text;
    if (queue.size() > QueuedTextLimit) queue.erase(0, queue.size() - QueuedTextLimit);
}

// The first move is needed because the user may have put the cursor elsewhere, and insertPlainText
// writes at the cursor. Unlike appendPlainText it adds no line break, so partial lines join up.
// The second move keeps the end in view.
void AppendTo(QPlainTextEdit* pane, const QString& text) {
    if (text.isEmpty()) return;
    pane->moveCursor(QTextCursor::End);
    pane->insertPlainText(text);
    pane->moveCursor(QTextCursor::End);
}

// Characters of a serial channel as a terminal shows them: CR is dropped, other control
// characters but LF and TAB are not shown.
QString SerialText(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 80h up become the Latin-1 character of the same code, so E9h gives U+00E9.
        // DEL appears as a question mark, and 41h 0Dh 0Ah gives "A" and a line feed.
        if (byte == '\n' || byte == '\t' || byte >= 0x20) text += QChar(byte == 0x7F ? u'?' : char16_t(byte));
    }
    return text;
}

std::string StopLine(const WorkerStatus& status) {
    char text[160];
    // A single step has no stop reason worth naming: 2 cycles ending at PC 3 give "Stopped after 2
    // cycles, PC=0x0003". With an error the line just says "error", as OnStatus writes the message
    // itself to the output pane.
    if (status.stepped || status.reason == StopReason::None)
        std::snprintf(text, sizeof text, "Stopped after %" PRIu64 " cycles, PC=0x%04X", status.cycles, status.pc);
    else
        std::snprintf(text, sizeof text, "Stopped: %s after %" PRIu64 " cycles, PC=0x%04X",
                      status.error.empty() ? StopReasonText(status.reason) : "error", status.cycles, status.pc);
    return text;
}

}  // namespace

MainWindow::MainWindow(GuiOptions options)
    : options_(std::move(options)), host_(Host::Get()) {
    // The order matters: the runner needs the Cpu, the worker needs both, and BuildWindow ends in
    // UpdateActions, which asks the worker whether it is running.
    cpu_ = std::make_unique<Cpu>(host_);
    runner_ = std::make_unique<Runner>(host_, *cpu_);
    worker_ = std::make_unique<SimWorker>(host_, *cpu_, *runner_);
    worker_->SetStatusCallback([this](const WorkerStatus& status) {
        // The status is captured by value because the callback's argument may be gone when the
        // queued call runs on the UI thread.
        QMetaObject::invokeMethod(this, [this, status] { OnStatus(status); }, Qt::QueuedConnection);
    });
    BuildWindow();

    // Message boxes of the simulation thread are shown here; posted messages and window
    // handlers run under the UI lock.
    ui::InstallGuiSinks(host_.Services().SimulationLock);
    ui::SetPostNotifier([this] { ScheduleDelivery(); });
    ui::SetDispatchLock(worker_->UiLock());
    ui::RegisterWindowWidget(host_.Services().MainWindow, this);
}

// Covers a window destroyed without a close event; the installed hooks capture this object and
// must not outlive it.
MainWindow::~MainWindow() { Shutdown(); }

void MainWindow::BuildWindow() {
    setWindowTitle("Mavo");
    resize(900, 600);

    peripherals_ = menuBar()->addMenu("&Peripherals");
    peripherals_->setEnabled(false);

    QToolBar* toolbar = addToolBar("Simulation");
    toolbar->setObjectName("simulation");
    toolbar->setMovable(false);
    run_ = toolbar->addAction("Run");
    stop_ = toolbar->addAction("Stop");
    step_ = toolbar->addAction("Step");
    reset_ = toolbar->addAction("Reset");
    run_->setShortcut(Qt::Key_F5);
    step_->setShortcut(Qt::Key_F11);
    connect(run_, &QAction::triggered, this, [this] {
        worker_->Run();
        // Run may leave the worker stopped, so the label and the refresh timer change only once it
        // reports running.
        if (worker_->Running()) {
            status_->setText("Running");
            refreshTimer_->start();
        }
        UpdateActions();
    });
    connect(stop_, &QAction::triggered, this, [this] { worker_->Stop(); });
    connect(step_, &QAction::triggered, this, [this] { worker_->Step(); });
    connect(reset_, &QAction::triggered, this, [this] { worker_->Reset(); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    tabs_ = new QTabWidget(central);
    output_ = new QPlainTextEdit(tabs_);
    output_->setReadOnly(true);
    // Past 10000 lines Qt drops the oldest, which bounds the memory of a long run.
    output_->setMaximumBlockCount(10000);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tabs_->addTab(output_, "Output");
    layout->addWidget(tabs_, 1);

    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(new QLabel("Command:", central));
    command_ = new QLineEdit(central);
    commandRow->addWidget(command_, 1);
    layout->addLayout(commandRow);
    setCentralWidget(central);
    connect(command_, &QLineEdit::returnPressed, this, [this] { RunCommand(command_->text().toStdString()); });

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(RefreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // The timer stops itself at the first tick after a run has ended, even if the status
        // report has not arrived yet.
        if (!worker_->Running()) {
            refreshTimer_->stop();
            return;
        }
        RefreshWindows();
        UpdateSerialPanes();
    });
    UpdateActions();
}

// The first failing step writes its message to the output pane, passes it to the caller and ends
// the opening. What was set up before it stays in place until Shutdown.
bool MainWindow::Open(std::string* error) {
    auto fail = [&](const std::string& message) {
        AppendOutput(message + "\n");
        if (error) *error = message;
        return false;
    };
    if (shutDown_) return fail("the shell has been shut down");
    if (started_) return fail("the simulation is open already");
    if (!ui::GuiAvailable()) return fail("no application for the window layer");
    std::string message;
    // A host that already has a module keeps it, and options_.module is then not used.
    if (!host_.Loaded() && !host_.Load(options_.module, &message)) return fail(message);
    if (!options_.project.empty() && !host_.OpenProject(options_.project, &message)) return fail(message);

    // The sinks are set before Attach and Start, so text the module sends while starting is queued
    // as well.
    host_.SetOutputSink([this](const std::string& text) { QueueOutput(text); });
    for (const char* window : SerialWindows) {
        const std::string name = window;
        host_.SetSerialOutput(name, [this, name](uint32_t value) { QueueSerial(name, value); });
    }
    host_.SetUpdateWindowsHook([this] { ScheduleRefresh(); });
    runner_->SetTraceSink([this](const std::string& line) { QueueOutput(line + "\n"); });

    if (!options_.firmware.empty() && !LoadHexFile(options_.firmware, host_, &message)) return fail(message);
    host_.SetXtal(options_.xtal);
    {
        // This scope closes before UpdateSerialPanes, which takes the lock itself.
        UiLockGuard lock(*worker_);
        const int32_t attached = host_.Attach();
        if (attached != 1) return fail("the module refused the host (answer " + std::to_string(attached) + ")");
        if (host_.Start(options_.params) != 1)
            return fail("the module did not start with the parameter line \"" + options_.params + "\"");
        // Set as soon as the module runs, so that if a later command or trace fails, Shutdown
        // still stops the host.
        started_ = true;
        // The Cpu holds raw pointers into the host's storage; they must be read again once the
        // module has declared or resized its spaces.
        cpu_->RefreshMemory();
        for (const std::string& command : options_.commands)
            if (!host_.ExecuteCommand(command, &message)) return fail("command \"" + command + "\": " + message);
        for (const auto& [cycle, command] : options_.at) runner_->At(cycle, command);
        for (const std::string& name : options_.traces)
            if (!runner_->Trace(name, &message)) return fail("trace: " + message);
        worker_->SetCycleLimit(options_.cycles);
        BuildPeripheralMenu();
    }
    UpdateSerialPanes();
    show();
    {
        UiLockGuard lock(*worker_);
        host_.RestoreWindows();
    }
    // The worker starts last, after the commands, traces, cycle limit and restored windows are in
    // place.
    worker_->Start();
    WorkerStatus initial;
    {
        UiLockGuard lock(*worker_);
        initial.cycles = host_.Cycles();
        initial.pc = cpu_->Pc();
    }
    // Selects the StopLine form without a reason, since nothing has run yet.
    initial.stepped = true;
    status_->setText(QString::fromStdString(StopLine(initial)));
    UpdateActions();
    return true;
}

// The flag is set first, so a second call does nothing. The worker ends before the host stops, and
// the hooks are cleared before the last flush, so text sent during the stop still reaches its
// pane.
void MainWindow::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    refreshTimer_->stop();
    worker_->Shutdown();
    if (started_) {
        UiLockGuard lock(*worker_);
        host_.Stop();  // saves the layout and closes the peripheral windows
        // Delivers what closing the windows has posted while the lock is held and the window layer
        // is still connected.
        ui::DeliverPostedMessages();
    }
    started_ = false;
    host_.SetUpdateWindowsHook({});
    host_.SetOutputSink({});
    for (const char* window : SerialWindows) host_.SetSerialOutput(window, {});
    runner_->SetTraceSink({});
    ui::RemoveGuiSinks();
    ui::SetDispatchLock(nullptr);
    ui::RegisterWindowWidget(host_.Services().MainWindow, nullptr);
    FlushQueued();
    if (peripherals_) peripherals_->setEnabled(false);
    UpdateActions();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

// Inside the UI lock.
void MainWindow::BuildPeripheralMenu() {
    peripherals_->clear();
    PeripheralWindow* list = host_.Services().WindowList;
    // A stack of open menus; entries go to the last one. Begin, Item, End, Item puts the first
    // item in the submenu and the second directly under Peripherals. The bottom menu is never
    // popped, so a surplus End is harmless.
    std::vector<QMenu*> menus{peripherals_};
    for (int i = 0; list && i < MaxWindowEntries && list[i].Kind != WindowKind::End; ++i) {
        PeripheralWindow* entry = &list[i];
        const QString text = QString::fromUtf8(entry->MenuText ? entry->MenuText : "");
        switch (entry->Kind) {
        case WindowKind::SubmenuBegin: menus.push_back(menus.back()->addMenu(text)); break;
        case WindowKind::SubmenuEnd:
            if (menus.size() > 1) menus.pop_back();
            break;
        case WindowKind::Item: {
            QAction* action = menus.back()->addAction(text);
            action->setEnabled(entry->Open != nullptr);
            // The action keeps a pointer into the module's list, which is why OpenPeripheral
            // checks that the list still exists before using it.
            connect(action, &QAction::triggered, this, [this, entry] { OpenPeripheral(entry); });
            break;
        }
        default: break;
        }
    }
    peripherals_->setEnabled(!peripherals_->isEmpty());
}

// The entry's open callback toggles its window.
void MainWindow::OpenPeripheral(PeripheralWindow* entry) {
    if (!started_) return;
    UiLockGuard lock(*worker_);
    // The module withdraws its list at a stop.
    if (!host_.Services().WindowList || !entry->Open) return;
    entry->Open(entry);
}

void MainWindow::RefreshWindows() {
    // Stops a redraw that leads back here from starting a second one inside the first.
    if (!started_ || refreshing_) return;
    UiLockGuard lock(*worker_);
    refreshing_ = true;
    if (void (*update)() = host_.Services().UpdateWindowsCallback) update();
    refreshing_ = false;
    ++refreshCount_;
}

void MainWindow::RunCommand(const std::string& line) {
    const std::string command = QString::fromStdString(line).trimmed().toStdString();
    if (command.empty()) return;
    if (!started_) {
        AppendOutput("No simulation to run \"" + command + "\" on\n");
        return;
    }
    AppendOutput("> " + command + "\n");
    std::string error;
    bool ok;
    {
        UiLockGuard lock(*worker_);
        ok = host_.ExecuteCommand(command, &error);
    }
    if (ok) {
        // The box is cleared only if it still holds this command, so other text in it is not lost.
        if (command_->text().trimmed().toStdString() == command) command_->clear();
    } else {
        // The line stays in the command box for correction.
        AppendOutput("Error: " + error + "\n");
    }
    // Called after the lock is released, in case the worker is waiting for something the command
    // has changed.
    worker_->Wake();
    FlushQueued();
    UpdateSerialPanes();
    RefreshWindows();
}

void MainWindow::UpdateSerialPanes() {
    if (!started_) return;
    std::vector<std::string> windows;
    {
        UiLockGuard lock(*worker_);
        // The names are copied under the lock, so the widgets can be built without holding it.
        for (const Host::SerialChannel& channel : host_.SerialChannels()) windows.push_back(channel.window);
    }
    for (const std::string& window : windows) {
        if (serialPanes_.count(window)) continue;
        auto* page = new QWidget(tabs_);
        auto* layout = new QVBoxLayout(page);
        SerialPaneWidgets widgets;
        widgets.text = new QPlainTextEdit(page);
        widgets.text->setReadOnly(true);
        widgets.text->setMaximumBlockCount(10000);
        widgets.text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        widgets.input = new QLineEdit(page);
        layout->addWidget(widgets.text, 1);
        layout->addWidget(widgets.input);
        serialPanes_[window] = widgets;
        tabs_->addTab(page, QString::fromStdString("Serial " + window));
        connect(widgets.input, &QLineEdit::returnPressed, this, [this, window] { SendSerialLine(window); });
    }
    // Shows text that was held back because its pane did not exist until now.
    FlushQueued();
}

// The line and a line feed go to the channel's receiver, one character at a time as it
// becomes ready.
void MainWindow::SendSerialLine(const std::string& window) {
    auto it = serialPanes_.find(window);
    if (it == serialPanes_.end() || !started_) return;
    // Latin-1 gives one byte per character: "ab" is sent as 61h 62h 0Ah, and an empty line as 0Ah
    // alone.
    const QByteArray bytes = it->second.input->text().toLatin1() + '\n';
    {
        UiLockGuard lock(*worker_);
        host_.QueueSerialInput(window, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    it->second.input->clear();
    worker_->Wake();
}

void MainWindow::OnStatus(const WorkerStatus& status) {
    if (!status.error.empty()) AppendOutput(status.error + "\n");
    if (status.waiting)
        status_->setText("Waiting for serial input");
    else
        status_->setText(status.running ? QString("Running") : QString::fromStdString(StopLine(status)));
    // A report that arrives after Shutdown still updates the label and the output, but no longer
    // touches the simulation.
    if (shutDown_) return;
    // Asks the worker rather than the queued status, which may be older than a run started since.
    if (!worker_->Running()) refreshTimer_->stop();
    UpdateActions();
    RefreshWindows();
    UpdateSerialPanes();
}

void MainWindow::UpdateActions() {
    const bool running = worker_->Running();
    run_->setEnabled(started_ && !running);
    stop_->setEnabled(started_ && running);
    step_->setEnabled(started_ && !running);
    // Reset stays available during a run, unlike Run and Step.
    reset_->setEnabled(started_);
}

bool MainWindow::Running() const { return worker_->Running(); }

std::string MainWindow::StatusText() const { return status_->text().toStdString(); }

std::string MainWindow::OutputText() const { return output_->toPlainText().toStdString(); }

// Null until UpdateSerialPanes has made a pane for the channel.
QPlainTextEdit* MainWindow::SerialPane(const std::string& window) const {
    auto it = serialPanes_.find(window);
    return it == serialPanes_.end() ? nullptr : it->second.text;
}

QLineEdit* MainWindow::SerialInput(const std::string& window) const {
    auto it = serialPanes_.find(window);
    return it == serialPanes_.end() ? nullptr : it->second.input;
}

void MainWindow::AppendOutput(const std::string& text) { AppendTo(output_, QString::fromUtf8(text.c_str())); }

// Any thread.
void MainWindow::QueueOutput(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(queuedMutex_);
        AppendLimited(queuedOutput_, text);
    }
    ScheduleFlush();
}

// Any thread: one character sent on the channel.
void MainWindow::QueueSerial(const std::string& window, uint32_t value) {
    {
        std::lock_guard<std::mutex> lock(queuedMutex_);
        // Keeps the low eight bits: 141h is queued as 41h, "A".
        AppendLimited(queuedSerial_[window], std::string(1, static_cast<char>(value & 0xFF)));
    }
    ScheduleFlush();
}

void MainWindow::ScheduleFlush() {
    // Many texts share one posted call: if 500 characters arrive before the UI thread gets to it,
    // the first one posts and the other 499 find the flag set.
    if (flushScheduled_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the flush, so text that arrives during it posts a new call. Clearing
            // it afterwards could leave that text waiting.
            flushScheduled_ = false;
            FlushQueued();
        },
        Qt::QueuedConnection);
}

void MainWindow::FlushQueued() {
    std::string output;
    std::map<std::string, std::string> serial;
    {
        std::lock_guard<std::mutex> lock(queuedMutex_);
        // Swapping keeps the mutex hold short; the slow widget work follows outside it, so senders
        // are not held up.
        output.swap(queuedOutput_);
        for (auto& [window, text] : queuedSerial_) {
            // Kept until the channel's pane exists.
            if (!serialPanes_.count(window) || text.empty()) continue;
            // The new map entry is empty, so the swap also empties the channel's queue.
            serial[window].swap(text);
        }
    }
    AppendOutput(output);
    for (const auto& [window, text] : serial) AppendTo(serialPanes_[window].text, SerialText(text));
}

// Any thread: the module asked for a redraw (HostRequest.UpdateWindows). A request raised
// by a redraw itself is ignored.
void MainWindow::ScheduleRefresh() {
    // The thread test comes first, so other threads do not read refreshing_, which the UI thread
    // changes without a mutex.
    if (ui::OnUiThread() && refreshing_) return;
    if (refreshScheduled_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshScheduled_ = false;
            RefreshWindows();
        },
        Qt::QueuedConnection);
}

// Any thread: a message was posted; the UI thread delivers it under the UI lock.
void MainWindow::ScheduleDelivery() {
    if (deliveryScheduled_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before waiting for the lock, so a message posted in the meantime schedules
            // its own delivery.
            deliveryScheduled_ = false;
            UiLockGuard lock(*worker_);
            ui::DeliverPostedMessages();
        },
        Qt::QueuedConnection);
}

}  // namespace mavo::host::gui
