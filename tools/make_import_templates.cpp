// Writes the import template workbooks (Excel/<name>.xlsx) from the import windows' field
// lists: one sheet whose title row names every column a sheet may feed, so a filled-in
// template maps itself. Run by the build: make_import_templates <directory>.

#include "masterdata/WorkbookImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <xlsxwriter.h>

using namespace kv::masterdata;

namespace {

bool writeTemplate(const QString& dir, MasterKind kind, const char* sheetName)
{
    const ImportInfo& info = importInfo(kind);
    const QString path = QDir(dir).filePath(info.templateFile);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName);
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_bg_color(title, 0xDDEBF7);
    format_set_border(title, LXW_BORDER_THIN);
    // Every column is text, so codes typed with leading zeros keep them.
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_col_t col = 0;
    for (const ImportTarget& t : info.targets) {
        if (t.source != ImportSource::Cell) continue;
        worksheet_set_column(ws, col, col, 16, text);
        worksheet_write_string(ws, 0, col, t.caption.toUtf8().constData(), title);
        ++col;
    }
    worksheet_freeze_panes(ws, 1, 0);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_import_templates <directory>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) return 1;
    const bool ok = writeTemplate(dir, MasterKind::Goods, "商品资料") && writeTemplate(dir, MasterKind::Partner, "往来单位")
                    && writeTemplate(dir, MasterKind::Employee, "职员");
    return ok ? 0 : 1;
}
