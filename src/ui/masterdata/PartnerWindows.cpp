#include "masterdata/PartnerWindows.h"

#include "db/Tdm.h"
#include "masterdata/DialogParts.h"

#include <QComboBox>
#include <QLabel>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo partnerListInfo()
{
    auto hidden = [](grid::Column c) {
        c.visible = false;
        return c;
    };
    return {QStringLiteral("frmZlCustom"),
            QStringLiteral("客户,供应商资料管理"),
            QStringLiteral("mmCustom"),
            {{QStringLiteral("CusCode"), QStringLiteral("编码")},
             {QStringLiteral("CusName"), QStringLiteral("名称")},
             {QStringLiteral("CusMan"), QStringLiteral("联系人")},
             {QStringLiteral("CusAddr"), QStringLiteral("联系地址")},
             {QStringLiteral("CusPhone"), QStringLiteral("联系电话")},
             {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱")},
             {QStringLiteral("CusUrl"), QStringLiteral("网站地址")},
             {QStringLiteral("CusFax"), QStringLiteral("传真号码")},
             {QStringLiteral("CusNote"), QStringLiteral("备注")},
             {QStringLiteral("CusBank"), QStringLiteral("开户行")},
             {QStringLiteral("CusAccNo"), QStringLiteral("银行账号")},
             {QStringLiteral("CusTaxNo"), QStringLiteral("税号")},
             hidden({QStringLiteral("CusType"), QStringLiteral("CusType")}),
             {QStringLiteral("CusState"), QStringLiteral("状态")},
             {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
             {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime},
             {QStringLiteral("OperMan"), QStringLiteral("操作员")},
             hidden({QStringLiteral("YsMoney"), QStringLiteral("预收款余额"), ColumnKind::Money}),
             hidden({QStringLiteral("YfMoney"), QStringLiteral("预付款余额"), ColumnKind::Money}),
             {QStringLiteral("CusPrice"), QStringLiteral("商品折扣"), ColumnKind::Price},
             hidden({QStringLiteral("ClassID"), QStringLiteral("所属类别"), ColumnKind::Integer}),
             {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}},
            {QStringLiteral("SELECT * FROM ZlCustom"), {}, QStringLiteral("CusCode")},
            QStringLiteral("CusCode"),
            QStringLiteral("当前没有客户,供应商记录。")};
}

QList<TFieldObj> partnerSearchFields()
{
    return {{QStringLiteral("CusCode"), QStringLiteral("编码")},     {QStringLiteral("CusName"), QStringLiteral("客户,供应商名称")},
            {QStringLiteral("CusMan"), QStringLiteral("负责人")},    {QStringLiteral("CusAddr"), QStringLiteral("联系地址")},
            {QStringLiteral("CusPhone"), QStringLiteral("联系电话")}, {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱")},
            {QStringLiteral("CusUrl"), QStringLiteral("单位网址")},  {QStringLiteral("CusFax"), QStringLiteral("传真号码")},
            {QStringLiteral("CusBank"), QStringLiteral("开户行")},   {QStringLiteral("CusAccNo"), QStringLiteral("帐号")},
            {QStringLiteral("CusTaxNo"), QStringLiteral("税号")},    {QStringLiteral("CusState"), QStringLiteral("状态")},
            {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

TfrmZlCustom::TfrmZlCustom(Tdm& dm, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Partner, partnerListInfo(), partnerSearchFields(), masterDataHooks().importPartners, parent)
{
    setNoRowsForShortCodes(QStringLiteral("当前没有往来单位记录。"));
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCustom::createDialog() { return std::make_unique<TfrmEditCustom>(dm(), this); }

bool TfrmZlCustom::deleteRow(const QString& key) { return DeletePartner(dm().con(), key); }

TfrmEditCustom::TfrmEditCustom(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditCustom"), parent)
{
    const QString t = QStringLiteral("ZlCustom");
    QWidget* form = edtCode()->parentWidget();
    codeLabel()->setText(QStringLiteral("编        码"));
    edtCode()->setMaxLength(columnWidth(t, QStringLiteral("CusCode")));
    bindColumn(QStringLiteral("CusCode"), edtCode());
    addCodeChange(MasterKind::Partner);

    auto edit = [&](const char* name, const char* column) { return columnEdit(form, QString::fromLatin1(name), t, QString::fromLatin1(column)); };
    edtName = edit("edtName", "CusName");
    edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    edtMan = edit("edtMan", "CusMan");
    edtPhone = edit("edtPhone", "CusPhone");
    edtFax = edit("edtFax", "CusFax");
    edtAddr = edit("edtAddr", "CusAddr");
    edtEmail = edit("edtEmail", "CusEmail");
    edtUrl = edit("edtUrl", "CusUrl");
    edtBank = edit("edtBank", "CusBank");
    edtAccNo = edit("edtAccNo", "CusAccNo");
    edtTaxNo = edit("edtTaxNo", "CusTaxNo");
    edtNote = edit("edtNote", "CusNote");
    cbbState = fixedList(form, QStringLiteral("cbbState"), {QStringLiteral("启用"), QStringLiteral("停用")});
    edtPrice = edit("edtPrice", "");
    acceptNumericKeysOnly(edtPrice);
    edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QString(), true);

    addColumn(QStringLiteral("CusName"), QStringLiteral("名        称"), edtName, 1);
    addColumn(QStringLiteral("IMCode"), QStringLiteral("拼音简码"), edtIMCode, 0, 1);
    addColumn(QStringLiteral("ClassID"), QStringLiteral("所属类别"), edtClass, 1, 1);
    addColumn(QStringLiteral("CusMan"), QStringLiteral("联  系  人"), edtMan, 2);
    addColumn(QStringLiteral("CusPhone"), QStringLiteral("联系电话"), edtPhone, 2, 1);
    addColumn(QStringLiteral("CusFax"), QStringLiteral("传真号码"), edtFax, 3);
    addColumn(QStringLiteral("CusEmail"), QStringLiteral("电子邮箱"), edtEmail, 3, 1);
    addColumn(QStringLiteral("CusAddr"), QStringLiteral("联系地址"), edtAddr, 4, 0, 2);
    addColumn(QStringLiteral("CusUrl"), QStringLiteral("网站地址"), edtUrl, 5);
    addColumn(QStringLiteral("CusTaxNo"), QStringLiteral("企业税号"), edtTaxNo, 5, 1);
    addColumn(QStringLiteral("CusBank"), QStringLiteral("开  户  行"), edtBank, 6);
    addColumn(QStringLiteral("CusAccNo"), QStringLiteral("银行帐号"), edtAccNo, 6, 1);
    addColumn(QStringLiteral("CusState"), QStringLiteral("使用状态"), cbbState, 7);
    addColumn(QStringLiteral("CusPrice"), QStringLiteral("商品折扣"), edtPrice, 7, 1);
    addColumn(QStringLiteral("CusNote"), QStringLiteral("备注说明"), edtNote, 8, 0, 2);
    setFirstField(edtName);

    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& name) { edtIMCode->setText(shortCode(name)); });
    pickClassWith(edtClass, QStringLiteral("ZlCustomClass"));
}

PartnerInput TfrmEditCustom::input() const
{
    PartnerInput in;
    in.CusCode = edtCode()->text();
    in.CusName = edtName->text();
    in.IMCode = edtIMCode->text();
    in.CusMan = edtMan->text();
    in.CusPhone = edtPhone->text();
    in.CusFax = edtFax->text();
    in.CusAddr = edtAddr->text();
    in.CusEmail = edtEmail->text();
    in.CusUrl = edtUrl->text();
    in.CusBank = edtBank->text();
    in.CusAccNo = edtAccNo->text();
    in.CusTaxNo = edtTaxNo->text();
    in.CusNote = edtNote->text();
    in.CusState = cbbState->currentText();
    in.CusPrice = edtPrice->text();
    in.ClassText = edtClass->text();
    return in;
}

void TfrmEditCustom::fill(const PartnerInput& in)
{
    edtCode()->setText(in.CusCode);
    edtName->setText(in.CusName);
    edtIMCode->setText(in.IMCode);
    edtMan->setText(in.CusMan);
    edtPhone->setText(in.CusPhone);
    edtFax->setText(in.CusFax);
    edtAddr->setText(in.CusAddr);
    edtEmail->setText(in.CusEmail);
    edtUrl->setText(in.CusUrl);
    edtBank->setText(in.CusBank);
    edtAccNo->setText(in.CusAccNo);
    edtTaxNo->setText(in.CusTaxNo);
    edtNote->setText(in.CusNote);
    cbbState->setCurrentText(in.CusState);
    edtPrice->setText(in.CusPrice);
    edtClass->setText(in.ClassText);
}

bool TfrmEditCustom::CheckInput()
{
    PartnerInput in = input();
    const Refusal r = CheckPartner(dm(), in, mode());
    edtPrice->setText(in.CusPrice);
    return passed(r);
}

bool TfrmEditCustom::SaveNewRecord()
{
    if (!written([this] { saveNewPartner(dm(), input()); })) return false;
    cbbState->setCurrentIndex(0);
    return true;
}

bool TfrmEditCustom::SaveEditedRecord()
{
    return written([this] { saveEditedPartner(dm(), input()); });
}

bool TfrmEditCustom::LoadRecord(const QString& ACode)
{
    const std::optional<PartnerInput> in = loadPartner(dm().con(), ACode);
    if (!in) return missing();
    fill(*in);
    return true;
}

} // namespace kv::ui
