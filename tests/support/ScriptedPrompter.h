#pragma once
#include "common/Prompter.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <optional>

namespace kv::test {

// Records every box with its title and answers questions, inputs and file dialogs from
// queues. An unexpected question answers No and is recorded, so a test sees it.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        Kind kind;
        QString title;
        QString text;
    };

    void show(Kind kind, const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    Choice askYesNoCancel(const QString& text, const QString& title) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText, bool password) override;
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString directory(const QString& title, const QString& dir) override;

    // Queues
    std::deque<bool> m_yesNo;
    std::deque<Choice> m_choices; // Yes/No/Cancel questions; empty answers No
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;

    QList<Message> m_messages;
    // The text each input box offered, in order.
    QStringList m_defaults;
    // The path each save dialog proposed, in order.
    QStringList m_proposedFiles;
    // Texts of all messages, in order.
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clear() { m_messages.clear(); }
};

// Installs a ScriptedPrompter for a scope.
class ScopedScriptedPrompter : public ScriptedPrompter {
public:
    ScopedScriptedPrompter() : m_scope(this) {}
private:
    ScopedPrompter m_scope;
};

} // namespace kv::test
