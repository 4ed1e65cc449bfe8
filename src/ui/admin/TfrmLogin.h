#pragma once
#include "forms/base/TfrmBase.h"

#include <QComboBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// The operator list of the login: nothing can be typed into it, any key opens it, and it
// is filled afresh each time it opens.
class UserNameBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToShowPopup();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "系统登陆": the operator and the password. CanLogin tells the start-up whether to go on.
class TfrmLogin : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmLogin(Tdm& tdm, QWidget* parent = nullptr);

    bool CanLogin() const { return m_canLogin; }

    QLineEdit* edtUserCode() const { return m_edtUserCode; }
    UserNameBox* cbbUserName() const { return m_cbbUserName; }
    QLineEdit* edtPassWord() const { return m_edtPassWord; }
    QPushButton* btnLogin() const { return m_btnLogin; }
    QPushButton* btnExit() const { return m_btnExit; }
    QLabel* lblGetPassWord() const { return m_lblGetPassWord; }

protected:
    void formShow() override;

private:
    void fillNames();
    void showOperator(const QString& code, const QString& name);
    void chooseName(const QString& name);
    void login();
    void openRecovery();

    bool m_canLogin = false;
    QLineEdit* m_edtUserCode;
    UserNameBox* m_cbbUserName;
    QLineEdit* m_edtPassWord;
    QPushButton* m_btnLogin;
    QPushButton* m_btnExit;
    QLabel* m_lblGetPassWord;
};

} // namespace kv::ui
