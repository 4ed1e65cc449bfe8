// korvelta-cli labels print: barcode labels of goods to a PDF, through the label template.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "labels/UnitLabels.h"
#include "labels/LabelGoods.h"
#include "labels/LabelPrint.h"
#include "labels/LabelSheets.h"
#include "reports/BillType.h"
#include "reports/ReportError.h"
#include "reports/ReportOutput.h"
#include "reports/TemplateFile.h"

#include <QFile>
#include <QFileInfo>

namespace kv::cli {

namespace {

// The help text shows labels::kMaxLabelCopies as the limit; the option's text is parsed by
// copiesOf when the command runs.
const QCommandLineOption copiesOption(QStringLiteral("copies"),
                                      QStringLiteral("每个商品打印的份数（默认 1，最多 %1）；也可在编码后写 :份数，如 S00001:3。").arg(labels::kMaxLabelCopies),
                                      QStringLiteral("n"));
const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("标签模版文件（默认 Reports/条码.kvr）。"), QStringLiteral("file"));
const QCommandLineOption layoutOption(QStringLiteral("layout"), QStringLiteral("标签版式：a4（A4 每行 3 枚）或 roll（标签卷，一页一枚）；不给则按模版。"),
                                      QStringLiteral("layout"));
const QCommandLineOption labelOutOption(QStringLiteral("out"), QStringLiteral("输出的 PDF 文件。"), QStringLiteral("file"));

// Parses a count as a double after trimming, so "3", " 3 " and "2.5" all pass. Any text that is
// not a number is a usage error naming `what`, which is either "--copies" or the whole goods
// argument. Zero, negative and fractional counts pass on to the label list as given.
double copiesOf(const QString& text, const QString& what)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok) throw CliError(QStringLiteral("%1：份数“%2”不是数字").arg(what, text), CliError::Usage);
    return n;
}

// Checks `--out` and `--layout` before any session work. It then turns each argument into a code,
// a unit and a count, builds one label per argument, checks the whole list, and only then renders
// the PDF.
void runLabelsPrint(CommandContext& c)
{
    const QString out = c.value(labelOutOption);
    if (out.isEmpty() || QFileInfo(out).suffix().toLower() != QLatin1String("pdf"))
        throw CliError(QStringLiteral("请用 --out 给出 .pdf 输出文件"), CliError::Usage);
    const QString layoutKey = c.value(layoutOption);
    // An empty `--layout` leaves the sheet null, which keeps the template's own layout; an unknown
    // key also yields null and is refused on the next line.
    const labels::LabelSheet* sheet = layoutKey.isEmpty() ? nullptr : labels::labelSheet(layoutKey);
    if (!layoutKey.isEmpty() && !sheet) throw CliError(QStringLiteral("--layout 只能是 a4 或 roll：%1").arg(layoutKey), CliError::Usage);
    const double defaultCopies = c.isSet(copiesOption) ? copiesOf(c.value(copiesOption), QStringLiteral("--copies")) : 1;

    Session& s = c.session();
    s.require(QStringLiteral("mmSpInfo"));

    // "S00001:3" asks for three labels of S00001, "S00001/箱:3" for three of its case.
    QStringList codes, units;
    QList<double> copies;
    for (const QString& arg : c.args) {
        // Only the last colon splits, so "S00001/箱:3" gives goods "S00001/箱" and count "3";
        // without a colon the `--copies` value (or 1) applies.
        const qsizetype colon = arg.lastIndexOf(QLatin1Char(':'));
        const QString goods = (colon < 0 ? arg : arg.left(colon)).trimmed();
        // "S00001/箱" gives code "S00001" and unit "箱"; section(…, 1) keeps everything after the
        // first slash as the unit, and a plain code leaves the unit empty.
        codes << goods.section(QLatin1Char('/'), 0, 0).trimmed();
        units << goods.section(QLatin1Char('/'), 1).trimmed();
        copies << (colon < 0 ? defaultCopies : copiesOf(arg.mid(colon + 1), arg));
    }
    QStringList unknown;
    // Any code not found fails the whole command before anything is printed; rows[i] is later
    // paired with units[i] and copies[i], so the rows follow the order of the codes.
    const QList<db::Row> rows = labels::goodsByCodes(s.db(), codes, &unknown);
    if (!unknown.isEmpty()) throw CliError(QStringLiteral("没有这些商品：%1").arg(unknown.join(QStringLiteral("、"))), CliError::Refused);
    QList<labels::LabelGoods> list;
    for (int i = 0; i < rows.size(); ++i) {
        const QList<labels::LabelGoods> one = labels::labelGoodsOf({rows[i]});
        // Plain goods need their own barcode to get a label; a unit's label can still be made when
        // the goods have none.
        if (one.isEmpty() && units[i].isEmpty()) throw CliError(QStringLiteral("商品“%1”没有条码，不能打印标签。").arg(codes[i]), CliError::Refused);
        if (units[i].isEmpty()) {
            list << one.first();
        } else {
            std::optional<labels::LabelGoods> label;
            labels::LabelGoods goods = one.isEmpty() ? labels::LabelGoods{} : one.first();
            if (one.isEmpty()) {
                // The goods' own barcode is not needed for a case's label: the row's texts are.
                db::Row row = rows[i];
                goods.SpCode = row.text(QStringLiteral("SpCode"));
                // The name is cut to labels::kLabelTextBytes bytes in GBK, the same limit the
                // goods' own label texts are given.
                goods.SpName = labels::cutToGbkBytes(row.text(QStringLiteral("SpName")), labels::kLabelTextBytes);
                goods.SpOutPrice = row.money(QStringLiteral("SpOutPrice"));
            }
            // Every unit whose name matches is turned into a label in turn, so the last match is
            // the one kept.
            for (const masterdata::StoredUnit& u : masterdata::goodsUnits(s.db(), codes[i]))
                if (u.name == units[i]) label = labels::unitLabelOf(goods, u);
            if (!label) throw CliError(QStringLiteral("商品“%1”没有带条码的单位“%2”，不能打印标签。").arg(codes[i], units[i]), CliError::Refused);
            list << *label;
        }
        // The count goes on the label just appended, whether it came from the goods or from one of
        // its units.
        list.last().SpPrintQty = copies[i];
    }
    // r.line indexes the label list, which has one entry per argument, so the message names the
    // offending goods by its code.
    if (const RuleResult r = labels::checkLabelList(list))
        throw CliError(QStringLiteral("%1：%2").arg(list[r.line].SpCode, r.message), CliError::Refused);

    try {
        // Without `--template` the template path comes from the application directory and the
        // barcode bill type.
        const QString path = c.isSet(templateOption) ? c.value(templateOption)
                                                                      : reports::templatePath(s.tdm().appDir, btBarCodeBySn);
        // A missing template is raised as a ReportError so that it reaches the user with the same
        // "打印出错" prefix as other report faults.
        if (!QFile::exists(path)) throw reports::ReportError(QStringLiteral("报表文件“%1”不存在。").arg(path));
        reports::ReportTemplate tpl = reports::loadTemplate(path);
        // The chosen layout replaces the template's own before the labels are prepared on it.
        if (sheet) labels::applyLabelSheet(tpl, *sheet);
        const reports::PreparedReport report = labels::prepareLabels(s.tdm(), std::move(tpl), list);
        reports::writePdf(report, out);
    } catch (const reports::ReportError& e) {
        throw CliError(QStringLiteral("打印出错：") + e.message(), CliError::Refused);
    }
    // The output path is said only after writePdf has returned without throwing.
    c.say(out);
}

} // namespace

QList<Command> labelCommands()
{
    return {
        {QStringLiteral("labels"), QStringLiteral("print"), QStringLiteral("<goods...>"),
         QStringLiteral("把商品的条码标签打印成 PDF（商品编码，可写 编码:份数；编码/单位 打印该单位自己的条码，如 S00001/箱:3）。需要商品资料管理的权限。"),
         {copiesOption, templateOption, layoutOption, labelOutOption},
         runLabelsPrint},
    };
}

} // namespace kv::cli
