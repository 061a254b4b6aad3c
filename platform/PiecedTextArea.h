#pragma once

#include <QPlainTextEdit>
#include <memory>

namespace platform {

class ParagraphPieces;

// A plain text area that holds a long paragraph in pieces (ParagraphPieces), so that typing
// into a text of a megabyte stays quick. Its text, its keys, its undo and redo are a plain text
// area's; read and set the text here, not through its document.
class PiecedTextArea : public QPlainTextEdit {
public:
    explicit PiecedTextArea(QWidget* parent = nullptr);
    ~PiecedTextArea() override;

    QString text() const;
    // A text set by code, as setPlainText sets it; the same text as held changes nothing.
    void setText(const QString& text);
    // The text's undo and redo; QPlainTextEdit's own act on the document, which keeps none.
    void undo();
    void redo();
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    // The history starts here, as after setText, whatever the text.
    void startHistory();
    // Whether the selection holds any of the text: a selection of only the place where one
    // piece ends and the next begins holds none.
    bool hasSelectedText() const;
    ParagraphPieces& pieces() const { return *m_pieces; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<ParagraphPieces> m_pieces;
    bool m_dropping = false;
};

} // namespace platform
