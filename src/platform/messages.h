#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace bm {

struct TaskDialogSpec {
    QString caption;
    QString instruction;
    QString content;
    QString footer;
};

// Every message box, question and standard dialog goes through here, so tests can
// script the answers and check the exact texts.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void error(const QString& text) = 0;        // error icon, OK
    virtual void information(const QString& text) = 0;  // information icon, OK
    virtual void warning(const QString& text) = 0;      // warning icon, OK
    virtual void plain(const QString& text) = 0;        // no icon, OK
    // Warning icon, OK, with details the user may unfold (a list of problems, say).
    virtual void warningWithDetails(const QString& text, const QString& details) {
        warning(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
    }
    virtual bool confirmYesNo(const QString& text) = 0;     // information icon; true on Yes
    // Question icon, Yes and No (No the default button); true on Yes.
    virtual bool askYesNo(const QString& text) { return confirmYesNo(text); }
    virtual bool confirmOkCancel(const QString& text) = 0;  // information icon; true on OK
    // Warning icon, OK and Cancel; true on OK.
    virtual bool warningOkCancel(const QString& text) { return confirmOkCancel(text); }
    // Warning icon, Yes, No and Cancel: true on Yes, false on No, nothing on Cancel.
    virtual std::optional<bool> confirmYesNoCancel(const QString& text) { return confirmYesNo(text); }
    virtual bool taskDialogYesNo(const TaskDialogSpec& task) = 0;  // true on Yes
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& value) = 0;
    virtual std::optional<QString> openFileName(const QString& caption, const QString& dir,
                                                const QString& filter) = 0;
    // A file to write; where no save dialog of its own exists, the open dialog serves.
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& dir, const QString& filter) {
        return openFileName(caption, dir, filter);
    }
    virtual std::optional<QColor> pickColor(const QColor& initial) = 0;
    virtual std::optional<QFont> pickFont(const QFont& initial) = 0;
};

// The process-wide instance; the window layer installs the Qt one, tests a scripted one.
Messages& messages();
// Installs `m` (nullptr: the standard error stream) and returns the one it replaces.
Messages* setMessages(Messages* m);

}  // namespace bm
