/*
 * Builds the picker that goods, partners and employees share: the class tree on the left, the
 * search row, grid and key hint on the right, and a button row below. All rows come from one query
 * whose filter each condition replaces, so the tree, the search box and reload all go through
 * showRows. The search box remembers which keyword's rows are shown, so Enter can choose a single
 * match without searching again. Subclasses supply searchFor and chooseCurrent. formShow loads the
 * tree with its change handler muted, then shows the root's rows and applies the saved grid
 * layout.
 */
#include "masterdata/SelectionDialog.h"

#include "masterdata/ClassTree.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/MasterList.h"
#include "masterdata/Selection.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace kv::ui {

SelectionDialog::SelectionDialog(Tdm& dm, masterdata::MasterKind kind, const QString& objectName, const QString& caption,
                                 const QList<grid::Column>& columns, const grid::ListQuery& query, QWidget* parent)
    : TfrmBase(parent, &dm), m_kind(kind), m_query(query)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_tree = new ClassTreeWidget(this);
    m_model = new grid::SqlTableModel(dm.con(), this);
    m_model->setColumns(columns);
    // Number formats follow the session settings.
    m_model->setFormats(grid::DisplayFormats::fromSettings(dm.settings));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(false);
    m_grid->setFontSize(dm.settings.fontSize());
    // Enter on the grid goes to enterOnGrid, which the goods picker overrides.
    onEnterKey(m_grid->view(), [this] { enterOnGrid(); });

    auto* right = new QWidget(this);
    m_right = new QVBoxLayout(right);
    m_right->setContentsMargins(0, 0, 0, 0);
    m_searchRow = new QHBoxLayout;
    m_right->addLayout(m_searchRow);
    m_right->addWidget(m_grid, 1);
    m_hint = new QLabel(QStringLiteral("输入关键字回车查找，只找到一条时回车选入；↓ 进入列表，方向键移动，回车选入；Esc 返回"), right);
    m_hint->setObjectName(QStringLiteral("lblKeys"));
    m_hint->setStyleSheet(QStringLiteral("color: #7b8794;"));
    m_right->addWidget(m_hint);
    m_buttonRow = new QHBoxLayout;
    // The stretch comes first, so buttons that subclasses add later line up on the right.
    m_buttonRow->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The tree starts 190 pixels wide and the rows 710; only the right side grows when the window
    // grows.
    split->setSizes({190, 710});
    auto* box = new QVBoxLayout(this);
    box->addWidget(split, 1);
    box->addLayout(m_buttonRow);
    resize(920, 540);

    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] { chooseCurrent(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        // Loading the tree changes its current item; formShow sets this flag so that loading does
        // not query rows.
        if (m_loadingTree) return;
        // The rows now follow a class, so no keyword counts as shown and the next Enter in the
        // search box searches again.
        m_shownKey.reset();
        guarded([this] { showClassRows(); });
    });
}

void SelectionDialog::useSearchBox(QLineEdit* box)
{
    m_searchBox = box;
    keepEnterKey(box);
    connect(box, &QLineEdit::returnPressed, this, &SelectionDialog::enterInSearchBox);
    onKeys(box, {Qt::Key_Down}, [this] {
        m_grid->view()->setFocus();
        // Down with no current row selects the first row, so a following Enter can choose it.
        if (m_grid->currentRow() < 0 && m_model->rowCount() > 0) m_grid->setCurrentRow(0);
    });
}

void SelectionDialog::enterInSearchBox()
{
    const QString key = m_searchBox->text().trimmed();
    const bool oneShown = m_model->isOpen() && m_model->rowCount() == 1;
    // Searches unless the same keyword already shows exactly one row. For example, on opening with
    // an empty box and only one row shown, Enter chooses that row without a new search.
    if (!(m_shownKey == key && oneShown)) {
        bool searched = false;
        guarded([&] {
            searchFor(key);
            searched = true;
        });
        // If guarded caught an error from the search, the remembered keyword stays as it was.
        if (!searched) return;
        m_shownKey = key;
    }
    if (m_model->isOpen() && m_model->rowCount() == 1) {
        m_grid->setCurrentRow(0);
        chooseCurrent();
        return;
    }
    // With zero or several rows, the keyword is selected so that typing replaces it.
    m_searchBox->selectAll();
}

void SelectionDialog::showRows(const masterdata::Condition& condition)
{
    m_condition = condition;
    m_model->setFilter(toFilter(condition));
    // The query is opened only once; later calls just set a new filter on the open model.
    if (!m_model->isOpen()) m_model->open(m_query);
}

void SelectionDialog::reload() { showRows(m_condition); }

void SelectionDialog::showClassRows()
{
    const ClassSelection s = m_tree->selection();
    // Any selection other than a class node passes 0 as the class key.
    showRows(masterdata::selectionClassFilter(m_kind, s.kind == ClassSelection::Kind::Class ? s.key : 0));
}

void SelectionDialog::formShow()
{
    m_loadingTree = true;
    m_tree->load(dm().con(), masterdata::masterTable(m_kind).classTable);
    m_loadingTree = false;
    // When loadRowsOnShow is false, the grid stays empty until a search or a tree click.
    if (loadRowsOnShow()) showClassRows();
    // The layout saved under the dialog's object name is applied after the rows, and formClose
    // saves it back under the same name.
    GetDBGridCol(dm(), objectName(), m_grid);
}

void SelectionDialog::formClose() { SaveDBGridCol(dm(), objectName(), m_grid); }

} // namespace kv::ui
