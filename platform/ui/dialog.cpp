#include "platform/ui/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/ui/window_message.h"

namespace mavo::ui {

namespace {

std::atomic<HostLock*> dispatchLock{nullptr};
std::mutex registryMutex;
std::map<WindowHandle, QPointer<QWidget>> registry;

enum HandlerKind { Clicked, FocusLost, SelectionChanged, ColumnClicked };

QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }
std::string S(const QString& text) { return text.toUtf8().toStdString(); }

Qt::Alignment ToQt(Align align) {
    switch (align) {
    case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A token the signal glue holds: null once its host forgot its widgets or died.
using HostToken = std::shared_ptr<ControlHost*>;

// Reports the focus loss of an edit box after the focus change has been handled.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, HostToken token, int id) : QObject(parent), token_(std::move(token)), id_(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            HostToken token = token_;
            int id = id_;
            QMetaObject::invokeMethod(
                this,
                [token, id] {
                    if (ControlHost* host = *token) host->RunHandler(id, FocusLost, 0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HostToken token_;
    int id_;
};

// The Qt window of a Dialog.
class DialogWindow : public QDialog {
public:
    DialogWindow(QWidget* parent, std::shared_ptr<Dialog*> owner) : QDialog(parent), owner_(std::move(owner)) {}

    void reject() override {
        if (Dialog* d = *owner_) d->HandleKeyEscape();
    }
    void accept() override {
        if (Dialog* d = *owner_) d->HandleKeyEnter();
    }
    void Finish(int result) { QDialog::done(result); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        Dialog* d = *owner_;
        if (d && event->modifiers() == Qt::NoModifier) {
            switch (event->key()) {
            case Qt::Key_Escape: d->HandleKeyEscape(); return;
            case Qt::Key_Return:
            case Qt::Key_Enter: d->HandleKeyEnter(); return;
            default: break;
            }
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (Dialog* d = *owner_) d->HandleCloseBox();
    }
    bool event(QEvent* event) override {
        if (Dialog* d = *owner_) {
            if (event->type() == QEvent::WindowActivate) d->HandleActivation(true);
            if (event->type() == QEvent::WindowDeactivate) d->HandleActivation(false);
        }
        return QDialog::event(event);
    }

private:
    std::shared_ptr<Dialog*> owner_;
};

}  // namespace

bool GuiAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void SetDispatchLock(HostLock* lock) { dispatchLock.store(lock); }

void Dispatch(const std::function<void()>& fn) {
    HostLock* lock = dispatchLock.load();
    if (lock) lock->Enter(lock);
    fn();
    if (lock) lock->Leave(lock);
}

void RegisterWindowWidget(WindowHandle handle, QWidget* widget) {
    std::lock_guard<std::mutex> guard(registryMutex);
    if (widget)
        registry[handle] = widget;
    else
        registry.erase(handle);
}

QWidget* WindowWidget(WindowHandle handle) {
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> guard(registryMutex);
    auto it = registry.find(handle);
    return it == registry.end() ? nullptr : it->second.data();
}

// --- Control -------------------------------------------------------------------------------

std::string Control::Text() const { return host ? host->GetText(id) : std::string(); }
void Control::SetText(const std::string& text) const {
    if (host) host->SetText(id, text);
}
bool Control::Checked() const { return host && host->IsChecked(id); }
void Control::SetChecked(bool checked) const {
    if (host) host->SetCheck(id, checked);
}
WindowHandle Control::Owner() const { return host ? host->OwnerHandle() : nullptr; }

// --- ControlHost ---------------------------------------------------------------------------

struct ControlHost::Handlers {
    std::function<void()> clicked;
    std::function<void()> focusLost;
    std::function<void()> selectionChanged;
    std::function<void(int)> columnClicked;
};

struct ControlHost::Impl {
    HostToken token;
    std::map<int, QPointer<QWidget>> widgets;
    std::map<int, Handlers> handlers;
    std::vector<QGridLayout*> grids;
    std::map<int, QButtonGroup*> radioGroups;
    std::map<int, std::vector<Align>> columnAlign;
    bool inFocusHandler = false;
};

ControlHost::ControlHost() : impl_(std::make_unique<Impl>()) { impl_->token = std::make_shared<ControlHost*>(this); }

ControlHost::~ControlHost() { *impl_->token = nullptr; }

void ControlHost::CreateContainer(QWidget* container, QGridLayout* grid) {
    *impl_->token = nullptr;  // glue of earlier widgets stays inert
    impl_->token = std::make_shared<ControlHost*>(this);
    impl_->widgets.clear();
    impl_->grids.assign(1, grid);
    impl_->radioGroups.clear();
    impl_->columnAlign.clear();
    container_ = container;
}

void ControlHost::ForgetWidgets() {
    *impl_->token = nullptr;
    impl_->token = std::make_shared<ControlHost*>(this);
    impl_->widgets.clear();
    impl_->grids.clear();
    impl_->radioGroups.clear();
    container_ = nullptr;
}

QWidget* ControlHost::Find(int id) const {
    auto it = impl_->widgets.find(id);
    return it == impl_->widgets.end() ? nullptr : it->second.data();
}

QWidget* ControlHost::Widget(int id) const { return Find(id); }
bool ControlHost::HasControl(int id) const { return Find(id) != nullptr; }

ControlHost::Handlers& ControlHost::HandlersOf(int id) { return impl_->handlers[id]; }

void ControlHost::Place(int id, QWidget* widget, int row, int column, int rowSpan, int columnSpan, Align align) {
    QGridLayout* grid = impl_->grids.back();
    Qt::Alignment alignment = align == Align::Left ? Qt::Alignment() : ToQt(align);
    grid->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
    if (id) impl_->widgets[id] = widget;
}

void ControlHost::AddLabel(int id, const std::string& text, int row, int column, int rowSpan, int columnSpan,
                           Align align) {
    if (!container_) return;
    auto* label = new QLabel(Q(text), container_);
    label->setAlignment(ToQt(align));
    Place(id, label, row, column, rowSpan, columnSpan);
}

void ControlHost::AddEdit(int id, int row, int column, int rowSpan, int columnSpan, int widthChars) {
    if (!container_) return;
    auto* edit = new QLineEdit(container_);
    if (widthChars > 0) {
        QFontMetrics metrics(edit->font());
        edit->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * widthChars + 12);
    }
    edit->installEventFilter(new FocusWatcher(edit, impl_->token, id));
    Place(id, edit, row, column, rowSpan, columnSpan);
}

void ControlHost::AddCheck(int id, const std::string& text, int row, int column, int rowSpan, int columnSpan) {
    if (!container_) return;
    auto* box = new QCheckBox(Q(text), container_);
    HostToken token = impl_->token;
    QObject::connect(box, &QCheckBox::clicked, box, [token, id] {
        if (ControlHost* host = *token) host->RunHandler(id, Clicked, 0);
    });
    Place(id, box, row, column, rowSpan, columnSpan);
}

void ControlHost::AddRadio(int id, const std::string& text, int group, int row, int column, int rowSpan,
                           int columnSpan) {
    if (!container_) return;
    auto* radio = new QRadioButton(Q(text), container_);
    QButtonGroup*& buttons = impl_->radioGroups[group];
    if (!buttons) buttons = new QButtonGroup(container_);
    buttons->addButton(radio);
    HostToken token = impl_->token;
    QObject::connect(radio, &QRadioButton::clicked, radio, [token, id] {
        if (ControlHost* host = *token) host->RunHandler(id, Clicked, 0);
    });
    Place(id, radio, row, column, rowSpan, columnSpan);
}

void ControlHost::AddCombo(int id, int row, int column, int rowSpan, int columnSpan) {
    if (!container_) return;
    auto* combo = new QComboBox(container_);
    HostToken token = impl_->token;
    QObject::connect(combo, &QComboBox::activated, combo, [token, id](int) {
        if (ControlHost* host = *token) host->RunHandler(id, SelectionChanged, 0);
    });
    Place(id, combo, row, column, rowSpan, columnSpan);
}

void ControlHost::AddList(int id, int row, int column, int rowSpan, int columnSpan) {
    if (!container_) return;
    auto* list = new QTreeWidget(container_);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(0);
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    HostToken token = impl_->token;
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [token, id] {
        if (ControlHost* host = *token) host->RunHandler(id, SelectionChanged, 0);
    });
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [token, id](int section) {
        if (ControlHost* host = *token) host->RunHandler(id, ColumnClicked, section);
    });
    Place(id, list, row, column, rowSpan, columnSpan);
}

void ControlHost::AddButton(int id, const std::string& text, int row, int column, int rowSpan, int columnSpan) {
    if (!container_) return;
    auto* button = new QPushButton(Q(text), container_);
    button->setAutoDefault(false);
    HostToken token = impl_->token;
    QObject::connect(button, &QPushButton::clicked, button, [token, id] {
        if (ControlHost* host = *token) host->RunHandler(id, Clicked, 0);
    });
    Place(id, button, row, column, rowSpan, columnSpan);
}

void ControlHost::BeginGroup(int id, const std::string& title, int row, int column, int rowSpan, int columnSpan) {
    if (!container_) return;
    auto* group = new QGroupBox(Q(title), container_);
    auto* grid = new QGridLayout(group);
    Place(id, group, row, column, rowSpan, columnSpan);
    impl_->grids.push_back(grid);
}

void ControlHost::EndGroup() {
    if (impl_->grids.size() > 1) impl_->grids.pop_back();
}

void ControlHost::AddRegisterRow(int row, const std::string& label, int editId, int firstBitId, int bits) {
    AddLabel(0, label, row, 0);
    AddEdit(editId, row, 1, 1, 1, 5);
    for (int n = bits - 1; n >= 0; --n) AddCheck(firstBitId + n, "", row, 2 + (bits - 1 - n));
}

void ControlHost::AddSpacer(int row, int column) {
    if (!container_) return;
    impl_->grids.back()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), row, column);
}

void ControlHost::OnClicked(int id, std::function<void()> handler) { HandlersOf(id).clicked = std::move(handler); }
void ControlHost::OnFocusLost(int id, std::function<void()> handler) {
    HandlersOf(id).focusLost = std::move(handler);
}
void ControlHost::OnSelectionChanged(int id, std::function<void()> handler) {
    HandlersOf(id).selectionChanged = std::move(handler);
}
void ControlHost::OnColumnClicked(int id, std::function<void(int)> handler) {
    HandlersOf(id).columnClicked = std::move(handler);
}

void ControlHost::RunHandler(int id, int kind, int argument) {
    auto it = impl_->handlers.find(id);
    if (it == impl_->handlers.end()) return;
    // Copies: a handler may replace handlers or close the window (and delete this host).
    Handlers handlers = it->second;
    switch (kind) {
    case Clicked:
        if (handlers.clicked) Dispatch(handlers.clicked);
        break;
    case FocusLost:
        // The message box of a failed entry takes the focus away again: no re-entry.
        if (handlers.focusLost && !impl_->inFocusHandler) {
            HostToken token = impl_->token;
            impl_->inFocusHandler = true;
            Dispatch(handlers.focusLost);
            if (*token) impl_->inFocusHandler = false;
        }
        break;
    case SelectionChanged:
        if (handlers.selectionChanged) Dispatch(handlers.selectionChanged);
        break;
    case ColumnClicked:
        if (handlers.columnClicked) Dispatch([&] { handlers.columnClicked(argument); });
        break;
    default: break;
    }
}

std::string ControlHost::GetText(int id) const {
    QWidget* w = Find(id);
    if (!w) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return S(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return S(g->title());
    if (auto* c = qobject_cast<QComboBox*>(w)) return S(c->currentText());
    return {};
}

void ControlHost::SetText(int id, const std::string& text) {
    QWidget* w = Find(id);
    if (!w) return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(Q(text));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(Q(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(Q(text));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(Q(text));
}

bool ControlHost::IsChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(Find(id));
    return b && b->isChecked();
}

void ControlHost::SetCheck(int id, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(Find(id));
    if (!b) return;
    b->setCheckable(true);
    b->setChecked(checked);
}

void ControlHost::ShowControl(int id, bool visible) {
    if (QWidget* w = Find(id)) w->setVisible(visible);
}
void ControlHost::EnableControl(int id, bool enabled) {
    if (QWidget* w = Find(id)) w->setEnabled(enabled);
}
bool ControlHost::IsControlVisible(int id) const {
    QWidget* w = Find(id);
    return w && !w->isHidden();
}
bool ControlHost::IsControlEnabled(int id) const {
    QWidget* w = Find(id);
    return w && w->isEnabled();
}
void ControlHost::SetFocus(int id) {
    if (QWidget* w = Find(id)) w->setFocus(Qt::OtherFocusReason);
}

int ControlHost::ComboAdd(int id, const std::string& text) {
    auto* c = qobject_cast<QComboBox*>(Find(id));
    if (!c) return -1;
    c->addItem(Q(text));
    return c->count() - 1;
}
void ControlHost::ComboClear(int id) {
    if (auto* c = qobject_cast<QComboBox*>(Find(id))) c->clear();
}
int ControlHost::ComboSelection(int id) const {
    auto* c = qobject_cast<QComboBox*>(Find(id));
    return c ? c->currentIndex() : -1;
}
void ControlHost::ComboSelect(int id, int index) {
    if (auto* c = qobject_cast<QComboBox*>(Find(id))) c->setCurrentIndex(index);
}

namespace {
QTreeWidget* AsList(QWidget* w) { return qobject_cast<QTreeWidget*>(w); }
}  // namespace

void ControlHost::ListAddColumn(int id, const std::string& header, int width, Align align) {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return;
    QTreeWidgetItem* head = list->headerItem();
    const int column = static_cast<int>(impl_->columnAlign[id].size());
    list->setColumnCount(column + 1);
    head->setText(column, Q(header));
    head->setTextAlignment(column, ToQt(align));
    list->setColumnWidth(column, width);
    impl_->columnAlign[id].resize(column + 1);
    impl_->columnAlign[id][column] = align;
}

int ControlHost::ListColumnCount(int id) const {
    auto it = impl_->columnAlign.find(id);
    return it == impl_->columnAlign.end() ? 0 : static_cast<int>(it->second.size());
}

int ControlHost::ListInsertRow(int id, int row, const std::string& text, uintptr_t data) {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return -1;
    auto* item = new QTreeWidgetItem;
    const std::vector<Align>& aligns = impl_->columnAlign[id];
    for (size_t c = 0; c < aligns.size(); ++c) item->setTextAlignment(static_cast<int>(c), ToQt(aligns[c]));
    item->setText(0, Q(text));
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    row = std::clamp(row, 0, list->topLevelItemCount());
    list->insertTopLevelItem(row, item);
    return row;
}

void ControlHost::ListSetText(int id, int row, int column, const std::string& text) {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return;
    if (QTreeWidgetItem* item = list->topLevelItem(row)) item->setText(column, Q(text));
}

std::string ControlHost::ListText(int id, int row, int column) const {
    QTreeWidget* list = AsList(Find(id));
    QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
    return item ? S(item->text(column)) : std::string();
}

uintptr_t ControlHost::ListRowData(int id, int row) const {
    QTreeWidget* list = AsList(Find(id));
    QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
    return item ? static_cast<uintptr_t>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

int ControlHost::ListFindData(int id, uintptr_t data) const {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (static_cast<uintptr_t>(list->topLevelItem(i)->data(0, Qt::UserRole).toULongLong()) == data) return i;
    return -1;
}

int ControlHost::ListRowCount(int id) const {
    QTreeWidget* list = AsList(Find(id));
    return list ? list->topLevelItemCount() : 0;
}

int ControlHost::ListSelectedRow(int id) const {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return -1;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

void ControlHost::ListSelectRow(int id, int row) {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return;
    if (QTreeWidgetItem* item = list->topLevelItem(row)) list->setCurrentItem(item);
}

void ControlHost::ListClear(int id) {
    if (QTreeWidget* list = AsList(Find(id))) list->clear();
}

void ControlHost::ListSort(int id, const std::function<int(uintptr_t, uintptr_t)>& compare) {
    QTreeWidget* list = AsList(Find(id));
    if (!list) return;
    const QSignalBlocker blocker(list);
    QTreeWidgetItem* current = list->currentItem();
    std::vector<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));
    auto key = [](QTreeWidgetItem* item) {
        return static_cast<uintptr_t>(item->data(0, Qt::UserRole).toULongLong());
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return compare(key(a), key(b)) < 0; });
    for (QTreeWidgetItem* item : items) list->addTopLevelItem(item);
    if (current) list->setCurrentItem(current);
}

int ControlHost::TextWidth(int id, const std::string& text) const {
    QWidget* w = Find(id);
    return w ? w->fontMetrics().horizontalAdvance(Q(text)) : 0;
}

// --- Dialog --------------------------------------------------------------------------------

namespace {
// Keeps the owner token of every Dialog, so the Qt window's glue can tell it is gone.
std::map<const Dialog*, std::shared_ptr<Dialog*>>& Owners() {
    static std::map<const Dialog*, std::shared_ptr<Dialog*>> owners;
    return owners;
}
}  // namespace

Dialog::Dialog(int dialogId, std::string title) : dialogId_(dialogId), title_(std::move(title)) {
    Owners()[this] = std::make_shared<Dialog*>(this);
}

Dialog::~Dialog() {
    auto it = Owners().find(this);
    if (it != Owners().end()) {
        *it->second = nullptr;
        Owners().erase(it);
    }
    if (handle_) {
        RegisterWindowWidget(handle_, nullptr);
        DestroyMessageTarget(handle_);
        handle_ = nullptr;
    }
    for (PropertyPage* page : pages_) {
        page->ForgetWidgets();
        page->sheet_ = nullptr;
    }
    ForgetWidgets();
    delete window_;
}

bool Dialog::CreateWindow(WindowHandle parent, bool modal) {
    if (handle_) return false;
    modal_ = modal;
    modalResult_ = IdCancel;
    std::shared_ptr<Dialog*> owner = Owners()[this];
    handle_ = CreateMessageTarget([owner](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (*owner) Dispatch([&] {
                if (Dialog* d = *owner) d->OnMessage(message, wParam, lParam);
            });
    });
    if (GuiAvailable()) {
        auto* window = new DialogWindow(WindowWidget(parent), owner);
        window->setWindowTitle(Q(title_));
        window->setModal(modal);
        auto* root = new QVBoxLayout(window);
        rootGrid_ = new QGridLayout;
        root->addLayout(rootGrid_);
        window_ = window;
        CreateContainer(window_, rootGrid_);
        RegisterWindowWidget(handle_, window_);
    }
    for (PropertyPage* page : pages_) BuildPage(page);
    if (!OnInitDialog()) {
        WindowHandle handle = handle_;
        handle_ = nullptr;
        RegisterWindowWidget(handle, nullptr);
        DestroyMessageTarget(handle);
        for (PropertyPage* page : pages_) page->ForgetWidgets();
        ForgetWidgets();
        delete window_;
        window_ = nullptr;
        tabs_ = nullptr;
        return false;
    }
    return true;
}

bool Dialog::Create(WindowHandle parent) {
    if (!CreateWindow(parent, false)) return false;
    if (window_) window_->show();
    return true;
}

int Dialog::RunModal(WindowHandle parent) {
    if (!CreateWindow(parent, true)) return IdCancel;
    if (window_) static_cast<DialogWindow*>(window_)->exec();
    int result = modalResult_;
    DestroyWindow();
    return result;
}

void Dialog::EndDialog(int result) {
    modalResult_ = result;
    if (modal_ && window_) static_cast<DialogWindow*>(window_)->Finish(result);
}

void Dialog::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) window_->setWindowTitle(Q(title));
}

Rect Dialog::WindowRect() const {
    if (!window_) return headlessRect_;
    const QRect r = window_->frameGeometry();
    return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

void Dialog::MoveTo(int left, int top) {
    if (window_) {
        window_->move(left, top);
        return;
    }
    headlessRect_ = Rect{left, top, left + headlessRect_.Width(), top + headlessRect_.Height()};
}

void Dialog::AddStandardButtons() {
    if (!window_) return;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int id : {IdOk, IdCancel}) {
        auto* button = new QPushButton(id == IdOk ? QStringLiteral("OK") : QStringLiteral("Cancel"), window_);
        button->setAutoDefault(false);
        std::shared_ptr<Dialog*> owner = Owners()[this];
        QObject::connect(button, &QPushButton::clicked, button, [owner, id] {
            if (Dialog* d = *owner) {
                if (id == IdOk)
                    d->HandleKeyEnter();
                else
                    d->HandleKeyEscape();
            }
        });
        row->addWidget(button);
    }
    static_cast<QVBoxLayout*>(window_->layout())->addLayout(row);
}

void Dialog::SendClose() {
    if (handle_) Dispatch([this] { OnClose(); });
}

void Dialog::DestroyWindow() {
    if (!handle_ || destroying_) return;
    destroying_ = true;
    WindowHandle handle = handle_;
    handle_ = nullptr;
    RegisterWindowWidget(handle, nullptr);
    DestroyMessageTarget(handle);
    for (PropertyPage* page : pages_) page->ForgetWidgets();
    ForgetWidgets();
    if (window_) {
        QWidget* window = window_;
        window_ = nullptr;
        tabs_ = nullptr;
        rootGrid_ = nullptr;
        window->hide();
        window->deleteLater();
    }
    destroying_ = false;
    OnDestroyed();  // may delete this
}

void Dialog::OnOK() {
    if (modal_) EndDialog(IdOk);
}

void Dialog::OnCancel() {
    if (modal_)
        EndDialog(IdCancel);
    else
        OnClose();
}

void Dialog::OnClose() {
    if (modal_)
        EndDialog(IdCancel);
    else
        DestroyWindow();
}

void Dialog::HandleKeyEscape() {
    Dispatch([this] { OnCancel(); });
}
void Dialog::HandleKeyEnter() {
    Dispatch([this] { OnOK(); });
}
void Dialog::HandleCloseBox() {
    Dispatch([this] { OnClose(); });
}
void Dialog::HandleActivation(bool active) {
    Dispatch([this, active] { OnActivate(active); });
}

void Dialog::AddPage(PropertyPage* page) {
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
    if (handle_) BuildPage(page);
}

void Dialog::BuildPage(PropertyPage* page) {
    if (window_) {
        if (!tabs_) {
            tabs_ = new QTabWidget(window_);
            static_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, tabs_);
            std::shared_ptr<Dialog*> owner = Owners()[this];
            QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [owner](int index) {
                if (Dialog* d = *owner)
                    if (PropertyPage* p = d->Page(index)) Dispatch([p] { p->OnSetActive(); });
            });
        }
        auto* container = new QWidget;
        auto* grid = new QGridLayout(container);
        if (!page->TemplateFontFamily().empty()) {
            QFont font(Q(page->TemplateFontFamily()));
            if (page->TemplatePointSize() > 0) font.setPointSize(page->TemplatePointSize());
            container->setFont(font);
        }
        page->CreateContainer(container, grid);
        const QSignalBlocker blocker(tabs_);
        tabs_->addTab(container, Q(page->Title()));
    }
    page->OnInitDialog();
}

void Dialog::RemovePage(PropertyPage* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

PropertyPage* Dialog::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int Dialog::ActivePage() const {
    if (pages_.empty()) return -1;
    return tabs_ ? tabs_->currentIndex() : 0;
}

void Dialog::SetActivePage(int index) {
    if (tabs_ && index >= 0 && index < tabs_->count()) tabs_->setCurrentIndex(index);
}

// --- PropertyPage ----------------------------------------------------------------------------

PropertyPage::PropertyPage(std::string title) : title_(std::move(title)) {}
PropertyPage::~PropertyPage() {
    if (sheet_) sheet_->RemovePage(this);
}

WindowHandle PropertyPage::OwnerHandle() const { return sheet_ ? sheet_->Handle() : nullptr; }

void PropertyPage::SetTemplateFont(const std::string& family, int pointSize) {
    fontFamily_ = family;
    pointSize_ = pointSize;
}

}  // namespace mavo::ui
