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
    cbbPaper = new QComboBox;
    cbbPaper->setObjectName(QStringLiteral("cbbPaper"));
    for (const reports::PaperSize& p : reports::paperSizes())
        cbbPaper->addItem(QStringLiteral("%1（%2 × %3 毫米）").arg(p.name).arg(p.width).arg(p.height), p.name);
    cbbPaper->addItem(reports::kCustomPaper, reports::kCustomPaper);
    edtWidth = mmBox(page.width, 2000);
    edtHeight = mmBox(page.height, 5000);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtHeight->setObjectName(QStringLiteral("edtHeight"));
    rbPortrait = new QRadioButton(QStringLiteral("纵向"));
    rbLandscape = new QRadioButton(QStringLiteral("横向"));
    (page.landscape ? rbLandscape : rbPortrait)->setChecked(true);
    edtLeft = mmBox(page.marginLeft, 500);
    edtTop = mmBox(page.marginTop, 500);
    edtRight = mmBox(page.marginRight, 500);
    edtBottom = mmBox(page.marginBottom, 500);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    orientation->addStretch();
    auto* margins1 = new QHBoxLayout;
    margins1->addWidget(edtLeft);
    margins1->addWidget(edtRight);
    auto* margins2 = new QHBoxLayout;
    margins2->addWidget(edtTop);
    margins2->addWidget(edtBottom);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张："), cbbPaper);
    form->addRow(QStringLiteral("宽度："), edtWidth);
    form->addRow(QStringLiteral("高度："), edtHeight);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("左、右边距："), margins1);
    form->addRow(QStringLiteral("上、下边距："), margins2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const int idx = cbbPaper->findData(page.paper);
    cbbPaper->setCurrentIndex(idx >= 0 ? idx : cbbPaper->count() - 1);
    edtWidth->setValue(page.width);
    edtHeight->setValue(page.height);
    connect(cbbPaper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    // Typing a size makes the paper custom.
    auto toCustom = [this] {
        const QString name = cbbPaper->currentData().toString();
        for (const reports::PaperSize& p : reports::paperSizes())
            if (p.name == name && (p.width != edtWidth->value() || p.height != edtHeight->value())) {
                QSignalBlocker block(cbbPaper);
                cbbPaper->setCurrentIndex(cbbPaper->count() - 1);
            }
    };
    connect(edtWidth, &QDoubleSpinBox::valueChanged, this, toCustom);
    connect(edtHeight, &QDoubleSpinBox::valueChanged, this, toCustom);
}

void PageSetupDialog::paperChosen(int index)
{
    const QString name = cbbPaper->itemData(index).toString();
    for (const reports::PaperSize& p : reports::paperSizes())
        if (p.name == name) {
            QSignalBlocker bw(edtWidth), bh(edtHeight);
            edtWidth->setValue(p.width);
            edtHeight->setValue(p.height);
        }
}

reports::PageSetup PageSetupDialog::page() const
{
    reports::PageSetup p;
    p.paper = cbbPaper->currentData().toString();
    p.width = edtWidth->value();
    p.height = edtHeight->value();
    p.landscape = rbLandscape->isChecked();
    p.marginLeft = edtLeft->value();
    p.marginTop = edtTop->value();
    p.marginRight = edtRight->value();
    p.marginBottom = edtBottom->value();
    return p;
}

bool PageSetupDialog::edit(reports::PageSetup& page, QWidget* parent)
{
    PageSetupDialog dlg(page, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    page = dlg.page();
    return true;
}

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
