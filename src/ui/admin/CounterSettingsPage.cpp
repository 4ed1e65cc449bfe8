/*
 * Builds the form for this computer's counter settings: walk-in customer, warehouse, one
 * income-account list per entry of bills::kPayMethods, receipt shop name, printer, paper width,
 * cash drawer and scale barcode layout. load() rereads the settings, fetches the choice rows from
 * the current connection and selects the stored values. entered() reads the widgets back into a
 * fresh CounterSetup without saving anything. The constructor creates every widget, so both
 * methods rely on it having run.
 */
#include "admin/CounterSettingsPage.h"

#include "session/Tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace kv::ui {

namespace {

// Fills a list with "（不使用）" and the rows (value, text), choosing the value stored.
void fill(QComboBox* box, const QList<bills::CounterChoice>& choices, const QVariant& stored)
{
    // Clearing first keeps repeated load() calls from appending the rows twice. The null-data
    // first row stands for "not used". A stored value missing from the choices makes findData
    // return -1, which falls back to row 0: stored 7 with choices 3 and 5 shows "（不使用）".
    box->clear();
    box->addItem(QStringLiteral("（不使用）"), QVariant());
    for (const bills::CounterChoice& c : choices) box->addItem(c.text, c.value);
    const int at = box->findData(stored);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

CounterSettingsPage::CounterSettingsPage(Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    auto* form = new QFormLayout(this);
    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("cbCounterCustomer"));
    form->addRow(QStringLiteral("散客（往来单位）："), m_customer);
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("cbCounterCK"));
    form->addRow(QStringLiteral("出货仓库："), m_warehouse);
    for (bills::PayMethod m : bills::kPayMethods) {
        m_banks[int(m)] = new QComboBox(this);
        m_banks[int(m)]->setObjectName(QStringLiteral("cb") + bills::CounterSetup::bankKey(m));
        form->addRow(bills::payMethodName(m) + QStringLiteral("收入帐户："), m_banks[int(m)]);
    }
    m_shop = new QLineEdit(this);
    form->addRow(QStringLiteral("小票店名："), m_shop);
    m_printer = new QLineEdit(this);
    m_printer->setPlaceholderText(QStringLiteral("192.168.1.50:9100 或 /dev/usb/lp0"));
    form->addRow(QStringLiteral("小票打印机："), m_printer);
    m_paper = new QComboBox(this);
    m_paper->addItem(QStringLiteral("58 毫米"), 58);
    m_paper->addItem(QStringLiteral("80 毫米"), 80);
    form->addRow(QStringLiteral("小票纸宽："), m_paper);
    m_drawer = new QCheckBox(QStringLiteral("现金收款时打开钱箱"), this);
    form->addRow(QString(), m_drawer);
    m_scale = new QLineEdit(this);
    m_scale->setMaxLength(10);
    m_scale->setToolTip(QStringLiteral("条码 2x 之后的 10 位：C 商品编码，W 重量（克），P 金额（分），X 忽略"));
    form->addRow(QStringLiteral("电子秤条码格式："), m_scale);
}

void CounterSettingsPage::load()
{
    m_dm.settings.read();
    const bills::CounterSetup s = bills::CounterSetup::fromSettings(m_dm.settings);
    const bills::CounterChoices choices = bills::counterChoices(m_dm.con());
    // An empty stored customer becomes a null QVariant so that it selects the "not used" row,
    // whose data is also null.
    fill(m_customer, choices.customers, s.customer.isEmpty() ? QVariant() : QVariant(s.customer));
    fill(m_warehouse, choices.warehouses, s.warehouse);
    for (bills::PayMethod m : bills::kPayMethods) fill(m_banks[int(m)], choices.banks, s.bankOf(m));
    m_shop->setText(s.shopName);
    m_printer->setText(s.printer);
    // Only 80 selects the second row; any other stored width, such as 0 or 58, shows 58 mm.
    m_paper->setCurrentIndex(s.paperMm == 80 ? 1 : 0);
    m_drawer->setChecked(s.drawer);
    m_scale->setText(s.scaleLayout);
}

bills::CounterSetup CounterSettingsPage::entered() const
{
    bills::CounterSetup s;
    // The "not used" rows carry a null QVariant, which reads back as an empty string or 0, so 0
    // and empty mean unset here.
    s.customer = m_customer->currentData().toString();
    s.warehouse = m_warehouse->currentData().toInt();
    for (bills::PayMethod m : bills::kPayMethods) s.banks[int(m)] = m_banks[int(m)]->currentData().toInt();
    s.shopName = m_shop->text().trimmed();
    s.printer = m_printer->text().trimmed();
    s.paperMm = m_paper->currentData().toInt();
    s.drawer = m_drawer->isChecked();
    // Upper-casing turns lower-case letters typed into the upper-case letters the tooltip lists.
    s.scaleLayout = m_scale->text().trimmed().toUpper();
    return s;
}

} // namespace kv::ui
