/*
 * Builds the launch page: a tab widget with one tab per entry of the static pages() list, each tab
 * a painted background holding a grid of icon buttons. buildPage lays out the buttons of one
 * entry. Flow pages get three per row with arrows between them, the others four or five per row.
 * Each button is named after its menu item so that button() can find it again. A click goes
 * through runButton, which asks the shell whether the item is enabled, then either runs it or
 * shows refusalText for the button's caption. Tab indexes, pages() indexes and the TabSheet object
 * names all follow the list's order.
 */
#include "shell/TfrmUI.h"

#include "common/Prompter.h"
#include "forms/base/Shell.h"
#include "shell/ItemIcons.h"
#include "widgets/Icons.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Captions are Chinese source literals and so are read as UTF-8; item names are plain ASCII and
// read as Latin-1.
TfrmUI::Button b(const char* caption, const char* item) { return {QString::fromUtf8(caption), QString::fromLatin1(item)}; }

// The connector between two buttons of a flow page; it carries no function.
class FlowArrow : public QWidget {
public:
    // The fixed 54 by 24 size is the width of the odd grid column that separates two buttons on a
    // flow page.
    explicit FlowArrow(QWidget* parent) : QWidget(parent) { setFixedSize(54, 24); }

protected:
    // Draws a shaft from x 6 to width minus 16, then a triangular head whose tip is at width minus
    // 6 and whose base is at width minus 18. At width 54 the shaft ends at 38 and the base sits at
    // 36, so the head overlaps the shaft and leaves no gap.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c(0x8f, 0xb0, 0xd8);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        const int y = height() / 2;
        p.drawLine(6, y, width() - 16, y);
        // Without the pen cleared, the head would get the thick round-capped outline as well as
        // the fill.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygon{QPoint(width() - 6, y), QPoint(width() - 18, y - 7), QPoint(width() - 18, y + 7)});
    }
};

// The page's background: a soft wash with the page's name in the corner.
class PageBackground : public QWidget {
public:
    // The title is trimmed because page titles carry spaces on both sides for the tab text; the
    // painted heading should not be shifted by them.
    PageBackground(const QString& title, QWidget* parent) : QWidget(parent), m_title(title.trimmed()) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xf7, 0xfa, 0xfe));
        g.setColorAt(1, QColor(0xe4, 0xed, 0xf8));
        p.fillRect(rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        // The heading is drawn 9 points larger than the widget's font, which the form may have
        // switched to the YaHei family.
        f.setPointSize(f.pointSize() + 9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x2b, 0x5f, 0xa8));
        // The heading box starts 28 pixels in from the left, is 40 pixels tall and is 56 pixels
        // narrower than the page. The rule under it at y 58 is why buildPage keeps 84 pixels free
        // at the top.
        p.drawText(QRect(28, 14, width() - 56, 40), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        p.setPen(QPen(QColor(0xc4, 0xd4, 0xea), 2));
        p.drawLine(28, 58, width() - 28, 58);
    }

private:
    QString m_title;
};

} // namespace

// The list is built once, on the first call, and every later call returns the same object. Its
// order is the tab order, and the third field marks the purchase, sales and warehouse pages as
// flow pages. One item may appear on several pages, as mmViewStock does, because button() searches
// only inside one page.
const QList<TfrmUI::Page>& TfrmUI::pages()
{
    static const QList<Page> list = {
        {QStringLiteral(" 基础资料 "),
         {b("客户供应商资料", "mmCustom"), b("公司职员档案", "mmEmp"), b("存货仓库", "mmCkInfo"), b("商品资料", "mmSpInfo"),
          b("客户供应商分类", "mmCustomClass"), b("职员分类", "mmEmpClass"), b("商品分类", "mmSpClass"), b("品牌设置", "mmPinPai"),
          b("规格型号", "mmkg"), b("商品颜色", "mmColor"), b("资金帐户", "mmBank"), b("结算方式", "mmMoneyType")}},
        {QStringLiteral(" 进货管理 "),
         {b("采购入库单", "mmCKJH"), b("应付款明细", "mmYfCount"), b("采购退货单", "mmCKTH"), b("采购付款单", "mmCKFK"),
          b("查看库存", "mmViewStock"), b("应付款总帐", "mmYfSum")},
         true},
        {QStringLiteral(" 销售管理 "),
         {b("销售开单", "mmSXCH"), b("应收款明细", "mmYSCount"), b("应收款总账", "mmYsSum"), b("销售退货单", "mmSXTH"),
          b("销售收款单", "mmSXSK"), b("查看库存", "mmViewStock")},
         true},
        {QStringLiteral(" 仓库管理 "),
         {b("查看库存", "mmViewStock"), b("商品进出存汇总", "N21"), b("其它方式入库单", "mmRKDJ"), b("其它方式出库单", "mmCKDJ"),
          b("库存盘点开单", "mmKCPD"), b("仓库调拨开单", "mmCKDB")},
         true},
        {QStringLiteral(" 财务管理 "),
         {b("销售收款单", "mmSXSK"), b("采购付款单", "mmCKFK"), b("预收款单", "mmYs"), b("预付款单", "mmYf"),
          b("日常费用收入单", "mmSRDJ"), b("日常费用支出单", "mmZCDJ"), b("应收款总帐", "mmYsSum"), b("应付款总帐", "mmYfSum"),
          b("应收款对账单", "mmYSCount"), b("应付款对账单", "mmYfCount"), b("帐户收支明细表", "mmBankDetail"), b("收户余额表", "mmBankView")}},
        {QStringLiteral(" 明细报表 "),
         {b("采购入库明细表", "mmCKJHDetail"), b("采购退货明细表", "mmCKTHDetail"), b("销售出库明细表", "mmSXCHDetail"),
          b("销售退货明细表", "mmSXTHDetail"), b("其它入库明细表", "mmSPRKDetail"), b("其它出库明细表", "mmSPCKDetail"),
          b("库存盘点明细表", "mmKCPDDetail"), b("仓库调拨明细表", "mmCKDBDetail"), b("销售收款明细表", "mmSKDetail"),
          b("采购付款明细表", "mmFKDetail"), b("日常收入明细表", "mmSRDJDetail"), b("日常支出明细表", "mmZCDJDetail")}},
        {QStringLiteral(" 统计报表 "),
         {b("每日销售状况表", "mmDaySaleReport"), b("每月销售状况表", "mmMonthSaleReport"), b("年终销售状况表", "mmYearSaleReport"),
          b("按商品统计利润", "mmSpSaleLR"), b("按客户统计利润", "mmCusSaleLR"), b("按职员统计利润", "mmEmpSaleLR"),
          b("采购入库统计表", "mmCKJHCount"), b("销售出库统计表", "mmSXCHCount"), b("采购退货统计表", "mmCKTHCount"),
          b("销售退货统计表", "mmSXTHCount"), b("其它入库统计表", "mmSPRKCount"), b("其它出库统计表", "mmSPCKCOUNT"),
          b("销售收款统计表", "mmSKDJCount"), b("采购付款统计表", "mmFKDJCount")}},
        {QStringLiteral(" 系统设置 "),
         {b("系统设置", "mmSysSet"), b("操作员管理", "mmOperMan"), b("修改密码", "mmModPas"), b("备份数据", "mmBackup"),
          b("恢复旧数据", "mmRest"), b("优化数据", "mmReBuildData"), b("系统初始化", "mmClean"), b("退出系统", "mmOut")}},
    };
    return list;
}

// The match is on the caption, not the item, so any button captioned otherwise gets the general
// wording.
QString TfrmUI::refusalText(const QString& caption)
{
    // The goods button has always worded it a little differently.
    if (caption == QStringLiteral("商品资料")) return QStringLiteral("对不起，您没有查看该应用的权限，请您与管理员联系。");
    return QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。");
}

// The shell is held by reference for runButton, so it must outlive the form.
TfrmUI::TfrmUI(Tdm& dm, Shell& shell, QWidget* parent) : TfrmBase(parent, &dm), m_shellRef(shell)
{
    setObjectName(QStringLiteral("frmUI"));
    setWindowTitle(QStringLiteral("软件首页"));
    setWindowIcon(glyphIcon(Glyph::Home, palette::blue));
    // The Chinese family name is tried before the English one; the first installed match wins,
    // keeping the current point size. If neither is installed, the inherited font stays.
    const QStringList families = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")}) {
        if (families.contains(name)) {
            QFont f(name, font().pointSize());
            setFont(f);
            break;
        }
    }
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid #c2cfdf; top: -1px; }"
        "QTabBar::tab { padding: 7px 18px; background: #e9eff7; border: 1px solid #c2cfdf; border-bottom: none;"
        " border-top-left-radius: 5px; border-top-right-radius: 5px; margin-right: 2px; color: #34465c; }"
        "QTabBar::tab:selected { background: #ffffff; color: #0f4fa8; font-weight: bold; }"));
    // Each tab's index equals its index in pages(), which buildPage's TabSheet names and button()
    // both depend on.
    for (int i = 0; i < pages().size(); ++i) m_pages->addTab(buildPage(i), pages()[i].title);
    // The index is tied to the list order; reordering pages() changes which tab opens first.
    m_pages->setCurrentIndex(2); // " 销售管理 "
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    box->addWidget(m_pages);
}

// The page is parented to the form and later reparented by addTab. The style sheet reaches every
// tool button placed on it.
QWidget* TfrmUI::buildPage(int index)
{
    const Page& page = pages()[index];
    auto* w = new PageBackground(page.title, this);
    w->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    w->setStyleSheet(QStringLiteral(
        "QToolButton { background: #ffffff; border: 1px solid #cdd9e8; border-radius: 8px; padding: 8px 4px 6px 4px;"
        " color: #22364f; }"
        "QToolButton:hover { border: 1px solid #5b93dd; background: #f3f8ff; color: #d2540f; }"
        "QToolButton:pressed { background: #e2edfb; }"));
    auto* grid = new QGridLayout;
    // Flow pages keep only 6 pixels between columns, because the arrow columns already space the
    // buttons.
    grid->setHorizontalSpacing(page.flow ? 6 : 22);
    grid->setVerticalSpacing(22);
    // For example, the statistics page has 14 buttons, more than 12, so it gets 5 per row in three
    // rows of 5, 5 and 4. The 12-button pages get 4 per row, and each flow page of 6 gets two rows
    // of 3.
    const int perRow = page.flow ? 3 : (page.buttons.size() > 12 ? 5 : 4);
    for (int i = 0; i < page.buttons.size(); ++i) {
        const Button& bt = page.buttons[i];
        auto* tb = new QToolButton(w);
        // This object name is what button() looks up, so it must stay "btn_" plus the item.
        tb->setObjectName(QStringLiteral("btn_") + bt.item);
        tb->setText(bt.caption);
        tb->setIcon(itemIcon(bt.item));
        tb->setIconSize(QSize(52, 52));
        tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tb->setFixedSize(140, 108);
        tb->setCursor(Qt::PointingHandCursor);
        tb->setToolTip(bt.caption);
        // The button is captured by value, so the click carries its own caption and item.
        connect(tb, &QToolButton::clicked, this, [this, bt] { runButton(bt); });
        const int row = i / perRow, col = i % perRow;
        if (page.flow) {
            // On flow pages buttons take the even grid columns 0, 2 and 4, and the arrows take 1
            // and 3. An arrow is added only when the button is not last in its row and another
            // button follows. With 4 buttons the fourth, alone on row 1, gets no arrow.
            grid->addWidget(tb, row, col * 2);
            if (col + 1 < perRow && i + 1 < page.buttons.size()) grid->addWidget(new FlowArrow(w), row, col * 2 + 1, Qt::AlignCenter);
        } else {
            grid->addWidget(tb, row, col);
        }
    }
    // The buttons stand a little above the middle of the page, under its title.
    auto* outer = new QVBoxLayout(w);
    // The 84-pixel top margin clears the painted title and its rule at y 58.
    outer->setContentsMargins(40, 84, 40, 30);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addLayout(grid);
    centre->addStretch(1);
    // The stretch factors 1 above and 2 below split spare height one third over the grid and two
    // thirds under it.
    outer->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(2);
    return w;
}

// Returns null when the page index has no tab, and also when that page has no button for the item.
QToolButton* TfrmUI::button(int page, const QString& item) const
{
    QWidget* w = m_pages->widget(page);
    return w ? w->findChild<QToolButton*>(QStringLiteral("btn_") + item) : nullptr;
}

// Nothing runs unless the shell reports the item enabled; otherwise only the refusal tip is shown.
void TfrmUI::runButton(const Button& bt)
{
    if (!m_shellRef.isMenuItemEnabled(bt.item)) {
        ShowTip(refusalText(bt.caption));
        return;
    }
    m_shellRef.runMenuItem(bt.item);
}

} // namespace kv::ui
