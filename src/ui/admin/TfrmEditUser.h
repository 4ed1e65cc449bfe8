#pragma once
#include "admin/Operators.h"
#include "forms/base/TfrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// The operator dialog: "新增用户" adds an operator (with no rights yet), "修改用户" edits one.
class TfrmEditUser : public TfrmBase {
    Q_OBJECT
public:
    TfrmEditUser(Tdm& tdm, admin::OperatorMode mode, QWidget* parent = nullptr);

    // Edit mode: fills the fields from the operator; false (after "没有此用户信息。") when
    // there is none, and the dialog is not to be shown.
    bool loadOperator(const QString& code);

    QLineEdit* edtUserCode() const { return m_edtUserCode; }
    QLineEdit* edtUserName() const { return m_edtUserName; }
    QLineEdit* edtPassWord() const { return m_edtPassWord; }
    QLineEdit* edtPassWord2() const { return m_edtPassWord2; }
    QComboBox* cbbUseState() const { return m_cbbUseState; }
    QComboBox* cbbWenTi() const { return m_cbbWenTi; }
    QLineEdit* edtDaan() const { return m_edtDaan; }
    QLineEdit* edtNote() const { return m_edtNote; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnExit() const { return m_btnExit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void focusField(admin::OperatorField field);

    admin::OperatorMode m_mode;
    QLineEdit* m_edtUserCode;
    QLineEdit* m_edtUserName;
    QLineEdit* m_edtPassWord;
    QLineEdit* m_edtPassWord2;
    QComboBox* m_cbbUseState;
    QComboBox* m_cbbWenTi;
    QLineEdit* m_edtDaan;
    QLineEdit* m_edtNote;
    QPushButton* m_btnSave;
    QPushButton* m_btnExit;
};

} // namespace kv::ui
