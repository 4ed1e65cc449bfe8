#pragma once
#include "widgets/Icons.h"

#include <QFrame>

class QHBoxLayout;
class QToolButton;

namespace kv::ui {

// The tool bar along the top of a list window: named buttons with a picture above the
// caption. The buttons are widgets of their own, so rights (ModuleIfTrue) find them by
// name and a concrete window can show or hide any of them.
class ToolBar : public QFrame {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    QToolButton* addButton(const QString& name, const QString& caption, Glyph glyph, const QColor& color,
                           const QString& toolTip = {});
    void addSeparator();
    // Adds a widget (a search box) to the bar.
    void addWidget(QWidget* w);
    void addStretch();
    QToolButton* button(const QString& name) const;

private:
    QHBoxLayout* m_box;
};

// Whether a button can act now: enabled and not hidden. Shortcuts, context-menu items
// and double clicks check this before doing what the button does.
bool isActive(const QWidget* button);

} // namespace kv::ui
