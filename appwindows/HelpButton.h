#pragma once

#include <QPushButton>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The small "?" button that opens a help page. When it opens it takes its look (bold "?",
// size 14, 23 wide) and is enabled exactly while help is available, unless its window's
// Open handler answers true and keeps the layout's look. A click opens helpPage, unless the
// window's Action handler answers true.
class HelpButton final : public QPushButton {
public:
    explicit HelpButton(QWidget* parent = nullptr);
    ~HelpButton() override;

    struct Handlers {
        std::function<bool()> Open;
        std::function<bool()> Action;
    };
    Handlers handlers;

    // The page file the button opens; empty opens the main page.
    QString helpPage;

    void Push();
    platform::ControlLifecycle& lifecycle() { return *m_life; }

private:
    void EventOpen();
    void EventAction();

    platform::ControlLifecycle* m_life = nullptr;
};
