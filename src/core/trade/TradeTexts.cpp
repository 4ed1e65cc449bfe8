/*
 * Holds the fixed captions, messages and goods-dialog bill types of the four trade bill kinds,
 * built once into one list and looked up by kind code. The list is built as a chain: each kind
 * starts as a full copy of the kind before it and reassigns only what differs. A field a block
 * leaves alone therefore keeps the previous kind's value, so the order of the blocks, and each
 * reset, matters. Lookup ignores case and throws for any code outside the four.
 */
#include "trade/TradeTexts.h"

#include <QList>
#include <stdexcept>

namespace kv::trade {

namespace {

// Order is CKJH, CKTH, SXCH, SXTH; each later block copies the one before, so moving or dropping a
// block changes what the following kinds inherit.
QList<TradeTexts> build()
{
    QList<TradeTexts> all;
    TradeTexts jh;
    jh.kind = QStringLiteral("CKJH");
    jh.titleNew = QStringLiteral("新建采购入库单");
    jh.titleEdit = QStringLiteral("编辑采购入库单");
    jh.titleView = QStringLiteral("查看采购入库单");
    jh.moduleKey = QStringLiteral("mmCKJH");
    jh.warehouseCaption = QStringLiteral("收货仓库");
    jh.partnerCaption = QStringLiteral("供 应  商");
    jh.orderCaption = QStringLiteral("订货单号");
    jh.netCaption = QStringLiteral("本单应付");
    // All three bill types start equal; later kinds reassign them separately or not at all.
    jh.dialogBillType = jh.fillBillType = jh.scanBillType = QStringLiteral("JH");
    jh.noPartner = QStringLiteral("请选择供应商。");
    jh.noWarehouse = QStringLiteral("请选择入库的仓库。");
    jh.incompleteLines = QStringLiteral("表格中的商品资料填写不完整。如，数量，单价等");
    jh.searchWithoutWarehouse = QStringLiteral("请选择货品入库仓。");
    jh.pickWithoutWarehouse = QStringLiteral("请选择入库仓。");
    jh.auditUnsaved = QStringLiteral("单据尚未保存，不能执行审核操作。");
    jh.listTitle = QStringLiteral("采购入库单管理");
    jh.partnerCodeTitle = QStringLiteral("供应商编码");
    jh.partnerNameTitle = QStringLiteral("供应商名称");
    jh.yMoneyTitle = QStringLiteral("本单应付");
    jh.getedTitle = QStringLiteral("已付金额");
    jh.noPayTitle = QStringLiteral("未付金额");
    jh.noRowEdit = QStringLiteral("当前没有采购入库单记录。");
    // View and delete share one text here, distinct from the edit text; CKTH reassigns all three.
    jh.noRowView = jh.noRowDelete = QStringLiteral("当前没有采购进货单记录。");
    jh.editAudited = QStringLiteral("已审核单据不能修改，请去审后再修改。");
    jh.deleteAudited = QStringLiteral("已审核的单据不能删除，请去审后再删除。");
    jh.deleteAsk = QStringLiteral("是否真的要删除当前选中的采购进货单？");
    jh.deleteError = QStringLiteral("删除失败。错误信息：");
    jh.noRowAudit = QStringLiteral("当前没有采购入库单据。");
    jh.noRowCancel = QStringLiteral("没有采购入库单据。");
    jh.alreadyAudited = QStringLiteral("单据已经处于审核状态，不需再执行此操作。");
    jh.notAudited = QStringLiteral("单据已经处于未审核状态，不需再执行此操作。");
    jh.cancelRefused = QStringLiteral("单据去审失败，已发生付款记录，此单据不能去审。");
    jh.noRowInvoice = QStringLiteral("没有采购入库单据。");
    all << jh;

    // Keeps from CKJH everything not reset below: partner caption and its code and name titles,
    // order and net captions, auditUnsaved, deleteAudited and deleteError.
    TradeTexts th = jh;
    th.kind = QStringLiteral("CKTH");
    th.titleNew = QStringLiteral("新建采购退货单");
    th.titleEdit = QStringLiteral("编辑采购退货单");
    th.titleView = QStringLiteral("浏览采购退货单");
    th.moduleKey = QStringLiteral("mmCKTH");
    th.warehouseCaption = QStringLiteral("退货仓库 ");
    // Only the fill type becomes TH; the goods dialog and the barcode scan still receive JH from
    // the copy.
    th.fillBillType = QStringLiteral("TH");
    // Turned on here and carried into SXCH by its copy.
    th.askOutOfStock = true;
    th.noPartner = QStringLiteral("请选择待退货的供应商名称。");
    th.noWarehouse = QStringLiteral("请选择退货的出货仓库。");
    th.incompleteLines = QStringLiteral("表格中的商品资料填写不完整。");
    th.searchWithoutWarehouse = QStringLiteral("请选择货品退库仓。");
    th.pickWithoutWarehouse = QStringLiteral("请选择退货仓。");
    th.listTitle = QStringLiteral("采购退货单管理");
    th.yMoneyTitle = QStringLiteral("本单应退");
    th.getedTitle = QStringLiteral("已退金额");
    th.noPayTitle = QStringLiteral("未退金额");
    th.noRowEdit = th.noRowView = th.noRowDelete = QStringLiteral("当前没有采购退货单记录。");
    th.editAudited = QStringLiteral("已审核的单据不能修改，请去审后再修改。");
    th.deleteAsk = QStringLiteral("是否真的要删除当前选中的采购退货单？");
    th.noRowAudit = th.noRowCancel = QStringLiteral("当前没有采购退货单据。");
    th.alreadyAudited = QStringLiteral("单据已经处于审核状态，不能执行此操作。");
    th.notAudited = QStringLiteral("单据已经处于未审核状态。不需执行此操作。");
    th.cancelRefused = QStringLiteral("单据去审失败，已有付款记录，不能去审。");
    th.noRowInvoice = QStringLiteral("没有采购退货单据。");
    all << th;

    // Starts from CKTH, so askOutOfStock is already true and editAudited is CKTH's text.
    TradeTexts sx = th;
    sx.kind = QStringLiteral("SXCH");
    sx.titleNew = QStringLiteral("新建销售出货单");
    sx.titleEdit = QStringLiteral("编辑销售出库单");
    sx.titleView = QStringLiteral("浏览销售出货单");
    sx.moduleKey = QStringLiteral("mmSXCH");
    sx.warehouseCaption = QStringLiteral("出货仓库 ");
    sx.partnerCaption = QStringLiteral("销售客户");
    sx.dialogBillType = sx.fillBillType = sx.scanBillType = QStringLiteral("SX");
    sx.noPartner = QStringLiteral("请选择销售出库客户。");
    sx.noWarehouse = QStringLiteral("请选择出库仓库。");
    sx.incompleteLines = QStringLiteral("表格中的商品资料填写不完整。如数量，单价等");
    sx.searchWithoutWarehouse = QStringLiteral("请选择货品出库仓。");
    sx.pickWithoutWarehouse = QStringLiteral("请选择出库仓。");
    // SXTH inherits this false value, so its audit errors also show as warnings.
    sx.auditErrorIsError = false;
    sx.listTitle = QStringLiteral("销售出库单管理");
    sx.partnerCodeTitle = QStringLiteral("客户编码");
    sx.partnerNameTitle = QStringLiteral("客户名称");
    sx.yMoneyTitle = QStringLiteral("本单应收");
    sx.getedTitle = QStringLiteral("已收金额");
    sx.noPayTitle = QStringLiteral("未收金额");
    sx.noRowEdit = sx.noRowView = sx.noRowDelete = QStringLiteral("当前没有销售出货单记录。");
    sx.deleteAudited = QStringLiteral("单据已审核不能删除，请去审后再删除。");
    sx.deleteAsk = QStringLiteral("是否真的要删除当前选中的销售出货单？");
    sx.deleteError = QStringLiteral("单据删除失败。错误信息：");
    sx.noRowAudit = sx.noRowCancel = QStringLiteral("当前没有销售出货单据。");
    sx.alreadyAudited = QStringLiteral("单据已经处于审核状态，不需执行此操作。");
    sx.notAudited = QStringLiteral("单据已经处于未审核状态，不需执行此操作。");
    sx.cancelRefused = QStringLiteral("单据去审失败，已有收款记录，不能去审。");
    sx.noRowInvoice = QStringLiteral("没有销售出库单据。");
    all << sx;

    // Copies SXCH: dialogBillType stays SX, and partner caption and titles, deleteError,
    // cancelRefused and the warning style all come from the sales bill.
    TradeTexts st = sx;
    st.kind = QStringLiteral("SXTH");
    st.titleNew = QStringLiteral("新建销售退货单");
    st.titleEdit = QStringLiteral("编辑销售退货单");
    st.titleView = QStringLiteral("浏览销售退货单");
    st.moduleKey = QStringLiteral("mmSXTH");
    st.warehouseCaption = QStringLiteral("退货仓库 ");
    st.orderCaption = QStringLiteral("订单号");
    st.fillBillType = st.scanBillType = QStringLiteral("ST");
    // Reset because the copy from SXCH carried CKTH's true.
    st.askOutOfStock = false;
    st.noPartner = QStringLiteral("请选择销退的客户名称。");
    st.noWarehouse = QStringLiteral("请选择退货仓库。");
    st.incompleteLines = QStringLiteral("表格中的商品资料填写不完整。");
    st.searchWithoutWarehouse = QStringLiteral("请选择货品入库仓。");
    st.pickWithoutWarehouse = QStringLiteral("请选择退货仓库。");
    st.auditUnsaved = QStringLiteral("本单据尚未保存，不能执行审核操作。");
    st.listTitle = QStringLiteral("销售退货单管理");
    st.yMoneyTitle = QStringLiteral("本单应退");
    st.getedTitle = QStringLiteral("已退金额");
    st.noPayTitle = QStringLiteral("未退金额");
    st.noRowEdit = st.noRowView = st.noRowDelete = QStringLiteral("当前没有销售退货单记录。");
    st.editAudited = QStringLiteral("已审核单据不能修改，请去审后再修改。。。");
    st.deleteAudited = QStringLiteral("已审核的单据不能删除，请去审后再删除。");
    st.deleteAsk = QStringLiteral("是否真的要删除当前选中的销售退货单？");
    st.noRowAudit = st.noRowCancel = QStringLiteral("当前没有销售退货单据。");
    st.alreadyAudited = QStringLiteral("单据已经处于审核状态。不需要执行此操作");
    st.notAudited = QStringLiteral("单据已经处于未审核状态。不需要执行此操作");
    st.noRowInvoice = QStringLiteral("没有销售退货单据。");
    // The only kind that turns this off; the three before keep the default.
    st.emptyCodeWarns = false;
    all << st;
    return all;
}

} // namespace

const TradeTexts& tradeTexts(const QString& kind)
{
    // Built on the first call only; the static's initialisation also makes concurrent first calls
    // wait for one build.
    static const QList<TradeTexts> all = build();
    // A linear scan over the four entries; "ckjh" finds CKJH because case is ignored.
    for (const TradeTexts& t : all)
        if (t.kind.compare(kind, Qt::CaseInsensitive) == 0) return t;
    // Any other text, the empty one included, throws rather than falling back to a default kind.
    throw std::invalid_argument("no trade bill " + kind.toStdString());
}

} // namespace kv::trade
