#include "forms/base/TfrmBase.h"

#include "common/Prompter.h"
#include "db/DbError.h"
#include "session/Tdm.h"
#include "forms/base/Shell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace kv::ui {

namespace {
const char* kKeepsEnter = "kvKeepsEnter";
}

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

void guarded(const std::function<void()>& command)
{
    // An error must not leave a command through the event loop; the window shows it.
    try {
        command();
    } catch (const std::exception& e) {
        ShowError(errorText(e));
    }
}

// One filter for the whole application sees Enter before the focused control does, as
// the key preview of a window would.
class EnterAsTabFilter : public QObject {
public:
    static void install()
    {
        static EnterAsTabFilter* filter = nullptr;
        if (filter || !qApp) return;
        filter = new EnterAsTabFilter(qApp);
        qApp->installEventFilter(filter);
    }

protected:
    explicit EnterAsTabFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) return tabOutOfDate(watched);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        TfrmBase* form = formOf(w);
        if (!form) return false;
        // A key a control did not take travels up through its parents. The control it was
        // meant for has had its say: from a list it goes on to the window (its default
        // button); from anything else it must not move the focus a second time.
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != w && w->isAncestorOf(focus))
            return form->enterAsTab() && !insideList(focus);
        if (pressesButton(w)) return true;
        if (keepsEnter(w) || !form->enterAsTab()) return false;
        form->moveFocusOn(w);
        return true;
    }

private:
    // Tab leaves a date field for the next field instead of stepping through its parts,
    // so a clerk tabs through a form field by field.
    static bool tabOutOfDate(QObject* watched)
    {
        auto* date = qobject_cast<QDateTimeEdit*>(watched);
        if (!date) return false;
        for (QWidget* p = date->parentWidget(); p; p = p->parentWidget()) {
            if (auto* form = qobject_cast<TfrmBase*>(p)) return form->moveFocusOn(date);
            if (p->isWindow()) return false;
        }
        return false;
    }

    // The window w belongs to; none for a small box of its own (an input box opened over
    // a dialog), which keeps its Enter to accept it.
    static TfrmBase* formOf(QWidget* w)
    {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (auto* form = qobject_cast<TfrmBase*>(p)) return form;
            if (p->isWindow()) return nullptr;
        }
        return nullptr;
    }

    static bool insideList(QWidget* w)
    {
        for (QWidget* p = w; p && !qobject_cast<TfrmBase*>(p); p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) return true;
        return false;
    }

    // Enter on a focused push button presses it, as Space does, also where the button is
    // not the window's default one.
    static bool pressesButton(QWidget* w)
    {
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b || b->autoDefault() || b->isDefault() || !b->isEnabled()) return false;
        b->click();
        return true;
    }

    static bool keepsEnter(QWidget* w)
    {
        for (QWidget* p = w; p && !qobject_cast<TfrmBase*>(p); p = p->parentWidget()) {
            if (p->property(kKeepsEnter).toBool()) return true;
            // A check box or radio button is a field: Enter goes on from it.
            if ((qobject_cast<QAbstractButton*>(p) && !qobject_cast<QCheckBox*>(p) && !qobject_cast<QRadioButton*>(p))
                || qobject_cast<QAbstractItemView*>(p)
                || qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p))
                return true;
        }
        return false;
    }
};

TfrmBase::TfrmBase(QWidget* parent, Tdm* dm) : QDialog(parent), m_dm(dm)
{
    EnterAsTabFilter::install();
}

Tdm& TfrmBase::dm() const
{
    if (!m_dm) throw std::logic_error("window without data module");
    return *m_dm;
}

void TfrmBase::keepEnterKey(QWidget* control)
{
    if (control) control->setProperty(kKeepsEnter, true);
}

void TfrmBase::setTabbed(Shell* shell)
{
    m_shell = shell;
    m_tabbed = true;
    setWindowFlags(Qt::Widget);
}

int TfrmBase::showModal()
{
    m_closed = false;
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

bool TfrmBase::moveFocusOn(QWidget* from)
{
    // Walk the focus chain but stay inside this window, even when it is a page of the
    // main window.
    QWidget* w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == from) return false;
        if (!isAncestorOf(w) && w != this) continue;
        // The parts of a field (the text of a date field) are the field itself.
        if (from->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void TfrmBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    try {
        formShow();
    } catch (const std::exception& e) {
        ShowError(errorText(e));
    }
}

void TfrmBase::runFormClose()
{
    if (m_closed) return;
    m_closed = true;
    try {
        formClose();
    } catch (...) {
        // Closing never fails visibly.
    }
}

void TfrmBase::closeEvent(QCloseEvent* event)
{
    if (!m_tabbed) {
        QDialog::closeEvent(event); // through reject()
        return;
    }
    if (!formCloseQuery()) {
        event->ignore();
        return;
    }
    runFormClose();
    event->accept();
    if (m_shell) m_shell->CloseMPISheet(this);
}

void TfrmBase::reject()
{
    // Escape and the close box of a dialog; a page of the main window is never hidden so.
    if (m_tabbed || !formCloseQuery()) return;
    QDialog::reject();
}

void TfrmBase::done(int result)
{
    runFormClose();
    QDialog::done(result);
}

void TfrmBase::keyPressEvent(QKeyEvent* event)
{
    // A page of the main window is not a dialog: Escape does not hide it.
    if (m_tabbed) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kv::ui
