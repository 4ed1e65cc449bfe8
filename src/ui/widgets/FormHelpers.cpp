#include "widgets/FormHelpers.h"

#include "app/AppContext.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kv::ui {

void ClearInputs(QWidget* dialog)
{
    if (!dialog) return;
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) {
        // The edit inside a combo or spin box belongs to that control, not to the dialog.
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget())) continue;
        e->clear();
    }
    for (QPlainTextEdit* e : dialog->findChildren<QPlainTextEdit*>()) e->clear();
    for (QTextEdit* e : dialog->findChildren<QTextEdit*>()) e->clear();
    for (QDateTimeEdit* e : dialog->findChildren<QDateTimeEdit*>()) {
        if (e->displayedSections() & QDateTimeEdit::TimeSections_Mask)
            e->setDateTime(app::Clock::now());
        else
            e->setDate(app::Clock::today());
    }
}

namespace {

bool isKeptUsable(const QWidget* w)
{
    const QString n = w->objectName();
    return n.compare(QLatin1String("btnClose"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("btnPrint"), Qt::CaseInsensitive) == 0;
}

bool holdsKeptUsable(const QWidget* w)
{
    for (const QWidget* c : w->findChildren<QWidget*>())
        if (isKeptUsable(c)) return true;
    return false;
}

void disableAllBut(QWidget* parent)
{
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || isKeptUsable(w)) continue;
        // A panel holding a kept button stays enabled itself; its other children do not.
        if (holdsKeptUsable(w)) disableAllBut(w);
        else w->setEnabled(false);
    }
}

} // namespace

void SetFormReadOnly(QWidget* dialog)
{
    if (dialog) disableAllBut(dialog);
}

} // namespace kv::ui
