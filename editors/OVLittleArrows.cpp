/*
 * Two tool buttons that step the number in myEditField. Up and Down first check that a field is
 * bound, then read the number the text begins with and compare it with the bound. They write
 * number ± 1 through ChangeEvents::setText, so a bound edit field takes the new text like any
 * other change.
 */
#include "editors/OVLittleArrows.h"

#include "core/OVException.h"
#include "editors/OVEditField.h"
#include "platform/ChangeEvents.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>

QToolButton* OVLittleArrows::makeArrow(QWidget* parent, Qt::ArrowType arrow, int left, int top)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    // The widget is 13 by 23: the up arrow sits at 0 and the down arrow at 12.
    button->setGeometry(left, top, 13, 11);
    return button;
}

OVLittleArrows::OVLittleArrows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(13, 23);
    m_up = makeArrow(this, Qt::UpArrow, 0, 0);
    m_down = makeArrow(this, Qt::DownArrow, 0, 12);
    connect(m_up, &QToolButton::clicked, this, [this] { Up(); });
    connect(m_down, &QToolButton::clicked, this, [this] { Down(); });
}

int OVLittleArrows::getmax() const
{
    if (max > 0)
        return max;
    const auto* bound = dynamic_cast<const OVEditField*>(myEditField);
    // An OVEditField keeps its mask as text rather than as a Qt input mask, so it is read from the
    // field. For example, mask "##" gives 10^2 − 1 = 99. The length is counted in UTF-8 bytes.
    const QString mask = bound ? bound->Mask() : (myEditField ? myEditField->inputMask() : QString());
    // Masks longer than nine digits would not fit; the program's one mask has two.
    if (!mask.isEmpty())
        return int(std::pow(10.0, qMin(9, int(mask.toUtf8().size())))) - 1;
    return -1;
}

void OVLittleArrows::testEditField() const
{
    if (myEditField)
        return;
    OVException error(QStringLiteral("Developer: you must bind ") + objectName() +
                      QStringLiteral(" to an editfield."));
    error.setLevel(5);
    throw error;
}

int OVLittleArrows::fieldNumber() const
{
    // The number the text begins with; anything else reads 0, and a fraction is cut off.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    // For example, " 42abc" reads 42, "-3.7" reads -3 and "abc" reads 0. A number too large for an
    // int fails toInt and also reads 0.
    const QRegularExpressionMatch match = leading.match(myEditField->text());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? number : 0;
}

void OVLittleArrows::showNumber(int number)
{
    platform::ChangeEvents::setText(*myEditField, QString::number(number));
    myEditField->update();
}

void OVLittleArrows::Up()
{
    testEditField();
    const int number = fieldNumber();
    // The bound is exclusive for the step: with mask "##", Up at 99 leaves 99.
    if (number < getmax())
        showNumber(number + 1);
}

void OVLittleArrows::Down()
{
    testEditField();
    const int number = fieldNumber();
    // With the default min of 0, Down stops at 0.
    if (number > getmin())
        showNumber(number - 1);
}
