/*
 * Builds the body of an import window and runs its flow. Opening a workbook fills the sheet list
 * and shows the first sheet. Showing a sheet reads it into m_sheet, points the read-only model at
 * it, sizes the grid columns and refills the column lists with guessed matches. Importing reads
 * the lists into an ImportMapping, checks it, and runs importSheet through the question-and-retry
 * loop. The model keeps a raw pointer to m_sheet, so it is detached before m_sheet is replaced.
 */
#include "masterdata/WorkbookImportForm.h"

#include "common/GridAutoFit.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmBase.h"
#include "masterdata/DialogParts.h"
#include "widgets/Desktop.h"
#include "widgets/RefillCombo.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace kv::ui {

using namespace masterdata;

// The rows of a sheet below its title row, under the sheet's column names.
class SheetTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Wrapping the swap in a model reset makes views drop every cached row and header. A null
    // sheet gives an empty table with no column names.
    void setSheet(const WorkbookSheet* sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        m_names = sheet ? sheetColumnNames(*sheet) : QStringList();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Row 0 of the sheet holds the titles, so a sheet of 5 rows shows 4. A sheet with no rows
        // shows 0 rather than -1.
        return parent.isValid() || !m_sheet || m_sheet->rows.isEmpty() ? 0 : int(m_sheet->rows.size() - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_sheet) return {};
        // The +1 skips the title row. A data row shorter than the header shows empty text in its
        // missing cells.
        const QStringList& row = m_sheet->rows[index.row() + 1];
        return index.column() < row.size() ? row[index.column()] : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return m_names.value(section);
        // The vertical header shows each row's own number in the sheet, offset by one like the
        // rows. value() gives an empty result past the end.
        return m_sheet ? m_sheet->rowNumbers.value(section + 1) : QVariant();
    }

private:
    const WorkbookSheet* m_sheet = nullptr;
    QStringList m_names;
};

namespace {

// Auto-default is turned off so that Enter does not press whichever of these buttons last had
// focus.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

WorkbookImportForm::WorkbookImportForm(Tdm& dm, MasterKind kind, QDialog* window)
    : QWidget(window), m_dm(dm), m_window(window), m_info(importInfo(kind)), m_model(new SheetTableModel(this))
{
    m_btnOpen = button(this, "btnOpen", QStringLiteral("打开要导入的EXCEL文件"));
    m_btnImport = button(this, "btnImport", QStringLiteral("开始导入"));
    m_btnTemplate = button(this, "btnTemplate", QStringLiteral("打开导入模板"));
    m_btnHelp = button(this, "btnHelp", QStringLiteral("导入帮助"));
    m_btnClose = button(this, "btnClose", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnOpen, m_btnImport, m_btnTemplate, m_btnHelp}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btnClose);

    // The sheet list starts empty; openWorkbook fills it.
    m_cbbSheet = fixedList(this, QStringLiteral("cbbSheet"), {});
    m_cbbSheet->setMinimumWidth(200);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表："), this));
    sheetRow->addWidget(m_cbbSheet);
    sheetRow->addStretch();

    auto* gridBox = new QGroupBox(QStringLiteral("EXCEL数据表格"), this);
    m_grid = new QTableView(gridBox);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font height plus 6 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    (new QVBoxLayout(gridBox))->addWidget(m_grid);

    auto* mapBox = new QGroupBox(m_info.groupTitle, this);
    auto* mapGrid = new QGridLayout(mapBox);
    int i = 0;
    for (const ImportTarget& t : m_info.targets) {
        QComboBox* list = nullptr;
        if (t.source == ImportSource::Class) {
            // Re-reads the class choices with an empty first entry and keeps the previous text if
            // it is still offered. If it is not, findText returns -1 and std::max turns that into
            // 0, the empty entry.
            const auto refill = [this](QComboBox* c) {
                const QString chosen = c->currentText();
                c->clear();
                c->addItems(QStringList{QString()} + importClassChoices(m_dm.con(), m_info.kind));
                c->setCurrentIndex(std::max(0, c->findText(chosen)));
            };
            list = new RefillCombo(mapBox, refill);
            list->setObjectName(QStringLiteral("cbbClass"));
            // The list is filled once straight away. After that, RefillCombo runs the same lambda.
            refill(list);
        } else if (t.source == ImportSource::Choice) {
            // Index 0 is the empty entry, so the real choices start at index 1.
            list = fixedList(mapBox, QStringLiteral("cbb") + t.column, QStringList{QString()} + t.choices);
            // A choice the window need not ask for starts on its first value.
            if (!t.required()) list->setCurrentIndex(1);
        } else {
            // Cell lists start empty. fillColumnLists fills them once a sheet is shown.
            list = fixedList(mapBox, QStringLiteral("cbb") + t.column, {});
        }
        list->setMinimumWidth(150);
        auto* label = new QLabel(t.caption, mapBox);
        // Choice targets are always marked, like the required ones.
        if (t.required() || t.source == ImportSource::Choice) markRequired(label);
        // Three label and list pairs go on each grid row. For example, target i=4 lands on row 1,
        // with its label in column 2 and its list in column 3.
        mapGrid->addWidget(label, i / 3, (i % 3) * 2);
        mapGrid->addWidget(list, i / 3, (i % 3) * 2 + 1);
        // The lists are keyed by target column. mapping, fillColumnLists and startImport look them
        // up by the same key.
        lists.insert(t.column, list);
        ++i;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(sheetRow);
    layout->addWidget(gridBox, 1);
    layout->addWidget(mapBox);

    connect(m_btnOpen, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString file = prompter().openFileName(QStringLiteral("打开要导入的EXCEL文件"), QString(),
                                                         QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
            // A cancelled file dialog returns empty text, so nothing is opened.
            if (!file.trimmed().isEmpty()) openWorkbook(file.trimmed());
        });
    });
    // activated fires only on user choice. showSheet itself also sets the current index for calls
    // made from code.
    connect(m_cbbSheet, &QComboBox::activated, this, [this](int index) { guarded([this, index] { showSheet(m_cbbSheet->itemText(index)); }); });
    connect(m_btnImport, &QPushButton::clicked, this, [this] { guarded([this] { startImport(); }); });
    connect(m_btnTemplate, &QPushButton::clicked, this, [this] {
        openWithDefaultProgram(QDir(m_dm.appDir).filePath(QStringLiteral("Excel/") + m_info.templateFile));
    });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { ShowMessageBox(m_info.help); });
    // Close rejects the window, so no import result is reported.
    connect(m_btnClose, &QPushButton::clicked, m_window, &QDialog::reject);
}

void WorkbookImportForm::openWorkbook(const QString& file)
{
    QStringList sheets;
    try {
        // If the workbook cannot be read, the previous file, sheet list and grid stay as they
        // were.
        sheets = workbookSheets(file);
    } catch (const std::runtime_error& e) {
        ShowError(QStringLiteral("错误，无法打开EXCEL文件：") + QString::fromUtf8(e.what()));
        return;
    }
    // m_file changes only after the sheet names were read successfully.
    m_file = file;
    m_cbbSheet->clear();
    m_cbbSheet->addItems(sheets);
    if (!sheets.isEmpty()) showSheet(sheets.first());
}

void WorkbookImportForm::showSheet(const QString& name)
{
    // Does nothing until a workbook has been opened.
    if (m_file.isEmpty()) return;
    // The model points into m_sheet, so it is detached before the assignment below overwrites it.
    m_model->setSheet(nullptr);
    try {
        m_sheet = readWorkbookSheet(m_file, name);
    } catch (const std::runtime_error& e) {
        // The sheet is emptied and the lists are refilled from it, so they offer no column names
        // from the sheet that failed to load. The grid stays detached.
        m_sheet = {};
        fillColumnLists();
        ShowError(QStringLiteral("错误，无法读取工作表：") + QString::fromUtf8(e.what()));
        return;
    }
    m_cbbSheet->setCurrentIndex(m_cbbSheet->findText(name));
    m_model->setSheet(&m_sheet);
    QList<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) columns << c;
    // The widths count GBK bytes; a character cell is about half a hanzi wide.
    const QList<int> widths = autoFitGridWidths(*m_model, columns, -1);
    const int unit = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each width is in character cells times the advance of '0', capped at 360 pixels. With '0' at
    // 7 pixels, 12 cells give 84 pixels and 60 cells give 360 instead of 420.
    for (int c = 0; c < widths.size(); ++c) m_grid->setColumnWidth(c, std::min(widths[c] * unit, 360));
    fillColumnLists();
}

// Each column list offers the sheet's column names, the one named like its field chosen.
void WorkbookImportForm::fillColumnLists()
{
    // guessMapping maps target columns to sheet column indexes. The +1 below accounts for the
    // leading empty entry, so a column that was not guessed (-1) lands on index 0, the empty
    // entry.
    const QStringList names = sheetColumnNames(m_sheet);
    const ImportMapping guessed = guessMapping(m_info, names);
    for (const ImportTarget& t : m_info.targets) {
        if (t.source != ImportSource::Cell) continue;
        QComboBox* list = lists.value(t.column);
        list->clear();
        list->addItems(QStringList{QString()} + names);
        list->setCurrentIndex(guessed.cells.value(t.column, -1) + 1);
    }
}

ImportMapping WorkbookImportForm::mapping() const
{
    ImportMapping m;
    for (const ImportTarget& t : m_info.targets) {
        const QComboBox* list = lists.value(t.column);
        if (t.source == ImportSource::Cell) {
            // Index 0 means no column. Index k means sheet column k-1, so with "Code" as the first
            // name, picking index 1 maps to column 0.
            if (list->currentIndex() > 0) m.cells.insert(t.column, list->currentIndex() - 1);
        } else if (t.source == ImportSource::Class) {
            // The class text is taken as shown, empty included.
            m.classText = list->currentText();
        } else {
            // Choice targets store the chosen text, which is empty when the first entry is
            // selected.
            m.choices.insert(t.column, list->currentText());
        }
    }
    return m;
}

void WorkbookImportForm::startImport()
{
    const ImportMapping m = mapping();
    // A truthy result means the mapping is rejected. Its field names the target whose list gets
    // focus and opens its popup.
    if (const RuleResult r = checkImportMapping(m_info, m)) {
        ShowWarning(r.message);
        if (QComboBox* list = lists.value(r.field)) {
            list->setFocus();
            list->showPopup();
        }
        return;
    }
    ImportSummary summary;
    RuleResult r;
    try {
        // askAndRetry calls importSheet again with the answers collected so far. The summary is
        // written by importSheet.
        r = askAndRetry([&](const Answers& answers) { return importSheet(m_dm, m_info.kind, m_file, m_sheet, m, answers, &summary); });
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("导入%1失败：").arg(m_info.noun) + errorText(e));
        return;
    }
    if (r.refused()) ShowWarning(r.message);
    // Any truthy result, refused or not, leaves the window open. Only a clean result shows the
    // summary and accepts the window.
    if (r) return;
    ShowMessageBox(summary.message);
    m_window->accept();
}

} // namespace kv::ui
