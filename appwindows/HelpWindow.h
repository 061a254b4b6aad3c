#pragma once

#include "shell/WindowMenuWindow.h"

class QTextBrowser;
class QUrl;

// The program's own help viewer, for a desktop that cannot open the help pages itself: the
// pages of the help folder in a text browser, whose links to other pages are followed inside
// it (Alt+Left goes back) and whose links to the web go to the system. One instance, listed
// in the Window menu while it is open.
class HelpWindow final : public WindowMenuWindow {
    Q_OBJECT
public:
    HelpWindow();
    ~HelpWindow() override;

    // The open help window, else a new one.
    static HelpWindow& instance();
    static HelpWindow* existing();
    // Shows the page file in the help window, which comes to the front.
    static void showPage(const QString& pagePath);

    QTextBrowser* browser() const { return m_browser; }

protected:
    void Open() override;

private:
    void follow(const QUrl& link);

    QTextBrowser* m_browser = nullptr;
};
