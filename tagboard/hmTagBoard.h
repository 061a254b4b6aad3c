#pragma once

#include <QList>
#include <QPoint>
#include <memory>

class Grid;
class HMTag;
class HMTagInfo;
class ovUserAction;

// What the undoable tag actions, the label editor, the grid and the click timer ask of the
// tag canvas that shows the tags. The canvas implements it; these classes keep a Handle to
// it, never a bare pointer, because an action may sit in an undo history after its canvas
// is gone.
class hmTagBoard {
public:
    // A counted reference to a board that goes empty when the board is destroyed.
    class Handle {
    public:
        Handle() = default;
        // Whether the board still exists.
        bool alive() const { return myCell && *myCell; }
        // The board, or NilObjectException once it is gone (or for an empty handle).
        hmTagBoard& get() const;
        hmTagBoard* operator->() const { return &get(); }

    private:
        friend class hmTagBoard;
        explicit Handle(std::shared_ptr<hmTagBoard*> cell) : myCell(std::move(cell)) {}
        std::shared_ptr<hmTagBoard*> myCell;
    };

    virtual ~hmTagBoard();

    Handle handle() const { return Handle(myCell); }

    // Shows the tag at (x, y) with a new view item, stored at once; opens the label editor on
    // it when edit is true.
    virtual void add(const std::shared_ptr<HMTag>& tag, int x, int y, bool edit) = 0;
    // Takes the tag's pill off the board and deletes its view item; a tag the board does not
    // show changes nothing.
    virtual void removeTag(const std::shared_ptr<HMTag>& tag) = 0;
    // Puts newTag in oldTag's place through PerformUserAction, as one undoable action
    // (HMReplaceTagAction): oldTag leaves the board and is deleted when unused. Errors pass to
    // the caller, with the file as it was.
    void replaceTag(const std::shared_ptr<HMTag>& oldTag, const std::shared_ptr<HMTag>& newTag);
    // Where a tag that comes to the board at no point of the user's is put: the first place,
    // row by row from the top left, where its pill covers no other pill.
    virtual QPoint placeForNewTag(const std::shared_ptr<HMTag>& tag) = 0;
    // The tag's view item on the board, or null.
    virtual std::shared_ptr<HMTagInfo> TagViewItem(const std::shared_ptr<HMTag>& tag) = 0;
    virtual void setTagVisible(const std::shared_ptr<HMTag>& tag, bool visible) = 0;
    virtual void setSelectTags(const QList<std::shared_ptr<HMTag>>& tags, bool selected) = 0;
    // Redraws the whole board.
    virtual void Refresh(bool eraseBackground) = 0;
    // Shows the view again as its rows stand in the file, with new view item objects.
    virtual void loadTags() = 0;
    // The board's snap grid (null before the board opened) and its snap-to-grid setting.
    virtual std::shared_ptr<Grid> grid() = 0;
    virtual bool SnapToGrid() = 0;
    // Hands an action to the board's owner, which performs and records it; without an owner
    // the board performs it unrecorded. Errors pass to the caller.
    virtual void PerformUserAction(const std::shared_ptr<ovUserAction>& action) = 0;
    // Forgets the open label editor.
    virtual void DoneEditing() = 0;
    // Completes the mouse gesture in progress.
    virtual void MouseUpDone() = 0;

protected:
    hmTagBoard();
    hmTagBoard(const hmTagBoard&) = delete;
    hmTagBoard& operator=(const hmTagBoard&) = delete;

private:
    std::shared_ptr<hmTagBoard*> myCell;
};
