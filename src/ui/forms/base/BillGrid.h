#pragma once
#include <QList>
#include <QTableWidget>
#include <functional>

class QToolButton;

namespace kv::ui {

// The line grid of a bill. Rows are lines 1, 2, ... and column 0 holds the line number.
// Enter is reported (editing or not) so the window can walk its Enter path, and the
// numeric columns accept only digits, ".", "-". The "..." button sits in the current
// cell of columns 1 and 2 while the grid may be changed.
class BillGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit BillGrid(QWidget* parent = nullptr);
    // Text typed into an open cell editor goes into the cell (closing, saving).
    void commitOpenEditor();
    void setNumericColumns(const QList<int>& columns) { m_numeric = columns; }
    bool isNumericColumn(int column) const { return m_numeric.contains(column); }
    void setEditableColumns(const QList<int>& columns) { m_editable = columns; }
    bool isEditableColumn(int column) const { return m_editable.contains(column); }
    // A cell with a list of its own (a line's units) is edited by choosing from it; a cell
    // whose list has fewer than two entries opens no editor at all.
    using Choices = std::function<QStringList(int row, int column)>;
    void setChoiceColumn(int column, Choices choices)
    {
        m_choiceColumn = column;
        m_choices = std::move(choices);
    }
    bool isChoiceColumn(int column) const { return column > 0 && column == m_choiceColumn; }
    QStringList choicesAt(int row, int column) const { return isChoiceColumn(column) && m_choices ? m_choices(row, column) : QStringList(); }
    // A read-only grid opens no editor and shows no "..."; cells made from then on take no typing.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Cells by line (1, 2, ...) and column.
    QString cell(int line, int column) const;
    void setCell(int line, int column, const QString& text);
    // Moves to a cell and opens its editor.
    void editCell(int line, int column);

    QToolButton* selectButton() const { return m_select; }
    // Draws "..." in the current cell, or hides it where it does not belong.
    void placeSelectButton();

signals:
    void enterPressed(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<int> m_numeric;
    QList<int> m_editable;
    int m_choiceColumn = -1;
    Choices m_choices;
    bool m_readOnly = false;
    QToolButton* m_select;
};

} // namespace kv::ui
