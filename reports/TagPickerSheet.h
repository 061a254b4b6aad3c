#pragma once

#include "platform/Window.h"

#include <QList>
#include <memory>

class HMTag;
class HMTagListbox;
class QPushButton;

// The sheet that picks tags for a report: every tag in a list, several may be selected; OK
// or a double click hands back the selected tags, Cancel none.
class TagPickerSheet final : public platform::Window {
    Q_OBJECT
public:
    explicit TagPickerSheet(QWidget* parent);
    ~TagPickerSheet() override;

    // Shows the sheet over the parent until it is dismissed; the chosen tags, top to bottom,
    // or none after Cancel. The caller closes the sheet afterwards.
    QList<std::shared_ptr<HMTag>> getTags();

    // The tags chosen, empty until the user confirms.
    QList<std::shared_ptr<HMTag>> tags;

    HMTagListbox& tagslist() const { return *m_list; }
    QPushButton& okButton() const { return *m_ok; }
    QPushButton& cancelButton() const { return *m_cancel; }

protected:
    void onOpen() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    HMTagListbox* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
