/*
 * Supplies the small widgets and helpers the master-data dialogs share. Factories build named
 * edits limited to a column's width, read-only display edits, fixed lists and the marking grid.
 * Event filters, owned by the widget they watch, turn chosen keys into actions or drop non-numeric
 * input. fieldValue and setFieldValue move values between a record and any supported control, and
 * askAndRetry runs a rule through yes/no questions until it settles. menuItemAllowed asks the
 * nearest main window for menu rights, and reads them from the database when there is none.
 */
#include "masterdata/DialogParts.h"

#include "session/ModuleRights.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/Shell.h"
#include "forms/base/TfrmBase.h"
#include "masterdata/RecordRules.h"
#include "widgets/ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableWidget>
#include <QHeaderView>
#include <QToolButton>

namespace kv::ui {

ButtonEdit::ButtonEdit(QWidget* parent, bool readOnly) : QLineEdit(parent)
{
    setReadOnly(readOnly);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setCursor(Qt::ArrowCursor);
    // NoFocus keeps the button out of the tab order, so Tab moves between fields and the button is
    // reached by mouse or by key.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("选择 (F4)"));
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-left: 1px solid #c5d0df; padding: 0 4px; }"
                                           "QToolButton:hover { background: #dde9f9; }"));
    // The 22-pixel right margin keeps text from running under the button, which resizeEvent places
    // at the right edge with the same width.
    setTextMargins(0, 0, 22, 0);
    if (readOnly) setStyleSheet(QStringLiteral("QLineEdit { background: #f4f6f9; }"));
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

void ButtonEdit::keyPressEvent(QKeyEvent* event)
{
    // Space opens the picker only in a read-only field, where it could not be typed anyway.
    const bool open = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
        || (isReadOnly() && event->key() == Qt::Key_Space);
    if (open && isEnabled()) {
        emit buttonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ButtonEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int w = 22;
    // The button sits one pixel inside the frame; for a 120 by 24 edit it covers x 97 to 118 and y
    // 1 to 22.
    m_button->setGeometry(width() - w - 1, 1, w, height() - 2);
}

QLineEdit* columnEdit(QWidget* parent, const QString& name, const QString& table, const QString& column)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A width of 0 sets no limit and leaves the edit's default maximum length.
    if (const int width = masterdata::columnWidth(table, column)) e->setMaxLength(width);
    return e;
}

ButtonEdit* columnButtonEdit(QWidget* parent, const QString& name, const QString& table, const QString& column, bool readOnly)
{
    auto* e = new ButtonEdit(parent, readOnly);
    e->setObjectName(name);
    if (const int width = masterdata::columnWidth(table, column)) e->setMaxLength(width);
    return e;
}

QLineEdit* shownOnlyEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // NoFocus keeps Tab and mouse clicks from stopping on the field.
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: #f4f6f9; }"));
    return e;
}

QComboBox* fixedList(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->addItems(items);
    return c;
}

namespace {

class NumericKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses are filtered; every other event passes through.
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations pass untouched, so shortcuts, copy and paste still work.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false; // shortcuts, copy and paste
        switch (k->key()) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab:
        case Qt::Key_Backtab: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Escape: case Qt::Key_F4:
            return false;
        default:
            break;
        }
        const QString t = k->text();
        // Exactly one character that is a digit or "." passes; "5" and "." reach the field, while
        // "a", "-" or a space are dropped.
        const bool numeric = t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('.'));
        return !numeric; // every other key is swallowed
    }
};

class KeyAction : public QObject {
public:
    KeyAction(QObject* parent, QList<int> keys, std::function<void()> action)
        : QObject(parent), m_keys(std::move(keys)), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out so that keypad Enter counts as Enter; any Ctrl, Alt,
        // Shift or Meta lets the key through to the widget.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !m_keys.contains(k->key())) return false;
        m_action();
        // The key is consumed after the action, so the widget never handles it.
        return true;
    }

private:
    QList<int> m_keys;
    std::function<void()> m_action;
};

} // namespace

void onKeys(QWidget* widget, const QList<int>& keys, const std::function<void()>& action)
{
    // The filter is parented to the widget, so it is deleted with it and needs no other owner.
    widget->installEventFilter(new KeyAction(widget, keys, action));
}

void acceptNumericKeysOnly(QLineEdit* edit)
{
    edit->installEventFilter(new NumericKeys(edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void markRequired(QLabel* label)
{
    if (label) label->setStyleSheet(QStringLiteral("color: #c62828;"));
}

void focusRefusedField(const QHash<QString, QWidget*>& fields, const QString& column)
{
    QWidget* w = fields.value(column);
    // A column with no field in the map leaves the focus where it is.
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

QToolButton* insertToolButton(ToolBar* bar, QWidget* before, const QString& name, const QString& caption, Glyph glyph,
                              const QColor& color)
{
    QToolButton* b = bar->addButton(name, caption, glyph, color);
    auto* box = qobject_cast<QHBoxLayout*>(bar->layout());
    // When before is null or not in the bar's layout, the button stays where addButton placed it.
    const int at = before ? box->indexOf(before) : -1;
    if (at >= 0) {
        box->removeWidget(b);
        box->insertWidget(at, b);
    }
    return b;
}

bool menuItemAllowed(Tdm& dm, QWidget* widget, const QString& itemName)
{
    // Walks up the parents; the first Shell, or the first TfrmBase that has a shell, gives the
    // answer.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* shell = dynamic_cast<Shell*>(w)) return shell->isMenuItemEnabled(itemName);
        if (auto* form = qobject_cast<TfrmBase*>(w); form && form->shell()) return form->shell()->isMenuItemEnabled(itemName);
    }
    // Outside any shell the rights are read for the current operator; an item missing from the
    // result counts as allowed.
    const QHash<QString, bool> states =
        admin::menuItemStates({itemName}, admin::menuRights(dm.con(), dm.currentOperator.code));
    return states.value(itemName, true);
}

QVariant fieldValue(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* d = qobject_cast<const QDateEdit*>(w)) return d->date();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* b = qobject_cast<const QCheckBox*>(w)) return b->isChecked();
    // An unsupported widget gives a null QVariant.
    return {};
}

void setFieldValue(QWidget* w, const QVariant& v)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v.toString());
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(v.toString());
    else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        // An invalid date, as from an empty value, leaves the field's date unchanged instead of
        // clearing it.
        if (v.toDate().isValid()) d->setDate(v.toDate());
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(v.toString());
    else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(v.toBool());
}

RuleResult askAndRetry(const std::function<RuleResult(const Answers&)>& rule)
{
    Answers answers;
    for (;;) {
        const RuleResult r = rule(answers);
        // The loop stops when the rule asks nothing, repeats a question already answered, or gets
        // No; a rule that asks A, then B, then passes runs three times when both answers are Yes.
        if (!r.asks() || answers.contains(r.key) || !AskYesNo(r.message)) return r;
        answers.insert(r.key);
    }
}

QTableWidget* newMarkingGrid(QWidget* parent, const QStringList& titles, const QString& toolTip)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("DBGrid"));
    // One column more than the titles, for the mark column at index 0.
    grid->setColumnCount(int(titles.size()) + 1);
    grid->setHorizontalHeaderLabels(QStringList{QStringLiteral("标记")} + titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With tab navigation off, Tab leaves the grid instead of moving between its cells.
    grid->setTabKeyNavigation(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setToolTip(toolTip);
    return grid;
}

void showMark(QTableWidget* grid, int row, bool marked)
{
    // The row's column-0 item must already exist, since item returns null for a cell that was
    // never set.
    grid->item(row, 0)->setText(marked ? QStringLiteral("√") : QString());
}

} // namespace kv::ui
