#pragma once
#include <QString>

namespace kv::trade {

// What tells the four trade bill windows and lists apart besides their bill kind: their
// captions and messages, word for word, and the bill types they hand to the goods dialog.
// The command line refuses with the same messages.
struct TradeTexts {
    QString kind; // CKJH, CKTH, SXCH, SXTH
    // ---- entry window ----
    QString titleNew, titleEdit, titleView;
    QString moduleKey;                 // rights of the window: "mmCKJH"
    QString warehouseCaption, partnerCaption, orderCaption, netCaption;
    QString dialogBillType;            // the goods dialog: "JH" purchase prices, "SX" sale prices
    QString fillBillType;              // FillSpToGrid
    QString scanBillType;              // barcode scan
    bool askOutOfStock = false;        // setting NoOutStock
    QString noPartner, noWarehouse, incompleteLines, searchWithoutWarehouse, pickWithoutWarehouse, auditUnsaved;
    bool auditErrorIsError = true;     // "错误：" as an error; otherwise "提示：" as a warning
    // ---- list window ----
    QString listTitle;                 // "采购入库单管理"
    QString partnerCodeTitle, partnerNameTitle;
    QString yMoneyTitle, getedTitle, noPayTitle; // 本单应付 / 已付金额 / 未付金额
    QString noRowEdit, noRowView, noRowDelete;
    QString editAudited, deleteAudited, deleteAsk, deleteError;
    QString noRowAudit, noRowCancel, alreadyAudited, notAudited, cancelRefused, noRowInvoice;
    bool emptyCodeWarns = true;        // edit or view of a row without a code
};

const TradeTexts& tradeTexts(const QString& kind);

} // namespace kv::trade
