#pragma once

#include "sheets/LockedWindow.h"
#include "shell/WindowMenuWindow.h"

#include <QList>
#include <QStringList>
#include <memory>

class IconCanvas;
class OVLogEntry;
class QCheckBox;
class QLabel;
class QPushButton;
class OVButton;
class QToolButton;
class OVStaticText;

// The warnings and errors of the log that the user is meant to see, one at a time, with
// their history: the kind and position in the title, the icon with a stop or caution badge,
// the time, the message and "Don't show this message again"; buttons step through the
// history, write an error report mail, open the log window and the error options. One
// implicit instance; closing it discards the history.
class OVErrorWindow final : public LockedWindow<WindowMenuWindow> {
public:
    OVErrorWindow();
    ~OVErrorWindow() override;

    // The open error window, or a new, visible one.
    static OVErrorWindow& instance();
    static OVErrorWindow* existing();
    // Adds the entry to the open error window, or to a new one that shows only as the entry
    // comes before the user (WindowHider::showAsError).
    static void tell(const OVLogEntry& entry);

    void addError(const OVLogEntry& entry);
    void goToError(int index);
    void nextError();
    void prevError();
    void CopyMessage();
    // Opens the error report mail of the entry on show; raises a level-5 OVException when no
    // report address is set.
    void report();

    // The clipboard and drag text of the entry on show.
    QString MessageForClipboard() const;
    // The "mailto:" address report() opens, subject and body percent-encoded.
    QString reportMailText() const;
    // The one item of the message's contextual menu, and the reaction to a chosen item.
    QStringList contextualMenuItems() const;
    bool contextualMenuAction(const QString& chosen);

    int currentError = 0;
    int count() const { return int(errors.size()); }

    static QString kError();
    static QString kWarning();
    static QString pleasereport();
    static QString kDragPrefix();
    static QString CopyToClipboard();

    IconCanvas* badge() const { return m_canvas; }
    QLabel* errorTime() const { return m_errorTime; }
    OVStaticText* errortext() const { return m_errortext; }
    QCheckBox* dontShow() const { return m_dontShow; }
    OVButton* prefButton() const { return m_prefButton; }
    QToolButton* goback() const { return m_goback; }
    QToolButton* goforward() const { return m_goforward; }
    QPushButton* reportButton() const { return m_reportButton; }
    QPushButton* logButton() const { return m_logButton; }
    QPushButton* closeButton() const { return m_closeButton; }

protected:
    void Open() override;
    void Close() override;
    void Activate() override;
    void Deactivate() override;
    void EnableMenuItems() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEntry(int index);

    QList<std::shared_ptr<OVLogEntry>> errors;
    QStringList logs;

    IconCanvas* m_canvas = nullptr;
    QLabel* m_errorTime = nullptr;
    OVStaticText* m_errortext = nullptr;
    QCheckBox* m_dontShow = nullptr;
    OVButton* m_prefButton = nullptr;
    QToolButton* m_goback = nullptr;
    QToolButton* m_goforward = nullptr;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_logButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_grownForMenuBar = false;
};
