/*
 * Maps a bill kind code from the command line to its menu item and report type. The code is
 * trimmed and compared without regard to case, and any other code throws a Usage CliError that
 * lists every accepted code.
 */
#include "cli/BillKindInfo.h"

#include "cli/CliError.h"

#include <QList>
#include <QStringList>

namespace kv::cli {

const BillKindInfo& billKindInfo(const QString& code)
{
    // The list is built once, on the first call, and the returned reference points into it, so it
    // stays valid for the rest of the program.
    static const QList<BillKindInfo> kinds = {
        {QStringLiteral("CKJH"), QStringLiteral("mmCKJH"), btCKJH}, {QStringLiteral("CKTH"), QStringLiteral("mmCKTH"), btCKTH},
        {QStringLiteral("SXCH"), QStringLiteral("mmSXCH"), btSXCH}, {QStringLiteral("SXTH"), QStringLiteral("mmSXTH"), btSXTH},
        {QStringLiteral("SPRK"), QStringLiteral("mmRKDJ"), btSPRK}, {QStringLiteral("SPCK"), QStringLiteral("mmCKDJ"), btSPCK},
        {QStringLiteral("KCPD"), QStringLiteral("mmKCPD"), btKCPD}, {QStringLiteral("CKDB"), QStringLiteral("mmCKDB"), btCKDB},
        {QStringLiteral("SXSK"), QStringLiteral("mmSXSK"), btSXSK}, {QStringLiteral("JHFK"), QStringLiteral("mmCKFK"), btCKFK},
        {QStringLiteral("SRDJ"), QStringLiteral("mmSRDJ"), btSRDJ}, {QStringLiteral("ZCDJ"), QStringLiteral("mmZCDJ"), btZCDJ},
    };
    for (const BillKindInfo& k : kinds)
        if (k.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return k;
    // The codes are listed in table order.
    QStringList codes;
    for (const BillKindInfo& k : kinds) codes << k.code;
    throw CliError(QStringLiteral("未知的单据类型：%1（可用：%2）").arg(code, codes.join(QStringLiteral("、"))), CliError::Usage);
}

} // namespace kv::cli
