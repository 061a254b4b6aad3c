#pragma once

#include "platform/Picture.h"
#include "platform/Timer.h"
#include "tagboard/hmTagBoard.h"

#include <QWidget>
#include <memory>

class HMTag;
class HMTagEditorTextField;
class hmTagStatusManager;

// The in-place label editor: laid over a tag's pill on the canvas, it paints an empty pill
// of its own size and holds a borderless text field with the label, which it widens and
// narrows with the text. Save hands the new label to the canvas as one undoable action; a
// label another tag has makes that tag take the edited tag's place, as one undoable action
// too. Done shows and selects
// the pill again and closes the editor on the next turn of the event loop; as a child of the
// canvas it never outlives it.
class HMTagEditor final : public QWidget {
public:
    HMTagEditor(std::shared_ptr<HMTag> tag, hmTagBoard& canvas, std::shared_ptr<hmTagStatusManager> manager,
                QWidget* parent = nullptr);
    ~HMTagEditor() override;

    // Places the editor in the canvas over the pill's rectangle and shows it.
    void embedIn(QWidget& canvas, const QRect& bounds);

    // Keeps the label (one undoable action: the new label, or the replacement by the tag that
    // has the label), then Done. Any other error, of the replacement too, passes on and the
    // editor stays open on the edited tag.
    void Save();
    // Ends the edit without saving.
    void Done();
    // Selects the whole label and gives the field the focus.
    void SelectText();

    QString Text() const;
    void setText(const QString& text);
    // The tag being edited; after a clash of labels, the tag that has the label.
    std::shared_ptr<HMTag> tag() const { return myTag; }
    HMTagEditorTextField* field() const { return EditField1; }
    // Whether Done has run; the editor then only waits to close.
    bool finished() const { return myFinished; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EditField1_TextChange();
    void EditField1_DoneEditing(bool keep);
    void Timer1_Action();
    void layOutField();
    bool tagIsOn() const;
    static void setTagMenuState(bool editing);

    HMTagEditorTextField* EditField1 = nullptr; // a child widget
    platform::Timer Timer1;
    std::shared_ptr<HMTag> myTag;
    std::shared_ptr<hmTagStatusManager> myTagStatusManager;
    hmTagBoard::Handle myView;
    // Measures the text in the tag font, as the pills are drawn.
    platform::Picture TemplatePic{10, 10};
    QFont myTagFont;
    bool myFinished = false;
};
