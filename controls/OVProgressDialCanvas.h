#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class OVProgressDialPicture;

// A control showing one progress dial, as large as its shorter side and centred along the
// longer one: value fills the wedge against maximum, secondValue places the needle (-1 for
// none). Setting any of them repaints. The dial's size is fixed when the control opens.
class OVProgressDialCanvas : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // Last thing at open.
        std::function<void()> Open;
    };

    explicit OVProgressDialCanvas(QWidget* parent = nullptr);
    ~OVProgressDialCanvas() override;

    Handlers handlers;

    double value() const { return myValue; }
    void setValue(double value);
    double maximum() const { return myMaximum; }
    void setMaximum(double maximum);
    double secondValue() const { return mySecondValue; }
    void setSecondValue(double second);
    bool isOpen() const { return myPicture != nullptr; }

protected:
    virtual void Open();

    int shortestDimension() const;
    int xStart() const;
    int yStart() const;

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openCanvas();

    double myValue = 0;
    double myMaximum = 0;
    double mySecondValue = 0;
    std::unique_ptr<OVProgressDialPicture> myPicture;
};
