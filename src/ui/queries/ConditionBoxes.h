#pragma once
#include "forms/base/BillServices.h"
#include "queries/ReportConditions.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv {
class Tdm;
}

namespace kv::ui {

// The tick boxes of a report's condition panel, each enabling its box: a picked partner,
// handler or goods field (the goods code may also be typed), a warehouse, goods class or
// fee item from a list read again each time it opens. A box whose tick is cleared is
// disabled and its condition dropped.
class ConditionBoxes : public QWidget {
    Q_OBJECT
public:
    ConditionBoxes(Tdm& dm, const QList<queries::ConditionBox>& boxes, BillServices pick, QWidget* parent = nullptr);

    QCheckBox* tick(queries::Box box) const { return m_ticks.value(box); }
    QLineEdit* edit(queries::Box box) const { return m_edits.value(box); }
    QComboBox* list(queries::Box box) const { return m_lists.value(box); }
    // Runs the picker of the box, as its "..." button does.
    void pick(queries::Box box);

    // The ticked boxes that hold a text, into the filter.
    void fill(queries::ReportFilter& filter) const;

private:
    Tdm& m_dm;
    BillServices m_pick;
    QMap<queries::Box, QCheckBox*> m_ticks;
    QMap<queries::Box, QLineEdit*> m_edits;
    QMap<queries::Box, QComboBox*> m_lists;
};

} // namespace kv::ui
