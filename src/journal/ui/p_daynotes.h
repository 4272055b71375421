#pragma once
#include <QAction>
#include <QColor>
#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextEdit>
#include <QToolBar>
#include <functional>

#include "widgets/field_links.h"

namespace bm {
class DataSet;
}

// The note editor: rich text, web addresses shown as links (Ctrl+click opens them).
class TDBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent = nullptr);
    // The web address under a point of the viewport, or empty.
    QString addressAt(const QPoint& viewportPos) const;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
};

// Binds the editor to a blob column holding RTF.
class RichEditLink : public bm::FieldLink {
    Q_OBJECT
public:
    RichEditLink(TDBRichEdit* edit, bm::DataSet& ds, const QString& field);
    // Replaces the editor's content with note bytes (RTF or plain text) as a change of the user's.
    void replaceContent(const QByteArray& bytes);

protected:
    void load(const QVariant& v) override;
    void store() override;

private:
    TDBRichEdit* edit_;
};

// The "Day notes" page: the toolbar and the note of the current day.
class TDayNotesPage : public QWidget {
    Q_OBJECT
public:
    // homePath and templateName are read when a command needs them.
    TDayNotesPage(bm::DataSet& days, std::function<QString()> templatePath, QWidget* parent = nullptr);

    TDBRichEdit* DBRichEdit1 = nullptr;
    QToolBar* ActionToolBarDayNotes = nullptr;
    QAction* Action3 = nullptr;  // Save
    QAction* FormatRichEditBold1 = nullptr;
    QAction* FormatRichEditItalic1 = nullptr;
    QAction* FormatRichEditUnderline1 = nullptr;
    QAction* Action2 = nullptr;  // Font
    QAction* Action1 = nullptr;  // Color
    QAction* FormatRichEditBullets1 = nullptr;
    QAction* FormatRichEditAlignLeft1 = nullptr;
    QAction* FormatRichEditAlignRight1 = nullptr;
    QAction* FormatRichEditAlignCenter1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* InsertTemplate = nullptr;

    void Action3Execute();          // Save
    void Action2Execute();          // Font
    void Action1Execute();          // Color
    void BulletsExecute();
    void InsertTemplateExecute();   // Template
    // A new day's note starts as the template; a missing or unreadable one leaves it empty.
    void LoadTemplateForNewDay();

    RichEditLink* link() const { return link_; }
    QFont lastFont() const { return lastFont_; }
    QColor lastColor() const { return lastColor_; }

private:
    void updateActions();
    QByteArray readTemplate(bool& found) const;

    bm::DataSet& days_;
    std::function<QString()> templatePath_;
    RichEditLink* link_ = nullptr;
    QFont lastFont_;
    QColor lastColor_ = Qt::black;
};

// The font the editor shows text in when the note names none.
QFont defaultNoteFont();
