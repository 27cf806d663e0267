/*
 * Opens a property sheet with a one-label page and a twelve-label page and checks that both get
 * the room the larger one needs and that both use the font set on the first. The tests drive the
 * sheet through a hand-made PeripheralWindow entry and WindowState, and reach it through the
 * static Instance slot of its WindowClass.
 */
#include "core/prop_sheet.h"

#include <QLabel>
#include <QTabWidget>

#include "ui_fixture.h"

namespace mavo::test {
namespace {

// A page of `columns` labels in one row.
struct RowPage : ui::PropertyPage {
    RowPage(const char* title, int columns) : ui::PropertyPage(title), columns_(columns) {}
    bool OnInitDialog() override {
        for (int c = 0; c < columns_; ++c) AddLabel(100 + c, "Register", 0, c);
        return true;
    }
    int columns_;
};

// The pages are members and live exactly as long as the sheet; Setup hands over their addresses in
// tab order.
struct TwoPageSheet : CQXPropSheet {
    explicit TwoPageSheet(PeripheralWindow* entry) : CQXPropSheet(entry, "Sheet") {}
    RowPage narrow{"Narrow", 1};
    RowPage wide{"Wide", 12};
    void Setup() override {
        AddPage(&narrow);
        AddPage(&wide);
    }
};

TEST(PropSheetTest, TheTabControlGrowsToTheLargestPage) {
    EnsureQt();
    FakeHost host;
    WindowState state = WindowClass<TwoPageSheet>::InitialState();
    PeripheralWindow entry{WindowKind::Item, "Sheet", &WindowClass<TwoPageSheet>::Open, 0, 500, &state};
    entry.Open(&entry);
    TwoPageSheet* sheet = WindowClass<TwoPageSheet>::Instance;
    ASSERT_NE(sheet, nullptr);
    QTabWidget* tabs = sheet->Tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);  // the first page stays active
    const int wideWidth = tabs->widget(1)->sizeHint().width();
    EXPECT_GT(sheet->ExtraWidth(), 0);
    EXPECT_GE(tabs->widget(0)->minimumWidth(), wideWidth);
    EXPECT_GE(tabs->width(), wideWidth);
    EXPECT_FALSE(CQXPropSheet::Initialising());
    // Same font everywhere: nothing was re-fonted.
    EXPECT_FALSE(tabs->widget(0)->testAttribute(Qt::WA_SetFont));
    // A second Open on an open sheet closes it and clears the instance slot.
    entry.Open(&entry);
    EXPECT_EQ(WindowClass<TwoPageSheet>::Instance, nullptr);
}

TEST(PropSheetTest, PagesTakeTheFirstPagesTemplateFont) {
    EnsureQt();
    FakeHost host;
    // The template argument 1 selects another WindowClass, whose Instance slot is separate from
    // the one used above.
    WindowState state = WindowClass<TwoPageSheet, 1>::InitialState();
    PeripheralWindow entry{WindowKind::Item, "Sheet", &WindowClass<TwoPageSheet, 1>::Open, 0, 501, &state};
    // The font is set on the page before the window is built.
    struct BigFontSheet : TwoPageSheet {
        explicit BigFontSheet(PeripheralWindow* e) : TwoPageSheet(e) { narrow.SetTemplateFont("Sans", 20); }
    };
    auto* sheet = new BigFontSheet(&entry);
    // Built directly and not through entry.Open, so that the object in the slot is a BigFontSheet.
    ASSERT_NE(CreatePeripheralWindow(sheet, reinterpret_cast<PeripheralDialog**>(&WindowClass<TwoPageSheet, 1>::Instance)),
              nullptr);
    QTabWidget* tabs = sheet->Tabs();
    // Only the narrow page was given size 20; the wide page and its label must have taken it over.
    EXPECT_EQ(tabs->widget(1)->font().pointSize(), 20);
    EXPECT_EQ(tabs->widget(1)->findChild<QLabel*>()->font().pointSize(), 20);
    state.Close(&state);
}

}  // namespace
}  // namespace mavo::test
