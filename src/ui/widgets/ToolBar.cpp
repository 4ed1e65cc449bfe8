/*
 * Builds the horizontal strip of buttons for a list window: a styled frame holding one
 * QHBoxLayout. Buttons, separators, other widgets and a stretch are appended to it in call order.
 * Buttons are tool buttons named by the caller, so they can be found again by name. A button added
 * after a trailing stretch is slid in before it. A free function reports whether a button is
 * enabled and not hidden.
 */
#include "widgets/ToolBar.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace kv::ui {

ToolBar::ToolBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ToolBar1"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    // The selector writes the namespaced class with :: as --, the form Qt style sheets use, so the
    // gradient and border apply to the bar itself and not to child frames such as separators.
    setStyleSheet(QStringLiteral(
        "kv--ui--ToolBar { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #fbfcfe, stop:1 #e6ecf5);"
        " border-bottom: 1px solid #c5d0df; }"
        "QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px 6px; color: #1f2d3d; }"
        "QToolButton:hover { background: #dde9f9; border-color: #9fbde6; }"
        "QToolButton:pressed { background: #c9dcf5; }"
        "QToolButton:disabled { color: #9aa5b1; }"));
    m_box = new QHBoxLayout(this);
    m_box->setContentsMargins(6, 3, 6, 3);
    m_box->setSpacing(2);
}

QToolButton* ToolBar::addButton(const QString& name, const QString& caption, Glyph glyph, const QColor& color, const QString& toolTip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(glyphIcon(glyph, color));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Clicking a button leaves keyboard focus where it was, on the list or the search box.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(52);
    b->setToolTip(toolTip.isEmpty() ? caption : toolTip);
    // A window adding buttons to its base's bar puts them with the others, before the stretch.
    const int n = m_box->count();
    // Only a spacer that is the very last item counts. With items [A, B, stretch], n is 3 and the
    // new button is inserted at index 2, before the stretch.
    if (n > 0 && m_box->itemAt(n - 1)->spacerItem()) m_box->insertWidget(n - 1, b);
    else m_box->addWidget(b);
    return b;
}

void ToolBar::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: #c5d0df;"));
    m_box->addWidget(line);
}

// Unlike addButton, widgets and separators always go at the end, even after a stretch.
void ToolBar::addWidget(QWidget* w) { m_box->addWidget(w); }

void ToolBar::addStretch() { m_box->addStretch(1); }

// Searches all descendants by object name and returns null when no tool button has that name.
QToolButton* ToolBar::button(const QString& name) const { return findChild<QToolButton*>(name); }

// A null pointer counts as inactive. isEnabled is also false when a parent is disabled, while
// isHidden only reflects the button's own hidden state.
bool isActive(const QWidget* button) { return button && button->isEnabled() && !button->isHidden(); }

} // namespace kv::ui
