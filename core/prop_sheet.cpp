#include "core/prop_sheet.h"

#include <QFontMetrics>
#include <QTabWidget>
#include <QWidget>

namespace mavo {

namespace {

bool sheetInitialising = false;

// The sheet font goes on a window only when its metrics differ from the window's font.
void Refont(QWidget* window, const QFont& font) {
    if (!window) return;
    const QFontMetrics present(window->font());
    const QFontMetrics wanted(font);
    if (present.height() == wanted.height() && present.averageCharWidth() == wanted.averageCharWidth()) return;
    window->setFont(font);  // Qt passes it on to the children
    window->update();
}

}  // namespace

CQXPropSheet::CQXPropSheet(PeripheralWindow* entry, const char* title) : PeripheralDialog(entry, title) {}

bool CQXPropSheet::Initialising() { return sheetInitialising; }

bool CQXPropSheet::OnInitDialog() {
    sheetInitialising = true;
    PeripheralDialog::OnInitDialog();
    QTabWidget* tabs = Tabs();
    if (tabs && tabs->count() > 0) {
        const int remembered = tabs->currentIndex();
        // The sheet font: the first page's template font, else the font the pages have now.
        QFont font = tabs->widget(0)->font();
        if (ui::PropertyPage* first = Page(0); first && !first->TemplateFontFamily().empty()) {
            font = QFont(QString::fromStdString(first->TemplateFontFamily()));
            if (first->TemplatePointSize() > 0) font.setPointSize(first->TemplatePointSize());
        }
        Refont(Window(), font);
        QSize largest(0, 0);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QWidget* page = tabs->widget(i);
            Refont(page, font);
            largest = largest.expandedTo(page->sizeHint()).expandedTo(page->minimumSizeHint());
        }
        tabs->setCurrentIndex(remembered);
        const QSize first = tabs->widget(0)->sizeHint();
        extraWidth_ = largest.width() - first.width();
        extraHeight_ = largest.height() - first.height();
        // Every page gets the room of the largest one, so the tab control fits it.
        for (int i = 0; i < tabs->count(); ++i) tabs->widget(i)->setMinimumSize(largest);
        if (Window()) Window()->adjustSize();
    }
    sheetInitialising = false;
    return true;
}

}  // namespace mavo
