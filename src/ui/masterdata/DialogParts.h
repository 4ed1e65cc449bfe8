#pragma once
#include "common/RuleResult.h"
#include "widgets/Icons.h"

#include <QHash>
#include <QLineEdit>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;
namespace kv { class Tdm; }

namespace kv::ui {

class ToolBar;

// A text field with a button at its right end that opens a picker (a class, a value of a
// one-column list, an employee). F4, Alt+Down and, in a read-only field, Space open it too,
// so the field works without the mouse.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr, bool readOnly = false);
    QToolButton* button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
};

// A text field for a column of a master table: named, and no longer than the column.
QLineEdit* columnEdit(QWidget* parent, const QString& name, const QString& table, const QString& column);
ButtonEdit* columnButtonEdit(QWidget* parent, const QString& name, const QString& table, const QString& column,
                             bool readOnly = false);
// A field that shows what the program makes (the pinyin short code): not typed into, and
// passed over by Tab and Enter.
QLineEdit* shownOnlyEdit(QWidget* parent, const QString& name);
// A drop-down list of fixed items that cannot be typed into.
QComboBox* fixedList(QWidget* parent, const QString& name, const QStringList& items);

// Only digits, ".", Backspace, Tab, Enter and moving the cursor reach the field.
void acceptNumericKeysOnly(QLineEdit* edit);

// Runs action when one of the keys is pressed (without Ctrl, Alt or Shift) in the widget,
// instead of what the widget would do with it.
void onKeys(QWidget* widget, const QList<int>& keys, const std::function<void()>& action);

// The grid of a selection dialog that takes several rows ("DBGrid"): a first column "标记"
// before the titles, read-only, one row selected at a time. Moving through the rows marks
// nothing (Space or a click does, by the caller), and Tab leaves the grid instead of wrapping.
QTableWidget* newMarkingGrid(QWidget* parent, const QStringList& titles, const QString& toolTip);
// Shows or clears the mark of a row.
void showMark(QTableWidget* grid, int row, bool marked);
// Enter in a list chooses its current row, instead of moving on as Enter does in fields.
inline void onEnterKey(QWidget* list, const std::function<void()>& action)
{
    onKeys(list, {Qt::Key_Return, Qt::Key_Enter}, action);
}

// Draws the caption of a field the user must fill in red.
void markRequired(QLabel* label);

// Puts the focus on the field a check refused (by its column), with its text selected or
// its list opened.
void focusRefusedField(const QHash<QString, QWidget*>& fields, const QString& column);

// The value a field holds as a record keeps it: the text of an edit, a memo or a list, the
// day of a date field, whether a check box is ticked.
QVariant fieldValue(const QWidget* field);
void setFieldValue(QWidget* field, const QVariant& value);

// Runs a rule until it settles: each question it returns is put to the user (AskYesNo)
// and, on Yes, the rule runs again with that question answered. Returns what stopped it:
// ok, a refusal, or the question answered No. Errors the rule throws pass through.
RuleResult askAndRetry(const std::function<RuleResult(const Answers&)>& rule);

// Adds a tool bar button before an existing one (or at the end of the buttons).
QToolButton* insertToolButton(ToolBar* bar, QWidget* before, const QString& name, const QString& caption, Glyph glyph,
                              const QColor& color);

// Whether the operator may use a main-menu item: the main window's verdict when the widget
// lives in it, else the operator's menu rights as the main window would apply them.
bool menuItemAllowed(Tdm& dm, QWidget* widget, const QString& itemName);

// The commands other parts of the program provide to the master lists (the workbook
// imports and the barcode label window), handed to each list when it is made. A button
// whose command is not provided stays disabled.
struct MasterDataServices {
    std::function<void(Tdm&, QWidget*)> importGoods;
    std::function<void(Tdm&, QWidget*)> importPartners;
    std::function<void(Tdm&, QWidget*)> importEmployees;
    std::function<void(Tdm&, QWidget*)> printBarcodeLabels;
};

} // namespace kv::ui
