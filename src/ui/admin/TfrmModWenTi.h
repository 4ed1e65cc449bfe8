#pragma once
#include "forms/base/TfrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// "修改当前操作员的密码提示问题": a new question and answer for the current operator.
class TfrmModWenTi : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModWenTi(Tdm& tdm, QWidget* parent = nullptr);

    QLineEdit* edtUser() const { return m_edtUser; }
    QLineEdit* edtPassWord() const { return m_edtPassWord; }
    QComboBox* cbbOldWenTi() const { return m_cbbOldWenTi; }
    QComboBox* cbbNewWenTi() const { return m_cbbNewWenTi; }
    QLineEdit* edtOldDaan() const { return m_edtOldDaan; }
    QLineEdit* edtNewDaan() const { return m_edtNewDaan; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

protected:
    void formShow() override;

private:
    void save();

    QLineEdit* m_edtUser;
    QLineEdit* m_edtPassWord;
    QComboBox* m_cbbOldWenTi;
    QComboBox* m_cbbNewWenTi;
    QLineEdit* m_edtOldDaan;
    QLineEdit* m_edtNewDaan;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

// An editable list of the password questions (an operator may type one of their own).
QComboBox* newQuestionBox(QWidget* parent, const QString& objectName);

} // namespace kv::ui
