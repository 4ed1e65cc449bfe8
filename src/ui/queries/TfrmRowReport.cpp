/*
 * Implements the shared frame of the row reports. The constructor makes a vertical layout with an
 * empty condition bar, and subclasses add their labelled conditions to it. finishLayout must come
 * last: it appends the three buttons, a stretch, the table and an optional note. The buttons call
 * the subclass's refresh and print. Helpers build date edits and kind boxes owned by the window,
 * wrap printing in one error handler, and show rows with formats read from the session's settings.
 */
#include "queries/TfrmRowReport.h"

#include "app/Settings.h"
#include "bills/BillKind.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

TfrmRowReport::TfrmRowReport(Tdm& dm, const QString& objectName, const QString& title, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QHBoxLayout;
    layout->addLayout(m_bar);
}

void TfrmRowReport::addCondition(const QString& label, QWidget* field)
{
    // Each condition is a label followed by its field, placed left to right in call order.
    m_bar->addWidget(new QLabel(label, this));
    m_bar->addWidget(field);
}

void TfrmRowReport::finishLayout(const QString& gridName, const QString& note)
{
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        m_bar->addWidget(b);
        return b;
    };
    // The lambdas call the virtual refresh and print, so each reaches the subclass's version.
    connect(button("btnRefresh", QStringLiteral("刷新")), &QPushButton::clicked, this, [this] { refresh(); });
    connect(button("btnPrint", QStringLiteral("打印")), &QPushButton::clicked, this, [this] { print(); });
    connect(button("btnClose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QWidget::close);
    // The stretch keeps the conditions and buttons packed to the left.
    m_bar->addStretch();
    // m_grid stays null until this call, so finishLayout must run before any refresh reaches
    // showRows.
    m_grid = newRowTable(this, gridName);
    layout()->addWidget(m_grid);
    if (note.isEmpty()) return;
    auto* help = new QLabel(note, this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setStyleSheet(QStringLiteral("color: #555;"));
    layout()->addWidget(help);
}

QDateEdit* TfrmRowReport::newDateEdit(const QString& name, const QDate& date)
{
    auto* d = new QDateEdit(date, this);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QComboBox* TfrmRowReport::newKindBox(std::initializer_list<TBillType> forms)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("cbKind"));
    // The item text is the kind's name and the item data its code; the reports read the code back
    // through currentData.
    for (const TBillType form : forms) box->addItem(bills::billKind(form).name, bills::billKind(form).code);
    return box;
}

void TfrmRowReport::printing(const std::function<void()>& body)
{
    try {
        // Only std::exception is caught; a body's own early exits, such as the empty-set warning,
        // simply return.
        body();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印出错：") + errorText(e));
    }
}

grid::DisplayFormats TfrmRowReport::formats() const
{
    return grid::DisplayFormats::fromSettings(dm().settings);
}

void TfrmRowReport::showRows(const QList<grid::Column>& columns, const reports::DataSet& rows)
{
    ui::showRows(m_grid, columns, rows, formats());
}

} // namespace kv::ui
