#pragma once
#include "forms/base/TfrmBase.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// The base of record dialogs and bill entry: a fixed-size dialog with the code field
// "编码", the fields the concrete dialog adds, and the buttons "新增(&A)", "保存(&S)" and
// "关闭(&C)". "新增" starts disabled.
class TfrmBaseInput : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseInput(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit* edtCode() const { return m_edtCode; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnClose() const { return m_btnClose; }

protected:
    // Adds a labelled field to the form; column 0 or 1 places it in the left or right half,
    // span 2 across both. Returns the label.
    QLabel* addField(const QString& caption, QWidget* field, int row, int column = 0, int span = 1);
    QGridLayout* fields() const { return m_fields; }
    // The area below the fields, above the buttons, for grids and other large parts.
    QWidget* extraArea() const { return m_extra; }

    void showEvent(QShowEvent* event) override;
    // Tab and Enter go through the fields as they are read, row by row and left to right,
    // then through whatever lies below them, then the buttons (新增, 保存, 关闭).
    void orderTabsAsRead();

private:
    QLineEdit* m_edtCode;
    QPushButton* m_btnAdd;
    QPushButton* m_btnSave;
    QPushButton* m_btnClose;
    QGridLayout* m_fields;
    QWidget* m_extra;
    QWidget* m_lastField = nullptr;
    bool m_sized = false;
};

} // namespace kv::ui
