#pragma once
#include "forms/base/TfrmBase.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kv::ui {

class SqlResultModel;

// "SQL脚本维护工具": runs statements the operator types or loads against the open set,
// through the core's rules (a query only reads; updates ask, run together, are logged).
class TfrmSQL : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSQL(Tdm& tdm, QWidget* parent = nullptr);

    QRadioButton* rbQuery() const { return m_rbQuery; }
    QRadioButton* rbUpdate() const { return m_rbUpdate; }
    QPushButton* btnRun() const { return m_btnRun; }
    QPushButton* btnLoad() const { return m_btnLoad; }
    QPushButton* btnExit() const { return m_btnExit; }
    QPushButton* btnClear() const { return m_btnClear; }
    QPlainTextEdit* memoSQL() const { return m_memo; }
    QTableView* grid() const { return m_grid; }

private:
    void run();
    void load();

    QRadioButton* m_rbQuery;
    QRadioButton* m_rbUpdate;
    QPushButton* m_btnRun;
    QPushButton* m_btnLoad;
    QPushButton* m_btnExit;
    QPushButton* m_btnClear;
    QPlainTextEdit* m_memo;
    QTableView* m_grid;
    SqlResultModel* m_model;
};

} // namespace kv::ui
