#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// Every message box, input box and file dialog of the program goes through this
// interface, so core rules can report and ask without widgets and tests can script
// the answers. The application installs the Qt implementation at start.
class Prompter {
public:
    enum class Kind { Tip, Warning, Error, Question, Message };

    virtual ~Prompter() = default;
    // Plain box with an OK button (ShowTip, ShowWarning, ShowMessageBox) or with the
    // error icon (ShowError).
    virtual void show(Kind kind, const QString& text, const QString& title) = 0;
    // Yes/No question; true on Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // Yes/No/Cancel question (unsaved work on close: save, discard, stay). A prompter
    // without such a box asks Yes/No and never answers Cancel.
    enum class Choice { Yes, No, Cancel };
    virtual Choice askYesNoCancel(const QString& text, const QString& title)
    {
        return askYesNo(text, title) ? Choice::Yes : Choice::No;
    }
    // One-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& defaultText, bool password = false) = 0;
    // File dialogs; empty text when cancelled. filter as Qt writes it ("Excel (*.xlsx)").
    virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString directory(const QString& title, const QString& dir) = 0;
};

// The prompter in force. Without an installed one, messages go to stderr and every
// question is answered No (a tool run without a person must never say Yes by itself).
Prompter& prompter();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Prompter* setPrompter(Prompter* p);

// RAII: installs a prompter for a scope (tests, command-line tools).
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter* p) : m_prev(setPrompter(p)) {}
    ~ScopedPrompter() { setPrompter(m_prev); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
private:
    Prompter* m_prev;
};

// The fixed box titles of the program.
inline const QString kTitleTip = QStringLiteral("友情提示");
inline const QString kTitleWarning = QStringLiteral("系统警告");
inline const QString kTitleError = QStringLiteral("错误提示");
inline const QString kTitleQuestion = QStringLiteral("系统询问");

void ShowTip(const QString& text, const QString& title = kTitleTip);
void ShowWarning(const QString& text, const QString& title = kTitleWarning);
void ShowError(const QString& text, const QString& title = kTitleError);
bool AskYesNo(const QString& text, const QString& title = kTitleQuestion);
Prompter::Choice AskYesNoCancel(const QString& text, const QString& title = kTitleQuestion);
void ShowMessageBox(const QString& text, const QString& title = kTitleTip);

} // namespace kv
