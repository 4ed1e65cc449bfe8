#pragma once
#include "forms/base/TfrmBase.h"

class QTabWidget;
class QToolButton;

namespace kv::ui {

// "软件首页": the launch pad in the first tab. Eight pages of buttons grouped by business
// area; each button runs its main-menu item when the operator may, and refuses otherwise.
// The page cannot be closed.
class TfrmUI : public TfrmBase {
    Q_OBJECT
public:
    struct Button {
        QString caption;
        QString item;
    };
    struct Page {
        QString title;      // with its surrounding spaces, as the tab shows it
        QList<Button> buttons;
        bool flow = false;  // the trade and warehouse pages: arrows between the buttons
    };
    static const QList<Page>& pages();
    static QString refusalText(const QString& caption);

    TfrmUI(Tdm& dm, Shell& shell, QWidget* parent = nullptr);

    QTabWidget* pageControl() const { return m_pages; }
    // The button of an item on a page (page index as in pages()).
    QToolButton* button(int page, const QString& item) const;
    // What a click on a button does.
    void runButton(const Button& b);

protected:
    bool formCloseQuery() override { return false; }

private:
    QWidget* buildPage(int index);

    Shell& m_shellRef;
    QTabWidget* m_pages;
};

} // namespace kv::ui
