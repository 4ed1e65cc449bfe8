/*
 * Builds the customer and supplier master list and its record dialog. The list is a
 * ClassedMasterList fed by the partner field table's columns and query, a fixed set of searchable
 * fields and the import hook from the services. It opens TfrmEditCustom for add, edit and view,
 * and sends deletes to the partner delete rule. The dialog binds the code field and one widget per
 * column through addColumn, so RecordDialogOf can fill them from a loaded record and read them
 * back. Typing a name rewrites the short code, and startOver resets the state list after each new
 * record.
 */
#include "masterdata/PartnerWindows.h"

#include "session/Tdm.h"
#include "masterdata/DialogParts.h"

#include <QComboBox>
#include <QLabel>

namespace kv::ui {

using namespace masterdata;

namespace {

// The fields the search panel offers, as column and caption pairs of the partner table; IMCode is
// the short code derived from the name.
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

TfrmZlCustom::TfrmZlCustom(Tdm& dm, const MasterDataServices& services, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Partner,
                        listInfo(partnerFields(), "frmZlCustom", "客户,供应商资料管理", "mmCustom", "当前没有客户,供应商记录。"),
                        partnerSearchFields(), services.importPartners, parent)
{
    // Over an empty list, "生成拼音简码" warns with this wording instead of the no-record message given
    // to listInfo.
    setNoRowsForShortCodes(QStringLiteral("当前没有往来单位记录。"));
}

// A new dialog is built for each command, and the caller owns it through the returned pointer.
std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCustom::createDialog() { return std::make_unique<TfrmEditCustom>(dm(), this); }

// Deletion goes through the partner rule on the session connection; the answers carry the replies
// to any questions the rule asks.
RuleResult TfrmZlCustom::deleteRow(const QString& key, const Answers& answers) { return deletePartner(dm().con(), key, answers); }

TfrmEditCustom::TfrmEditCustom(Tdm& dm, QWidget* parent) : RecordDialogOf(dm, QStringLiteral("frmEditCustom"), partnerRules(), parent)
{
    // The table name that columnEdit receives together with each column.
    const QString t = QStringLiteral("ZlCustom");
    // New fields go on the same form widget that holds the base's code field.
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("CusCode"));
    // Adds the "..." code-change button beside the code; showEvent shows it only in edit mode.
    addCodeChange(MasterKind::Partner);

    // Captures form and t by reference, which holds because the lambda is only called inside this
    // constructor.
    auto edit = [&](const char* name, const char* column) { return columnEdit(form, QString::fromLatin1(name), t, QString::fromLatin1(column)); };
    m_edtName = edit("edtName", "CusName");
    // This edit's text is set by the name's textChanged handler below.
    m_edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    m_edtMan = edit("edtMan", "CusMan");
    m_edtPhone = edit("edtPhone", "CusPhone");
    m_edtFax = edit("edtFax", "CusFax");
    m_edtAddr = edit("edtAddr", "CusAddr");
    m_edtEmail = edit("edtEmail", "CusEmail");
    m_edtUrl = edit("edtUrl", "CusUrl");
    m_edtBank = edit("edtBank", "CusBank");
    m_edtAccNo = edit("edtAccNo", "CusAccNo");
    m_edtTaxNo = edit("edtTaxNo", "CusTaxNo");
    m_edtNote = edit("edtNote", "CusNote");
    // A fixed two-entry list; startOver returns it to index 0, "启用", for each new record.
    m_cbbState = fixedList(form, QStringLiteral("cbbState"), {QStringLiteral("启用"), QStringLiteral("停用")});
    // This edit gets an empty column here; it is bound to CusPrice by addColumn below.
    m_edtPrice = edit("edtPrice", "");
    acceptNumericKeysOnly(m_edtPrice);
    // Bound to ClassID below; its button opens the class picker wired up at the end of this
    // constructor.
    m_edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QString(), true);

    // The arguments are row, column and span; the caption comes from the partner field table and
    // is marked when the field is required.
    addColumn(QStringLiteral("CusName"), m_edtName, 1);
    addColumn(QStringLiteral("IMCode"), m_edtIMCode, 0, 1);
    addColumn(QStringLiteral("ClassID"), m_edtClass, 1, 1);
    addColumn(QStringLiteral("CusMan"), m_edtMan, 2);
    addColumn(QStringLiteral("CusPhone"), m_edtPhone, 2, 1);
    addColumn(QStringLiteral("CusFax"), m_edtFax, 3);
    addColumn(QStringLiteral("CusEmail"), m_edtEmail, 3, 1);
    // The address spans two columns, as the note does.
    addColumn(QStringLiteral("CusAddr"), m_edtAddr, 4, 0, 2);
    addColumn(QStringLiteral("CusUrl"), m_edtUrl, 5);
    addColumn(QStringLiteral("CusTaxNo"), m_edtTaxNo, 5, 1);
    addColumn(QStringLiteral("CusBank"), m_edtBank, 6);
    addColumn(QStringLiteral("CusAccNo"), m_edtAccNo, 6, 1);
    addColumn(QStringLiteral("CusState"), m_cbbState, 7);
    addColumn(QStringLiteral("CusPrice"), m_edtPrice, 7, 1);
    addColumn(QStringLiteral("CusNote"), m_edtNote, 8, 0, 2);
    // Customer prices and credit: the level (0 to 3), the limit and the terms in days.
    int col = 0;
    // Places the three numeric fields two per row from row 9: PriceLevel at (9,0), CreditLimit at
    // (9,1) and CreditDays at (10,0), from col / 2 and col % 2.
    for (const char* column : {"PriceLevel", "CreditLimit", "CreditDays"}) {
        // Builds names such as "edtPriceLevel". The pointer from constData stays valid until the
        // end of this full expression, which covers the call to edit.
        QLineEdit* e = edit(QStringLiteral("edt%1").arg(QString::fromLatin1(column)).toLatin1().constData(), "");
        acceptNumericKeysOnly(e);
        addColumn(QString::fromLatin1(column), e, 9 + col / 2, col % 2);
        ++col;
    }
    // On a new record whose code cannot be typed, typing starts at the name (see showEvent).
    setFirstField(m_edtName);

    // Every change to the name replaces the short code, so a short code typed by hand is lost at
    // the next name edit.
    connect(m_edtName, &QLineEdit::textChanged, this, [this](const QString& name) { m_edtIMCode->setText(shortCode(name)); });
    // The picker lists the classes of ZlCustomClass.
    pickClassWith(m_edtClass, QStringLiteral("ZlCustomClass"));
}

// Each new partner starts as "启用" after the previous one was stored.
void TfrmEditCustom::startOver() { m_cbbState->setCurrentIndex(0); }

} // namespace kv::ui
