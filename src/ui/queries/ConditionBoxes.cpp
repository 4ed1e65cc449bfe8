/*
 * Builds a report's condition panel: one tick box per requested condition, followed by either a
 * drop-down list or a line edit with a "..." picker button. The widgets are kept in three maps
 * keyed by Box, and fill reads them into a ReportFilter. Goods class, warehouse and fee lists
 * reload their items through RefilledList each time they open. The other boxes take their values
 * from the BillServices pickers through pick. Each field starts disabled and follows its tick.
 */
#include "queries/ConditionBoxes.h"

#include "bills/EntryLists.h"
#include "session/Tdm.h"
#include "forms/base/TfrmBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

using queries::Box;

// A drop-down list that reads its items again each time it opens.
class RefilledList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The item supplier; while it is empty the list keeps whatever items it already has.
    std::function<QStringList()> items;
    void showPopup() override
    {
        if (items) {
            // The shown text is kept so that it can be selected again in the fresh items. findText
            // gives -1 when that text is gone, which leaves the list with no selection.
            const QString current = currentText();
            QStringList fresh;
            guarded([&] { fresh = items(); });
            // Signals are blocked so that clear() and addItems() do not emit index changes while
            // the list is rebuilt.
            const QSignalBlocker quiet(this);
            clear();
            addItems(fresh);
            setCurrentIndex(findText(current));
        }
        QComboBox::showPopup();
    }
};

// These three boxes become drop-down lists; every other box becomes a line edit with a picker
// button.
bool isList(Box b) { return b == Box::GoodsClass || b == Box::Warehouse || b == Box::FeeName; }

// The suffix of the widget object names. Each widget adds its own prefix, so for example Warehouse
// gives chkCK, cbbCK, edtCK and btnCK; an unlisted Box gives an empty suffix.
QString objectNameOf(Box b)
{
    switch (b) {
    case Box::Party: return QStringLiteral("Party");
    case Box::Man: return QStringLiteral("Man");
    case Box::GoodsCode: return QStringLiteral("SpCode");
    case Box::GoodsName: return QStringLiteral("SpName");
    case Box::GoodsSpec: return QStringLiteral("SpKg");
    case Box::GoodsColor: return QStringLiteral("SpColor");
    case Box::GoodsClass: return QStringLiteral("Class");
    case Box::Warehouse: return QStringLiteral("CK");
    case Box::FeeName: return QStringLiteral("Fee");
    }
    return {};
}

} // namespace

ConditionBoxes::ConditionBoxes(Tdm& dm, const QList<queries::ConditionBox>& boxes, BillServices pick, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_pick(std::move(pick))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const queries::ConditionBox& b : boxes) {
        const QString name = objectNameOf(b.box);
        auto* tick = new QCheckBox(b.caption, this);
        tick->setObjectName(QStringLiteral("chk") + name);
        rows->addWidget(tick);
        QWidget* field = nullptr;
        if (isList(b.box)) {
            auto* list = new RefilledList(this);
            list->setObjectName(QStringLiteral("cbb") + name);
            list->setEditable(false);
            // The Tdm pointer and the kind are captured by value, so the supplier does not depend
            // on the loop variable b.
            Tdm* d = &m_dm;
            const Box kind = b.box;
            list->items = [d, kind] {
                if (kind == Box::Warehouse) return bills::warehouseItems(d->con());
                if (kind == Box::GoodsClass) return queries::goodsClassItems(d->con());
                // The only list kind left here is FeeName.
                return queries::feeItems(d->con());
            };
            m_lists.insert(b.box, list);
            field = list;
            rows->addWidget(list);
        } else {
            auto* line = new QWidget(this);
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            auto* edit = new QLineEdit(line);
            edit->setObjectName(QStringLiteral("edt") + name);
            // Only a goods code may be typed; the other boxes hold what was picked.
            edit->setReadOnly(b.box != Box::GoodsCode);
            auto* more = new QToolButton(line);
            more->setObjectName(QStringLiteral("btn") + name);
            more->setText(QStringLiteral("..."));
            h->addWidget(edit, 1);
            h->addWidget(more);
            const Box kind = b.box;
            connect(more, &QToolButton::clicked, this, [this, kind] { guarded([this, kind] { this->pick(kind); }); });
            m_edits.insert(b.box, edit);
            field = line;
            rows->addWidget(line);
        }
        // The field is the whole line for picker boxes, so clearing the tick disables both the
        // edit and its "..." button.
        field->setEnabled(false);
        connect(tick, &QCheckBox::toggled, field, &QWidget::setEnabled);
        m_ticks.insert(b.box, tick);
    }
}

// Boxes without a line edit, such as the three list kinds, are ignored. A picker that is not set,
// or that returns nothing, leaves the edit's text as it was.
void ConditionBoxes::pick(Box box)
{
    QLineEdit* edit = m_edits.value(box);
    if (!edit) return;
    QString value;
    switch (box) {
    case Box::Party:
        if (m_pick.partner) value = m_pick.partner(window());
        break;
    case Box::Man:
        if (m_pick.employee) value = m_pick.employee(window());
        break;
    case Box::GoodsCode:
    case Box::GoodsName:
    case Box::GoodsSpec:
    case Box::GoodsColor: {
        if (!m_pick.goods) break;
        const QList<db::Row> chosen = m_pick.goods(window(), QString(), QString(), 0);
        if (chosen.isEmpty()) break;
        // Maps each goods box to its field of the first picked row; GoodsColor is the remaining
        // case.
        const char* field = box == Box::GoodsCode ? "SpCode" : box == Box::GoodsName ? "SpName" : box == Box::GoodsSpec ? "SpKg" : "SpColor";
        value = chosen.front().text(QString::fromLatin1(field));
        break;
    }
    default: break;
    }
    if (!value.isEmpty()) edit->setText(value);
}

// Unticked boxes are skipped. A line edit takes precedence over a list, and a list counts only
// while it has a valid index, which findText may have reset to -1. The text is trimmed, so a
// ticked box that is blank adds no condition.
void ConditionBoxes::fill(queries::ReportFilter& filter) const
{
    for (auto it = m_ticks.begin(); it != m_ticks.end(); ++it) {
        if (!it.value()->isChecked()) continue;
        QString text;
        if (QLineEdit* e = m_edits.value(it.key())) text = e->text();
        else if (QComboBox* c = m_lists.value(it.key())) text = c->currentIndex() >= 0 ? c->currentText() : QString();
        if (!text.trimmed().isEmpty()) filter.boxes.insert(it.key(), text.trimmed());
    }
}

} // namespace kv::ui
