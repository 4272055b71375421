/*
 * Declares the Messages implementation that shows real Qt dialogs. Each override opens a modal
 * dialog and returns only after the user has closed it.
 */
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/messages.h"

namespace bm {

// The real dialogs, parented to the active window so they open centred on it.
class QtMessages final : public Messages {
public:
    void error(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void plain(const QString& text) override;
    void warningWithDetails(const QString& text, const QString& details) override;
    // A plain bool reads a cancel or a No as false; the optional results below report a cancel as
    // nullopt.
    bool confirmYesNo(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool confirmOkCancel(const QString& text) override;
    bool warningOkCancel(const QString& text) override;
    // Three outcomes: true for Yes, false for No, nullopt for Cancel.
    std::optional<bool> confirmYesNoCancel(const QString& text) override;
    bool taskDialogYesNo(const TaskDialogSpec& task) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<QFont> pickFont(const QFont& initial) override;
};

}  // namespace bm
