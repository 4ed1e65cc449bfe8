#pragma once
#include "common/Prompter.h"

namespace kv::ui {

// The message boxes, input boxes and file dialogs of the running program: the box titles
// the callers pass, the error icon for ShowError, buttons in Chinese. Installed by main.
class QtPrompter final : public Prompter {
public:
    // No message box is narrower, so its title is read whole.
    static constexpr int kMinimumBoxWidth = 320;

    void show(Kind kind, const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    Choice askYesNoCancel(const QString& text, const QString& title) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText,
                                     bool password = false) override;
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    // Does not ask about replacing an existing file: the callers decide what an existing
    // name means (the export refuses it).
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString directory(const QString& title, const QString& dir) override;
};

} // namespace kv::ui
