/*
 * Builds the three workbook import windows and wires them into MasterDataServices. Each window is
 * a TfrmBase that is entirely filled by a WorkbookImportForm for one master kind.
 * withImportWindows puts a modal launcher for each window into the import slots of the services.
 */
#include "masterdata/ImportWindows.h"

#include "masterdata/WorkbookImportForm.h"

#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Called from each window's member initializer, after TfrmBase is constructed. The returned form
// is what the window's public form member points to.
WorkbookImportForm* fill(TfrmBase* window, Tdm& dm, masterdata::MasterKind kind, const char* name)
{
    window->setObjectName(QString::fromLatin1(name));
    // The title comes from importInfo(kind), so the window and the form share one caption.
    window->setWindowTitle(masterdata::importInfo(kind).title);
    // Lists drop down on Enter; moving on by Enter would skip them.
    window->setEnterAsTab(false);
    auto* form = new WorkbookImportForm(dm, kind, window);
    auto* layout = new QVBoxLayout(window);
    // With zero margins, the form fills the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    window->resize(960, 680);
    return form;
}

// The window is a stack object: it is created and destroyed within this one call, and only
// showModal runs on it.
template <class Window>
void showModal(Tdm& dm, QWidget* parent)
{
    Window w(dm, parent);
    w.showModal();
}

} // namespace

TfrmExcelToSp::TfrmExcelToSp(Tdm& dm, QWidget* parent)
    : TfrmBase(parent, &dm), form(fill(this, dm, masterdata::MasterKind::Goods, "frmExcelToSp")) {}

TfrmExcelToCustom::TfrmExcelToCustom(Tdm& dm, QWidget* parent)
    : TfrmBase(parent, &dm), form(fill(this, dm, masterdata::MasterKind::Partner, "frmExcelToCustom")) {}

TfrmExceltoEmp::TfrmExceltoEmp(Tdm& dm, QWidget* parent)
    : TfrmBase(parent, &dm), form(fill(this, dm, masterdata::MasterKind::Employee, "frmExceltoEmp")) {}

// Only the three import slots are replaced; every other field of the copied services, such as the
// barcode printer, is passed through unchanged.
MasterDataServices withImportWindows(MasterDataServices services)
{
    services.importGoods = showModal<TfrmExcelToSp>;
    services.importPartners = showModal<TfrmExcelToCustom>;
    services.importEmployees = showModal<TfrmExceltoEmp>;
    return services;
}

} // namespace kv::ui
