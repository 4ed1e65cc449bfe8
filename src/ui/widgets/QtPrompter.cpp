/*
 * Implements the Prompter interface with Qt's modal dialogs, each parented to whichever window is
 * active when it is called. The two questions build their own QMessageBox with Chinese-labelled
 * buttons and fix which button Enter and Escape press. fitTitle then widens the box so its title
 * is not cut, and the answer is read from the clicked button after exec returns. Text input
 * returns nothing unless the dialog is accepted. The file and directory pickers pass Qt's result
 * through unchanged, which is an empty string when the user cancels.
 */
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kv::ui {

namespace {
// Returns null when no window of this program is active, and the dialogs are then shown without a
// parent.
QWidget* owner() { return QApplication::activeWindow(); }

// A box as narrow as a short message would cut its own title in the title bar ("友…"):
// it is made wide enough for the title beside the title bar's icon and buttons.
void fitTitle(QMessageBox& box)
{
    // QMessageBox normally lays itself out with a grid; if its layout is anything else, the box
    // keeps its natural width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The title's width in the bold title-bar font plus 200 pixels for the icon and the bar's
    // buttons, but never below kMinimumBoxWidth. For example, a title measuring 150 pixels gives
    // max(320, 350) = 350.
    const int width = qMax(QtPrompter::kMinimumBoxWidth, QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 200);
    // A zero-height spacer in a new bottom row, spanning every column, forces that width without
    // adding any visible space.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

void QtPrompter::show(Kind kind, const QString& text, const QString& title)
{
    // Only Kind::Error gets the critical icon, and every other kind shows none. NoButton starts
    // the box empty, so the single Chinese OK button added next is its only button.
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    fitTitle(box);
    box.exec();
}

bool QtPrompter::askYesNo(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // Enter answers yes and Escape answers no, so every way out except pressing yes makes the
    // method return false.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    fitTitle(box);
    box.exec();
    return box.clickedButton() == yes;
}

Prompter::Choice QtPrompter::askYesNoCancel(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner());
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Here Escape means cancel, not no, so a caller can tell an abandoned question from a refusal.
    box.setEscapeButton(cancel);
    fitTitle(box);
    box.exec();
    if (box.clickedButton() == yes) return Choice::Yes;
    // Anything that was neither yes nor no, including a null clickedButton, maps to Cancel.
    return box.clickedButton() == no ? Choice::No : Choice::Cancel;
}

std::optional<QString> QtPrompter::inputText(const QString& title, const QString& prompt, const QString& defaultText, bool password)
{
    QInputDialog dlg(owner());
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    // Password mode hides the typed characters, but defaultText is still placed in the field.
    dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // Cancelling or closing gives nullopt, which a caller can tell apart from an accepted empty
    // string.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

QString QtPrompter::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    // An empty string comes back when the user cancels, so callers treat empty as no choice.
    return QFileDialog::getOpenFileName(owner(), title, dir, filter);
}

QString QtPrompter::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(owner(), title, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtPrompter::directory(const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(owner(), title, dir);
}

} // namespace kv::ui
