#pragma once

#include "platform/FolderItem.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform {
class ControlLifecycle;
}

// The file icon view: the icon a file browser shows for one file, scaled to fill the
// control, with the system's stop or caution icon over its lower-left 32 by 32 corner as a
// badge. Unless told otherwise the file is the program itself, shown with its own icon.
class IconCanvas : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // First thing at open, before the default file is chosen.
        std::function<void()> Open;
        // A press; true when handled.
        std::function<bool(int x, int y)> MouseDown;
        // After the control repainted on losing the focus.
        std::function<void()> LostFocus;
        // A key while focused; true when handled.
        std::function<bool(const QString& key)> KeyDown;
        // Backspace that KeyDown did not handle.
        std::function<void()> Delete;
    };

    explicit IconCanvas(QWidget* parent = nullptr);
    ~IconCanvas() override;

    Handlers handlers;

    // True: the stop badge; false: the caution badge. Once set a badge can only be switched.
    void setError(bool stop);
    std::optional<bool> error() const { return myError; }
    // Shows this file's icon from the next paint on.
    void setIconFile(const platform::FolderItem& file);
    std::optional<platform::FolderItem> iconFile() const { return myFile; }
    void setAcceptFocus(bool accept);

    // The running program, the file shown when no other was set.
    static platform::FolderItem appFile();

protected:
    virtual void Open();
    virtual bool MouseDown(int x, int y);
    virtual void LostFocus();
    virtual bool KeyDown(const QString& key);
    virtual void Delete();
    virtual void drawBadge(QPainter& g);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void openCanvas();
    static QIcon iconOf(const platform::FolderItem& file);

    std::optional<QIcon> i;
    std::optional<bool> myError;
    std::optional<platform::FolderItem> myFile;
    platform::ControlLifecycle* m_life = nullptr;
};
