/*
 * A dialog for a report's paper, size, orientation and margins. It is built from a PageSetup and
 * read back with page(). Choosing a listed paper fills width and height from the list. Typing a
 * size that no longer matches the listed paper switches the combo to the custom entry. Each side
 * blocks the other's signals, so they never loop. accept() refuses setups with too little
 * printable area, and edit() wraps the run so the caller's PageSetup changes only on OK.
 */
#include "reports/PageSetupDialog.h"

#include "common/Prompter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace kv::ui {

namespace {

// Sets the value here, before any connection exists, so the initial value triggers no handler.
QDoubleSpinBox* mmBox(double value, double max)
{
    auto* b = new QDoubleSpinBox;
    b->setRange(0, max);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" 毫米"));
    b->setValue(value);
    return b;
}

} // namespace

PageSetupDialog::PageSetupDialog(const reports::PageSetup& page, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("页面设置"));
    m_cbbPaper = new QComboBox;
    m_cbbPaper->setObjectName(QStringLiteral("cbbPaper"));
    // Item data holds the paper name, which findData and page() use. The custom entry is added
    // last.
    for (const reports::PaperSize& p : reports::paperSizes())
        m_cbbPaper->addItem(QStringLiteral("%1（%2 × %3 毫米）").arg(p.name).arg(p.width).arg(p.height), p.name);
    m_cbbPaper->addItem(reports::kCustomPaper, reports::kCustomPaper);
    m_edtWidth = mmBox(page.width, 2000);
    m_edtHeight = mmBox(page.height, 5000);
    m_edtWidth->setObjectName(QStringLiteral("edtWidth"));
    m_edtHeight->setObjectName(QStringLiteral("edtHeight"));
    m_rbPortrait = new QRadioButton(QStringLiteral("纵向"));
    m_rbLandscape = new QRadioButton(QStringLiteral("横向"));
    (page.landscape ? m_rbLandscape : m_rbPortrait)->setChecked(true);
    m_edtLeft = mmBox(page.marginLeft, 500);
    m_edtTop = mmBox(page.marginTop, 500);
    m_edtRight = mmBox(page.marginRight, 500);
    m_edtBottom = mmBox(page.marginBottom, 500);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_rbPortrait);
    orientation->addWidget(m_rbLandscape);
    orientation->addStretch();
    auto* margins1 = new QHBoxLayout;
    margins1->addWidget(m_edtLeft);
    margins1->addWidget(m_edtRight);
    auto* margins2 = new QHBoxLayout;
    margins2->addWidget(m_edtTop);
    margins2->addWidget(m_edtBottom);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张："), m_cbbPaper);
    form->addRow(QStringLiteral("宽度："), m_edtWidth);
    form->addRow(QStringLiteral("高度："), m_edtHeight);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("左、右边距："), margins1);
    form->addRow(QStringLiteral("上、下边距："), margins2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // An unknown paper name selects the last item, the custom entry. The handlers are connected
    // only after this, so the initial selection does not overwrite the stored width and height
    // with the listed size.
    const int idx = m_cbbPaper->findData(page.paper);
    m_cbbPaper->setCurrentIndex(idx >= 0 ? idx : m_cbbPaper->count() - 1);
    m_edtWidth->setValue(page.width);
    m_edtHeight->setValue(page.height);
    connect(m_cbbPaper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    // Typing a size makes the paper custom.
    auto toCustom = [this] {
        // Only a listed paper whose size differs from the boxes switches to custom; an entry that
        // is already custom stays. For example, a listed 210 × 297 paper with the width typed as
        // 200 becomes custom. The block keeps paperChosen from resetting the sizes.
        const QString name = m_cbbPaper->currentData().toString();
        for (const reports::PaperSize& p : reports::paperSizes())
            if (p.name == name && (p.width != m_edtWidth->value() || p.height != m_edtHeight->value())) {
                QSignalBlocker block(m_cbbPaper);
                m_cbbPaper->setCurrentIndex(m_cbbPaper->count() - 1);
            }
    };
    connect(m_edtWidth, &QDoubleSpinBox::valueChanged, this, toCustom);
    connect(m_edtHeight, &QDoubleSpinBox::valueChanged, this, toCustom);
}

// The custom entry's name matches no listed paper, so choosing it keeps the typed sizes. Blocking
// the boxes keeps toCustom from switching the combo back.
void PageSetupDialog::paperChosen(int index)
{
    const QString name = m_cbbPaper->itemData(index).toString();
    for (const reports::PaperSize& p : reports::paperSizes())
        if (p.name == name) {
            QSignalBlocker bw(m_edtWidth), bh(m_edtHeight);
            m_edtWidth->setValue(p.width);
            m_edtHeight->setValue(p.height);
        }
}

reports::PageSetup PageSetupDialog::page() const
{
    reports::PageSetup p;
    p.paper = m_cbbPaper->currentData().toString();
    p.width = m_edtWidth->value();
    p.height = m_edtHeight->value();
    p.landscape = m_rbLandscape->isChecked();
    p.marginLeft = m_edtLeft->value();
    p.marginTop = m_edtTop->value();
    p.marginRight = m_edtRight->value();
    p.marginBottom = m_edtBottom->value();
    return p;
}

// The caller's page is overwritten only after OK has passed the check in accept().
bool PageSetupDialog::edit(reports::PageSetup& page, QWidget* parent)
{
    PageSetupDialog dlg(page, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    page = dlg.page();
    return true;
}

// Rejects a non-positive paper size, or a content rect from PageSetup::contentRect that is 5 or
// less in either dimension. In that case it shows a warning and keeps the dialog open.
void PageSetupDialog::accept()
{
    const reports::PageSetup p = page();
    const QRectF c = p.contentRect();
    if (p.width <= 0 || p.height <= 0 || c.width() <= 5 || c.height() <= 5) {
        ShowWarning(QStringLiteral("纸张减去页边距后没有足够的打印区域，请调整纸张大小或页边距。"));
        return;
    }
    QDialog::accept();
}

} // namespace kv::ui
