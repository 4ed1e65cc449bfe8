#include "masterdata/GoodsWindows.h"

#include "db/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/Goods.h"
#include "masterdata/TfrmGroup.h"
#include "widgets/ToolBar.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo goodsListInfo()
{
    auto hidden = [](grid::Column c) {
        c.visible = false;
        return c;
    };
    return {QStringLiteral("frmZlSp"),
            QStringLiteral("商品资料管理"),
            QStringLiteral("mmSpInfo"),
            {{QStringLiteral("SpCode"), QStringLiteral("商品编码")},
             {QStringLiteral("SpName"), QStringLiteral("商品名称")},
             {QStringLiteral("SpKg"), QStringLiteral("规格型号")},
             hidden({QStringLiteral("ClassID"), QStringLiteral("所属类别"), ColumnKind::Integer}),
             {QStringLiteral("SpDw"), QStringLiteral("计量单位")},
             {QStringLiteral("SpPrice"), QStringLiteral("预设进价"), ColumnKind::Price},
             {QStringLiteral("SpOutPrice"), QStringLiteral("预设售价"), ColumnKind::Price},
             {QStringLiteral("SpNote"), QStringLiteral("备注说明")},
             hidden({QStringLiteral("SpCount"), QStringLiteral("SpCount"), ColumnKind::Count}),
             {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
             {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime},
             {QStringLiteral("OperMan"), QStringLiteral("操作员")},
             {QStringLiteral("SpState"), QStringLiteral("商品状态")},
             hidden({QStringLiteral("SpCosPrice"), QStringLiteral("SpCosPrice"), ColumnKind::Price}),
             {QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Count},
             {QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Count},
             {QStringLiteral("SpColor"), QStringLiteral("商品颜色")},
             {QStringLiteral("SpPinPai"), QStringLiteral("商品品牌")},
             {QStringLiteral("SpSN"), QStringLiteral("条形码")},
             {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}},
            {goodsListQuery({}).sql, {}, QStringLiteral("SpCode")},
            QStringLiteral("SpCode"),
            QStringLiteral("当前没有商品记录。")};
}

QList<TFieldObj> goodsSearchFields()
{
    return {{QStringLiteral("SpCode"), QStringLiteral("编码")},         {QStringLiteral("SpName"), QStringLiteral("商品名称")},
            {QStringLiteral("SpKg"), QStringLiteral("规格型号")},       {QStringLiteral("SpDW"), QStringLiteral("计量单位")},
            {QStringLiteral("SpPrice"), QStringLiteral("预设进价")},    {QStringLiteral("SpOutPrice"), QStringLiteral("预设售价")},
            {QStringLiteral("SpCount"), QStringLiteral("库存数量")},    {QStringLiteral("SpState"), QStringLiteral("状态")},
            {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

TfrmZlSp::TfrmZlSp(Tdm& dm, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Goods, goodsListInfo(), goodsSearchFields(), masterDataHooks().importGoods, parent)
{
    m_btnBarcode = insertToolButton(toolBar(), btnClose(), QStringLiteral("btnBarCode"), QStringLiteral("打印条码标签"), Glyph::Print,
                                    palette::slate);
    const auto print = masterDataHooks().printBarcodeLabels;
    m_btnBarcode->setEnabled(bool(print));
    if (!print) m_btnBarcode->setToolTip(QStringLiteral("条码标签打印尚未提供"));
    connect(m_btnBarcode, &QToolButton::clicked, this, [this, print] {
        if (print) guarded([&] { print(this->dm(), this); });
    });
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlSp::createDialog() { return std::make_unique<TfrmEditSp>(dm(), this); }

bool TfrmZlSp::deleteRow(const QString& key) { return DeleteGoods(dm().con(), key); }

void TfrmZlSp::applyFilter(const grid::Filter& filter)
{
    // The limit applies to the filtered rows, so the filter goes inside the statement.
    const Query q = goodsListQuery({filter.sql, filter.params});
    model()->open({q.sql, q.params, QStringLiteral("SpCode")});
}

TfrmEditSp::TfrmEditSp(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditSp"), parent)
{
    const QString t = QStringLiteral("ZlSpInfo");
    QWidget* form = edtCode()->parentWidget();
    codeLabel()->setText(QStringLiteral("商品编码"));
    markRequired(codeLabel());
    edtCode()->setMaxLength(columnWidth(t, QStringLiteral("SpCode")));
    bindColumn(QStringLiteral("SpCode"), edtCode());
    addCodeChange(MasterKind::Goods);

    edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("SpName"));
    edtSN = columnEdit(form, QStringLiteral("edtSN"), t, QStringLiteral("SpSN"));
    edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QStringLiteral("ClassID"), true);
    edtKg = columnButtonEdit(form, QStringLiteral("edtKg"), t, QStringLiteral("SpKg"));
    edtColor = columnButtonEdit(form, QStringLiteral("edtColor"), t, QStringLiteral("SpColor"));
    edtPinPai = columnButtonEdit(form, QStringLiteral("edtPinPai"), t, QStringLiteral("SpPinPai"));
    cbbState = fixedList(form, QStringLiteral("cbbState"), {kGoodsDisabled, kGoodsInUse});
    cbbState->setCurrentText(kGoodsInUse);
    edtDw = columnButtonEdit(form, QStringLiteral("edtDw"), t, QStringLiteral("SpDw"));
    edtPrice = columnEdit(form, QStringLiteral("edtPrice"), t, {});
    edtOutPrice = columnEdit(form, QStringLiteral("edtOutPrice"), t, {});
    edtHi = columnEdit(form, QStringLiteral("edtHi"), t, {});
    edtLow = columnEdit(form, QStringLiteral("edtLow"), t, {});
    edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("SpNote"));
    for (QLineEdit* e : {edtPrice, edtOutPrice, edtHi, edtLow}) acceptNumericKeysOnly(e);

    // Typing order: code, name, barcode, class and the rest down the form.
    markRequired(addColumn(QStringLiteral("SpName"), QStringLiteral("商品名称"), edtName, 1));
    addColumn(QStringLiteral("SpSN"), QStringLiteral("条  形  码"), edtSN, 0, 1);
    addColumn(QStringLiteral("IMCode"), QStringLiteral("拼音简码"), edtIMCode, 1, 1);
    markRequired(addColumn(QStringLiteral("ClassID"), QStringLiteral("所属类别"), edtClass, 2));
    addColumn(QStringLiteral("SpKg"), QStringLiteral("规格型号"), edtKg, 2, 1);
    addColumn(QStringLiteral("SpColor"), QStringLiteral("商品颜色"), edtColor, 3);
    addColumn(QStringLiteral("SpPinPai"), QStringLiteral("商品品牌"), edtPinPai, 3, 1);
    markRequired(addColumn(QStringLiteral("SpState"), QStringLiteral("商品状态"), cbbState, 4));
    addColumn(QStringLiteral("SpDw"), QStringLiteral("计量单位"), edtDw, 4, 1);
    markRequired(addColumn(QStringLiteral("SpPrice"), QStringLiteral("预设进价"), edtPrice, 5));
    markRequired(addColumn(QStringLiteral("SpOutPrice"), QStringLiteral("预设售价"), edtOutPrice, 5, 1));
    addColumn(QStringLiteral("SpHi"), QStringLiteral("库存上限"), edtHi, 6);
    addColumn(QStringLiteral("SpLow"), QStringLiteral("库存下限"), edtLow, 6, 1);
    addColumn(QStringLiteral("SpNote"), QStringLiteral("商品备注"), edtNote, 7, 0, 2);
    setFirstField(edtName);

    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& name) { edtIMCode->setText(shortCode(name)); });
    pickClassWith(edtClass, QStringLiteral("ZlSpClass"));
    auto pickFrom = [this](ButtonEdit* edit, int kind) {
        connect(edit, &ButtonEdit::buttonClicked, this, [this, edit, kind] {
            const QString chosen = TfrmGroup::choose(this->dm(), this, kind);
            if (!chosen.isEmpty()) edit->setText(chosen);
        });
    };
    pickFrom(edtKg, 3);
    pickFrom(edtColor, 1);
    pickFrom(edtPinPai, 2);
    pickFrom(edtDw, 6);
}

GoodsInput TfrmEditSp::input() const
{
    GoodsInput in;
    in.SpCode = edtCode()->text();
    in.SpSN = edtSN->text();
    in.SpName = edtName->text();
    in.IMCode = edtIMCode->text();
    in.ClassText = edtClass->text();
    in.SpKg = edtKg->text();
    in.SpColor = edtColor->text();
    in.SpPinPai = edtPinPai->text();
    in.SpState = cbbState->currentText();
    in.SpDw = edtDw->text();
    in.SpPrice = edtPrice->text();
    in.SpOutPrice = edtOutPrice->text();
    in.SpHi = edtHi->text();
    in.SpLow = edtLow->text();
    in.SpNote = edtNote->text();
    return in;
}

void TfrmEditSp::fill(const GoodsInput& in)
{
    edtCode()->setText(in.SpCode);
    edtSN->setText(in.SpSN);
    edtName->setText(in.SpName);
    edtIMCode->setText(in.IMCode);
    edtClass->setText(in.ClassText);
    edtKg->setText(in.SpKg);
    edtColor->setText(in.SpColor);
    edtPinPai->setText(in.SpPinPai);
    cbbState->setCurrentText(in.SpState);
    edtDw->setText(in.SpDw);
    edtPrice->setText(in.SpPrice);
    edtOutPrice->setText(in.SpOutPrice);
    edtHi->setText(in.SpHi);
    edtLow->setText(in.SpLow);
    edtNote->setText(in.SpNote);
}

bool TfrmEditSp::CheckInput()
{
    GoodsInput in = input();
    const Refusal r = CheckGoods(dm(), in, mode());
    // Blank prices and limits show the 0 they are saved as.
    edtPrice->setText(in.SpPrice);
    edtOutPrice->setText(in.SpOutPrice);
    edtHi->setText(in.SpHi);
    edtLow->setText(in.SpLow);
    return passed(r);
}

bool TfrmEditSp::SaveNewRecord()
{
    if (!written([this] { saveNewGoods(dm(), input()); })) return false;
    cbbState->setCurrentText(kGoodsInUse); // the next record starts in use
    return true;
}

bool TfrmEditSp::SaveEditedRecord()
{
    return written([this] { saveEditedGoods(dm(), input()); });
}

bool TfrmEditSp::LoadRecord(const QString& ACode)
{
    const std::optional<GoodsInput> in = loadGoods(dm().con(), ACode);
    if (!in) return missing();
    fill(*in);
    return true;
}

} // namespace kv::ui
