#pragma once

#include "shell/WindowMenuWindow.h"

#include <memory>

class IconCanvas;
class QLabel;
class QProgressBar;
class URLCanvas;

namespace platform {
class Timer;
}

// "About Hourmark": the icon, the name with its trademark sign, the version and the system's
// name and version, the year with the publisher, the publisher's logo and three links (the
// product page, a help request, the other contributors). A press on the version lines or on
// the search icon beside them looks for a newer version. The pictures load on the first turn
// of the event loop, a small wheel spinning until then.
class AboutWin final : public WindowMenuWindow {
    Q_OBJECT
public:
    AboutWin();
    ~AboutWin() override;

    // The open window, else a new one.
    static AboutWin& instance();
    static AboutWin* existing();

    static QString kAboutProgram();
    static QString kContactSupportHelpTag();
    static QString kContactTechSupport();
    static QString kLinkOtherContributors();
    static QString kVersionNumber();
    static QString kVersionRollover();
    static QString kVisitWebSite();

    // The product page on the application server, for the application name.
    static QString productURL();

    QLabel& StaticText1() const { return *m_yearLine; }
    QLabel& StaticText3() const { return *m_versionLines; }
    QLabel& StaticText5() const { return *m_name; }
    QLabel& trademark() const { return *m_trademark; }
    QLabel& Canvas2() const { return *m_search; }
    QLabel& Canvas3() const { return *m_logo; }
    URLCanvas& URLCanvas4() const { return *m_contributors; }
    URLCanvas& URLCanvas5() const { return *m_webSite; }
    URLCanvas& URLCanvas6() const { return *m_support; }
    QProgressBar& ProgressWheel1() const { return *m_wheel; }

protected:
    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The author page for the author key, unescaped, on the application server.
    static QString AuthorURL(const QString& author);
    static void setFingerCursor(QWidget& control);

private:
    QLabel* makeLabel(const QRect& place, const QString& fontName, int size, Qt::Alignment alignment);
    URLCanvas* makeLink(int top, const QString& fontName);
    void showVersionLines();
    void placeName();
    void loadPictures();

    QLabel* m_yearLine = nullptr;
    QLabel* m_versionLines = nullptr;
    IconCanvas* m_icon = nullptr;
    QLabel* m_trademark = nullptr;
    QLabel* m_search = nullptr;
    URLCanvas* m_contributors = nullptr;
    URLCanvas* m_webSite = nullptr;
    URLCanvas* m_support = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_trademark2 = nullptr;
    std::unique_ptr<platform::Timer> m_timer;
    QProgressBar* m_wheel = nullptr;
};
