#pragma once
#include "forms/base/TfrmBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::db { class Database; }

namespace kv::ui {

// "新建账套": a new embedded account set, copied from the template set.
class TfrmAddDB : public TfrmBase {
    Q_OBJECT
public:
    // catalog: the account-set window's catalogue; dataDir: where the set files live.
    TfrmAddDB(Tdm& tdm, db::Database& catalog, const QString& dataDir, QWidget* parent = nullptr);

    QLineEdit* edtDBName() const { return m_edtDBName; }
    QLineEdit* edtPwd() const { return m_edtPwd; }
    QLabel* lblDefaultPwd() const { return m_lblDefaultPwd; }
    QPlainTextEdit* memNote() const { return m_memNote; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    void create();

    db::Database& m_catalog;
    QString m_dataDir;
    QLineEdit* m_edtDBName;
    QLineEdit* m_edtPwd;
    QLabel* m_lblDefaultPwd;
    QPlainTextEdit* m_memNote;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

} // namespace kv::ui
