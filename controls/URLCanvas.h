#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The link label: one line of underlined text, blue at rest and red while the mouse button
// is held down over it, sized to its text. A click (press and release inside) opens its
// address in the browser unless the window handles the click itself. Only web addresses
// (http and https) are opened; an empty or other address opens nothing.
class URLCanvas : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // A click; true when the window handled it and the address is not to be opened.
        std::function<bool()> Action;
        // At open, when no address was set: the address to use.
        std::function<QString()> getURL;
        // First thing on a release after a press; true ends the release there.
        std::function<bool(int x, int y)> MouseUp;
        // Last thing at open.
        std::function<void()> Open;
    };

    explicit URLCanvas(QWidget* parent = nullptr);
    ~URLCanvas() override;

    Handlers handlers;
    bool keepCentered = false;
    QString label;
    QString textFont = QStringLiteral("System");
    int textSize = 0;
    QString url;

    // Sets the text and sizes the control to it (and centres it when keepCentered).
    void setUrlLabel(const QString& text);
    // Centres the control horizontally in its window.
    void center();
    // Strictly inside: the first column and row count as outside.
    bool isInside(int x, int y) const;
    bool isDown() const { return down; }
    bool pointerInside() const { return inside; }
    QColor textColour() const;
    QFont labelFont() const;

    static QColor restColour() { return QColor(0, 0, 200); }
    static QColor pressedColour() { return QColor(255, 0, 0); }

protected:
    virtual bool Action();
    virtual QString getURL();
    virtual bool MouseUp(int x, int y);
    virtual void Open();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void openCanvas();
    void openAddress() const;

    bool down = false;
    bool inside = false;
    platform::ControlLifecycle* m_life = nullptr;
};
