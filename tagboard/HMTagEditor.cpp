/*
 * Builds and runs the in-place label editor. The constructor sizes it from the tag text size,
 * colours the field for the tag's on or off state, and wires the field's text changes and
 * DoneEditing to this widget. Typing resizes the editor to fit the text. The field's keep or
 * cancel leads to Save or Done; Done hands the pill back to the board and starts a one-shot timer
 * whose firing hides and deletes the editor. The Tag menu's Edit Label check and Remove shortcut
 * are switched at construction and switched back when the edit ends, or when the editor is
 * destroyed unfinished.
 */
#include "tagboard/HMTagEditor.h"

#include "platform/FontNames.h"
#include "platform/MenuBar.h"
#include "tagboard/HMChangeTagLabel.h"
#include "tagboard/HMTagEditorTextField.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/HMTagSettings.h"
#include "tracking/HMDuplicateTagException.h"
#include "tracking/HMTag.h"
#include "tracking/hmTagStatusManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

// The field's margins inside the editor: left, top, right, bottom.
constexpr QMargins kFieldMargins(5, 3, 4, 2);

} // namespace

HMTagEditor::HMTagEditor(std::shared_ptr<HMTag> tag, hmTagBoard& canvas,
                         std::shared_ptr<hmTagStatusManager> manager, QWidget* parent)
    : QWidget(parent), myTag(std::move(tag)), myTagStatusManager(std::move(manager)), myView(canvas.handle())
{
    resize(96, 19);
    // The editor widget itself never takes the focus, so keys go to the field it holds.
    setFocusPolicy(Qt::NoFocus);
    EditField1 = new HMTagEditorTextField(this);
    EditField1->setGeometry(5, 3, 87, 14);
    // A 1 ms period, off until Done starts it in single mode.
    Timer1.setPeriod(1);
    Timer1.setMode(platform::Timer::Mode::Off);
    Timer1.setAction([this] { Timer1_Action(); });

    const int size = HMTagSettings::TagTextSize();
    const QFont font = platform::FontNames::font(HMTagPicture::TextFont(), size);
    myTagFont = font;
    EditField1->setFont(font);
    EditField1->setText(myTag ? myTag->label() : QString());
    QPalette colours = EditField1->palette();
    // The field's background is set here, once, from the tag's state at the time the editor opens.
    colours.setColor(QPalette::Base, tagIsOn() ? HMTagSettings::TagColorOn() : HMTagSettings::TagColorOff());
    colours.setColor(QPalette::Text, QColor(0, 0, 0));
    EditField1->setPalette(colours);
    // The height is the text size times 1.2 without its fraction: a size of 12 gives 14 (14.4
    // truncated).
    resize(width(), static_cast<int>(std::trunc(size * 1.2)));
    layOutField();

    QObject::connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    EditField1->DoneEditing = [this](bool keep) { EditField1_DoneEditing(keep); };
    setTagMenuState(true);
}

HMTagEditor::~HMTagEditor()
{
    // An editor closed with its canvas, before Done, leaves the menus as it found them.
    if (!myFinished)
        setTagMenuState(false);
}

void HMTagEditor::setTagMenuState(bool editing)
{
    if (const auto edit = HMTagEditorTextField::menuItem("TagEdit"))
        edit->setChecked(editing);
    // Backspace edits the text while the field is open, instead of removing tags.
    if (const auto remove = HMTagEditorTextField::menuItem("TagRemove"))
        remove->setShortcut(editing ? QString() : QStringLiteral("bksp"));
}

bool HMTagEditor::tagIsOn() const
{
    return myTagStatusManager && myTag && myTagStatusManager->TagStatus(myTag);
}

void HMTagEditor::embedIn(QWidget& canvas, const QRect& bounds)
{
    setParent(&canvas);
    setGeometry(bounds);
    layOutField();
    show();
}

QString HMTagEditor::Text() const
{
    return EditField1->text();
}

void HMTagEditor::setText(const QString& text)
{
    EditField1->setText(text);
}

void HMTagEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutField();
}

void HMTagEditor::layOutField()
{
    // Locked to all four sides; done at once, since a hidden editor gets no resize event yet.
    EditField1->setGeometry(QRect(QPoint(0, 0), size()).marginsRemoved(kFieldMargins));
}

void HMTagEditor::EditField1_TextChange()
{
    const double textWidth =
        QFontMetricsF(myTagFont, &TemplatePic.colour()).horizontalAdvance(EditField1->text());
    // The width is the text's advance plus 12, truncated and capped at HMTagPicture::kMaxSide. A
    // label 50.6 wide gives 62, and any text too wide for the cap gives kMaxSide.
    const double wanted = std::min<double>(std::trunc(textWidth + 12), HMTagPicture::kMaxSide);
    resize(static_cast<int>(wanted), height());
    layOutField();
}

void HMTagEditor::EditField1_DoneEditing(bool keep)
{
    if (keep)
        Save();
    else
        Done();
}

void HMTagEditor::paintEvent(QPaintEvent* /*event*/)
{
    // An empty, selected pill of the editor's size in the tag's colours; the field carries
    // the text.
    HMTagPicture pill;
    pill.HardWidth = width();
    pill.HardHeight = height();
    pill.showText = false;
    pill.selected = true;
    pill.activated = tagIsOn();
    QPainter g(this);
    pill.Picture()->drawOn(g, 0, 0);
}

void HMTagEditor::Save()
{
    // Once Done has run, a later Save from a key or menu does nothing.
    if (myFinished)
        return;
    hmTagBoard& canvas = myView.get();
    auto relabel = std::make_shared<HMChangeTagLabel>(canvas, myTag, EditField1->text());
    try {
        canvas.PerformUserAction(relabel);
    } catch (const HMDuplicateTagException& taken) {
        // The board puts the tag that already has the label in the edited tag's place. The editor
        // then follows it, so Done shows and selects the tag that stays. Any other exception
        // leaves before Done, and the editor stays open.
        if (const std::shared_ptr<HMTag> original = taken.OriginalTag()) {
            canvas.replaceTag(myTag, original);
            myTag = original;
        }
    }
    Done();
}

void HMTagEditor::Done()
{
    if (myFinished)
        return;
    // Set before the board is told, so a Save or Done reached again from those calls returns at
    // once.
    myFinished = true;
    // The timer closes the editor on a later turn of the event loop, after this call and its
    // callers have returned.
    Timer1.setMode(platform::Timer::Mode::Single);
    // The board may already be gone; the focus and menu steps below still run.
    if (myView.alive()) {
        hmTagBoard& canvas = myView.get();
        canvas.setTagVisible(myTag, true);
        canvas.setSelectTags({myTag}, true);
        canvas.DoneEditing();
    }
    // The focus goes back to the widget holding the editor, so keys reach the board again.
    if (QWidget* holder = parentWidget())
        holder->setFocus();
    setTagMenuState(false);
}

void HMTagEditor::SelectText()
{
    EditField1->selectAll();
    EditField1->setFocus();
}

void HMTagEditor::Timer1_Action()
{
    // Deleted by the event loop, never inside the timer's own call.
    hide();
    deleteLater();
}
