// The "Interrupt System" window, offscreen: rows, sorting, the detail boxes and their edits.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/irq/irq_fixture.h"
#include "tests/support/window_driver.h"

namespace mavo::test {
namespace {

// Opens the interrupt window for a device and checks both directions: register values shown in the
// list, and clicks or typed numbers that write registers. Open must come first, since it sets
// window_ and list_, on which the other helpers rely. Direct SFR writes show in the rows after
// Refresh. List columns are 0 name, 1 vector, 2 mode, 3 request, 4 enable, 5 priority. Check here
// looks up a check box and hides the interrupt check of the base fixture.
class InterruptWindowTest : public IrqFixture {
protected:
    // Qt needs an application object before a widget can be made, so TestApplication runs ahead of
    // the base set-up.
    void SetUp() override {
        TestApplication();
        IrqFixture::SetUp();
    }
    void Open(const char* line) {
        ASSERT_TRUE(Start(line));
        const PeripheralWindow* entry = FindWindow("&Interrupt");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->DialogId, 98);
        entry->Open(const_cast<PeripheralWindow*>(entry));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Interrupt System") window_ = w;
        ASSERT_NE(window_, nullptr);
        list_ = window_->findChild<QTreeWidget*>();
        ASSERT_NE(list_, nullptr);
        Refresh();
    }
    void Refresh() { RefreshWindows(); }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            texts.push_back(list_->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
    // Hidden boxes are passed over, so null means absent or hidden. isVisibleTo asks whether the
    // box would show if window_ did, which works even when the window itself is not on screen.
    QCheckBox* Check(const char* text) {
        for (QCheckBox* box : window_->findChildren<QCheckBox*>())
            if (box->text() == text && box->isVisibleTo(window_)) return box;
        return nullptr;
    }
    int Row(const char* name) {
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            if (list_->topLevelItem(i)->text(0) == name) return i;
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    std::string Cell(const char* name, int column) { return list_->topLevelItem(Row(name))->text(column).toStdString(); }
    void Select(const char* name) { list_->setCurrentItem(list_->topLevelItem(Row(name))); }
    // Only the rows of the given sources, in list order.
    std::vector<std::string> Rows(const std::vector<std::string>& names, int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < list_->topLevelItemCount(); ++i)
            for (const std::string& n : names)
                if (list_->topLevelItem(i)->text(0).toStdString() == n) texts.push_back(list_->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
    // setText alone does not finish an edit; the window takes the number when the field loses
    // focus. The event is sent directly, so no real focus is needed.
    void LeaveEdit(QLineEdit* edit) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        QApplication::processEvents();  // the focus-loss handler runs queued
    }
    QWidget* window_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

// Listed by rising vector, 0003H to 005BH; the first test relies on this order when it compares
// names and vectors.
const std::vector<std::string> kExternal = {"P3.2/Int0", "P3.3/Int1", "P1.4/Int2",
                                           "P1.5/Int3", "P1.6/Int4", "P1.7/Int5"};

TEST_F(InterruptWindowTest, ListsEverySourceWithItsVectorAndBits) {
    Open("-P320");
    EXPECT_EQ(Rows(kExternal, 0), kExternal);
    EXPECT_EQ(Rows(kExternal, 1), (std::vector<std::string>{"0003H", "0013H", "0043H", "004BH", "0053H", "005BH"}));
    // The vector texts have a fixed width of four hex digits and an H, so sorting them as text
    // equals sorting by address.
    EXPECT_EQ(Column(1), [this] {
        std::vector<std::string> sorted = Column(1);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }()) << "rows in vector order";
    EXPECT_EQ(Cell("P3.2/Int0", 2), "0") << "INT0 has a mode bit";
    EXPECT_EQ(Cell("P1.4/Int2", 2), "") << "INT2 has none";
    WriteSfr(0x91, 0x20);  // IE3
    WriteSfr(0xF8, 0x02);  // PX3
    Refresh();
    EXPECT_EQ(Cell("P1.5/Int3", 3), "1");
    EXPECT_EQ(Cell("P1.5/Int3", 5), "1");
}

TEST_F(InterruptWindowTest, SortsByEveryColumn) {
    Open("-P320");
    // Each write marks a different source, so the enable, request, priority and mode columns each
    // have one row that must come first: Int3, Int4, Int5 and Int0.
    WriteSfr(0xE8, 0x02);  // EX3
    WriteSfr(0x91, 0x40);  // IE4
    WriteSfr(0xF8, 0x08);  // PX5
    WriteSfr(0x88, 0x01);  // IT0
    Refresh();
    QHeaderView* header = list_->header();
    emit header->sectionClicked(0);
    std::vector<std::string> names = Column(0);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    emit header->sectionClicked(5);
    EXPECT_EQ(Column(0).front(), "P1.7/Int5") << "the highest priority first";
    emit header->sectionClicked(3);
    EXPECT_EQ(Column(0).front(), "P1.6/Int4") << "pending requests first";
    emit header->sectionClicked(4);
    EXPECT_EQ(Column(0).front(), "P1.5/Int3") << "enabled sources first";
    emit header->sectionClicked(2);
    EXPECT_EQ(Column(0).front(), "P3.2/Int0") << "mode bit set first";
    EXPECT_EQ(Column(2).back(), "") << "sources without a mode bit last";
    emit header->sectionClicked(1);
    emit header->sectionClicked(1);
    std::vector<std::string> vectors = Column(1);
    EXPECT_TRUE(std::is_sorted(vectors.begin(), vectors.end())) << "ascending after two clicks";
}

TEST_F(InterruptWindowTest, RequestBoxSetsTheFlagOrShowsWhatThePeripheralKept) {
    Open("-P52");
    Select("Timer 0");
    QCheckBox* tf0 = Check("TF0");
    ASSERT_NE(tf0, nullptr);
    tf0->click();
    EXPECT_NE(PeekSfr(0x88) & 0x20, 0) << "checking Req of Timer 0 sets TF0";
    Refresh();
    EXPECT_EQ(Cell("Timer 0", 3), "1");

    Select("P3.3/Int1");  // level mode with the pin high: the input clears IE1 again
    QCheckBox* ie1 = Check("IE1");
    ASSERT_NE(ie1, nullptr);
    EXPECT_EQ(Check("Mode"), nullptr);
    // click() ticks the box by itself before the window reacts, so an unticked box afterwards
    // shows that the window put the real bit back.
    ie1->click();
    EXPECT_EQ(PeekSfr(0x88) & 0x08, 0);
    EXPECT_FALSE(ie1->isChecked()) << "the box shows the bit read back";
}

TEST_F(InterruptWindowTest, SourceWithoutModeBitHidesModeBox) {
    Open("-P52");
    Select("Timer 0");
    EXPECT_NE(Check("TF0"), nullptr);
    EXPECT_EQ(Check("IT0"), nullptr) << "no mode box for Timer 0";
    EXPECT_EQ(Check("Mode"), nullptr);
    EXPECT_EQ(Cell("Timer 0", 2), "");
}

TEST_F(InterruptWindowTest, EnableModeAndEaBoxesWriteTheirBits) {
    Open("-P52");
    Select("P3.2/Int0");
    ASSERT_NE(Check("EX0"), nullptr);
    Check("EX0")->click();
    Check("IT0")->click();
    Check("EA")->click();
    // The whole register is compared: EA 0x80 plus EX0 0x01, with no other enable bit touched.
    EXPECT_EQ(PeekSfr(0xA8), 0x81);
    EXPECT_EQ(PeekSfr(0x88) & 0x01, 0x01);
    Refresh();
    EXPECT_EQ(Cell("P3.2/Int0", 4), "1");
    EXPECT_EQ(Cell("P3.2/Int0", 2), "1");
}

TEST_F(InterruptWindowTest, PriorityBoxWritesThePriorityBits) {
    Open("-P52");
    Select("P3.3/Int1");
    QLineEdit* edit = window_->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // 3 is binary 11: the upper bit goes to IPH and the lower to IP, both at bit 2 for INT1.
    edit->setText("3");
    LeaveEdit(edit);
    EXPECT_EQ(PeekSfr(0xB8) & 0x04, 0x04);
    EXPECT_EQ(PeekSfr(0xB7) & 0x04, 0x04);
    Refresh();
    EXPECT_EQ(Cell("P3.3/Int1", 5), "3");
}

TEST_F(InterruptWindowTest, OnlyPriorityBitCountsWithoutPriorityHighRegister) {
    Open("-P51");
    Select("P3.2/Int0");
    QLineEdit* edit = window_->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // 2 is binary 10. Without IPH the upper bit has nowhere to go and the lower one is 0, so IP
    // bit 0 stays clear.
    edit->setText("2");
    LeaveEdit(edit);
    EXPECT_EQ(PeekSfr(0xB8) & 0x01, 0);
    EXPECT_EQ(PeekSfr(0xB7) & 0x01, 0);
}

}  // namespace
}  // namespace mavo::test

// Font configuration caches of the system libraries live until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker calls this function by its exact C name at run time; each line suppresses
    // leaks whose stack matches the pattern.
    return "leak:libfontconfig\nleak:libfreetype\nleak:libglib\n";
}
