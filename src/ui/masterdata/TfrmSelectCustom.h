#pragma once
#include "common/Currency.h"
#include "masterdata/SelectionDialog.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace kv::ui {

// The partner a bill, receipt or payment is made out to.
struct PartnerChoice {
    QString code;
    QString name;
    Currency ysMoney; // advance receipts held
    Currency yfMoney; // advance payments made
    // "CusCode)CusName", as the bill windows show a partner.
    QString text() const { return code + QLatin1Char(')') + name; }
};

// "往来单位选择": picks a customer or supplier in use.
class TfrmSelectCustom : public SelectionDialog {
    Q_OBJECT
public:
    explicit TfrmSelectCustom(Tdm& dm, QWidget* parent = nullptr);

    // Shows the dialog modally; nullopt when it was cancelled.
    static std::optional<PartnerChoice> select(Tdm& dm, QWidget* parent);

    // "CusCode)CusName", empty when cancelled; the advance balances, 0 when cancelled.
    QString GetCusCode() const { return m_choice ? m_choice->text() : QString(); }
    Currency GetysMoney() const { return m_choice ? m_choice->ysMoney : Currency(); }
    Currency GetyfMoney() const { return m_choice ? m_choice->yfMoney : Currency(); }
    const std::optional<PartnerChoice>& choice() const { return m_choice; }

    // Searches for the text of the search field.
    void search();
    void chooseCurrent() override;

    QLineEdit* edtSearch() const { return m_search; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnAddCustom() const { return m_btnAdd; }
    QPushButton* btnCancel() const { return m_btnCancel; }

protected:
    void formShow() override;
    void searchFor(const QString& keyword) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<PartnerChoice> m_choice;
    QLineEdit* m_search;
    QPushButton *m_btnOk, *m_btnAdd, *m_btnCancel;
};

} // namespace kv::ui
