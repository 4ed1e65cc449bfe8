/*
 * Builds the goods list and the goods record dialog. TfrmZlSp takes its query from goodsListQuery
 * and appends the further-unit columns when the database uses them. It adds a barcode-label
 * button, and it applies filters by rebuilding the SQL rather than through the model's filter.
 * TfrmEditSp lays out the goods form, including three level-price fields captioned from the
 * settings. Four of its button edits fill themselves from TfrmGroup value lists.
 */
#include "masterdata/GoodsWindows.h"

#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/Goods.h"
#include "masterdata/GoodsUnitColumns.h"
#include "masterdata/TfrmGroup.h"
#include "widgets/ToolBar.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace kv::ui {

using namespace masterdata;

namespace {

// The database is read once, when the window is built, so unit columns added later show up only in
// a newly opened list.
MasterListInfo goodsListInfo(db::Database& db)
{
    MasterListInfo info = listInfo(goodsFields(), "frmZlSp", "商品资料管理", "mmSpInfo", "当前没有商品记录。");
    // This is the same statement applyFilter builds, here with no condition.
    info.query.select = goodsListQuery({}).sql;
    // Shown like the other columns, so that an exported list imports back with its units;
    // a set that sells no goods in further units keeps its list as it was.
    if (anyGoodsUnits(db))
        for (const UnitColumn& c : goodsUnitColumns()) info.columns << grid::Column{c.column, c.caption, c.kind};
    return info;
}

// Column and caption pairs that FillSearchFields adds to the search in this order.
QList<TFieldObj> goodsSearchFields()
{
    return {{QStringLiteral("SpCode"), QStringLiteral("编码")},         {QStringLiteral("SpName"), QStringLiteral("商品名称")},
            {QStringLiteral("SpKg"), QStringLiteral("规格型号")},       {QStringLiteral("SpDW"), QStringLiteral("计量单位")},
            {QStringLiteral("SpPrice"), QStringLiteral("预设进价")},    {QStringLiteral("SpOutPrice"), QStringLiteral("预设售价")},
            {QStringLiteral("SpCount"), QStringLiteral("库存数量")},    {QStringLiteral("SpState"), QStringLiteral("状态")},
            {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

// goodsListInfo runs in the initializer list and queries dm.con() before the base window exists.
TfrmZlSp::TfrmZlSp(Tdm& dm, const MasterDataServices& services, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Goods, goodsListInfo(dm.con()), goodsSearchFields(), services.importGoods, parent)
{
    // Placed just before the close button on the toolbar.
    m_btnBarcode = insertToolButton(toolBar(), btnClose(), QStringLiteral("btnBarCode"), QStringLiteral("打印条码标签"), Glyph::Print,
                                    palette::slate);
    // The std::function is copied into the click lambda, so the button keeps its own callable.
    const auto print = services.printBarcodeLabels;
    // With no print service the button stays disabled, and its tooltip explains why.
    m_btnBarcode->setEnabled(bool(print));
    if (!print) m_btnBarcode->setToolTip(QStringLiteral("条码标签打印尚未提供"));
    connect(m_btnBarcode, &QToolButton::clicked, this, [this, print] {
        if (print) guarded([&] { print(this->dm(), this); });
    });
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlSp::createDialog() { return std::make_unique<TfrmEditSp>(dm(), this); }

// Unlike the fee items, the goods key is passed on as text.
RuleResult TfrmZlSp::deleteRow(const QString& key, const Answers& answers) { return deleteGoods(dm().con(), key, answers); }

// The filter stands in the goods table's own WHERE (see applyFilter).
grid::SearchSource TfrmZlSp::searchSource() const { return {QStringLiteral("ZlSpInfo"), db::schema::RowsOf::Table}; }

// Unlike MasterList::applyFilter, this neither sets the model's filter nor adds sDefault. It also
// reopens the model on every call, even when nothing has changed.
void TfrmZlSp::applyFilter(const grid::Filter& filter)
{
    // The limit applies to the filtered rows, so the filter goes inside the statement.
    const Query q = goodsListQuery({filter.sql, filter.params});
    // The filter's parameters travel with the SQL into model()->open, together with "SpCode".
    model()->open({q.sql, q.params, QStringLiteral("SpCode")});
}

TfrmEditSp::TfrmEditSp(Tdm& dm, QWidget* parent) : RecordDialogOf(dm, QStringLiteral("frmEditSp"), goodsRules(), parent)
{
    const QString t = QStringLiteral("ZlSpInfo");
    // All controls are created on the code edit's form, so they share its grid.
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("SpCode"));
    addCodeChange(MasterKind::Goods);

    m_edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("SpName"));
    m_edtSN = columnEdit(form, QStringLiteral("edtSN"), t, QStringLiteral("SpSN"));
    m_edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    m_edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QStringLiteral("ClassID"), true);
    m_edtKg = columnButtonEdit(form, QStringLiteral("edtKg"), t, QStringLiteral("SpKg"));
    m_edtColor = columnButtonEdit(form, QStringLiteral("edtColor"), t, QStringLiteral("SpColor"));
    m_edtPinPai = columnButtonEdit(form, QStringLiteral("edtPinPai"), t, QStringLiteral("SpPinPai"));
    // Two states, disabled and in use; a new record starts in use.
    m_cbbState = fixedList(form, QStringLiteral("cbbState"), {kGoodsDisabled, kGoodsInUse});
    m_cbbState->setCurrentText(kGoodsInUse);
    m_edtDw = columnButtonEdit(form, QStringLiteral("edtDw"), t, QStringLiteral("SpDw"));
    // The price edits get no column here; addColumn binds them below.
    m_edtPrice = columnEdit(form, QStringLiteral("edtPrice"), t, {});
    m_edtOutPrice = columnEdit(form, QStringLiteral("edtOutPrice"), t, {});
    m_edtHi = columnEdit(form, QStringLiteral("edtHi"), t, {});
    m_edtLow = columnEdit(form, QStringLiteral("edtLow"), t, {});
    m_edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("SpNote"));
    // Only number keys are accepted in the four price and limit edits; the level prices below get
    // the same treatment.
    for (QLineEdit* e : {m_edtPrice, m_edtOutPrice, m_edtHi, m_edtLow}) acceptNumericKeysOnly(e);

    // Typing order is reading order: code, name, barcode, class and the rest down the form;
    // the pinyin code beside the code is made, not typed.
    addColumn(QStringLiteral("IMCode"), m_edtIMCode, 0, 1);
    addColumn(QStringLiteral("SpName"), m_edtName, 1);
    addColumn(QStringLiteral("SpSN"), m_edtSN, 1, 1);
    addColumn(QStringLiteral("ClassID"), m_edtClass, 2);
    addColumn(QStringLiteral("SpKg"), m_edtKg, 2, 1);
    addColumn(QStringLiteral("SpColor"), m_edtColor, 3);
    addColumn(QStringLiteral("SpPinPai"), m_edtPinPai, 3, 1);
    addColumn(QStringLiteral("SpState"), m_cbbState, 4);
    addColumn(QStringLiteral("SpDw"), m_edtDw, 4, 1);
    addColumn(QStringLiteral("SpPrice"), m_edtPrice, 5);
    addColumn(QStringLiteral("SpOutPrice"), m_edtOutPrice, 5, 1);
    addColumn(QStringLiteral("SpHi"), m_edtHi, 6);
    addColumn(QStringLiteral("SpLow"), m_edtLow, 6, 1);
    // The note spans two grid columns.
    addColumn(QStringLiteral("SpNote"), m_edtNote, 7, 0, 2);
    // The level prices under the names the settings give the levels.
    for (int level = 1; level <= 3; ++level) {
        // Level 1 goes to row 8, column 0; level 2 to row 8, column 1; level 3 to row 9, column 0,
        // following 8 + (level - 1) / 2 and (level - 1) % 2. Each caption is the trimmed setting
        // PriceLevel1, PriceLevel2 or PriceLevel3.
        QLineEdit* e = columnEdit(form, QStringLiteral("edtPrice%1").arg(level), t, {});
        acceptNumericKeysOnly(e);
        addColumn(QStringLiteral("SpPrice%1").arg(level), dm.settings.str(QStringLiteral("PriceLevel%1").arg(level)).trimmed(), e, 8 + (level - 1) / 2, (level - 1) % 2);
    }
    setFirstField(m_edtName);

    // The short code is rewritten on every change to the name.
    connect(m_edtName, &QLineEdit::textChanged, this, [this](const QString& name) { m_edtIMCode->setText(shortCode(name)); });
    pickClassWith(m_edtClass, QStringLiteral("ZlSpClass"));
    // When choose returns an empty string, the edit keeps its current text.
    auto pickFrom = [this](ButtonEdit* edit, int kind) {
        connect(edit, &ButtonEdit::buttonClicked, this, [this, edit, kind] {
            const QString chosen = TfrmGroup::choose(this->dm(), this, kind);
            if (!chosen.isEmpty()) edit->setText(chosen);
        });
    };
    // Each edit passes the value-list kind number given here to TfrmGroup::choose.
    pickFrom(m_edtKg, 3);
    pickFrom(m_edtColor, 1);
    pickFrom(m_edtPinPai, 2);
    pickFrom(m_edtDw, 6);
}

void TfrmEditSp::startOver()
{
    m_cbbState->setCurrentText(kGoodsInUse); // the next record starts in use
}

} // namespace kv::ui
