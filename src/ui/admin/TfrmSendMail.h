#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::ui {

// "问题反馈": the operator's problem mailed to the support mailbox over the configured,
// TLS-only mail server. A failed submission keeps what was typed.
class TfrmSendMail : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSendMail(Tdm& tdm, QWidget* parent = nullptr);

    QLineEdit* edtMail() const { return m_mail; }
    QLineEdit* edtQQ() const { return m_qq; }
    QLineEdit* edtCompany() const { return m_company; }
    QLineEdit* edtPhone() const { return m_phone; }
    QPlainTextEdit* memoProblem() const { return m_problem; }
    QLabel* lblStatus() const { return m_status; }
    QPushButton* btnSubmit() const { return m_btnSubmit; }
    QPushButton* btnClose() const { return m_btnClose; }

private:
    void submit();

    QLineEdit* m_mail;
    QLineEdit* m_qq;
    QLineEdit* m_company;
    QLineEdit* m_phone;
    QPlainTextEdit* m_problem;
    QLabel* m_status;
    QPushButton* m_btnSubmit;
    QPushButton* m_btnClose;
};

} // namespace kv::ui
