/*
 * Wraps a QPlainTextEdit around the ParagraphPieces it owns, so that the text, undo and redo, the
 * selection test, key presses, copied mime data, pastes and the context menu all go through those
 * pieces. A drop is the one exception: it runs QPlainTextEdit's own path, with m_dropping telling
 * insertFromMimeData to do the same.
 */
#include "platform/PiecedTextArea.h"

#include "platform/ParagraphPieces.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>

namespace platform {

PiecedTextArea::PiecedTextArea(QWidget* parent)
    : QPlainTextEdit(parent), m_pieces(std::make_unique<ParagraphPieces>(*this))
{
}

// Defaulted here, where ParagraphPieces is a complete type, so the unique_ptr can delete it.
PiecedTextArea::~PiecedTextArea() = default;

QString PiecedTextArea::text() const
{
    return m_pieces->text();
}

void PiecedTextArea::setText(const QString& text)
{
    m_pieces->setText(text);
}

void PiecedTextArea::undo()
{
    m_pieces->undo();
}

void PiecedTextArea::redo()
{
    m_pieces->redo();
}

bool PiecedTextArea::isUndoAvailable() const
{
    return m_pieces->isUndoAvailable();
}

bool PiecedTextArea::isRedoAvailable() const
{
    return m_pieces->isRedoAvailable();
}

void PiecedTextArea::startHistory()
{
    m_pieces->startHistory();
}

bool PiecedTextArea::hasSelectedText() const
{
    return m_pieces->hasSelectedText();
}

void PiecedTextArea::keyPressEvent(QKeyEvent* event)
{
    // The pieces get the key and the base handler as a callback, which they may call with that
    // key.
    m_pieces->keyPress(*event, [this](QKeyEvent& key) { QPlainTextEdit::keyPressEvent(&key); });
}

QMimeData* PiecedTextArea::createMimeDataFromSelection() const
{
    return m_pieces->mimeDataFromSelection();
}

void PiecedTextArea::insertFromMimeData(const QMimeData* source)
{
    // A drop moves the dragged text as one edit of the area's own, which the pieces then follow.
    if (m_dropping)
        QPlainTextEdit::insertFromMimeData(source);
    else if (source)
        m_pieces->insertFromMimeData(*source);
}

void PiecedTextArea::dropEvent(QDropEvent* event)
{
    // The flag is set only for the base drop's duration, so any other paste still reaches the
    // pieces.
    m_dropping = true;
    QPlainTextEdit::dropEvent(event);
    m_dropping = false;
}

void PiecedTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // The pieces adjust the standard menu before it is shown.
    m_pieces->adaptContextMenu(*menu);
    // The menu goes when it closes, as QPlainTextEdit's own.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace platform
