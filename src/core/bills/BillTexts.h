#pragma once
#include <QString>

namespace kv::bills {

// The captions and messages of one bill kind's entry and list windows, word for word.
// The command line refuses with the same messages.
struct BillTexts {
    // ---- entry window ----
    QString titleNew, titleEdit, titleView;
    QString warehouseCaption, partnerCaption, orderCaption, netCaption;
    QString inWarehouseCaption, typeCaption, remarkCaption; // transfer, stock bills
    QString noPartner, noWarehouse, noInWarehouse, noOutWarehouse, sameWarehouse, noType, noBank, noAdvance, takenCode;
    QString incompleteLines, searchWithoutWarehouse, pickWithoutWarehouse, auditUnsaved;
    QString blankTotal, zeroTotal;     // income and expense: the total is blank or 0
    QString auditErrorPrefix;          // "错误：", "提示：", "审核失败。"
    bool auditErrorIsError = true;     // shown as an error; otherwise as a warning
    // ---- list window ----
    QString listTitle;                 // "采购入库单管理"
    QString partnerCodeTitle, partnerNameTitle;
    QString yMoneyTitle, getedTitle, noPayTitle; // 本单应付 / 已付金额 / 未付金额
    QString noRowEdit, noRowView, noRowDelete;
    QString editAudited, deleteAudited, deleteAsk, deleteError;
    QString noRowAudit, noRowCancel, alreadyAudited, notAudited, cancelRefused, noRowInvoice;
    QString auditDone, auditFailed, cancelDone, cancelFailed;
    bool emptyCodeWarns = true;        // edit or view of a row without a code
};

} // namespace kv::bills
