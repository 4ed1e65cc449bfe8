#pragma once
#include "forms/base/TfrmBase.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kv::ui {

class CounterSettingsPage;

// "系统设置": the company information, the decimal places and the system parameters,
// each tab loaded from its store when it becomes active and saved alone.
class TfrmSysSet : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSysSet(Tdm& tdm, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* btnSave() const { return m_btnSave; }
    QPushButton* btnClose() const { return m_btnClose; }
    // 企业信息设置: the nine fields by column (CompanyName, ...).
    QLineEdit* companyField(const QString& column) const { return m_company.value(column); }
    // 小数点设置
    QComboBox* cbPrice() const { return m_cbPrice; }
    QComboBox* cbCount() const { return m_cbCount; }
    QComboBox* cbMoney() const { return m_cbMoney; }
    // 系统参数: the box of a key, the font size, the input method, the backup directory.
    QCheckBox* box(const QString& key) const { return m_boxes.value(key); }
    QComboBox* cbFontSize() const { return m_cbFontSize; }
    QComboBox* cbIME() const { return m_cbIME; }
    QLineEdit* edtAutoDir() const { return m_edtAutoDir; }
    QToolButton* btnAutoDir() const { return m_btnAutoDir; }
    // The days of sales the purchase suggestions count (SuggestDays).
    QSpinBox* spnSuggestDays() const { return m_spnSuggestDays; }
    // 收银台设置
    CounterSettingsPage* counterPage() const { return m_counter; }

private:
    QWidget* buildCompanyTab();
    QWidget* buildFloatTab();
    QWidget* buildParamTab();
    void loadActiveTab();
    void save();
    void saveCompany();
    void saveFloat();
    void saveParams();
    void saveCounter();
    void autoBackupToggled(bool on);
    void chooseAutoDir();

    QTabWidget* m_tabs;
    QPushButton* m_btnSave;
    QPushButton* m_btnClose;
    QHash<QString, QLineEdit*> m_company;
    QComboBox* m_cbPrice = nullptr;
    QComboBox* m_cbCount = nullptr;
    QComboBox* m_cbMoney = nullptr;
    QHash<QString, QCheckBox*> m_boxes;
    QComboBox* m_cbFontSize = nullptr;
    QComboBox* m_cbIME = nullptr;
    QLineEdit* m_edtAutoDir = nullptr;
    QToolButton* m_btnAutoDir = nullptr;
    QSpinBox* m_spnSuggestDays = nullptr;
    CounterSettingsPage* m_counter = nullptr;
};

} // namespace kv::ui
