#pragma once
#include "forms/base/TfrmBase.h"

#include <memory>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kv::db { class Database; }

namespace kv::ui {

// "账套文件管理": the account set to work in is chosen here at start-up. Embedded sets can
// also be created, deleted and given a new password; server sets are only listed.
class TfrmSelectDB : public TfrmBase {
    Q_OBJECT
public:
    // dbType: 326 embedded files, 929 server databases.
    TfrmSelectDB(Tdm& tdm, int dbType, QWidget* parent = nullptr);
    ~TfrmSelectDB() override;

    // The creation handler: opens the catalogue and fills the list. When the catalogue
    // cannot be opened the reason is shown (and, on the server, the server window) and
    // false is returned: the program is to end.
    bool openCatalog();

    // Application directory + "data/".
    QString m_dbPath;
    // True once a set has been chosen; the chosen name is the data module's current account set.
    bool CanLogin() const { return m_canLogin; }

    void ConnTOAccess();
    void ConnToMSSQL2000();
    void LoadMultiDB();

    QTableView* dbgDB() const { return m_view; }
    QPushButton* btnLogin() const { return m_btnLogin; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnDel() const { return m_btnDel; }
    QPushButton* btnModPwd() const { return m_btnModPwd; }
    QPushButton* btnExit() const { return m_btnExit; }

    void chooseSet();
    void addSet();
    void deleteSet();
    void changeSetPassword();

protected:
    void formClose() override;

private:
    bool embedded() const { return m_dbType != 929; }
    bool listEmpty() const;
    QString selectedName() const;
    QString defaultPassword() const;

    int m_dbType;
    bool m_canLogin = false;
    std::unique_ptr<db::Database> m_catalog;
    QStandardItemModel* m_model;
    QTableView* m_view;
    QPushButton* m_btnLogin;
    QPushButton* m_btnAdd;
    QPushButton* m_btnDel;
    QPushButton* m_btnModPwd;
    QPushButton* m_btnExit;
};

} // namespace kv::ui
