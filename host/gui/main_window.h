// The main window of the GUI shell.
//
// Menu "Peripherals" from HostServices.WindowList (submenus from its begin/end entries),
// toolbar Run/Stop/Step/Reset, an output pane for PrintText and posted output messages, a
// serial pane per channel connected by "ASSIGN WIN", and a command line for host commands.
// The simulation runs on the worker thread; every call into the module from this window
// runs under the UI lock (the host's simulation lock), and so do the handlers of the
// peripheral windows and the delivery of posted messages.
#pragma once

#include <QMainWindow>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/gui/gui_shell.h"
#include "host/gui/sim_worker.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;

namespace mavo::host {

class Cpu;
class Host;
class Runner;

namespace gui {

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(GuiOptions options);
    ~MainWindow() override;

    // Loads the module and the firmware, starts the device, runs the start commands, shows
    // the window and restores the saved window layout (EnumQx351 code 3). False with a
    // message when something refused; the window then stays usable only for Shutdown().
    bool Open(std::string* error);
    // Ends the run, joins the worker and stops the module (EnumQx351 code 1: the layout is
    // saved and the peripheral windows close). Safe to call more than once.
    void Shutdown();

    // Redraws the open peripheral windows (HostServices.UpdateWindowsCallback).
    void RefreshWindows();
    // Runs a host command line as the command line does.
    void RunCommand(const std::string& line);

    // --- State, for the status bar and tests. ---------------------------------------------
    bool Running() const;
    int RefreshCount() const { return refreshCount_; }
    std::string StatusText() const;
    std::string OutputText() const;
    QMenu* PeripheralMenu() const { return peripherals_; }
    QAction* RunAction() const { return run_; }
    QAction* StopAction() const { return stop_; }
    QAction* StepAction() const { return step_; }
    QAction* ResetAction() const { return reset_; }
    QLineEdit* CommandLine() const { return command_; }
    // The pane of a serial channel ("WIN", "WIN2"); null until the channel is connected.
    QPlainTextEdit* SerialPane(const std::string& window) const;
    QLineEdit* SerialInput(const std::string& window) const;
    SimWorker* Worker() const { return worker_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct SerialPaneWidgets {
        QPlainTextEdit* text = nullptr;
        QLineEdit* input = nullptr;
    };

    void BuildWindow();
    void BuildPeripheralMenu();
    void OpenPeripheral(PeripheralWindow* entry);
    void UpdateSerialPanes();
    void SendSerialLine(const std::string& window);
    void OnStatus(const WorkerStatus& status);
    void UpdateActions();
    void AppendOutput(const std::string& text);
    void QueueOutput(const std::string& text);
    void QueueSerial(const std::string& window, uint32_t value);
    void FlushQueued();
    void ScheduleFlush();
    void ScheduleRefresh();
    void ScheduleDelivery();

    GuiOptions options_;
    Host& host_;
    std::unique_ptr<Cpu> cpu_;
    std::unique_ptr<Runner> runner_;
    std::unique_ptr<SimWorker> worker_;
    bool started_ = false;
    bool shutDown_ = false;

    QMenu* peripherals_ = nullptr;
    QAction* run_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* step_ = nullptr;
    QAction* reset_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QLineEdit* command_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    std::map<std::string, SerialPaneWidgets> serialPanes_;
    int refreshCount_ = 0;
    bool refreshing_ = false;

    // Text produced on any thread, shown by the UI thread.
    std::mutex queuedMutex_;
    std::string queuedOutput_;
    std::map<std::string, std::string> queuedSerial_;
    std::atomic<bool> flushScheduled_{false};
    std::atomic<bool> refreshScheduled_{false};
    std::atomic<bool> deliveryScheduled_{false};
};

}  // namespace gui
}  // namespace mavo::host
