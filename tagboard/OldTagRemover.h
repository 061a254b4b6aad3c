#pragma once

#include "platform/Window.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class HMTagCanvas;
class HMTagListbox;
class OVSlider;
class QLabel;
class QPushButton;

namespace platform {
class Timer;
}

// The sheet that clears the board of tags not used for a chosen number of weeks. The slider
// (2 to 52, kept in the display preference "weeksUnused") picks the weeks; the list shows the
// tags of the board whose last finished slice stopped on a day before that many weeks ago;
// Remove Tags takes each of them off the canvas that opened the sheet. Only their places on
// the board go: the tags, their time and the reports stay, and nothing enters an undo history.
// A new sheet is made for each use and discarded when it closes.
class OldTagRemover final : public platform::Window {
    Q_OBJECT
public:
    // Builds the sheet over the canvas's window; the caller shows it.
    explicit OldTagRemover(HMTagCanvas& view);
    ~OldTagRemover() override;

    // A new sheet on the canvas's window, shown; it discards itself when it closes. The
    // canvas's Remove Old Tags command runs this (installed at start-up).
    static OldTagRemover* openOn(HMTagCanvas& view);

    static QString kFindTags();
    static QString kRemovalInfo();
    static QString kRemoveTags();

    // The controls, for the canvas's tests and the sheet's own.
    OVSlider& weeksUnused() const { return *mySlider; }
    QLabel& heading() const { return *myHeading; }
    HMTagListbox& tagsList() const { return *myList; }
    QPushButton& removeButton() const { return *myRemoveButton; }
    QPushButton& cancelButton() const { return *myCancelButton; }

protected:
    // Takes every tag the last search finds now off the canvas, then closes the sheet.
    void RemoveTags();

    void onOpen() override;

private:
    void buildControls();
    void bindList();
    void weeksChanged();
    void search();
    void removeTagsClicked();
    QList<int> foundNow() const;

    QPointer<HMTagCanvas> myView;
    OVSlider* mySlider = nullptr;
    QLabel* myHeading = nullptr;
    QPushButton* myRemoveButton = nullptr;
    QPushButton* myCancelButton = nullptr;
    HMTagListbox* myList = nullptr;
    QLabel* myRemovalInfo = nullptr;
    std::unique_ptr<platform::Timer> myTimer;
    // Whether the weeks reaction ran since the sheet began to open.
    bool myWeeksReacted = false;
};
