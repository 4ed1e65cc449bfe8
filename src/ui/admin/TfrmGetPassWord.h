/*
 * Declares the recovery dialog. Its two handlers are private and wired in the constructor, so
 * other code drives it only through the widget getters.
 */
#pragma once
#include "forms/base/TfrmBase.h"

class QLineEdit;
class QPushButton;

namespace kv::ui {

// "找回密码": an operator who answers the password question sets a new password.
class TfrmGetPassWord : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGetPassWord(Tdm& tdm, QWidget* parent = nullptr);

    // Each getter returns a widget made in the constructor, whose object name matches the getter's
    // name.
    QLineEdit* edtUserCode() const { return m_edtUserCode; }
    QLineEdit* edtWenTi() const { return m_edtWenTi; }
    QLineEdit* edtDaan() const { return m_edtDaan; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnClose() const { return m_btnClose; }

private:
    void showQuestion();
    void submit();

    QLineEdit* m_edtUserCode;
    QLineEdit* m_edtWenTi;
    QLineEdit* m_edtDaan;
    QPushButton* m_btnOK;
    QPushButton* m_btnClose;
};

} // namespace kv::ui
