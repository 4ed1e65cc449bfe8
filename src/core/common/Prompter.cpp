/*
 * Holds the prompter in force: a pointer that starts at a built-in fallback writing to stderr and
 * is swapped by setPrompter. prompter() reads it on each call, so the Show and Ask helpers reach
 * whichever implementation is installed when they run. The fallback prints questions and answers
 * No, and it reports input and file dialogs as cancelled.
 */
#include "common/Prompter.h"

#include <cstdio>

namespace kv {

namespace {

class StderrPrompter final : public Prompter {
public:
    void show(Kind, const QString& text, const QString& title) override
    {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(text));
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        // askYesNoCancel is inherited, so it comes here too and yields No.
        show(Kind::Question, text, title);
        return false;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
};

StderrPrompter g_default;
Prompter* g_current = &g_default;

} // namespace

Prompter& prompter() { return *g_current; }

Prompter* setPrompter(Prompter* p)
{
    // The fallback is returned as nullptr, so a ScopedPrompter that passes it back restores the
    // fallback through the null case below.
    Prompter* prev = g_current == &g_default ? nullptr : g_current;
    g_current = p ? p : &g_default;
    return prev;
}

void ShowTip(const QString& text, const QString& title) { prompter().show(Prompter::Kind::Tip, text, title); }
void ShowWarning(const QString& text, const QString& title) { prompter().show(Prompter::Kind::Warning, text, title); }
void ShowError(const QString& text, const QString& title) { prompter().show(Prompter::Kind::Error, text, title); }
bool AskYesNo(const QString& text, const QString& title) { return prompter().askYesNo(text, title); }
Prompter::Choice AskYesNoCancel(const QString& text, const QString& title) { return prompter().askYesNoCancel(text, title); }
void ShowMessageBox(const QString& text, const QString& title) { prompter().show(Prompter::Kind::Message, text, title); }

} // namespace kv
