#pragma once
#include "masterdata/SelectionDialog.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// "员工选择": picks a handler among the employees in service.
class TfrmSelectEmp : public SelectionDialog {
    Q_OBJECT
public:
    explicit TfrmSelectEmp(Tdm& dm, QWidget* parent = nullptr);

    // Shows the dialog modally: the chosen employee's name, nullopt when none was chosen.
    static std::optional<QString> select(Tdm& dm, QWidget* parent);

    // The chosen name, trimmed; empty until one is chosen.
    QString GetEmpCode() const { return m_name; }

    // "查询(&F)": a field and a keyword must be given.
    void search();
    void chooseCurrent() override;

    QComboBox* cbbField() const { return m_field; }
    QLineEdit* edtKey() const { return m_key; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnAddEmp() const { return m_btnAdd; }
    QPushButton* btnClose() const { return m_btnClose; }

protected:
    void formShow() override;
    void searchFor(const QString& keyword) override;

private:
    QString m_name;
    QComboBox* m_field;
    QLineEdit* m_key;
    QPushButton *m_btnSearch, *m_btnOk, *m_btnAdd, *m_btnClose;
};

} // namespace kv::ui
