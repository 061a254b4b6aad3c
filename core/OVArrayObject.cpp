/*
 * Bounds-checked element access and growth of the array by resize, append, insert and
 * concatenation. Every indexed read or write goes through checkIndex, so an index outside the
 * array raises OutOfBoundsException and never touches the list. Appending another array and
 * operator+ walk each operand with its own cursor and fill slots that Resize made beforehand.
 */
#include "core/OVArrayObject.h"

#include "platform/RuntimeException.h"

// last is the highest index allowed, so callers choose whether one past the end is accepted.
void OVArrayObject::checkIndex(int index, int last) const
{
    if (index < 0 || index > last)
        throw platform::OutOfBoundsException(QStringLiteral("index %1 outside 0 to %2").arg(index).arg(last));
}

void OVArrayObject::Resize(int n)
{
    if (n < -1)
        throw platform::OutOfBoundsException(QStringLiteral("cannot resize an array to the bound %1").arg(n));
    // n is an upper bound, not a size: n = 2 keeps three elements, and -1 gives an empty list.
    myArray.resize(n + 1);
}

void OVArrayObject::Append(const QVariant& value)
{
    myArray.append(value);
}

void OVArrayObject::Append(OVArrayObject& other)
{
    if (&other == this) {
        // Walking an array while it grows would never end; its elements as they stand are
        // what the caller means.
        OVArrayObject copy = *this;
        // The copy is what gets walked, so this array's own cursor plays no part in the loop.
        Append(copy);
        // Takes the copy's final position, the old element count: a three-element array becomes
        // six with its cursor at 3.
        mycursor = copy.mycursor;
        return;
    }
    int first = Ubound() + 1;
    // Ubound 2 and the other's Ubound 1 give bound 4, and the loop writes indexes 3 and 4.
    Resize(Ubound() + other.Ubound() + 1);
    for (other.MoveFirst(); !other.IsEmpty(); other.MoveNext())
        setItem(first++, other.Value());
}

void OVArrayObject::Remove(int index)
{
    checkIndex(index, Ubound());
    myArray.removeAt(index);
}

void OVArrayObject::Insert(int index, const QVariant& value)
{
    // Allowing Ubound() + 1 lets an insert at the end act as an append.
    checkIndex(index, Ubound() + 1);
    myArray.insert(index, value);
}

QVariant OVArrayObject::Item(int index) const
{
    checkIndex(index, Ubound());
    return myArray.at(index);
}

void OVArrayObject::setItem(int index, const QVariant& value)
{
    checkIndex(index, Ubound());
    myArray[index] = value;
}

bool OVArrayObject::IsEmpty() const
{
    return mycursor < 0 || mycursor > Ubound();
}

OVArrayObject OVArrayObject::operator+(OVArrayObject& other)
{
    OVArrayObject sum;
    // Sized first so that each setItem lands inside the bounds check.
    sum.Resize(Ubound() + other.Ubound() + 1);
    int i = 0;
    for (OVArrayObject* operand : {this, &other}) {
        for (operand->MoveFirst(); !operand->IsEmpty(); operand->MoveNext())
            sum.setItem(i++, operand->Value());
    }
    return sum;
}
