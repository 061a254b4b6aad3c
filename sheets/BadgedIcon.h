#pragma once

#include <QWidget>
#include <optional>

// The application's icon over the control's area, with a badge in its lower left corner
// once told which: the stop badge for an error, the caution badge otherwise. It takes no
// clicks and draws also while disabled.
class BadgedIcon final : public QWidget {
public:
    explicit BadgedIcon(QWidget* parent);

    void setError(bool error);
    // nullopt while no badge was asked for.
    std::optional<bool> error() const { return m_error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<bool> m_error;
};
