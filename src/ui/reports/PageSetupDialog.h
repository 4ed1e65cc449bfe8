#pragma once
#include "reports/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace kv::ui {

// Paper, orientation and margins of a report ("页面设置"), for the preview and the
// designer. The narrow continuous forms are in the paper list.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const reports::PageSetup& page, QWidget* parent = nullptr);
    reports::PageSetup page() const;
    // Shows the dialog for page; true (and page changed) when the person confirms.
    static bool edit(reports::PageSetup& page, QWidget* parent);

private:
    void paperChosen(int index);
    void accept() override;

    QComboBox* m_cbbPaper;
    QDoubleSpinBox* m_edtWidth;
    QDoubleSpinBox* m_edtHeight;
    QRadioButton* m_rbPortrait;
    QRadioButton* m_rbLandscape;
    QDoubleSpinBox* m_edtLeft;
    QDoubleSpinBox* m_edtTop;
    QDoubleSpinBox* m_edtRight;
    QDoubleSpinBox* m_edtBottom;
};

} // namespace kv::ui
