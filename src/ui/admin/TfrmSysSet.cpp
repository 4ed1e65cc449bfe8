/*
 * System settings dialog with four tabs: company details, decimal places, system parameters and
 * the counter page. Each tab is loaded from storage when it becomes current, and Save writes only
 * the tab on display, so each tab has its own load and save pair. The parameter tab is built from
 * the core's parameter list. Its check boxes are kept in a map by parameter key, and both loading
 * and saving walk that map.
 */
#include "admin/TfrmSysSet.h"

#include "admin/CounterSettings.h"
#include "admin/CounterSettingsPage.h"
#include "admin/DialogParts.h"
#include "admin/SystemSettings.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "widgets/RefillCombo.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

const QString kCompanyTab = QStringLiteral("企业信息设置");
const QString kFloatTab = QStringLiteral("小数点设置");
const QString kParamTab = QStringLiteral("系统参数");
const QString kCounterTab = QStringLiteral("收银台设置");

// A drop-down a value can only be picked from: every key press is discarded.
class PickOnlyCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Mouse selection still works, but keys never reach the base class, so typing cannot change
    // the value.
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
};

// The input methods of the desktop: the Qt input-context plugins present on this computer.
QStringList installedInputMethods()
{
    // The platform input-context plugin folder of the Qt installation.
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforminputcontexts"));
    QStringList out;
    for (QString f : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        // Worked example: "libqt6fooplatforminputcontextplugin.so" loses "libqt6", then every
        // other "lib", then ".so". That leaves "fooplatforminputcontextplugin", and the next line
        // strips the suffix to give "foo".
        f.remove(QStringLiteral("libqt6")).remove(QStringLiteral("lib")).remove(QStringLiteral(".so"));
        out << f.remove(QStringLiteral("platforminputcontextplugin"));
    }
    return out;
}

} // namespace

TfrmSysSet::TfrmSysSet(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmSysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildCompanyTab(), kCompanyTab);
    m_tabs->addTab(buildFloatTab(), kFloatTab);
    m_tabs->addTab(buildParamTab(), kParamTab);
    // The counter page keeps its own fields; this dialog only calls its load and passes what it
    // holds to the core on save.
    m_counter = new CounterSettingsPage(tdm);
    m_tabs->addTab(m_counter, kCounterTab);
    m_btnSave = newButton(this, "btnSave", QStringLiteral("保存(&S)"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    auto* fields = new QVBoxLayout;
    fields->addWidget(m_tabs);
    layOutDialog(this, fields, {m_btnSave, m_btnClose});

    connect(m_btnSave, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting a tab always shows what is stored: edits not saved are dropped.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { guarded([this] { loadActiveTab(); }); });
    // Needed because the first tab was added before the currentChanged connection, so no signal
    // has loaded it; this fills the company tab.
    loadActiveTab();
    // Fixed to the size the layout asks for once all four tabs are built.
    setFixedSize(sizeHint());
}

QWidget* TfrmSysSet::buildCompanyTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const QList<std::pair<const char*, const char*>> rows{
        {"企业名称", "CompanyName"}, {"联系地址", "CompanyAddr"}, {"联系人", "CompanyMan"},
        {"联系电话", "CompanyPhone"}, {"传真", "CompanyFax"},     {"电子邮箱", "CompanyEMail"},
        {"邮政编码", "CompanyYB"},    {"企业网址", "CompanyUrl"}, {"企业描述", "CompanyNote"}};
    // Each edit is stored under its column name, the key loadActiveTab and saveCompany use to find
    // it.
    for (const auto& [label, column] : rows) {
        QLineEdit* e = newEdit(page, column);
        e->setMinimumWidth(360);
        m_company.insert(QString::fromLatin1(column), e);
        form->addRow(QString::fromUtf8(label), e);
    }
    return page;
}

QWidget* TfrmSysSet::buildFloatTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto places = [page](const char* name) {
        auto* c = new PickOnlyCombo(page);
        c->setObjectName(QString::fromLatin1(name));
        // The index equals the number of places, from 0 to 8; loading and saving both rely on
        // this.
        for (int i = 0; i <= 8; ++i) c->addItem(QString::number(i));
        return c;
    };
    m_cbPrice = places("cbPrice");
    m_cbCount = places("cbCount");
    m_cbMoney = places("cbMoney");
    form->addRow(QStringLiteral("单价小数位数"), m_cbPrice);
    form->addRow(QStringLiteral("数量小数位数"), m_cbCount);
    form->addRow(QStringLiteral("金额小数位数"), m_cbMoney);
    auto* note = new QLabel(QStringLiteral("提示：建议在系统正式开帐前设置好小数位数，使用过程中设置小数点\n位数会影响已录入单据的小数点位数。"), page);
    note->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    form->addRow(note);
    return page;
}

QWidget* TfrmSysSet::buildParamTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0, col = 0;
    auto place = [&](QWidget* w) {
        grid->addWidget(w, row, col);
        // Two cells per row: three widgets in turn go to (0,0), (0,1) and (1,0).
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    for (const admin::SystemParameter& p : admin::systemParameters()) {
        // Both box kinds get a plain check box here, keyed by the parameter key.
        if (p.kind == admin::ParamKind::Box || p.kind == admin::ParamKind::InvertedBox) {
            auto* b = new QCheckBox(p.caption, page);
            b->setObjectName(QStringLiteral("chk") + p.key);
            m_boxes.insert(p.key, b);
            place(b);
        } else if (p.kind == admin::ParamKind::FontSize) {
            auto* w = new QWidget(page);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            m_cbFontSize = new QComboBox(w);
            m_cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
            m_cbFontSize->setEditable(true);
            // Sizes 8 to 22 are offered, but the box is editable, so other text can be typed and
            // saved.
            for (int i = 8; i <= 22; ++i) m_cbFontSize->addItem(QString::number(i));
            h->addWidget(new QLabel(p.caption, w));
            h->addWidget(m_cbFontSize);
            h->addWidget(new QLabel(QStringLiteral("号"), w));
            h->addStretch();
            place(w);
        } else if (p.key == QLatin1String("IME")) {
            auto* w = new QWidget(page);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            // When refilled, the list comes from the installed plugins and the first one is
            // picked.
            m_cbIME = new RefillCombo(w, [](QComboBox* c) {
                const QStringList methods = installedInputMethods();
                c->clear();
                c->addItems(methods);
                if (!methods.isEmpty()) c->setCurrentIndex(0);
            });
            m_cbIME->setObjectName(QStringLiteral("cbIME"));
            m_cbIME->setMinimumWidth(140);
            h->addWidget(new QLabel(p.caption, w));
            h->addWidget(m_cbIME);
            h->addStretch();
            place(w);
        } else if (p.kind == admin::ParamKind::Days) {
            auto* w = new QWidget(page);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            m_spnSuggestDays = new QSpinBox(w);
            m_spnSuggestDays->setObjectName(QStringLiteral("spn") + p.key);
            // Example: an empty stored value reads as 0 on load and shows as 1; 400 shows as 365.
            m_spnSuggestDays->setRange(1, 365);
            h->addWidget(new QLabel(p.caption, w));
            h->addWidget(m_spnSuggestDays);
            h->addWidget(new QLabel(QStringLiteral("天"), w));
            h->addStretch();
            place(w);
        } else {
            // The backup directory stands on its own line under the auto-backup box.
            if (col != 0) {
                col = 0;
                ++row;
            }
            auto* w = new QWidget(page);
            auto* h = new QHBoxLayout(w);
            h->setContentsMargins(0, 0, 0, 0);
            m_edtAutoDir = newEdit(w, "edtAutoDir");
            // Read-only: the directory changes only through chooseAutoDir or the default filled in
            // by autoBackupToggled.
            m_edtAutoDir->setReadOnly(true);
            m_btnAutoDir = new QToolButton(w);
            m_btnAutoDir->setObjectName(QStringLiteral("btnAutoDir"));
            m_btnAutoDir->setText(QStringLiteral("..."));
            h->addWidget(new QLabel(p.caption, w));
            h->addWidget(m_edtAutoDir, 1);
            h->addWidget(m_btnAutoDir);
            grid->addWidget(w, row, 0, 1, 2);
            ++row;
        }
    }
    // The box is shown: the core refuses negative stock when it is ticked.
    connect(m_boxes.value(QStringLiteral("AutoBackup")), &QCheckBox::toggled, this, &TfrmSysSet::autoBackupToggled);
    connect(m_btnAutoDir, &QToolButton::clicked, this, &TfrmSysSet::chooseAutoDir);
    // The days only count when the suggestions go by recent sales.
    connect(m_boxes.value(QStringLiteral("SuggestBySales")), &QCheckBox::toggled, m_spnSuggestDays, &QWidget::setEnabled);
    return page;
}

void TfrmSysSet::loadActiveTab()
{
    // The tab is identified by its trimmed caption, so the captions must stay equal to the
    // constants above.
    const QString tab = m_tabs->tabText(m_tabs->currentIndex()).trimmed();
    if (tab == kCompanyTab) {
        // With no stored company row, every field is left blank.
        const admin::CompanyRow r = admin::firstCompanyRow(dm().con()).value_or(admin::CompanyRow{});
        // values and columns must stay in the same order, which pairs each field with its edit.
        const QStringList values{r.name, r.addr, r.man, r.phone, r.fax, r.email, r.yb, r.url, r.note};
        const QStringList columns{QStringLiteral("CompanyName"),  QStringLiteral("CompanyAddr"), QStringLiteral("CompanyMan"),
                                  QStringLiteral("CompanyPhone"), QStringLiteral("CompanyFax"),  QStringLiteral("CompanyEMail"),
                                  QStringLiteral("CompanyYB"),    QStringLiteral("CompanyUrl"),  QStringLiteral("CompanyNote")};
        for (int i = 0; i < columns.size(); ++i) m_company.value(columns[i])->setText(values[i]);
    } else if (tab == kFloatTab) {
        // Read again from storage so the combos show what is saved now.
        dm().settings.read();
        // The places count is clamped into the combo's range: 10 gives index 8 and -1 gives index
        // 0.
        m_cbPrice->setCurrentIndex(std::clamp(admin::placesOf(dm().settings.priceFormat()), 0, 8));
        m_cbCount->setCurrentIndex(std::clamp(admin::placesOf(dm().settings.countFormat()), 0, 8));
        m_cbMoney->setCurrentIndex(std::clamp(admin::placesOf(dm().settings.moneyFormat()), 0, 8));
    } else if (tab == kCounterTab) {
        m_counter->load();
    } else {
        dm().settings.read();
        const QMap<QString, QString> values = admin::currentParameters(dm());
        // A box is ticked only for the exact text "1"; a missing key or any other value unticks
        // it.
        for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) it.value()->setChecked(values.value(it.key()) == QLatin1String("1"));
        m_cbFontSize->setCurrentText(values.value(QStringLiteral("FontSize")));
        m_cbIME->clear();
        // Only the stored method is listed here; the installed ones appear when the combo refills.
        m_cbIME->addItem(values.value(QStringLiteral("IME")));
        m_edtAutoDir->setText(values.value(QStringLiteral("AutoDir")));
        // Set explicitly because setChecked emits toggled only when the state changes, so
        // autoBackupToggled may not have run. The stored directory set just above also replaces
        // any default that handler filled in.
        m_edtAutoDir->setEnabled(box(QStringLiteral("AutoBackup"))->isChecked());
        m_btnAutoDir->setEnabled(box(QStringLiteral("AutoBackup"))->isChecked());
        m_spnSuggestDays->setValue(values.value(QStringLiteral("SuggestDays")).toInt());
        m_spnSuggestDays->setEnabled(box(QStringLiteral("SuggestBySales"))->isChecked());
    }
}

void TfrmSysSet::save()
{
    // Only the tab on display is saved; edits on other tabs were already dropped by loadActiveTab
    // when the tab changed.
    const QString tab = m_tabs->tabText(m_tabs->currentIndex()).trimmed();
    if (tab == kCompanyTab) saveCompany();
    else if (tab == kFloatTab) saveFloat();
    else if (tab == kCounterTab) saveCounter();
    else saveParams();
}

void TfrmSysSet::saveCounter()
{
    const RuleResult r = admin::saveCounterSettings(dm(), m_counter->entered());
    if (r) return ShowWarning(r.message);
    ShowTip(QStringLiteral("保存成功"));
}

void TfrmSysSet::saveCompany()
{
    const auto text = [this](const char* column) { return m_company.value(QString::fromLatin1(column))->text(); };
    const admin::CompanyRow row{text("CompanyName"), text("CompanyAddr"), text("CompanyMan"),
                                text("CompanyPhone"), text("CompanyFax"),  text("CompanyEMail"),
                                text("CompanyYB"),    text("CompanyUrl"),  text("CompanyNote")};
    RuleResult r;
    try {
        r = admin::saveCompany(dm(), row);
    } catch (const std::exception& e) {
        // An exception is reported as an error and the edits stay for another try.
        ShowError(QStringLiteral("保存失败，错误信息：") + errorText(e));
        return;
    }
    if (r) {
        ShowWarning(r.message);
        // Focus goes to the name edit for any rule failure, whichever field the rule concerned.
        m_company.value(QStringLiteral("CompanyName"))->setFocus();
        return;
    }
    ShowTip(QStringLiteral("保存成功。"));
}

void TfrmSysSet::saveFloat()
{
    // The combo indexes are passed as the digit counts, from 0 to 8.
    const RuleResult r = admin::saveFloatFormats(dm(), m_cbPrice->currentIndex(), m_cbCount->currentIndex(), m_cbMoney->currentIndex());
    if (r) return ShowError(r.message);
    ShowTip(QStringLiteral("保存成功"));
}

void TfrmSysSet::saveParams()
{
    QMap<QString, QString> values;
    // Check boxes are stored as "1" or "0", the same texts that loading tests for.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) values.insert(it.key(), it.value()->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    values.insert(QStringLiteral("FontSize"), m_cbFontSize->currentText());
    values.insert(QStringLiteral("IME"), m_cbIME->currentText());
    values.insert(QStringLiteral("AutoDir"), m_edtAutoDir->text());
    values.insert(QStringLiteral("SuggestDays"), QString::number(m_spnSuggestDays->value()));
    const RuleResult r = admin::saveSystemParameters(dm(), values);
    if (r) return ShowError(r.message);
    ShowTip(QStringLiteral("保存成功"));
}

void TfrmSysSet::autoBackupToggled(bool on)
{
    m_edtAutoDir->setEnabled(on);
    m_btnAutoDir->setEnabled(on);
    // A default is filled in only when the edit is empty, on ticking or unticking: appDir followed
    // by "backup".
    if (m_edtAutoDir->text().trimmed().isEmpty()) m_edtAutoDir->setText(dm().appDir + QStringLiteral("backup"));
}

void TfrmSysSet::chooseAutoDir()
{
    const QString chosen = prompter().directory(QStringLiteral("自动备份目录选择"), m_edtAutoDir->text()).trimmed();
    // A cancelled or empty choice leaves the current directory unchanged.
    if (!chosen.isEmpty()) m_edtAutoDir->setText(chosen);
}

} // namespace kv::ui
