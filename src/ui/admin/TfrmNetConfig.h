/*
 * Declares the server configuration dialog, which takes only a settings object and no data module.
 */
#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kv::app { class Settings; }

namespace kv::ui {

// "服务器配置程序": how the server of the account sets is reached. Saved settings take
// effect at the next start.
class TfrmNetConfig : public TfrmBase {
    Q_OBJECT
public:
    // The settings are held by reference, so they must outlive the dialog; the constructor fills
    // every box from them.
    explicit TfrmNetConfig(app::Settings& settings, QWidget* parent = nullptr);

    QRadioButton* rbLan() const { return m_rbLan; }
    QRadioButton* rbWan() const { return m_rbWan; }
    QLineEdit* edtServerIP() const { return m_edtServerIP; }
    QLineEdit* edtWanUser() const { return m_edtWanUser; }
    QLineEdit* edtWanPsw() const { return m_edtWanPsw; }
    QPushButton* btnMore() const { return m_btnMore; }
    // The folded lower panel with port, database login and password; the More button or a refusal
    // naming the port or login shows it.
    QWidget* pnlMore() const { return m_pnlMore; }
    QLineEdit* edtPort() const { return m_edtPort; }
    QLineEdit* edtLoginName() const { return m_edtLoginName; }
    QLineEdit* edtPwd() const { return m_edtPwd; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    void showMode();
    void save();

    app::Settings& m_settings;
    QRadioButton* m_rbLan;
    QRadioButton* m_rbWan;
    QWidget* m_pnlLan;
    QWidget* m_pnlWan;
    QLineEdit* m_edtServerIP;
    QLineEdit* m_edtWanUser;
    QLineEdit* m_edtWanPsw;
    QPushButton* m_btnMore;
    QWidget* m_pnlMore;
    QLineEdit* m_edtPort;
    QLineEdit* m_edtLoginName;
    QLineEdit* m_edtPwd;
    QPushButton* m_btnSave;
    QPushButton* m_btnCancel;
};

} // namespace kv::ui
