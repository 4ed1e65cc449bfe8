#pragma once
#include <QTextBrowser>
#include <QWidget>

class QPushButton;

namespace kv::ui {

// The manual shown in a window of the program itself: a shop's computer may have no web
// browser. The manual is built into the program, pictures and all.
class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

    // The manual's first page.
    static QUrl home();
    // Shows the owner's help window, opening it the first time.
    static TfrmHelp* showFor(QWidget* owner);

private:
    QTextBrowser* m_browser;
};

} // namespace kv::ui
