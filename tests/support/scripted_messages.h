/*
 * Installs itself as the program's bm::Messages on construction, keeping the one it replaced and
 * putting it back on destruction, so instances nest like scopes. Each call appends a Shown record,
 * then questions take their answer from the front of the queue that belongs to their dialog type:
 * answers for yes/no, ok/cancel and task dialogs, choices for yes/no/cancel, texts for input and
 * both file dialogs, and colors and fonts for the pickers. An empty queue adds a non-fatal gtest
 * failure and returns false or nullopt, so the code under test goes on as if the user declined.
 */
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messages.h"

namespace bmtest {

// Records every message shown and answers questions from a queue. A question the test did not
// script an answer for fails the test (and is answered No / Cancel). Puts back the messages it
// replaced when it goes out of scope.
class ScriptedMessages final : public bm::Messages {
public:
    // warningWithDetails produces two records, "warning" and then "details", so
    // texts_of("warning") sees only the main text.
    struct Shown {
        QString kind;  // "error", "information", "warning", "plain", "yesno", "question", "okcancel", "task", ...
        QString text;
    };

    // setMessages returns the object it replaces; the inner instance must be destroyed before the
    // outer one for each to restore the right one.
    ScriptedMessages() : previous_(bm::setMessages(this)) {}
    ~ScriptedMessages() override { bm::setMessages(previous_); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Every record, in the order the calls came in.
    std::vector<Shown> shown;
    std::deque<bool> answers;                       // yes/no, ok/cancel, task dialog
    // true is Yes, false is No, and a nullopt entry is Cancel without any test failure.
    std::deque<std::optional<bool>> choices;        // yes/no/cancel: nothing is Cancel
    // One queue serves input boxes and both open and save dialogs, so entries are consumed in the
    // order those dialogs appear, whatever their type; a nullopt entry means the dialog was
    // cancelled.
    std::deque<std::optional<QString>> texts;       // input boxes and file dialogs
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;


    QStringList texts_of(const QString& kind) const {
        QStringList out;
        for (const auto& s : shown)
            if (s.kind == kind) out << s.text;
        return out;
    }
    // Each record as "kind: text", handy for printing everything that was shown when an
    // expectation fails.
    QStringList all() const {
        QStringList out;
        for (const auto& s : shown) out << s.kind + ": " + s.text;
        return out;
    }

    void error(const QString& t) override { shown.push_back({"error", t}); }
    void information(const QString& t) override { shown.push_back({"information", t}); }
    void warning(const QString& t) override { shown.push_back({"warning", t}); }
    void plain(const QString& t) override { shown.push_back({"plain", t}); }
    void warningWithDetails(const QString& t, const QString& details) override {
        shown.push_back({"warning", t});
        shown.push_back({"details", details});
    }
    bool confirmYesNo(const QString& t) override { shown.push_back({"yesno", t}); return next(t); }
    bool askYesNo(const QString& t) override {
        shown.push_back({"question", t});
        return next(t);
    }
    bool confirmOkCancel(const QString& t) override { shown.push_back({"okcancel", t}); return next(t); }
    bool warningOkCancel(const QString& t) override {
        // Recorded as "warnokcancel", apart from confirmOkCancel's "okcancel".
        shown.push_back({"warnokcancel", t});
        return next(t);
    }
    // Uses the choices queue rather than next(), because the answer has three states.
    std::optional<bool> confirmYesNoCancel(const QString& t) override {
        shown.push_back({"yesnocancel", t});
        if (choices.empty()) {
            unscripted(t);
            return std::nullopt;
        }
        const std::optional<bool> c = choices.front();
        choices.pop_front();
        return c;
    }
    bool taskDialogYesNo(const bm::TaskDialogSpec& s) override {
        // The four texts are joined with '|', but only the caption goes into a failure message.
        shown.push_back({"task", s.caption + "|" + s.instruction + "|" + s.content + "|" + s.footer});
        return next(s.caption);
    }
    std::optional<QString> inputText(const QString& c, const QString& p, const QString&) override {
        shown.push_back({"input", c + "|" + p});
        return pop(texts, c);
    }
    // Only the open dialog's filter is appended to fileFilters.
    std::optional<QString> openFileName(const QString& c, const QString&, const QString& filter) override {
        shown.push_back({"openfile", c});
        fileFilters.push_back(filter);
        return pop(texts, c);
    }
    QStringList fileFilters;  // the type filter of every file dialog, in order
    std::optional<QString> saveFileName(const QString& c, const QString&, const QString&) override {
        shown.push_back({"savefile", c});
        return pop(texts, c);
    }
    std::optional<QColor> pickColor(const QColor&) override {
        shown.push_back({"color", {}});
        return pop(colors, QStringLiteral("colour dialog"));
    }
    std::optional<QFont> pickFont(const QFont&) override {
        shown.push_back({"font", {}});
        return pop(fonts, QStringLiteral("font dialog"));
    }

private:
    // ADD_FAILURE is non-fatal: the test continues and the caller gets the default answer.
    static void unscripted(const QString& question) {
        ADD_FAILURE() << "a question the test did not script an answer for: " << question.toStdString();
    }
    bool next(const QString& question) {
        if (answers.empty()) {
            unscripted(question);
            return false;
        }
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // An empty queue is a failure; a scripted nullopt is a cancel with no failure. The value is
    // copied before pop_front, since the front reference dies with it, and T must be
    // default-constructible.
    template <class T>
    static std::optional<T> pop(std::deque<std::optional<T>>& q, const QString& question) {
        if (q.empty()) {
            unscripted(question);
            return std::nullopt;
        }
        const bool answered = q.front().has_value();
        T value = answered ? *q.front() : T();
        q.pop_front();
        if (!answered) return std::nullopt;
        return value;
    }

    bm::Messages* previous_;
};

}  // namespace bmtest
