/*
 * Lets the user pick a customer or supplier from a searchable list and returns its code, name and
 * two advance balances as a PartnerChoice. SelectionDialog supplies the grid, search row and
 * button row, set up for partners with the CusCode-keyed selection query; this class adds the
 * search box and three buttons. A choice exists only after chooseCurrent fills m_choice and
 * accepts, so select returns nullopt for any other way of closing.
 */
#include "masterdata/TfrmSelectCustom.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/Selection.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

using namespace masterdata;

TfrmSelectCustom::TfrmSelectCustom(Tdm& dm, QWidget* parent)
    : SelectionDialog(dm, MasterKind::Partner, QStringLiteral("frmSelectCustom"), QStringLiteral("往来单位选择"),
                      {{QStringLiteral("CusCode"), QStringLiteral("往来单位简码")},
                       {QStringLiteral("CusName"), QStringLiteral("往来单位名称")},
                       {QStringLiteral("CusMan"), QStringLiteral("联系人")},
                       {QStringLiteral("CusAddr"), QStringLiteral("联系地址")},
                       {QStringLiteral("CusPhone"), QStringLiteral("联系电话")},
                       {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱")},
                       {QStringLiteral("CusUrl"), QStringLiteral("企业网址")},
                       {QStringLiteral("CusFax"), QStringLiteral("传真号码")}},
                      {partnerSelectionSql(), {}, QStringLiteral("CusCode")}, parent)
{
    setToolTip(QStringLiteral("双击可选中往来单位信息"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(kPartnerSearchHint);
    m_search->setClearButtonEnabled(true);
    useSearchBox(m_search);
    searchRow()->addWidget(m_search, 1);

    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("确定(&Y)"), Glyph::Save, palette::green);
    m_btnAdd = pictureButton(this, QStringLiteral("btnAddCustom"), QStringLiteral("新客户供应商录入(&A)"), Glyph::Add, palette::teal);
    m_btnCancel = pictureButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), Glyph::Exit, palette::slate);
    for (QPushButton* b : {m_btnOk, m_btnAdd, m_btnCancel}) buttonRow()->addWidget(b);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectCustom::chooseCurrent);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::close);
    // The add button opens the partner edit window through the base's addThenReload template.
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmSelectCustom::addThenReload<TfrmEditCustom>);
}

std::optional<PartnerChoice> TfrmSelectCustom::select(Tdm& dm, QWidget* parent)
{
    TfrmSelectCustom dlg(dm, parent);
    dlg.showModal();
    return dlg.choice();
}

void TfrmSelectCustom::formShow()
{
    // The add button follows the user's right to the mmCustom menu item, checked each time the
    // dialog is shown rather than once in the constructor.
    m_btnAdd->setEnabled(menuItemAllowed(dm(), this, QStringLiteral("mmCustom")));
    SelectionDialog::formShow();
    // Focus is set after the base's show steps, so it lands on the search box and the user can
    // type at once.
    m_search->setFocus();
}

void TfrmSelectCustom::search()
{
    guarded([this] { searchFor(m_search->text().trimmed()); });
}

void TfrmSelectCustom::searchFor(const QString& keyword)
{
    // An empty keyword shows selectionClassFilter(Partner, 0) instead of a text search; otherwise
    // partnerSearch builds the match for the connection's SQL dialect.
    showRows(keyword.isEmpty() ? selectionClassFilter(MasterKind::Partner, 0) : partnerSearch(keyword, dm().con().dialect()));
}

void TfrmSelectCustom::chooseCurrent()
{
    const int row = grid()->currentRow();
    // A closed model, an empty list or no current row all end in the same warning and leave
    // m_choice unset.
    if (!model()->isOpen() || model()->rowCount() == 0 || row < 0) {
        ShowWarning(QStringLiteral("没有往来单位信息。"));
        return;
    }
    const db::Row r = model()->record(row);
    // YsMoney and YfMoney are read from the row record even though they are not among the grid's
    // columns.
    m_choice = PartnerChoice{r.text(QStringLiteral("CusCode")), r.text(QStringLiteral("CusName")), r.money(QStringLiteral("YsMoney")),
                             r.money(QStringLiteral("YfMoney"))};
    accept();
}

void TfrmSelectCustom::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on the dialog chooses the current row before the event goes on to the base,
    // and warns when there is none.
    chooseCurrent();
    SelectionDialog::mouseDoubleClickEvent(event);
}

} // namespace kv::ui
